// The group operations with steps of their own (creating a group, the group record, the group
// list, the two cache lookups), trimming, the SDK adapters, the result object of the answering
// handlers, and the facade as plug-ins find it.

#include "svcbridge/group_requests.h"

#include <gtest/gtest.h>
#include <list>
#include <string>
#include <tuple>
#include <vector>

#include "bridge_log.h"
#include "group_cache_fakes.h"
#include "group_test_support.h"
#include "interface/event_ids.h"
#include "interface/pub/igroup_op_result.h"
#include "svcbridge/facades.h"
#include "svcbridge/parlo_group_impl.h"
#include "svcbridge/request_mgr.h"

namespace svcbridge_test {
namespace {

namespace ev = qel::kx::events;
namespace rows = qel::pub::group_requests::table;
namespace requests = qel::pub::group_requests;
using qel::pub::MakeParamList;
using qel::pub::requestMgr;
using requests::IssueWith;
using Users = std::list<std::uint32_t>;
using parlo::service::result::BaseResult;

// What these tests compare of a posted event: its type, id and wparam.
std::tuple<int32_t, int32_t, intptr_t> heading(const PostedEvent& event) {
    // lparam and the objects are left out because they can hold pointers, which no constant can
    // match. Tests that care about them check them separately.
    return {event.type, event.id, event.wparam};
}

// The requests go to a recorder in place of the SDK, while the request manager is the real one
// shared by the tests. Each test can therefore compare what was sent with what was filed.
class GroupRequests : public ::testing::Test {
protected:
    void SetUp() override {
        // The tribe manager and the signed-in user are bound before the globals are made visible,
        // so code under test never meets them half filled.
        bind_globals(globals, &tribes, &self);
        qel::pub::bridgeState().globalData = &globals;
    }
    // Requests left open would join later tests' equal calls.
    void TearDown() override {
        for (std::uint32_t id : sdk.ids) requestMgr().RemoveRequest(id);
        // The globals die with the test object, so the shared state must not keep pointing to
        // them.
        qel::pub::bridgeState().globalData = nullptr;
    }
    // Rebinds the same globals, so it takes effect although SetUp has already published them. The
    // signed-in user stays, which leaves the tribe manager as the only missing part.
    void withoutTribeManager() { bind_globals(globals, nullptr, &self); }

