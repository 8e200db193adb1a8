// Notice settings, all definitions at once, and the application list, against the loopback's
// notification and my-page services.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "clients_test_support.h"
#include "parlo_clients/my_page.h"
#include "parlo_clients/notification.h"
#include "parlo_services/service_center_mgr.h"

namespace clients_test {
namespace {

using parlo::manager::serviceCenterMgr;
namespace notification = parlo::service::notification;
namespace result = parlo::service::result;
namespace types = parlo::types;

// Checks the notice-setting reads and updates, the combined definitions read and the application
// list by storing known entries in the loopback, starting one request and comparing the delivered
// record with them. Stored orders are chosen so that a client that sorted its lists would fail.
// The tests also compare the arguments the store recorded and the exact log lines, which show what
// is sent and what is kept out of the log.
class NoticeSettingsTest : public ClientsTest {
protected:
    // The join and leave updates differ only in their method: each sends the state as its plain
    // number (also one the enumeration does not name), leaves it out of the log and changes the
    // group's own row of its action.
    template <class Update>
    void expectUpdate(const char* method, std::int16_t actionType) {
        // Both values differ from the stored 1, so a changed row can always be told from an
        // untouched one.
        for (const int state : {7, 0}) {
            SCOPED_TRACE(state);
            // Each pass needs an empty store, since the checks below count one call and two
            // settings.
            store().clear();
            // An entry reads group number, action type, notify state; the first argument is the
            // group it is filed under.
            store().add_notice_setting(5, {5, 1, 1});
            store().add_notice_setting(5, {5, 2, 1});
            // A collector for this pass alone, so that only() cannot meet the record of the pass
            // before.
            Deliveries local;
            const std::uint32_t reqid = serviceCenterMgr.doService<Update>(
                local.callback(), 5, static_cast<types::GroupNotifyState>(state));
            ASSERT_NE(reqid, 0u);
            ASSERT_TRUE(local.waitFor(1));
            const auto record = local.only<result::BaseResult>();
            EXPECT_EQ(record->resultcode, 200);
            EXPECT_EQ(record->resultmsg, L"ok");

            const auto calls = store().calls();
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].method, method);
            EXPECT_EQ(calls[0].arguments, "groupNumber=5,groupNotifyState=" + std::to_string(state));
            const auto settings = store().notice_settings(5);
            ASSERT_EQ(settings.size(), 2u);
            // Checks both rows at once. With action type 1 and state 7, the row of action 1 must
            // read 7 and the row of action 2 must still read 1.
            for (const auto& setting : settings)
                EXPECT_EQ(setting.notify_state, setting.action_type == actionType ? state : 1);
            const auto started = linesWith(" reqid=" + std::to_string(reqid) + ",");
            ASSERT_FALSE(started.empty());
            // Comparing the whole message is what proves the state is absent from it.
            EXPECT_EQ(started[0].message, " reqid=" + std::to_string(reqid) + ", groupNumber=5,");
        }
    }
};

