// The helper, session and presence facades: their lookup, PrefetchInfo's decisions over the
// global data's user list and group manager, the refused cancel of request 0, and the session
// and presence result handlers with the parameters their facades file.
#include <gtest/gtest.h>
#include <list>
#include <parlo/types/presence.h>
#include <parlo/types/session.h>
#include <string>
#include <vector>

#include "bridge_log.h"
#include "fake_host.h"
#include "interface/pub/ihelper.h"
#include "interface/pub/ipubsession.h"
#include "interface/pub/ipubstatus.h"
#include "interface/statebank_wrapper.h"
#include "statebank/tribe_mgr_impl.h"
#include "statebank/tribe_records.h"
#include "statebank/users.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/facades.h"
#include "svcbridge/parlo_helper_impl.h"
#include "svcbridge/request_mgr.h"
#include "svcbridge/session_handler.h"
#include "svcbridge/status_handler.h"

namespace {

using parlo::types::IMStatus;
using parlo::types::RecentSessionOption;
using qel::pub::SessionHandler;
using qel::pub::StatusHandler;

TEST(HelperSessionStatusFacades, EachIsOneObjectFoundOnlyByItsExactName) {
    for (const wchar_t* name : {L"IHelper", L"IPubSession", L"IPubStatus"}) {
        void* first = nullptr;
        void* second = nullptr;
        ASSERT_TRUE(qel::pub::FindFacade(&first, name)) << name;
        ASSERT_TRUE(qel::pub::FindFacade(&second, name)) << name;
        EXPECT_EQ(first, second) << name;
        auto* facade = static_cast<qel::kx::interface_base*>(first);
        facade->release();
        EXPECT_STREQ(facade->name(), name);
    }
    for (const wchar_t* name : {L"ihelper", L"IPubSessions", L"IPubStat", L"IHelper "}) {
        void* out = nullptr;
        EXPECT_FALSE(qel::pub::FindFacade(&out, name)) << name;
        EXPECT_EQ(out, nullptr) << name;
    }
}

TEST(HelperSessionStatusFacades, CancellingRequestZeroIsLoggedAndReachesNoRequest) {
    svcbridge_test::BridgeLog log;
    void* found = nullptr;
    ASSERT_TRUE(qel::pub::FindFacade(&found, L"IHelper"));
    static_cast<qel::pub::IHelper*>(found)->CancelService(0);
    EXPECT_EQ(log.count(L"CancelService reqid=0 ignored"), 1);
    EXPECT_EQ(log.count(L"CancelService reqid=0,"), 0);
}

// PrefetchInfo over the global data's real user list and group manager, recording the requests
// it would send to the user and group facades.
class Prefetch : public ::testing::Test {
protected:
    void SetUp() override {
        *table.user_lst_mgr.out() = &users;
        *table.tribe_mgr.out() = &tribes;
        qel::pub::bridgeState().globalData = &table;

        statebank::user_info_impl known;
        known.user_id = kKnownUser;
        users.put_user(kKnownUser, &known);
        addGroup(kCompleteGroup, true);
        addGroup(kIncompleteGroup, false);
    }
    void TearDown() override { qel::pub::bridgeState().globalData = nullptr; }

    void addGroup(uint32_t id, bool complete) {
        auto* record = new statebank::tribe_info;
        record->tribe_id = id;
        record->set_full_flag(complete ? 1 : 0);
        ASSERT_TRUE(tribes.add_tribe(record, false));
    }

    static constexpr uint32_t kKnownUser = 501, kUnknownUser = 502;
    static constexpr uint32_t kCompleteGroup = 7001, kIncompleteGroup = 7002, kUncachedGroup = 7003;