    BridgeLog log;
    cached_tribes tribes;
    // User 5 is the signed-in user, which is why 5 disappears from the member list of a new group
    // below.
    account self{5};
    // Declared after the tribes and the account it is bound to, so it is destroyed before them.
    qel::kx::statebank_wrapper globals;
    SdkRecorder sdk;
};

TEST_F(GroupRequests, AddGroupTrimsTheCallersNameAndLeavesTheSignedInUserOutOfACopy) {
    // The name is passed by reference and trimmed in place, so the caller sees "Team" afterwards.
    // The avatar text keeps its spaces.
    std::wstring name = L"  Team  ";
    // User 5 stands in the list twice and both entries must go, leaving {7, 9}. The list itself is
    // const and stays whole because the removal works on a copy.
    const Users members{7, 5, 9, 5};
    const std::uint32_t id = requests::AddGroupWith(std::ref(sdk), name, 256, 3, true, L" av ", members);

    EXPECT_EQ(name, L"Team");
    EXPECT_EQ(members, (Users{7, 5, 9, 5}));
    const auto expected = MakeParamList(std::wstring(L"Team"), std::int16_t{256}, std::uint32_t{3}, true,
                                        std::wstring(L" av "), Users{7, 9});
    ASSERT_EQ(sdk.sent.size(), 1u);
    EXPECT_TRUE(sameValues(sdk.sent[0], expected));
    const auto filed = requestMgr().GetRequest(id);
    ASSERT_NE(filed, nullptr);
    EXPECT_EQ(filed->name, "parlo::service::Group::AddGroup");
    // The filed parameters must equal the ones sent. The answer handlers later read them from
    // here, not from the SDK's answer.
    EXPECT_TRUE(sameValues(filed->params, expected));
    requestMgr().RemoveRequest(id);

    // Without the signed-in user in it the caller's list goes as it is, an empty one too.
    for (const Users& unchanged : {Users{7, 9}, Users{}}) {
        std::wstring other = L"Other";
        const std::uint32_t next = requests::AddGroupWith(std::ref(sdk), other, 0, 3, false, L"", unchanged);
        // The member list is the sixth parameter. any_cast throws if it was sent as any other
        // type.
        EXPECT_EQ(std::any_cast<Users>(sdk.sent.back()[5]), unchanged);
        requestMgr().RemoveRequest(next);
    }
}

// The SDK's own parameter lists: a bool `internal`, the user before the group.
struct SdkSeen {
    bool internal = false;
    std::uint32_t user = 0, group = 0;
};
// A global, because the adapters take the SDK function as a template argument and such a function
// cannot capture a local variable.
SdkSeen seen;
std::uint32_t sdkAddGroup(const std::wstring&, bool internal, std::uint32_t, bool, const std::wstring&,
                          const Users&,
                          parlo::service::result::ResultCallback<parlo::service::result::AddGroupResult>) {
    seen.internal = internal;
    return 1;
}
// User and group have the same type, so swapping them would still compile. Only the recorded
// values can show the order.
std::uint32_t sdkRefuseInvite(const std::wstring&, std::uint32_t user, std::uint32_t group, bool,
                              const std::wstring&, parlo::service::result::ResultCallback<BaseResult>) {
    seen.user = user;
    seen.group = group;
    return 1;
}

TEST(GroupSdkAdapters, InternalGoesAsBoolAndTheInvitationRefusalNamesUserAndGroupRight) {
    // The value 256 has a zero low byte, so cutting it down to eight bits would give false.
    // Comparing it with zero gives true, as it does for -1.
    for (const auto& [internal, sent] :
         std::vector<std::pair<std::int16_t, bool>>{{256, true}, {1, true}, {-1, true}, {0, false}}) {
        // Cleared in each round so that a true from the round before cannot pass for this one's
        // result.
        seen = {};
        requests::InternalAsBool<&sdkAddGroup>(L"n", internal, 0, false, L"", {}, nullptr);
        EXPECT_EQ(seen.internal, sent) << internal;
    }
    // The adapter is called with the group first, 77 and then 9, and the function behind it
    // expects the user first. Were the order not turned round, the two checks below would see the
    // numbers swapped.
    requests::UserBeforeGroup<&sdkRefuseInvite>(L"code", 77, 9, false, L"", nullptr);
    EXPECT_EQ(seen.group, 77u);
    EXPECT_EQ(seen.user, 9u);
}

TEST_F(GroupRequests, TrimmingTakesSpacesOnlyAndCodesStayAsGiven) {
    struct Case {
        std::wstring given, trimmed;
    };
    // Trimming stops at the first character that is not a plain space. "\tx " loses just its last
    // space because the tab protects the front, and the wide spaces of the last row stay as they
    // are.
    for (const Case& c : std::vector<Case>{{L"  a b  ", L"a b"},
                                           {L"\tx ", L"\tx"},
                                           {L"   ", L""},
                                           {L"", L""},
                                           {L" \n ", L"\n"},
                                           {L"\u3000z\u3000", L"\u3000z\u3000"}}) {
        EXPECT_EQ(requests::TrimSpaces(c.given), c.trimmed);
        const std::uint32_t id = IssueWith<rows::EditGroupName>(std::ref(sdk), 77u, c.given);
        EXPECT_EQ(std::any_cast<std::wstring>(sdk.sent.back()[1]), c.trimmed);
        // The filed value is checked as well as the sent one, because the handler writes the filed
        // name into the cached group when the answer comes.
        EXPECT_EQ(requestMgr().GetRequest(id)->Get<std::wstring>(1), c.trimmed);
        // Two rows trim to an empty name. If the first were still open, the second would join it
        // instead of being sent.
        requestMgr().RemoveRequest(id);
    }

    // The refusal text is trimmed; the application code is not.
    const std::uint32_t refusal = IssueWith<rows::RefuseUserApplyGroup>(
        std::ref(sdk), 9u, std::wstring(L" code "), 77u, true, std::wstring(L"  no  "));
    EXPECT_TRUE(sameValues(sdk.sent.back(),
                           MakeParamList(9u, std::wstring(L" code "), 77u, true, std::wstring(L"no"))));
    requestMgr().RemoveRequest(refusal);

    // Trimming comes before the duplicate check.
    const std::uint32_t open = IssueWith<rows::SetGroupAlias>(std::ref(sdk), 77u, std::wstring(L"a"));
    const std::size_t calls = sdk.sent.size();
    // " a " trims to "a" and so equals the open request. The caller gets its id back and the SDK
    // is not called again. With the check done first the two would count as different.
    EXPECT_EQ(IssueWith<rows::SetGroupAlias>(std::ref(sdk), 77u, std::wstring(L" a ")), open);
    EXPECT_EQ(sdk.sent.size(), calls);
    requestMgr().RemoveRequest(open);
}

TEST_F(GroupRequests, ListsJoinOnlyInTheSameOrderAndBansOnlyWithTheSameDuration) {
    // Two equal calls share one request while it is open, and equal means the same values in the
    // same order. These requests stay open until TearDown so that the later calls have something
    // to join.
    const std::uint32_t invite =
        IssueWith<rows::InviteUsersJoinGroup>(std::ref(sdk), 77u, Users{4, 8}, std::wstring(L"r"));
    EXPECT_NE(IssueWith<rows::InviteUsersJoinGroup>(std::ref(sdk), 77u, Users{8, 4}, std::wstring(L"r")),
              invite);
    const std::uint32_t ban = IssueWith<rows::AddBlacklist>(std::ref(sdk), 77u, Users{4, 8}, 60u);
    EXPECT_TRUE(sameValues(sdk.sent.back(), MakeParamList(77u, Users{4, 8}, 60u)));
    EXPECT_NE(IssueWith<rows::AddBlacklist>(std::ref(sdk), 77u, Users{4, 8}, 61u), ban);
    // The request with 61 seconds lies in between, so the match has to be found among all open
    // requests and not just against the newest.
    EXPECT_EQ(IssueWith<rows::AddBlacklist>(std::ref(sdk), 77u, Users{4, 8}, 60u), ban);
    const std::uint32_t talk = IssueWith<rows::GetUserTalkStatusGroup>(std::ref(sdk), 77u, 9u);
    EXPECT_EQ(IssueWith<rows::GetUserTalkStatusGroup>(std::ref(sdk), 77u, 9u), talk);
    // Seven calls reach the SDK five times: two invitations, two bans and one status. The repeated
    // ban and the repeated status joined open ones.
    EXPECT_EQ(sdk.sent.size(), 5u);
}

// This operation skips the duplicate check, so two equal calls give two ids and two SDK calls, and
// each is answered on its own.
TEST_F(GroupRequests, GroupInfoAlwaysReachesTheSdkAndFilesWhetherMembersAreWanted) {
    const std::uint32_t first = requests::GetGroupInfoWith(std::ref(sdk), 77, 1);
    const std::uint32_t second = requests::GetGroupInfoWith(std::ref(sdk), 77, 1);
    EXPECT_NE(first, second);
    EXPECT_EQ(sdk.sent.size(), 2u);
    // The missing log line shows that the second call did not even go through the joining path.
    EXPECT_EQ(log.count(L"already exists"), 0);
    const auto filed = requestMgr().GetRequest(second);
    EXPECT_EQ(filed->name, "parlo::service::GroupService::GetGroupInfo");
    EXPECT_EQ(filed->Get<std::uint32_t>(0), 77u);
    // The wish for members is filed as a signed 32-bit number next to the group, so that the
    // handler can read it when the answer arrives.
    EXPECT_EQ(filed->Get<std::int32_t>(1), 1);
    requestMgr().RemoveRequest(first);
    requestMgr().RemoveRequest(second);
}

// list_state is 0 while the list is being fetched and 2 after a failure. The state is set on every
// call, even when no new request goes out.
TEST_F(GroupRequests, UserGroupsMarkTheListAsFetchingAlsoWhenJoiningAndFailuresMarkIt) {
    const std::uint32_t open = requests::GetUserGroupsWith(std::ref(sdk));
    EXPECT_EQ(tribes.list_state, 0);
    // Set away from 0 by hand, so that the next call has something to change. Without this the
    // check after it would pass even if joining left the state alone.
    tribes.list_state = 1;
    EXPECT_EQ(requests::GetUserGroupsWith(std::ref(sdk)), open);
    EXPECT_EQ(sdk.sent.size(), 1u);
    EXPECT_EQ(tribes.list_state, 0);
    // The request has no parameters, so a second call matches it as long as it is open.
    EXPECT_TRUE(requestMgr().GetRequest(open)->params.empty());

    EventRecorder events;
    answerWith(rows::GetUserGroups::handler, open, 1502);
    EXPECT_EQ(tribes.list_state, 2);
    const auto posted = events.events();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(heading(posted[0]), std::make_tuple(0, ev::EVT_GET_USER_GROUPS_FAILED, intptr_t{0}));
}

TEST_F(GroupRequests, WithoutATribeManagerTheListAndTheLookupsStartNothing) {
    withoutTribeManager();
    // 0 stands for no request here, as nothing was sent or filed.
    EXPECT_EQ(requests::GetUserGroupsWith(std::ref(sdk)), 0u);
    qel::glb::itribe_member_info* member = nullptr;
    EXPECT_FALSE(requests::GetGroupMemberCachedOrFetchWith(std::ref(sdk), 77, 9, &member));
    EXPECT_EQ(member, nullptr);
    qel::kx::istr* text = nullptr;
    EXPECT_FALSE(requests::GetGroupMemberInfoCachedOrFetchWith(std::ref(sdk), 77, 9, &text));
    // The two lookups differ when they fail. The member pointer stays null, but the text lookup
    // hands out an empty string that the caller has to release.
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->c_str(), L"");
    text->release();
    EXPECT_TRUE(sdk.sent.empty());
    // Each of the three operations logs the missing manager once under its own name.
    for (const wchar_t* operation :
         {L"GetUserGroups", L"GetGroupMemberCachedOrFetch", L"GetGroupMemberInfoCachedOrFetch"})
        EXPECT_EQ(log.count(std::wstring(L"ParloGroupImpl::") + operation + L"(): no tribe manager"), 1)
            << operation;
}

TEST_F(GroupRequests, LookupsAnswerFromTheCacheElseFetchTheMemberOnce) {
    tribes.cache_member(77, 9, L"Nine");
    qel::glb::itribe_member_info* member = nullptr;
    ASSERT_TRUE(requests::GetGroupMemberCachedOrFetchWith(std::ref(sdk), 77, 9, &member));
    EXPECT_EQ(member->user_id, 9u);
    // A successful lookup hands the caller a reference to the member, which the caller gives back
    // here. The name lookup below follows the same rule.
    member->release();
    qel::kx::istr* name = nullptr;
    ASSERT_TRUE(requests::GetGroupMemberInfoCachedOrFetchWith(std::ref(sdk), 77, 9, &name));
    EXPECT_STREQ(name->c_str(), L"Nine");
    name->release();
    EXPECT_TRUE(sdk.sent.empty());

    // An uncached member: one fetch, joined by the next lookups until it is answered.
    member = nullptr;
    EXPECT_FALSE(requests::GetGroupMemberCachedOrFetchWith(std::ref(sdk), 77, 4, &member));
    EXPECT_EQ(member, nullptr);
    EXPECT_FALSE(requests::GetGroupMemberCachedOrFetchWith(std::ref(sdk), 77, 4, &member));
    // Two misses for the same member lead to one SDK call, because the second lookup joins the
    // request that is still open.
    ASSERT_EQ(sdk.sent.size(), 1u);
    EXPECT_TRUE(sameValues(sdk.sent[0], MakeParamList(77u, 4u)));

    // An uncached group: false, a string to release, and a fetch.
    name = nullptr;
    EXPECT_FALSE(requests::GetGroupMemberInfoCachedOrFetchWith(std::ref(sdk), 88, 4, &name));
    ASSERT_NE(name, nullptr);
    name->release();
    ASSERT_EQ(sdk.sent.size(), 2u);
    EXPECT_TRUE(sameValues(sdk.sent[1], MakeParamList(88u, 4u)));
    EXPECT_EQ(requestMgr().GetRequest(lastId)->name, "parlo::service::Group::GetGroupMember");
}

TEST_F(GroupRequests, AnswersToApplicationsAndInvitationsCarryAResultObjectAlsoOnFailure) {
    struct Case {
        // A function rather than a ready id, so that each request is issued in its own round.
        std::function<std::uint32_t()> issue;
        // The four handlers share one signature although their requests file the user and the
        // group at different positions. Accepting an application files user, code, group, and
        // accepting an invitation files code, group, user. The unlike numbers 9 and 77 would show
        // a handler that reads the wrong place.
        void (*handler)(std::uint32_t, std::shared_ptr<BaseResult>);
        int32_t event;
        const wchar_t* name;
    };
    // User 9, group 77 in every call.
    const std::vector<Case> cases = {
        {[&] { return IssueWith<rows::AcceptUserApplyGroup>(std::ref(sdk), 9u, std::wstring(L"c"), 77u); },
         rows::AcceptUserApplyGroup::handler, ev::EVT_ACCEPT_GROUP_APPLY_RESULT, L"OnAcceptUserApplyGroup"},
        {[&] {
             return IssueWith<rows::RefuseUserApplyGroup>(std::ref(sdk), 9u, std::wstring(L"c"), 77u, false,
                                                          std::wstring(L"x"));
         },
         rows::RefuseUserApplyGroup::handler, ev::EVT_REFUSE_GROUP_APPLY_RESULT, L"OnRefuseUserApplyGroup"},
        {[&] { return IssueWith<rows::AcceptGroupInviteUser>(std::ref(sdk), std::wstring(L"i"), 77u, 9u); },
         rows::AcceptGroupInviteUser::handler, ev::EVT_ACCEPT_GROUP_INVITE_RESULT,
         L"OnAcceptGroupInviteUser"},
        {[&] {
             return IssueWith<rows::RefuseGroupInviteUser>(std::ref(sdk), std::wstring(L"i"), 77u, 9u, true,
                                                           std::wstring(L"x"));
         },
         rows::RefuseGroupInviteUser::handler, ev::EVT_REFUSE_GROUP_INVITE_RESULT,
         L"OnRefuseGroupInviteUser"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // A new recorder for each round, so that the single expected event belongs to this case
        // alone.
        EventRecorder events;
        answerWith(c.handler, c.issue(), 1714, L"已拒绝");
        const auto posted = events.events();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(heading(posted[0]), std::make_tuple(0, c.event, intptr_t{1714}));
        auto* outcome = static_cast<qel::pub::IGroupOpResult*>(posted[0].obj1);
        ASSERT_NE(outcome, nullptr);
        // The result object is carried twice, as obj1 and as lparam, while wparam holds the code.
        EXPECT_EQ(posted[0].lparam, reinterpret_cast<intptr_t>(outcome));
        EXPECT_STREQ(outcome->name(), L"IGroupOpResult");
        EXPECT_EQ(outcome->userNumber, 9u);
        EXPECT_EQ(outcome->groupNumber, 77u);
        EXPECT_STREQ(outcome->message->c_str(), L"已拒绝");
        EXPECT_EQ(log.count(std::wstring(c.name) + L" resultcode = 1714, userNumber = 9, groupNumber = 77"),
                  1);
    }
}

TEST_F(GroupRequests, TalkSwitchIsStoredInTheCachedGroupAndPostsNothing) {
    // Kept as a reference to the cached group, so the later checks see what the handler writes.
    cached_group& group = tribes.cache_group(77);
    EventRecorder events;
    answerWith(rows::SetForbidTalkGroup::handler,
               IssueWith<rows::SetForbidTalkGroup>(std::ref(sdk), 77u, std::uint16_t{1}), 200);
    EXPECT_EQ(group.all_forbid_talk, 1);
    // The service accepted this, but group 78 is not cached. The handler can only log it, naming
    // the switch value and the group.
    answerWith(rows::SetForbidTalkGroup::handler,
               IssueWith<rows::SetForbidTalkGroup>(std::ref(sdk), 78u, std::uint16_t{1}), 200);
    EXPECT_EQ(
        log.count(L"GroupServiceHandler::OnSetForbidTalkGroup: failed, forbid[1], group[78] is not exsit!!!"),
        1);
    answerWith(rows::SetForbidTalkGroup::handler,
               IssueWith<rows::SetForbidTalkGroup>(std::ref(sdk), 77u, std::uint16_t{0}), 1502);
    // The refused request wanted to set 0, so the 1 from the first answer must still be there.
    EXPECT_EQ(group.all_forbid_talk, 1);
    EXPECT_TRUE(events.events().empty());
}

// Both answers have code 200 and both groups are missing from the cache, yet the handlers react
// differently. The notice update posts its failed event, and the upgrade only leaves a log line.
// That is why one event is expected for two answers.
TEST_F(GroupRequests, CacheDependentSuccessesReportTheUncachedGroupAsFailure) {
    EventRecorder events;
    answerWith(rows::UpdateJoinGroupNotificationStatus::handler,
               IssueWith<rows::UpdateJoinGroupNotificationStatus>(std::ref(sdk), 78u,
                                                                  parlo::types::GroupNotifyState::ENABLED),
               200);
    answerWith(rows::UpgradeToInternalGroup::handler,
               IssueWith<rows::UpgradeToInternalGroup>(std::ref(sdk), 78u, 3u), 200);
    const auto posted = events.events();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, ev::EVT_UPDATE_JOIN_GROUP_NOTIFY_FAILED);
    ASSERT_NE(posted[0].obj1, nullptr);
    EXPECT_STREQ(static_cast<qel::kx::istr*>(posted[0].obj1)->c_str(), L"78");
    // On failure lparam holds a pointer to the text stored as a number, so it has to be cast back
    // before it can be read.
    EXPECT_STREQ(reinterpret_cast<qel::kx::istr*>(posted[0].lparam)->c_str(), L"内部异常，群信息不存在");
    EXPECT_EQ(log.count(L"OnUpgradeToInternalGroup failed. groupNumber: 78 is not exsit!!!"), 1);
}

TEST_F(GroupRequests, AnUnfiledAnswerPostsNothing) {
    EventRecorder events;
    // No request was filed under this id, so the handler has no user or group to report, even for
    // a code of 200. The log shows the same id in decimal as 4294967041.
    answerWith(rows::AcceptUserApplyGroup::handler, 0xFFFFFF01u, 200);
    EXPECT_TRUE(events.events().empty());
    EXPECT_EQ(
        log.count(L"GroupServiceHandler::OnAcceptUserApplyGroup: ptrParams is nullptr!!! reqid: 4294967041"),
        1);
}

// Plug-ins share one facade object that lives on whatever they do with it, so a release by one
// cannot pull it away from another.
TEST(GroupFacade, IImGroupIsOneObjectThatReleaseNeverFrees) {
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(qel::pub::FindFacade(&first, L"IImGroup"));
    ASSERT_TRUE(qel::pub::FindFacade(&second, L"IImGroup"));
    EXPECT_EQ(first, second);
    auto* facade = static_cast<qel::pub::IImGroup*>(first);
    facade->release();
    // Calling the object after its release is the point of this test: it must still answer.
    EXPECT_STREQ(facade->name(), L"IImGroup");
    void* none = nullptr;
    // Facade names are matched with their case, so the lower-case spelling finds nothing.
    EXPECT_FALSE(qel::pub::FindFacade(&none, L"iimgroup"));
}

}  // namespace
}  // namespace svcbridge_test
