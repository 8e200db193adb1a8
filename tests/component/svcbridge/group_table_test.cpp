// The group facade's request table, row by row: the name a request is filed under, what the SDK
// receives, the arguments as the handlers read them back (index and type), whether an equal
// call joins the open request, and the events the row's handler posts for success and failure
// (the group 77 cached without members, no global data to make records).

#include <any>
#include <functional>
#include <gtest/gtest.h>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "bridge_log.h"
#include "group_cache_fakes.h"
#include "group_test_support.h"
#include "interface/event_ids.h"
#include "svcbridge/group_change_count.h"
#include "svcbridge/group_requests.h"
#include "svcbridge/request_mgr.h"

namespace svcbridge_test {
namespace {

namespace ev = qel::kx::events;
namespace rows = qel::pub::group_requests::table;
using qel::pub::MakeParamList;
using qel::pub::ParamList;
using qel::pub::requestMgr;
using qel::pub::group_requests::IssueWith;
using Users = std::list<std::uint32_t>;
using Attribute = parlo::types::GroupAttribute;
using Verification = parlo::types::GroupIdentityVerification;
using NotifyState = parlo::types::GroupNotifyState;

constexpr std::uint32_t kGroup = 77;
// Used as the answer code of the failing request; the successful one is answered with 200.
constexpr int32_t kRefusal = 1502;

// Only the kind of an event is compared here, not what it carries.
struct Expected {
    int32_t type;
    int32_t id;
};

// One row of the table with its types erased: handlers differ in type from row to row, so
// everything that needs the type sits behind a std::function and the test can loop over all rows
// alike. The struct is filled by position in rowCase, so the order of the fields must match the
// initializer there.
struct RowCase {
    std::string requestName;
    std::function<std::uint32_t(SdkRecorder&)> issue;
    std::function<bool(const std::any&)> isRowHandler;
    std::function<void(std::uint32_t, int32_t)> answer;
    // Read when the request is issued: the card fetch files the group's change count of then.
    std::function<ParamList()> filed;
    ParamList sent;
    // True when an equal call made while the first is still open must return the same id and send
    // nothing more.
    bool joins;
    std::vector<Expected> onSuccess;
    std::vector<Expected> onFailure;
};

// Builds a row from its table entry R, which supplies the name and the handler. The given list
// serves both as what is filed and as what is sent, which holds for rows that pass their arguments
// through unchanged; a row where the two differ replaces the fields afterwards.
template <class R>
RowCase rowCase(std::function<std::uint32_t(SdkRecorder&)> issue, ParamList filed, bool joins,
                std::vector<Expected> onSuccess, std::vector<Expected> onFailure) {
    using Handler = std::remove_const_t<decltype(R::handler)>;
    RowCase made{R::name,
                 std::move(issue),
                 [](const std::any& handler) {
                     // The pointer form of any_cast gives null for another type instead of
                     // throwing, so a wrong handler shows up as a failed expectation. Comparing
                     // the value as well tells apart two handlers that share a signature.
                     const Handler* given = std::any_cast<Handler>(&handler);
                     return given && *given == R::handler;
                 },
                 [](std::uint32_t id, int32_t code) { answerWith(R::handler, id, code, L"service text"); },
                 [filed] { return filed; },
                 filed,
                 joins,
                 std::move(onSuccess),
                 std::move(onFailure)};
    return made;
}

// Through the row's common pattern, `arguments` as the facade passes them.
template <class R, class... Args>
RowCase plain(ParamList filed, bool joins, std::vector<Expected> onSuccess, std::vector<Expected> onFailure,
              Args... arguments) {
    // The arguments are captured by value because the lambda runs long after this function has
    // returned. std::ref passes on the test's own recorder, so the call is recorded in the object
    // that the test reads afterwards.
    return rowCase<R>([=](SdkRecorder& sdk) { return IssueWith<R>(std::ref(sdk), arguments...); }, filed,
                      joins, std::move(onSuccess), std::move(onFailure));
}

// Shared by the rows whose success changes the cached group's data. Its type is type_data, whereas
// the result events of the requests are listed with type 0.
const Expected infoChanged{ev::type_data, ev::EVT_GROUP_INFO_CHANGED};

// In a plain row the arguments appear twice: first as the list expected to be filed and sent,
// then, at the end, as passed to the facade. Between them stand joins, the events for success and
// the events for failure. QuitGroup, for instance, takes 77, joins an equal open call, posts one
// removed-group event on success and nothing on failure. The four plain rows with an enum argument
// are the ones that do not join.
std::vector<RowCase> rowCases() {
    using u32 = std::uint32_t;
    // A std::wstring and not a literal, since a literal passed to plain would be deduced as a
    // pointer to wchar_t.
    const std::wstring text = L"text";
    const Users users{4, 8};
    // Empty braces for the events are an expectation too: the answer must post nothing. A row that
    // posts an event not listed here fails.
    std::vector<RowCase> cases = {
        plain<rows::AddGroup>(
            MakeParamList(text, std::int16_t{256}, u32{3}, true, std::wstring(L"av"), users), true,
            {{0, ev::EVT_ADD_GROUP_SUCCESS}}, {{0, ev::EVT_ADD_GROUP_FAILED}}, text, std::int16_t{256},
            u32{3}, true, std::wstring(L"av"), users),
        plain<rows::GetGroupInfos>(MakeParamList(users), true, {}, {}, users),
        plain<rows::ApplyUserJoinGroup>(MakeParamList(kGroup, text), true,
                                        {{0, ev::EVT_APPLY_JOIN_GROUP_RESULT}},
                                        {{0, ev::EVT_APPLY_JOIN_GROUP_RESULT}}, kGroup, text),
        plain<rows::AcceptUserApplyGroup>(MakeParamList(u32{9}, std::wstring(L" code "), kGroup), true,
                                          {{0, ev::EVT_ACCEPT_GROUP_APPLY_RESULT}},
                                          {{0, ev::EVT_ACCEPT_GROUP_APPLY_RESULT}}, u32{9},
                                          std::wstring(L" code "), kGroup),
        plain<rows::RefuseUserApplyGroup>(MakeParamList(u32{9}, std::wstring(L"c"), kGroup, true, text), true,
                                          {{0, ev::EVT_REFUSE_GROUP_APPLY_RESULT}},
                                          {{0, ev::EVT_REFUSE_GROUP_APPLY_RESULT}}, u32{9},
                                          std::wstring(L"c"), kGroup, true, text),
        plain<rows::QuitGroup>(MakeParamList(kGroup), true, {{ev::type_data, ev::EVT_GROUP_REMOVED}}, {},
                               kGroup),
        plain<rows::DissolveGroup>(MakeParamList(kGroup), true, {{ev::type_data, ev::EVT_GROUP_REMOVED}}, {},
                                   kGroup),
        // Without global data to make a member record the invited user is not stored: no event.
        plain<rows::InviteUserJoinGroup>(MakeParamList(kGroup, u32{9}, text), true, {}, {}, kGroup, u32{9},
                                         text),
        // A success refusing nobody is not reported.
        plain<rows::InviteUsersJoinGroup>(MakeParamList(kGroup, users, text), true, {},
                                          {{0, ev::EVT_INVITE_USERS_JOIN_GROUP_RESULT}}, kGroup, users, text),
        plain<rows::AcceptGroupInviteUser>(MakeParamList(std::wstring(L"inv"), kGroup, u32{9}), true,
                                           {{0, ev::EVT_ACCEPT_GROUP_INVITE_RESULT}},
                                           {{0, ev::EVT_ACCEPT_GROUP_INVITE_RESULT}}, std::wstring(L"inv"),
                                           kGroup, u32{9}),
        plain<rows::RefuseGroupInviteUser>(MakeParamList(std::wstring(L"inv"), kGroup, u32{9}, false, text),
                                           true, {{0, ev::EVT_REFUSE_GROUP_INVITE_RESULT}},
                                           {{0, ev::EVT_REFUSE_GROUP_INVITE_RESULT}}, std::wstring(L"inv"),
                                           kGroup, u32{9}, false, text),
        // User 9 is not a member of the cached group: the member answers change and post nothing.
        plain<rows::RemoveMemberFromGroup>(MakeParamList(kGroup, u32{9}), true, {}, {}, kGroup, u32{9}),
        plain<rows::SetupManager>(MakeParamList(kGroup, u32{9}), true, {},
                                  {{0, ev::EVT_SETUP_GROUP_MANAGER_RESULT}}, kGroup, u32{9}),
        plain<rows::CancelManager>(MakeParamList(kGroup, u32{9}), true, {}, {}, kGroup, u32{9}),
        plain<rows::OpenGroupInvitation>(MakeParamList(kGroup), true, {infoChanged}, {}, kGroup),
        plain<rows::CloseGroupInvitation>(MakeParamList(kGroup), true, {infoChanged}, {}, kGroup),
        plain<rows::ForbidTalkGroup>(MakeParamList(kGroup, u32{60}), true, {}, {}, kGroup, u32{60}),
        plain<rows::ForbidTalkGroupUser>(MakeParamList(kGroup, u32{9}, u32{60}), true, {}, {}, kGroup, u32{9},
                                         u32{60}),
        plain<rows::SetupReminder>(MakeParamList(kGroup), true, {infoChanged}, {}, kGroup),
        plain<rows::CancelReminder>(MakeParamList(kGroup), true, {infoChanged}, {}, kGroup),
        plain<rows::EditGroupName>(MakeParamList(kGroup, text), true, {infoChanged}, {}, kGroup, text),
        plain<rows::EditGroupSynopsis>(MakeParamList(kGroup, text), true, {infoChanged}, {}, kGroup, text),
        plain<rows::EditGroupBulletin>(MakeParamList(kGroup, text), true, {infoChanged}, {}, kGroup, text),
        plain<rows::EditGroupIdentityVerification>(
            MakeParamList(kGroup, Verification::GROUP_IDENTITY_VERIFICATION_NEED), false, {infoChanged}, {},
            kGroup, Verification::GROUP_IDENTITY_VERIFICATION_NEED),
        plain<rows::EditGroupAvatar>(MakeParamList(kGroup, text), true,
                                     {infoChanged, {ev::type_data, ev::EVT_GROUP_AVATAR_CHANGED}},
                                     {{0, ev::EVT_EDIT_GROUP_AVATAR_RESULT}}, kGroup, text),
        plain<rows::UpgradeToInternalGroup>(MakeParamList(kGroup, u32{3}), true, {infoChanged},
                                            {{0, ev::EVT_UPGRADE_TO_INTERNAL_GROUP_RESULT}}, kGroup, u32{3}),
        plain<rows::EditGroupAttribute>(MakeParamList(kGroup, Attribute::GROUP_ATTRIBUTE_PUBLIC), false,
                                        {infoChanged}, {}, kGroup, Attribute::GROUP_ATTRIBUTE_PUBLIC),
        plain<rows::GetGroupMembers>(MakeParamList(kGroup, u32{0}), true,
                                     {{0, ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS}},
                                     {{0, ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED}}, kGroup, u32{0}),
        plain<rows::SetGroupAlias>(MakeParamList(kGroup, text), true, {infoChanged}, {}, kGroup, text),
        plain<rows::GetGroupMember>(MakeParamList(kGroup, u32{9}), true, {},
                                    {{0, ev::EVT_GET_GROUP_MEMBER_FAILED}}, kGroup, u32{9}),
        plain<rows::SearchGroup>(MakeParamList(text), true, {{0, ev::EVT_FIND_GROUP_RESULT}},
                                 {{0, ev::EVT_FIND_GROUP_RESULT}}, text),
        plain<rows::SetForbidTalkGroup>(MakeParamList(kGroup, std::uint16_t{1}), true, {}, {}, kGroup,
                                        std::uint16_t{1}),
        plain<rows::AddBlacklist>(MakeParamList(kGroup, users, u32{60}), true,
                                  {{0, ev::EVT_ADD_GROUP_BLACKLIST_SUCCESS}},
                                  {{0, ev::EVT_ADD_GROUP_BLACKLIST_FAILED}}, kGroup, users, u32{60}),
        plain<rows::RemoveBlacklist>(MakeParamList(kGroup, users), true,
                                     {{0, ev::EVT_REMOVE_GROUP_BLACKLIST_SUCCESS}},
                                     {{0, ev::EVT_REMOVE_GROUP_BLACKLIST_FAILED}}, kGroup, users),
        plain<rows::AddWhitelist>(MakeParamList(kGroup, users), true,
                                  {{0, ev::EVT_ADD_GROUP_WHITELIST_SUCCESS}},
                                  {{0, ev::EVT_ADD_GROUP_WHITELIST_FAILED}}, kGroup, users),
        plain<rows::RemoveWhitelist>(MakeParamList(kGroup, Users{}), true,
                                     {{0, ev::EVT_REMOVE_GROUP_WHITELIST_SUCCESS}},
                                     {{0, ev::EVT_REMOVE_GROUP_WHITELIST_FAILED}}, kGroup, Users{}),
        // An empty answer names group 0, not the requested one: nothing is stored or posted.
        plain<rows::GetUserTalkStatusGroup>(MakeParamList(kGroup, u32{9}), true, {}, {}, kGroup, u32{9}),
        plain<rows::GetGroupConversationPermission>(MakeParamList(kGroup), true, {}, {}, kGroup),
        plain<rows::UpdateJoinGroupNotificationStatus>(MakeParamList(kGroup, NotifyState::ENABLED), false,
                                                       {{0, ev::EVT_UPDATE_JOIN_GROUP_NOTIFY_SUCCESS}},
                                                       {{0, ev::EVT_UPDATE_JOIN_GROUP_NOTIFY_FAILED}}, kGroup,
                                                       NotifyState::ENABLED),
        plain<rows::UpdateLeaveGroupNotificationStatus>(MakeParamList(kGroup, NotifyState::DISABLED), false,
                                                        {{0, ev::EVT_UPDATE_LEAVE_GROUP_NOTIFY_SUCCESS}},
                                                        {{0, ev::EVT_UPDATE_LEAVE_GROUP_NOTIFY_FAILED}},
                                                        kGroup, NotifyState::DISABLED),
        // An empty list of settings is the service's fault.
        plain<rows::GetGroupNoticeSets>(MakeParamList(kGroup), true,
                                        {{0, ev::EVT_GET_GROUP_NOTICE_SETS_FAILED}},
                                        {{0, ev::EVT_GET_GROUP_NOTICE_SETS_FAILED}}, kGroup),
        rowCase<rows::GetUserGroups>(
            [](SdkRecorder& sdk) { return qel::pub::group_requests::GetUserGroupsWith(std::ref(sdk)); }, {},
            true, {{0, ev::EVT_GET_USER_GROUPS_SUCCESS}}, {{0, ev::EVT_GET_USER_GROUPS_FAILED}}),
    };
    // This row does not fit the common pattern, because what is filed differs from what is sent.
    // The list given here lands in both fields, and both are replaced below. A success is expected
    // to post nothing, a failure one result event.
    RowCase groupInfo = rowCase<rows::GetGroupInfo>(
        [](SdkRecorder& sdk) { return qel::pub::group_requests::GetGroupInfoWith(std::ref(sdk), kGroup, 0); },
        MakeParamList(kGroup, std::int32_t{0}), false, {}, {{0, ev::EVT_GET_GROUP_INFO_RESULT}});
    // The change count is read when the test calls this, right after issuing the request. The
    // table is built before any row runs, so a count taken here could be out of date by the time
    // the request is filed.
    groupInfo.filed = [] {
        return MakeParamList(kGroup, std::int32_t{0}, qel::pub::groupChangeCount(kGroup));
    };
    // Three values are filed, namely the group, the 0 and the change count, but the SDK receives
    // the group id alone.
    groupInfo.sent = MakeParamList(kGroup);
    cases.push_back(groupInfo);
    return cases;
}

// Holds the small set of global data that the handlers reach through the bridge state: a cache
// with group 77, without members, and an account.
class GroupTable : public ::testing::Test {
protected:
    void SetUp() override {
        tribes.cache_group(kGroup);
        bind_globals(globals, &tribes, &self);
        // The handlers find their data through this global pointer, so it must be set before the
        // first request is issued.
        qel::pub::bridgeState().globalData = &globals;
    }
    // The bridge state outlives the fixture. Without this reset it would keep pointing at the
    // globals member after that has been destroyed, and a later test in the same process could
    // follow the pointer.
    void TearDown() override { qel::pub::bridgeState().globalData = nullptr; }