TEST_F(NoticeSettingsTest, GetNotificationsLeavesTheUnstoredListEmptyAndKeepsTheOthersInOrder) {
    // Groups, types and business templates are stored, but no event template, so one of the four
    // lists has to arrive empty without upsetting the others.
    loopback::store_biz_group(store(), bizGroup(1));
    loopback::store_biz_group(store(), bizGroup(2));
    loopback::store_biz_type(store(), bizType(1, "G2"));
    // Number 4 goes in before number 3, so the order checked below cannot come from sorting by
    // number or code.
    loopback::store_biz_template(store(), bizTemplate(4, "T1"));
    loopback::store_biz_template(store(), bizTemplate(3, "T1"));

    const std::uint32_t reqid =
        serviceCenterMgr.doService<notification::GetNotifications>(deliveries.callback());
    ASSERT_NE(reqid, 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    const auto record = deliveries.only<result::NotificationsResult>();
    EXPECT_EQ(record->resultcode, 200);
    ASSERT_EQ(record->bizGroups.size(), 2u);
    EXPECT_EQ(record->bizGroups.front().groupCode, L"G1");
    EXPECT_EQ(record->bizGroups.back().groupCode, L"G2");
    ASSERT_EQ(record->bizTypes.size(), 1u);
    EXPECT_EQ(record->bizTypes.front().bizGroupCode, L"G2");
    EXPECT_TRUE(record->eventTemplates.empty());
    ASSERT_EQ(record->bizTemplates.size(), 2u);
    EXPECT_EQ(record->bizTemplates.front().templateCode, L"B4");
    EXPECT_EQ(record->bizTemplates.back().templateCode, L"B3");

    EXPECT_EQ(linesWith(" reqid=", "parlo::service::notification::GetNotifications::doService").at(0).message,
              " reqid=" + std::to_string(reqid) + ",");
    EXPECT_EQ(store().calls().at(0).arguments, "");
}

TEST_F(NoticeSettingsTest, GetGroupNoticeSetsResultHandsBackEveryStoredEntryInOrder) {
    store().add_notice_setting(5, {5, 2, 0});
    // This entry names group 9 but is filed under group 5. It must come back too: the read goes by
    // where an entry is filed and does not filter on the number inside it.
    store().add_notice_setting(5, {9, 1, 1});
    store().add_notice_setting(5, {5, 1, 1});
    // Filed under another group, so it must not appear in the result.
    store().add_notice_setting(6, {6, 1, 0});

    const std::uint32_t reqid =
        serviceCenterMgr.doService<notification::GetGroupNoticeSetsResult>(deliveries.callback(), 5);
    ASSERT_NE(reqid, 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    const auto record = deliveries.only<result::GroupNoticeActionSetsResult>();
    EXPECT_EQ(record->resultcode, 200);
    // Flattening each entry to three numbers lets one comparison cover the values, the order and
    // the count.
    std::vector<std::vector<int>> entries;
    for (const auto& entry : record->groupNoticeActionSets)
        entries.push_back({static_cast<int>(entry.groupNumber), entry.actionType, entry.notifyState});
    EXPECT_EQ(entries, (std::vector<std::vector<int>>{{5, 2, 0}, {9, 1, 1}, {5, 1, 1}}));
    EXPECT_EQ(store().calls().at(0).arguments, "groupNumber=5");
    EXPECT_EQ(linesWith(" reqid=", "parlo::service::notification::GetGroupNoticeSetsResult::doService")
                  .at(0)
                  .message,
              " reqid=" + std::to_string(reqid) + ", groupNumber=5,");
}

TEST_F(NoticeSettingsTest, JoinAndLeaveUpdatesSendThePlainStateAndChangeTheirOwnRow) {
    {
        SCOPED_TRACE("join");
        // The number is the action type whose row may change: 1 for join here, 2 for leave below.
        expectUpdate<notification::UpdateJoinGroupNotificationStatus>("updateJoinGroupNotificationStatus", 1);
    }
    {
        SCOPED_TRACE("leave");
        expectUpdate<notification::UpdateLeaveGroupNotificationStatus>("updateLeaveGroupNotificationStatus",
                                                                       2);
    }
}

TEST_F(NoticeSettingsTest, GetGroupAppListKeepsTheServiceOrderAndSendsAnEmptySid) {
    loopback::my_page_rpc::MyGroupApp first;
    // This section is stored first but has the higher id and the higher sort value, so sorting on
    // either would put the other section in front.
    first.sectionalizationId = 30;
    first.sectionalizationSort = 9;
    first.createTime = 1700000000;
    // The sort values become 97, 99 and 98. Neither the ids nor these values, ascending or
    // descending, give the order 303, 301, 302, so only an untouched list passes.
    for (const int id : {303, 301, 302}) {
        loopback::my_page_rpc::MyApp app;
        app.appId = id;
        app.appName = "应用 " + std::to_string(id);
        app.appSort = 400 - id;
        first.myApps.push_back(app);
    }
    // Left without applications, to show that an empty section is still delivered.
    loopback::my_page_rpc::MyGroupApp second;
    second.sectionalizationId = 10;
    second.sectionalizationSort = 1;
    loopback::store_app_section(store(), first);
    loopback::store_app_section(store(), second);

    const std::uint32_t reqid = serviceCenterMgr.doService<parlo::service::myPage::GetGroupAppList>(
        deliveries.callback(), std::string());
    ASSERT_NE(reqid, 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    const auto record = deliveries.only<result::GroupAppResult>();
    EXPECT_EQ(record->resultcode, 200);
    ASSERT_EQ(record->myGroupApps.size(), 2u);
    EXPECT_EQ(record->myGroupApps.front().sectionalizationId, 30u);
    EXPECT_EQ(record->myGroupApps.front().sectionalizationSort, 9u);
    std::vector<std::uint32_t> ids;
    for (const auto& app : record->myGroupApps.front().myApps) ids.push_back(app.appId);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{303, 301, 302}));
    EXPECT_EQ(record->myGroupApps.front().myApps.front().appName, L"应用 303");
    EXPECT_EQ(record->myGroupApps.back().sectionalizationId, 10u);
    EXPECT_TRUE(record->myGroupApps.back().myApps.empty());

    const auto calls = service().calls();
    EXPECT_EQ(calls.back().service, "ZedorAveruvBasicService");
    EXPECT_EQ(calls.back().method, "getGroupAppList");
    // The empty sid is sent as a present but empty argument; it is not left out.
    EXPECT_EQ(store().calls().at(0).arguments, "sid=");
    EXPECT_EQ(linesWith(" reqid=", "parlo::service::myPage::GetGroupAppList::doService").at(0).message,
              " reqid=" + std::to_string(reqid) + ", sid=,");
    EXPECT_EQ(linesWith(" reqid=", "parlo::service::myPage::GetGroupAppList::onCompleted").at(0).message,
              " reqid=" + std::to_string(reqid) + ", code=200, message=ok");
}

}  // namespace
}  // namespace clients_test
