// The member-card batch and the user's enterprise list against the loopback's enterprise service:
// when they answer from the contacts database, what a reply stores, and what the application is
// told.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "enter_directory_fixture.h"
#include "parlo_clients/get_enter_user_infos.h"
#include "parlo_clients/get_user_enters.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "peers/loopback/enter_directory.h"

namespace clients_test {
namespace {

using parlo::manager::serviceCenterMgr;
namespace enter = parlo::service::enter;
namespace result = parlo::service::result;

constexpr std::int32_t ownAccount = 5151;

class EnterUserReadsTest : public EnterDirectoryTest {
protected:
    void SetUp() override {
        EnterDirectoryTest::SetUp();
        exec("delete from user_version");
        ASSERT_TRUE(parlo::manager::enterpriseMgr.setMasterEnter(0));
    }

    void TearDown() override {
        exec("drop trigger if exists refuse_enter");
        enter::GetUserEnters::setNeedServerPull(true);
        EnterDirectoryTest::TearDown();
    }

    std::shared_ptr<result::EnterUserInfosResult> cards(const std::vector<std::uint32_t>& users,
                                                        bool notify) {
        deliveries.clear();
        serviceCenterMgr.doService<enter::GetEnterUserInfos>(deliveries.callback(), std::uint32_t{smallEnter},
                                                             users, notify);
        EXPECT_TRUE(deliveries.waitFor(1));
        return deliveries.only<result::EnterUserInfosResult>();
    }

    std::shared_ptr<result::UserEntersResult> userEnters() {
        deliveries.clear();
        serviceCenterMgr.doService<enter::GetUserEnters>(deliveries.callback(), false);
        EXPECT_TRUE(deliveries.waitFor(1));
        return deliveries.only<result::UserEntersResult>();
    }

    static bool downloadedLocally() {
        return column("select download_time from enter_info where enter_id = 61") !=
               std::vector<std::string>{"0"};
    }

    static std::vector<std::string> currentCards() {
        return column(
            "select enter_id || ':' || user_id from enter_user_info where update_time != 0 order by 1");
    }

    static std::vector<std::string> enterRows() {
        return column("select enter_id from enter_info order by 1");
    }

