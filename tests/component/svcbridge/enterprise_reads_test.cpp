// The enterprise reads over the real directory: the user's enterprise list with its master id,
// one enterprise's record, the enterprises shared with another user.
#include <gtest/gtest.h>

#include "enterprise_fixture.h"
#include "interface/event_ids.h"
#include "svcbridge/enterprise_service_handler.h"

namespace enterprise_test {
namespace {

using Handler = qel::pub::EnterpriseServiceHandler;
using parlo::types::EnterInfo;
using qel::pub::MakeParamList;
namespace ev = qel::kx::events;

// Ids, join time and name vary by caller; the other fields are fixed, so a test can compare them
// with literals after the record has gone through the cache. The sid is built from the id, giving
// "sid-21" for 21, so mixed-up records would show.
EnterInfo record(uint32_t id, uint32_t joinTime, const std::wstring& name = L"Ent") {
    EnterInfo info;
    info.enterId = id;
    info.enterName = name;
    info.shortName = L"E";
    info.sid = L"sid-" + std::to_wstring(id);
    info.userNumber = 500;
    info.telephone = L"tel";
    info.industryId = 3;
    info.joinTime = joinTime;
    info.extend = L"x";
    return info;
}

class EnterpriseReads : public EnterpriseHandlers {
protected:
    // Answers one list request. `serviceMaster` is the master id the service sends along with the
    // list, where 0 leaves the choice to the handler.
    void userEnters(uint32_t serviceMaster, const std::vector<EnterInfo>& records, int32_t code = 200) {
        auto result = coded<Handler::UserEntersResult>(code);
        result->enterId = serviceMaster;
        result->result.assign(records.begin(), records.end());
        answer(Handler::OnGetUserEnters, "parlo::service::EnterpriseService::GetUserEnters",
               MakeParamList(true), result);
    }
};

TEST_F(EnterpriseReads, TheMasterEnterpriseIsTheServicesChoiceElseTheEarliestJoin) {
    struct Case {
        uint32_t serviceMaster;
        std::vector<uint32_t> joinTimes;
        uint32_t master;  // an enterprise id: the records are 11, 12, 13 in order
    };
    // In {5, 3, 3} the records 12 and 13 tie and the first of them wins. The rows with zeros fit a
    // running minimum in which 0 also stands for nothing chosen yet: in {5, 0, 7}, 11 is taken at
    // 5, 12 replaces it at 0, and 13 replaces that because the held time is 0. The service's 9 is
    // stored although no record has that id.
    const Case cases[] = {
        {0, {5, 3, 3}, 12}, {0, {5, 0}, 12}, {0, {5, 0, 7}, 13}, {0, {0, 0}, 12},
        {9, {5, 3, 3}, 9},  {9, {}, 9},      {0, {}, 0},
    };
    for (const Case& c : cases) {
        std::vector<EnterInfo> records;
        for (size_t i = 0; i < c.joinTimes.size(); ++i)
            records.push_back(record(static_cast<uint32_t>(11 + i), c.joinTimes[i]));
        // A stale master that no row expects, so the last row shows that an empty list with no
        // service choice writes 0 and does not merely leave the old value.
        directory()->set_master_ent(77);
        clearPosted();
        userEnters(c.serviceMaster, records);
        EXPECT_EQ(directory()->get_master_ent(), static_cast<int32_t>(c.master)) << c.serviceMaster;
        const auto events = posted();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].id, ev::EVT_GET_USER_ENTS_SUCCESS);
        EXPECT_EQ(events[0].wparam, static_cast<intptr_t>(c.master));
        // The service's whole result goes out with the event, for empty lists too.
        EXPECT_NE(events[0].recordAs<Handler::UserEntersResult>(), nullptr);
    }
}