    svcbridge_test::BridgeLog log;
    statebank::user_lst_mgr_impl users;
    statebank::tribe_mgr_impl tribes;
    qel::kx::statebank_wrapper table;
    std::vector<std::wstring> sent;
    qel::pub::ParloHelperImpl helper{qel::pub::PrefetchRequests{
        [this](uint32_t id) { sent.push_back(L"getPublicInfo " + std::to_wstring(id)); },
        [this](uint32_t id) { sent.push_back(L"getGroupInfo " + std::to_wstring(id) + L" members 1"); },
        [this](uint32_t id) { sent.push_back(L"getGroupMembers " + std::to_wstring(id) + L" limit 0"); }}};
};

TEST_F(Prefetch, AsksOnlyForWhatTheGlobalDataLacks) {
    struct Case {
        uint32_t id;
        int32_t kind;
        std::vector<std::wstring> sent;
    };
    const Case cases[] = {
        {kKnownUser, 1, {}},
        {kUnknownUser, 1, {L"getPublicInfo 502"}},
        {kUncachedGroup, 2, {L"getGroupInfo 7003 members 1"}},
        {kIncompleteGroup, 2, {L"getGroupMembers 7002 limit 0"}},
        {kCompleteGroup, 2, {}},
        {kUnknownUser, 0, {}},
        {kUncachedGroup, 3, {}},
        {kUnknownUser, -1, {}},
    };
    for (const Case& c : cases) {
        sent.clear();
        helper.PrefetchInfo(c.id, c.kind);
        EXPECT_EQ(sent, c.sent) << c.id << " kind " << c.kind;
    }
}

TEST_F(Prefetch, WithoutTheUserListOrGroupManagerNothingIsAskedAndOneLineSaysSo) {
    *table.user_lst_mgr.out() = nullptr;
    helper.PrefetchInfo(kUnknownUser, 1);
    *table.tribe_mgr.out() = nullptr;
    helper.PrefetchInfo(kUncachedGroup, 2);
    qel::pub::bridgeState().globalData = nullptr;
    helper.PrefetchInfo(kUnknownUser, 1);
    helper.PrefetchInfo(kUncachedGroup, 2);

    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(log.count(L"PrefetchInfo: no user list, user[502] not fetched"), 2);
    EXPECT_EQ(log.count(L"PrefetchInfo: no group manager, group[7003] not fetched"), 2);
}

struct HelperStatusPosted {
    int32_t id;
    intptr_t wparam, lparam;
    bool operator==(const HelperStatusPosted&) const = default;
};

// The wparam of an event whose wparam is its first payload object.
constexpr intptr_t kPayload = -7;

// The session and presence handlers without global data: what they post.
class SessionStatusHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        host.set_event_sink(
            [this](int32_t, int32_t id, intptr_t wparam, intptr_t lparam, qel::kx::event_param* param) {
                qel::kx::interface_base* object = param ? param->obj1 : nullptr;
                posted.push_back(
                    {id, object && wparam == reinterpret_cast<intptr_t>(object) ? kPayload : wparam, lparam});
                if (object) object->release();
            });
        qel::pub::bridgeState().host = &host;
    }
    void TearDown() override { qel::pub::bridgeState().host = nullptr; }

    template <class Result = parlo::service::result::BaseResult>
    std::shared_ptr<Result> filed(uint32_t id, const char* name, qel::pub::ParamList params, int32_t code) {
        qel::pub::requestMgr().AddRequest(id, std::move(params), name);
        auto result = std::make_shared<Result>();
        result->resultcode = code;
        return result;
    }

    svcbridge_test::BridgeLog log;
    fake_host host;
    std::vector<HelperStatusPosted> posted;
};