    static std::vector<std::uint32_t> ids(const std::list<parlo::types::EnterInfo>& enters) {
        std::vector<std::uint32_t> found;
        for (const auto& info : enters) found.push_back(info.enterId);
        return found;
    }
};

struct CardsCase {
    const char* name;
    bool downloaded;
    std::vector<std::uint32_t> users;
    bool notify;
    std::vector<std::string> stored;
    std::size_t entries;
    std::vector<std::string> notices;
    std::size_t downloads;
};

// The batch is always asked for (a card is never read back in the wire form) and stored in one
// transaction: a card that cannot be stored (user 0) undoes the others and nothing is announced;
// a stored batch is announced once, after its commit, only for a background pull. An enterprise
// never downloaded also gets its download started.
TEST_F(EnterUserReadsTest, AMemberCardBatchIsStoredWholeOrNotAtAll) {
    // First: the others mark the organisation downloaded.
    const std::vector<CardsCase> cases{
        {"organisation never downloaded", false, {2}, false, {"61:2"}, 1, {}, 1},
        {"three good cards, notified",
         true,
         {1, 2, 3},
         true,
         {"61:1", "61:2", "61:3"},
         3,
         {"OnEnterMemberUpdate 61 [1,2,3]"},
         0},
        {"three good cards for a callback", true, {3, 1}, false, {"61:1", "61:3"}, 2, {}, 0},
        {"the second card has user 0", true, {1, 0, 2}, true, {}, 3, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from enter_user_info");
        // Marked downloaded without a download, whose own pulls would join in.
        if (c.downloaded) exec("update enter_info set download_time = 1 where enter_id = 61");
        if (std::find(c.users.begin(), c.users.end(), 0u) != c.users.end()) {
            loopback::enter_rpc::EnterUserInfo userZero;
            userZero.enterId = smallEnter;
            userZero.userNumber = 0;
            loopback::store_member_card(store(), userZero);
        }
        handlerCalls->clear();
        const auto downloadsBefore = callsOf("downloadEnterFileSearch");
        const auto asked = callsOf("getEnterUserInfos");

        const auto record = cards(c.users, c.notify);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->resultcode, 200);
        EXPECT_EQ(record->result.size(), c.entries);
        if (c.downloads == 0) {
            EXPECT_EQ(callsOf("getEnterUserInfos"), asked + 1);
            EXPECT_EQ(handlerCalls->calls(), c.notices);
            EXPECT_EQ(currentCards(), c.stored);
        } else {
            EXPECT_EQ(callsOf("getEnterUserInfos"), asked + 1);
            // The download stores the whole organisation; wait for it before the next case.
            EXPECT_TRUE(eventually([&] { return downloadedLocally(); }));
        }
        EXPECT_EQ(callsOf("downloadEnterFileSearch") - downloadsBefore, c.downloads);
    }
}

// A login sends the next list read to the service whatever is stored. A 200 prunes the enterprises
// it lacks (63) and stores the list, the master and the module version; the next read is local,
// a stale enterprise bringing one information read. A store that fails keeps everything as it
// was and leaves the next read to the service again, the caller still getting the 200.
TEST_F(EnterUserReadsTest, AfterALoginTheListIsPulledPrunedStoredAndThenLocal) {
    using parlo::manager::syncVersionMgr;
    for (const bool storeFails : {false, true}) {
        SCOPED_TRACE(storeFails);
        exec("drop trigger if exists refuse_enter");
        // Stored: 61 and 63, master none.
        exec("delete from enter_info");
        addEnterRow(smallEnter);
        addEnterRow(otherEnter);
        ASSERT_TRUE(parlo::manager::enterpriseMgr.setMasterEnter(0));
        ASSERT_TRUE(syncVersionMgr.saveModuleVersion(1, 5));
        loopback::store_user_enters(store(), ownAccount, {61, 62}, 62, 40);
        if (storeFails)
            exec(
                "create temp trigger refuse_enter before insert on enter_info when new.enter_id = 62 "
                "begin select raise(abort, 'refused'); end");
        enter::GetUserEnters::setNeedServerPull(true);
        const auto asked = callsOf("getUserEnters");

        auto record = userEnters();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->resultcode, 200);
        EXPECT_EQ(record->enterId, 62u);
        EXPECT_EQ(ids(record->result), (std::vector<std::uint32_t>{61, 62}));
        EXPECT_EQ(callsOf("getUserEnters"), asked + 1);
        EXPECT_EQ(enterRows(), storeFails ? (std::vector<std::string>{"61", "63"})
                                          : (std::vector<std::string>{"61", "62"}));
        EXPECT_EQ(parlo::manager::enterpriseMgr.getMasterEnter(), storeFails ? 0 : 62);
        EXPECT_EQ(syncVersionMgr.getModuleVersion(1), storeFails ? 5 : 40);
        EXPECT_EQ(enter::GetUserEnters::isNeedServerPull(), storeFails);

        exec("update enter_info set update_time = 0 where enter_id = 61");
        const auto infoReads = callsOf("getEnterInfo");
        record = userEnters();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->resultcode, 200);
        EXPECT_EQ(callsOf("getUserEnters"), asked + (storeFails ? 2 : 1));
        if (!storeFails) {
            EXPECT_EQ(record->enterId, 62u);
            EXPECT_EQ(ids(record->result), (std::vector<std::uint32_t>{61, 62}));
            EXPECT_TRUE(eventually([&] { return callsOf("getEnterInfo") == infoReads + 1; }));
            // The refresh has stored its row before the next round rewrites the table.
            EXPECT_TRUE(eventually([] {
                return column("select update_time from enter_info where enter_id = 61") !=
                       std::vector<std::string>{"0"};
            }));
        }
    }
}

}  // namespace
}  // namespace clients_test