    BridgeLog log;
    cached_tribes tribes;
    account self{5};
    // Declared after the tribes and the account it is bound to, so it is destroyed before them.
    qel::kx::statebank_wrapper globals;
};

// Each row goes through the same steps: issue, check what was sent and filed, issue again while
// the first is open, answer one request with success and one with failure, then compare the
// events. All rows run in one test, so they share the fixture's cached group and the global
// request manager, and a row must not leave a request open that a later equal call could join.
TEST_F(GroupTable, EveryAsynchronousOperationFilesSendsJoinsAndAnswersAsItsRowSays) {
    const std::vector<RowCase> cases = rowCases();
    for (const RowCase& row : cases) {
        // With all rows in one loop, the name in the trace is what tells which row a failure
        // belongs to.
        SCOPED_TRACE(row.requestName);
        // Both recorders are new for each row, so the counts of sent calls and the event list
        // start from nothing.
        EventRecorder events;
        SdkRecorder sdk;
        const std::uint32_t id = row.issue(sdk);
        // An assertion and not an expectation, because the next line reads the first element. When
        // it fails it ends the whole test, so the rows after this one are not run.
        ASSERT_EQ(sdk.sent.size(), 1u);
        EXPECT_TRUE(sameValues(sdk.sent[0], row.sent));
        EXPECT_TRUE(row.isRowHandler(sdk.handler));
        // Looked up before any answer is given, while the request is still open.
        const auto filed = requestMgr().GetRequest(id);
        ASSERT_NE(filed, nullptr);
        EXPECT_EQ(filed->name, row.requestName);
        EXPECT_TRUE(sameValues(filed->params, row.filed()));

        // The same call with the same arguments while the first is unanswered. A joining row
        // returns the first id and the SDK has still seen one call; any other row gets a new id
        // and a second call.
        const std::uint32_t again = row.issue(sdk);
        EXPECT_EQ(again == id, row.joins);
        EXPECT_EQ(sdk.sent.size(), row.joins ? 1u : 2u);

        // Success comes first and failure second for every row, which is the order in which the
        // expected events are put together below.
        row.answer(id, 200);
        // The ids decide here and not row.joins, so both requests get their answer even if the
        // check above has just failed.
        if (again != id)
            row.answer(again, kRefusal);
        else {
            // The success above answered the one request that both calls shared, so a new one has
            // to be issued for the failure to have something to answer.
            const std::uint32_t failing = row.issue(sdk);
            row.answer(failing, kRefusal);
        }
        // Type and id: what each event carries is checked per handler over the real global data.
        std::vector<std::pair<int32_t, int32_t>> expected, posted;
        // Pairs are used because they can be compared with ==, which Expected does not define. For
        // EditGroupAvatar the list becomes the info change, the avatar change and then the failure
        // result: three entries.
        for (const Expected& event : row.onSuccess) expected.emplace_back(event.type, event.id);
        for (const Expected& event : row.onFailure) expected.emplace_back(event.type, event.id);
        for (const PostedEvent& event : events.events()) posted.emplace_back(event.type, event.id);
        // Comparing whole vectors makes a missing event, an extra one and a changed order all
        // fail.
        EXPECT_EQ(posted, expected);
    }
}

}  // namespace
}  // namespace svcbridge_test