TEST_F(SessionStatusHandlers, RecentSessionAnswersPostUpdateAndForAClearedBadgeTheRemoval) {
    struct Case {
        RecentSessionOption option;
        int32_t code;
        std::vector<HelperStatusPosted> events;
    };
    const Case cases[] = {
        {RecentSessionOption::FixStick, 200, {{24223, kPayload, 0}}},
        {RecentSessionOption::UndoFixStick, 200, {{24223, kPayload, 0}}},
        {RecentSessionOption::ClearBadge, 200, {{24223, kPayload, 0}, {24225, 61, 2}}},
        {RecentSessionOption::RemoveContact, 200, {{24223, kPayload, 0}}},
        {RecentSessionOption::Unknown, 200, {{24223, kPayload, 0}}},
        {RecentSessionOption::ClearBadge, 60002, {}},
        {RecentSessionOption::FixStick, 404, {}},
    };
    uint32_t id = 9300;
    for (const Case& c : cases) {
        posted.clear();
        ++id;
        SessionHandler::OnRecentSessionMaintain(
            id, filed(id, "parlo::service::Session::RecentSessionMaintain",
                      qel::pub::MakeParamList(uint32_t{61}, uint32_t{2}, c.option), c.code));
        EXPECT_EQ(posted, c.events) << static_cast<int>(c.option) << " " << c.code;
    }
    EXPECT_EQ(log.count(L"SessionHandler::OnRecentSessionMaintain: session id[61], option[3]"), 2);
}

TEST_F(SessionStatusHandlers, ClearAllBadgesPostsOnlyWhenAskedToNotifyAndTheServiceAgreed) {
    struct Case {
        bool notify;
        int32_t code;
        std::vector<HelperStatusPosted> events;
    };
    const Case cases[] = {
        {true, 200, {{24224, 0, 0}}},
        {false, 200, {}},
        {true, 60101, {}},
        {false, 404, {}},
    };
    uint32_t id = 9400;
    for (const Case& c : cases) {
        posted.clear();
        ++id;
        SessionHandler::OnSessionClearAllBadge(id, filed(id, "", qel::pub::MakeParamList(c.notify), c.code));
        EXPECT_EQ(posted, c.events) << c.notify << " " << c.code;
    }
}

// Without the global data no presence is known or stored; the plug-ins still hear of the answer.
TEST_F(SessionStatusHandlers, PresenceChangesPostTheUpdateWhateverTheCode) {
    struct Case {
        IMStatus status;
        int32_t code;
        std::vector<HelperStatusPosted> events;
    };
    const Case cases[] = {
        {IMStatus::Online, 200, {{24237, kPayload, 0}}},
        {IMStatus::Busy, 500, {{24237, kPayload, 0}}},
        {IMStatus::Offline, 200, {{24237, kPayload, 0}}},
        {IMStatus::Offline, 60100, {{24237, kPayload, 0}}},
    };
    uint32_t id = 9500;
    for (const Case& c : cases) {
        posted.clear();
        ++id;
        StatusHandler::OnChangeStatus(
            id, filed(id, "parlo::service::Status::ChangeStatus", qel::pub::MakeParamList(c.status), c.code));
        EXPECT_EQ(posted, c.events) << static_cast<int>(c.status) << " " << c.code;
    }
}

TEST_F(SessionStatusHandlers, PresenceReadsCompleteTheirRequestAndPostNothing) {
    using Users = StatusHandler::UserStatusResult;
    StatusHandler::OnGetUserStatus(9601, filed<Users>(9601, "parlo::service::Status::GetUserStatus",
                                                      qel::pub::MakeParamList(uint32_t{5}), 200));
    StatusHandler::OnGetUsersStatus(9602,
                                    filed<Users>(9602, "parlo::service::Status::GetUsersStatus",
                                                 qel::pub::MakeParamList(std::list<uint32_t>{1, 2}), 404));
    EXPECT_TRUE(posted.empty());
    // Completed: a second answer finds nothing filed.
    StatusHandler::OnGetUserStatus(9601, std::make_shared<Users>());
    EXPECT_EQ(log.count(L"not exsit"), 1);
}

TEST_F(SessionStatusHandlers, AnswersToUnfiledRequestsPostNothing) {
    using Base = parlo::service::result::BaseResult;
    SessionHandler::OnRecentSessionMaintain(9701, std::make_shared<Base>());
    SessionHandler::OnSessionClearAllBadge(9702, std::make_shared<Base>());
    StatusHandler::OnChangeStatus(9703, std::make_shared<Base>());
    EXPECT_TRUE(posted.empty());
}

}  // namespace