TEST_F(EnterpriseReads, AListReplacesTheCacheAndAsksTheConfigurationsOfAllItsEnterprisesOnce) {
    // Given an employee, so the list is shown to drop an enterprise that has members. The pointer
    // must not be used once the list has been handled, because the entry is gone from the
    // directory.
    qel::glb::ienterprise_info* old = enterprise(3);
    old->add_emp(8, nullptr, 0, 0, L"", nullptr);
    // Id 0 is refused by the cache: logged, listed for the configurations, never the master.
    userEnters(0, {record(0, 1), record(21, 4, L"Acme"), record(22, 2)});

    EXPECT_EQ(directory()->get_ent(3, false), nullptr);
    qel::glb::ienterprise_info* acme = directory()->get_ent(21, false);
    ASSERT_NE(acme, nullptr);
    EXPECT_EQ(acme->get_ready_flag(), 1);
    EXPECT_EQ(acme->get_ent_id(), 21);
    EXPECT_STREQ(acme->get_full_name()->c_str(), L"Acme");
    EXPECT_STREQ(acme->get_sid()->c_str(), L"sid-21");
    EXPECT_EQ(acme->get_user_create_number(), 500);
    EXPECT_EQ(acme->get_industry_id(), 3);
    EXPECT_EQ(acme->get_join_time(), 4);
    EXPECT_STREQ(acme->get_extend()->c_str(), L"x");
    // The join times are 1 for id 0, 4 for 21 and 2 for 22. Id 0 joined first and loses only
    // because the cache refused it, which leaves 22.
    EXPECT_EQ(directory()->get_master_ent(), 22);
    EXPECT_EQ(logged(L"cache ent fail, ent[0]"), 1);
    // One request names all three ids in list order. take() also empties the journal, so the check
    // after the empty list sees new requests only.
    EXPECT_EQ(fetches.take(), (std::vector<std::wstring>{L"GetEnterConfigs(0 21 22)"}));

    // An empty list keeps the cache, stores the service's id and asks nothing.
    clearPosted();
    userEnters(0, {});
    EXPECT_NE(directory()->get_ent(21, false), nullptr);
    // Was 22 before; the service sent 0 and there is no record to choose from.
    EXPECT_EQ(directory()->get_master_ent(), 0);
    EXPECT_TRUE(fetches.take().empty());
    ASSERT_EQ(posted().size(), 1u);

    // A failure keeps everything and says so.
    clearPosted();
    // The failed result carries a record on purpose: 31 must stay out of the cache even though it
    // was delivered.
    userEnters(0, {record(31, 1)}, 500);
    EXPECT_NE(directory()->get_ent(21, false), nullptr);
    EXPECT_EQ(directory()->get_ent(31, false), nullptr);
    const auto events = posted();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, ev::EVT_GET_USER_ENTS_FAILED);
    // The code, 500, is not passed on here, and no result object goes with the event.
    EXPECT_EQ(events[0].wparam, 0);
    EXPECT_EQ(events[0].record, nullptr);
}

TEST_F(EnterpriseReads, OneEnterpriseIsCachedUnderItsRecordsIdKeepingItsTreeAndFailuresPostNothing) {
    qel::glb::ienterprise_info* kept = enterprise(6, L"Old name");
    kept->add_emp(8, nullptr, 0, 0, L"", nullptr);
    // Takes the requested id and the record separately, so that the two can disagree.
    auto read = [this](uint32_t asked, const EnterInfo& info, int32_t code) {
        auto result = coded<Handler::EnterInfoResult>(code);
        result->result = info;
        answer(Handler::OnGetEnterInfo, "parlo::service::Enterprise::GetEnterInfo", MakeParamList(asked),
               result);
    };
    // Asked for 5, answered with 6: the record's own id decides where it is stored, and 5 must not
    // appear in the directory.
    read(5, record(6, 9, L"New name"), 200);
    // Read through the pointer taken before the answer, which works because the entry is updated
    // in place. Employee 8 survives for the same reason, whereas a list read drops what was
    // cached.
    EXPECT_STREQ(kept->get_full_name()->c_str(), L"New name");
    EXPECT_TRUE(kept->has_employee(8));
    EXPECT_EQ(directory()->get_ent(5, false), nullptr);
    auto events = posted();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, ev::WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS);
    EXPECT_EQ(events[0].wparam, 6);

    clearPosted();
    read(7, record(7, 9), 404);
    EXPECT_EQ(directory()->get_ent(7, false), nullptr);
    EXPECT_TRUE(posted().empty());
    // With no event posted, this log line is how the failure shows.
    EXPECT_EQ(logged(L"OnGetEnterInfo(): fail, ent[7]"), 1);
}

TEST_F(EnterpriseReads, SharedEnterprisesAreAnnouncedEvenWhenNoneAreShared) {
    // A success with an empty list still posts its event, with the other user's number, 42, in
    // wparam. The failure for 43 posts none, hence one event for two answers.
    answer(Handler::OnGetMutualEnterprise, "parlo::service::Enterprise::GetMutualEnterprise",
           MakeParamList(uint32_t{42}), coded<Handler::EnterMutualInfosResult>(200));
    answer(Handler::OnGetMutualEnterprise, "parlo::service::Enterprise::GetMutualEnterprise",
           MakeParamList(uint32_t{43}), coded<Handler::EnterMutualInfosResult>(500));
    const auto events = posted();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, ev::EVT_GET_MUTUAL_ENT_RESULT);
    EXPECT_EQ(events[0].wparam, 42);
    EXPECT_EQ(logged(L"result list empty, user[42]"), 1);
}

}  // namespace
}  // namespace enterprise_test
