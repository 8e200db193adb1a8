// The group operation answers over the real global data: creation and invitations, setting
// edits, permissions and lists, notice settings and the remaining operations.

#include <gtest/gtest.h>

#include "interface/event_ids.h"
#include "interface/pub/igroup_op_result.h"
#include "interface/pub/igroups_result.h"
#include "real_group_data.h"
#include "svcbridge/group_service_handler.h"

namespace svcbridge_test {
namespace {

namespace ev = qel::kx::events;
using qel::pub::MakeParamList;
using GroupOpsHandler = qel::pub::GroupServiceHandler;
using OperationEvents = std::vector<std::vector<intptr_t>>;
using Users = std::list<uint32_t>;
using Base = parlo::service::result::BaseResult;

// The expected event rows and texts below write this number out as 77 and L"77", so changing it
// here means changing them too. Tests that need a different group use 78, 88 or 90, which are
// uncached unless the test caches them itself.
constexpr uint32_t kOperationsGroup = 77;

// Adds to the shared group data only a way to read both texts of an event at once. The tests feed
// an answer to a handler through answer(), then look at the cached group, the posted events and
// the log.
class GroupOperations : public RealGroupData {
protected:
    // The text of the last event's `obj1` and `obj2`.
    std::pair<std::wstring, std::wstring> lastTexts() {
        // back() needs at least one recorded event, so call this only after an answer that posts.
        // On an empty recorder the behaviour is undefined.
        const PostedEvent last = events->events().back();
        return {textOf(last.obj1), textOf(last.obj2)};
    }
};

// Builds an answer whose overall code is 200 while each user carries a code of their own. This
// lets a test refuse single users although the request as a whole succeeded.
std::shared_ptr<GroupOpsHandler::InviteGroupsResult> invitationAnswer(
    std::initializer_list<std::pair<uint32_t, int32_t>> outcomes) {
    auto result = withCode<GroupOpsHandler::InviteGroupsResult>(200);
    for (const auto& [user, code] : outcomes) {
        parlo::service::result::InviteGroupResult one;
        one.userNumber = user;
        one.resultcode = code;
        result->result.push_back(one);
    }
    return result;
}

// The text in the event depends on two levels of result. An overall code of 200 makes the handler
// build a text from the users whose own code is not 200, and any other overall code here gives a
// text for the whole request.
TEST_F(GroupOperations, RefusedInvitationsNameUpToThreeUsers) {
    knowUser(1, L"Ann");
    knowUser(2, L"Bo");
    knowUser(3, L"Cy");
    const Users invited{1, 2, 3, 4, 5};
    struct Case {
        std::shared_ptr<GroupOpsHandler::InviteGroupsResult> result;
        std::wstring text;
    };
    // With five refusals the first three names are joined and the count of 5 follows, so users 4
    // and 5 need no known name. With one refusal out of two only Bo is named and no count is
    // given. The third row has three refusals and still gets no count. For code 2002 the service's
    // own text is replaced by a fixed one, while for 1502 it is passed on unchanged.
    const Case cases[] = {
        {invitationAnswer({{1, 1502}, {2, 1502}, {3, 1502}, {4, 1502}, {5, 1502}}),
         L"Ann、Bo、Cy等5人入群失败，入群数已达上限或拒绝被添加"},
        {invitationAnswer({{1, 200}, {2, 1502}}), L"Bo入群失败，入群数已达上限或拒绝被添加"},
        // A user nobody knows gives an empty name; number 0 counts but gives no name.
        {invitationAnswer({{0, 1502}, {1, 1502}, {404, 1502}}), L"Ann、入群失败，入群数已达上限或拒绝被添加"},
        {withCode<GroupOpsHandler::InviteGroupsResult>(2002, L"ignored"), L"请求失败，请检查网络并稍后再试"},
        {withCode<GroupOpsHandler::InviteGroupsResult>(1502, L"service text"), L"service text"},
    };
    for (const Case& c : cases) {
        answer(&GroupOpsHandler::OnInviteUsersJoinGroup,
               MakeParamList(kOperationsGroup, invited, std::wstring(L"hi")), c.result);
        const PostedEvent last = events->events().back();
        EXPECT_EQ(last.id, ev::EVT_INVITE_USERS_JOIN_GROUP_RESULT);
        // This is the overall code, so it stays 200 for the rows where only single users were
        // refused. A listener has to read the text to learn of those.
        EXPECT_EQ(last.lparam, c.result->resultcode);
        EXPECT_EQ(textOf(last.obj2), c.text);
    }
    // When every invited user has code 200 there is nothing to report and the handler posts no
    // event. The count is taken first because the cases above have already posted theirs.
    const size_t before = events->events().size();
    answer(&GroupOpsHandler::OnInviteUsersJoinGroup,
           MakeParamList(kOperationsGroup, invited, std::wstring(L"hi")),
           invitationAnswer({{1, 200}, {2, 200}}));
    EXPECT_EQ(events->events().size(), before);
}

// A successful creation puts the new group and its members into the cache and then announces the
// group number. A failed one posts only the service's text.
TEST_F(GroupOperations, ACreatedGroupKeepsTheFirstRecordOfAMemberListedTwice) {
    auto created = withCode<GroupOpsHandler::AddGroupResult>(200);
    created->groupInfo.groupNumber = 500;
    created->groupInfo.name = L"Team";
    created->groupInfo.groupType = parlo::types::GroupType::GROUP_TYPE_NORMAL;
    // The first record of user 7 has identity 2 and the second has 0, so the checks below can tell
    // which of the two was kept.
    auto first = sdkMember(7, L"First", 2);
    // The alias and the talk ban are set to values that differ from the defaults expected below.
    // Otherwise the test could not show that creation leaves them out.
    first.memberAlias = L"alias";
    first.forbidTalk = 1;
    created->groupMembers = {first, sdkMember(7, L"Second", 0), sdkMember(8, L"Eight")};
    answer(&GroupOpsHandler::OnAddGroup, MakeParamList(std::wstring(L"Team"), int16_t{0}), created);
    qel::glb::itribe_info* group = cached(500);
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->tribe_name->c_str(), L"Team");
    // Three records arrive but user 7 appears in two of them, so the group holds 2 members. The
    // later record neither adds a member nor overwrites the name or the identity.
    EXPECT_EQ(group->get_member_count(), 2);
    EXPECT_STREQ(group->find_member(7)->nick_name->c_str(), L"First");
    EXPECT_EQ(group->find_member(7)->member_identity, 2);
    // Creation takes the number, the name and the identity only.
    EXPECT_STREQ(group->find_member(7)->member_alias->c_str(), L"");
    EXPECT_EQ(group->find_member(7)->forbid_talk, 0);
    // The group is cached with members in it, yet its full flag stays false after a creation. Code
    // that tests this flag must not take a freshly created group for a full one.
    EXPECT_FALSE(group->get_full_flag());
    // This lookup takes only the user number and no group, so the name from the member record has
    // to be available outside the group as well.
    EXPECT_EQ(nicknameOf(8), L"Eight");

    answer(&GroupOpsHandler::OnAddGroup, MakeParamList(std::wstring(L"Team"), int16_t{0}),
           withCode<GroupOpsHandler::AddGroupResult>(1502, L"too many groups"));
    // The last posted row is compared with itself because it carries a pointer that cannot be
    // written down as a constant. The line still proves that there are exactly two events and that
    // the first is the success for group 500. The fields of the second are checked one by one
    // below.
    EXPECT_EQ(posted(), (OperationEvents{{0, ev::EVT_ADD_GROUP_SUCCESS, 500, 0}, posted().back()}));
    const PostedEvent failed = events->events().back();
    EXPECT_EQ(failed.id, ev::EVT_ADD_GROUP_FAILED);
    // The failure event carries the same text object twice, once as wparam and once as obj1.
    EXPECT_EQ(failed.wparam, reinterpret_cast<intptr_t>(failed.obj1));
    EXPECT_EQ(textOf(failed.obj1), L"too many groups");
}

// The handlers append the requested users as they are and remove by value. Both lists live in the
// cached group, so answers about an uncached group have nowhere to write.
TEST_F(GroupOperations, BlackAndWhiteListsKeepDuplicatesAndLoseEveryOccurrence) {
    cacheGroup(kOperationsGroup, 0);
    answer(&GroupOpsHandler::OnAddBlacklist, MakeParamList(kOperationsGroup, Users{7, 8}, uint32_t{60}),
           withCode<Base>(200));
    answer(&GroupOpsHandler::OnAddBlacklist, MakeParamList(kOperationsGroup, Users{7}, uint32_t{60}),
           withCode<Base>(200));
    // Adding {7, 8} and then {7} gives {7, 8, 7}: the handler does not look for numbers that are
    // already in the list.
    EXPECT_EQ(cached(kOperationsGroup)->black_list, (Users{7, 8, 7}));
    // Removing {7, 99} takes out both entries of 7 and passes over 99, which was not there,
    // leaving {8}.
    answer(&GroupOpsHandler::OnRemoveBlacklist, MakeParamList(kOperationsGroup, Users{7, 99}),
           withCode<Base>(200));
    EXPECT_EQ(cached(kOperationsGroup)->black_list, (Users{8}));
    answer(&GroupOpsHandler::OnAddWhitelist, MakeParamList(kOperationsGroup, Users{3}), withCode<Base>(200));
    // User 4 is not in the list, so nothing changes, but the answer still counts as a success and
    // posts its event.
    answer(&GroupOpsHandler::OnRemoveWhitelist, MakeParamList(kOperationsGroup, Users{4}),
           withCode<Base>(200));
    EXPECT_EQ(cached(kOperationsGroup)->white_list, (Users{3}));
    // Neither of these two may change the list: the first is refused by its code, and the second
    // succeeds for group 88, which is not cached.
    answer(&GroupOpsHandler::OnAddWhitelist, MakeParamList(kOperationsGroup, Users{5}), withCode<Base>(1502));
    answer(&GroupOpsHandler::OnAddWhitelist, MakeParamList(uint32_t{88}, Users{5}), withCode<Base>(200));
    EXPECT_EQ(cached(kOperationsGroup)->white_list, (Users{3}));
    // Seven answers give six events, because the one for uncached group 88 posts nothing. The last
    // column is 0 for a success and the result code, here 1502, for a failure.
    EXPECT_EQ(posted(), (OperationEvents{{0, ev::EVT_ADD_GROUP_BLACKLIST_SUCCESS, 77, 0},
                                         {0, ev::EVT_ADD_GROUP_BLACKLIST_SUCCESS, 77, 0},
                                         {0, ev::EVT_REMOVE_GROUP_BLACKLIST_SUCCESS, 77, 0},
                                         {0, ev::EVT_ADD_GROUP_WHITELIST_SUCCESS, 77, 0},
                                         {0, ev::EVT_REMOVE_GROUP_WHITELIST_SUCCESS, 77, 0},
                                         {0, ev::EVT_ADD_GROUP_WHITELIST_FAILED, 77, 1502}}));
}

TEST_F(GroupOperations, ThePermissionListsLeaveOutTheOwnNumberOnlyForTheOwner) {
    // Identity 2 is the owner and 1 is a member with a lesser role. The owner goes first, so the
    // last round leaves the longer list that the check on the foreign group needs.
    for (const int32_t identity : {2, 1}) {
        SCOPED_TRACE(identity);
        // Each round caches the group again so that the signed-in user has the identity of that
        // round. The handler decides by this cached identity, since the answer itself brings none
        // that differs between the rounds.
        cacheGroup(kOperationsGroup, 0, {{kSelf, L"Me", identity}});
        auto permission = withCode<GroupOpsHandler::GroupConversationPermissionResult>(200);
        permission->groupNumber = kOperationsGroup;
        // The own number stands beside user 4, which shows that just the own entry is left out.
        // The owner gets {4}, while identity 1 keeps both in their order. The whitelist is left
        // empty on purpose.
        permission->blacklistResult = {sdkMember(kSelf, L""), sdkMember(4, L"")};
        permission->allForbitTalk = parlo::types::GroupAllForbidTalk::GROUP_ALL_FORBID_TALK_YES;
        answer(&GroupOpsHandler::OnGetGroupConversationPermission, MakeParamList(kOperationsGroup),
               permission);
        EXPECT_EQ(cached(kOperationsGroup)->black_list, identity == 2 ? Users{4} : (Users{kSelf, 4}));
        EXPECT_TRUE(cached(kOperationsGroup)->white_list.empty());
        EXPECT_EQ(cached(kOperationsGroup)->all_forbid_talk, 1);
    }
    // Only the owner's round drops the own number and logs it, so the line appears once. The empty
    // whitelist is logged in both rounds, which makes 2.
    EXPECT_EQ(log->count(L"blacklistResult has super me, group[77]"), 1);
    EXPECT_EQ(log->count(L"whitelistResult size 0, group[77]"), 2);
    // An answer about another group changes nothing and posts nothing.
    auto other = withCode<GroupOpsHandler::GroupConversationPermissionResult>(200);
    // The request was made for 77 but the answer names 78, and the handler compares the two before
    // it writes.
    other->groupNumber = 78;
    answer(&GroupOpsHandler::OnGetGroupConversationPermission, MakeParamList(kOperationsGroup), other);
    EXPECT_EQ(cached(kOperationsGroup)->black_list, (Users{kSelf, 4}));
    // The two events come from the two rounds above, so the mismatched answer added none.
    EXPECT_EQ(posted().size(), 2u);
}

// The answer repeats the user and the group, and both must match the request before the status is
// stored. Otherwise a status of one user could end up on another.
TEST_F(GroupOperations, TheTalkStatusIsStoredOnlyForTheRequestedUserAndGroup) {
    cacheGroup(kOperationsGroup, 0, {{kSelf, L"Me"}, {9, L"Nine"}});
    struct Case {
        uint32_t answeredGroup, answeredUser;
        bool stored;
    };
    // The two mismatches come first because the group is cached only once. After the matching row
    // the ban would stay stored, and a later row could no longer show that nothing was written.
    const Case cases[] = {{78, kSelf, false}, {kOperationsGroup, 9, false}, {kOperationsGroup, kSelf, true}};
    for (const Case& c : cases) {
        auto status = withCode<GroupOpsHandler::GroupTalkStatusResult>(200);
        // The user comes before the group here, the reverse of the order in Case. The 1 ends up in
        // forbid_talk and the 3 in forbid_type.
        status->result = {c.answeredUser, c.answeredGroup, 1, 3, 0};
        answer(&GroupOpsHandler::OnGetUserTalkStatusGroup, MakeParamList(kOperationsGroup, kSelf), status);
        EXPECT_EQ(cached(kOperationsGroup)->find_member(kSelf)->forbid_talk, c.stored ? 1 : 0);
        // A member without a stored status has -1 here, not 0, so the first two rows expect -1.
        EXPECT_EQ(cached(kOperationsGroup)->find_member(kSelf)->forbid_type, c.stored ? 3 : -1);
        EXPECT_EQ(cached(kOperationsGroup)->find_member(9)->forbid_talk, 0);
    }
    // Three answers give a single event, so a mismatched answer is dropped without telling the
    // listeners.
    EXPECT_EQ(posted(), (OperationEvents{{0, ev::EVT_GET_USER_TALK_STATUS_GROUP_RESULT, 77, kSelf}}));
}

// Entries are applied in order as they are read, and a bad one ends the run without undoing those
// before it. A failure event can therefore come with a partly changed group.
TEST_F(GroupOperations, NoticeSettingsApplyUntilTheFirstBadEntry) {
    using Set = parlo::types::GroupNoticeActionSet;
    struct Case {
        std::list<Set> sets;
        int32_t join, leave;
        int32_t event;
        std::wstring message;
    };
    // In each entry the second number picks the setting, 1 for joining and 2 for leaving, and the
    // third is its new state. Row one turns join from 1 to 0 and leave from 0 to 1. In row two
    // join is already 0 when the unknown 3 fails the answer, so leave keeps its 0. An entry for
    // another group and an empty list both fail before anything is written.
    const Case cases[] = {
        {{{kOperationsGroup, 1, 0}, {kOperationsGroup, 2, 1}},
         0,
         1,
         ev::EVT_GET_GROUP_NOTICE_SETS_SUCCESS,
         L""},
        {{{kOperationsGroup, 1, 0}, {kOperationsGroup, 3, 1}},
         0,
         0,
         ev::EVT_GET_GROUP_NOTICE_SETS_FAILED,
         L"服务器数据异常"},
        {{{78, 1, 0}}, 1, 0, ev::EVT_GET_GROUP_NOTICE_SETS_FAILED, L"服务器数据异常"},
        {{}, 1, 0, ev::EVT_GET_GROUP_NOTICE_SETS_FAILED, L"服务器数据异常"},
    };
    for (const Case& c : cases) {
        cacheGroup(kOperationsGroup, 0);  // join 1, leave 0
        auto answered = withCode<GroupOpsHandler::GroupNoticeActionSetsResult>(200);
        answered->groupNoticeActionSets = c.sets;
        answer(&GroupOpsHandler::OnGetGroupNoticeSets, MakeParamList(kOperationsGroup), answered);
        EXPECT_EQ(cached(kOperationsGroup)->join_notify_state, c.join);
        EXPECT_EQ(cached(kOperationsGroup)->leave_notify_state, c.leave);
        EXPECT_EQ(events->events().back().id, c.event);
        // The first text is the group number and the second the message. A success leaves the
        // message empty, so both outcomes have the same shape.
        EXPECT_EQ(lastTexts(), std::make_pair(std::wstring(L"77"), c.message));
    }
}

// The answers bring no state of their own, so the handler stores the one filed with the request.
// It does so only when the code is 200 and the group is cached.
TEST_F(GroupOperations, NoticeUpdatesStoreTheRequestedStateOrReportWhy) {
    using State = parlo::types::GroupNotifyState;
    cacheGroup(kOperationsGroup, 0);
    answer(&GroupOpsHandler::OnUpdateJoinGroupNotificationStatus,
           MakeParamList(kOperationsGroup, State::DISABLED), withCode<Base>(200));
    EXPECT_EQ(cached(kOperationsGroup)->join_notify_state, 0);
    // Both handlers work on the same group, so this checks that switching the join notice does not
    // touch the leave notice.
    EXPECT_EQ(cached(kOperationsGroup)->leave_notify_state, 0);
    EXPECT_EQ(events->events().back().lparam, 0);
    EXPECT_EQ(lastTexts(), std::make_pair(std::wstring(L"77"), std::wstring()));
    answer(&GroupOpsHandler::OnUpdateLeaveGroupNotificationStatus,
           MakeParamList(kOperationsGroup, State::ENABLED), withCode<Base>(1502, L"no"));
    // The request asked for ENABLED, which would have shown as a change from 0. The refused answer
    // leaves the old value and passes on the service's text.
    EXPECT_EQ(cached(kOperationsGroup)->leave_notify_state, 0);
    EXPECT_EQ(lastTexts(), std::make_pair(std::wstring(L"77"), std::wstring(L"no")));
    // The service accepted this request, but group 78 is not cached and the state cannot be
    // stored. The handler turns the success into the failed event with a text of its own.
    answer(&GroupOpsHandler::OnUpdateLeaveGroupNotificationStatus,
           MakeParamList(uint32_t{78}, State::ENABLED), withCode<Base>(200));
    EXPECT_EQ(lastTexts(), std::make_pair(std::wstring(L"78"), std::wstring(L"内部异常，群信息不存在")));
    const PostedEvent last = events->events().back();
    EXPECT_EQ(last.id, ev::EVT_UPDATE_LEAVE_GROUP_NOTIFY_FAILED);
    // On failure lparam carries the same text object as obj2, whereas on success it is 0. A
    // listener must look at the event id before it treats lparam as a pointer.
    EXPECT_EQ(last.lparam, reinterpret_cast<intptr_t>(last.obj2));
}

// Each row names a handler, its request and a check on the cached group, and the loop sends every
// handler a success, a failure and a success for an uncached group.
TEST_F(GroupOperations, SettingEditsWriteTheRequestedValueIntoTheCachedGroup) {
    using Attribute = parlo::types::GroupAttribute;
    using Verification = parlo::types::GroupIdentityVerification;
    using Group = qel::glb::itribe_info;
    struct Case {
        const char* name;
        void (*handler)(uint32_t, std::shared_ptr<Base>);
        qel::pub::ParamList params;
        // Runs on the cached group after the successful answer. The alias row returns true without
        // looking, so for it the test shows only the events.
        std::function<bool(Group&)> written;
    };
    const std::wstring empty;
    // The order of the rows matters because they share one group. The empty name expects the "New"
    // of the row before it, which shows that an empty text is not written. "close" and "setup
    // reminder" set back what the row before them set, so a value left untouched would fail. The
    // reminder field is inverted: cancelling stores 1 and setting up stores 0.
    const Case cases[] = {
        {"name", &GroupOpsHandler::OnEditGroupName, MakeParamList(kOperationsGroup, std::wstring(L"New")),
         [](Group& g) { return g.tribe_name->c_str() == std::wstring(L"New"); }},
        {"empty name", &GroupOpsHandler::OnEditGroupName, MakeParamList(kOperationsGroup, empty),
         [](Group& g) { return g.tribe_name->c_str() == std::wstring(L"New"); }},
        {"synopsis", &GroupOpsHandler::OnEditGroupSynopsis,
         MakeParamList(kOperationsGroup, std::wstring(L"S")),
         [](Group& g) { return g.tribe_synopsis->c_str() == std::wstring(L"S"); }},
        {"bulletin", &GroupOpsHandler::OnEditGroupBulletin,
         MakeParamList(kOperationsGroup, std::wstring(L"B")),
         [](Group& g) { return g.tribe_bulletin->c_str() == std::wstring(L"B"); }},
        {"attribute", &GroupOpsHandler::OnEditGroupAttribute,
         MakeParamList(kOperationsGroup, Attribute::GROUP_ATTRIBUTE_PUBLIC),
         [](Group& g) { return g.tribe_attribute == 2; }},
        {"verification", &GroupOpsHandler::OnEditGroupIdentityVerification,
         MakeParamList(kOperationsGroup, Verification::GROUP_IDENTITY_VERIFICATION_NEED),
         [](Group& g) { return g.identity_verification == 1; }},
        {"open", &GroupOpsHandler::OnOpenGroupInvitation, MakeParamList(kOperationsGroup),
         [](Group& g) { return g.open_invitation == 1; }},
        {"close", &GroupOpsHandler::OnCloseGroupInvitation, MakeParamList(kOperationsGroup),
         [](Group& g) { return g.open_invitation == 0; }},
        {"cancel reminder", &GroupOpsHandler::OnCancelReminder, MakeParamList(kOperationsGroup),
         [](Group& g) { return g.tribe_reminder == 1; }},
        {"setup reminder", &GroupOpsHandler::OnSetupReminder, MakeParamList(kOperationsGroup),
         [](Group& g) { return g.tribe_reminder == 0; }},
        {"alias", &GroupOpsHandler::OnSetGroupAlias, MakeParamList(kOperationsGroup, std::wstring(L"a")),
         [](Group&) { return true; }},
        {"upgrade", &GroupOpsHandler::OnUpgradeToInternalGroup, MakeParamList(kOperationsGroup, uint32_t{42}),
         [](Group& g) { return g.tribe_type == 1 && g.enter_id == 42; }},
    };
    cacheGroup(kOperationsGroup, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.handler, c.params, withCode<Base>(200));
        EXPECT_TRUE(c.written(*cached(kOperationsGroup)));
        // A success posts the change event last, even when an empty name left the group as it was.
        EXPECT_EQ(posted().back(), (std::vector<intptr_t>{3, ev::EVT_GROUP_INFO_CHANGED, 77, 0}));
        // A failed answer and an uncached group change and post nothing more.
        const size_t before = posted().size();
        answer(c.handler, c.params, withCode<Base>(1502));
        // The row is const, so the request is copied before its group number is replaced. The
        // replacement is written as uint32_t because the handler reads the parameter by its exact
        // type, and a plain 88 would be an int.
        auto elsewhere = c.params;
        elsewhere[0] = uint32_t{88};
        answer(c.handler, elsewhere, withCode<Base>(200));
        // Upgrading is the one handler that also posts on failure. Of the two answers only the
        // refused one for 77 does so, and the uncached group 88 adds nothing for it either.
        EXPECT_EQ(posted().size(),
                  before + (c.handler == &GroupOpsHandler::OnUpgradeToInternalGroup ? 1 : 0));
    }
    // Upgrade is the last row, so its failure event is the last of the whole run. It carries 77
    // and the requested 42, which shows that it came from the refused answer and not from the one
    // for 88.
    EXPECT_EQ(posted().back(), (std::vector<intptr_t>{0, ev::EVT_UPGRADE_TO_INTERNAL_GROUP_RESULT, 77, 42}));
    EXPECT_EQ(log->count(L"OnOpenGroupInvitation failed. groupNumber: 88 is not exsit!!!"), 1);
}

// Successful role changes are written to the cached member and announced. A success for someone
// who is not in the group is only logged.
TEST_F(GroupOperations, MemberRolesRemovalsAndTheAvatar) {
    // User 10 starts with identity 1 so that cancelling has a role to take away. User 9 has none
    // given and is the one to be promoted.
    cacheGroup(kOperationsGroup, 0, {{9, L"Nine"}, {10, L"Ten", 1}});
    answer(&GroupOpsHandler::OnSetupManager, MakeParamList(kOperationsGroup, uint32_t{9}),
           withCode<Base>(200));
    EXPECT_EQ(cached(kOperationsGroup)->find_member(9)->member_identity, 1);
    answer(&GroupOpsHandler::OnCancelManager, MakeParamList(kOperationsGroup, uint32_t{10}),
           withCode<Base>(200));
    EXPECT_EQ(cached(kOperationsGroup)->find_member(10)->member_identity, 0);
    answer(&GroupOpsHandler::OnCancelManager, MakeParamList(kOperationsGroup, uint32_t{11}),
           withCode<Base>(200));
    EXPECT_EQ(log->count(L"OnCancelManager failed. groupNumber: 77, reqUserNumber: 11 is not exsit!!!"), 1);
    // A refused promotion does post an event, the result with type 0, while the accepted one above
    // posted the identity change with type 3.
    answer(&GroupOpsHandler::OnSetupManager, MakeParamList(kOperationsGroup, uint32_t{9}),
           withCode<Base>(1502));
    answer(&GroupOpsHandler::OnRemoveMemberFromGroup, MakeParamList(kOperationsGroup, uint32_t{10}),
           withCode<Base>(200));
    // The member is already gone after the first removal, so this second success finds nobody. It
    // leaves a log line and no second event.
    answer(&GroupOpsHandler::OnRemoveMemberFromGroup, MakeParamList(kOperationsGroup, uint32_t{10}),
           withCode<Base>(200));
    EXPECT_EQ(log->count(L"del_member_info failed. groupNumber: 77, reqUserNumber: 10"), 1);
    EXPECT_FALSE(cached(kOperationsGroup)->has_member(10));
    answer(&GroupOpsHandler::OnEditGroupAvatar, MakeParamList(kOperationsGroup, std::wstring(L"face.png")),
           withCode<Base>(200));
    EXPECT_STREQ(cached(kOperationsGroup)->tribe_avatar->c_str(), L"face.png");
    auto all = posted();
    // Eight answers give six events. The cancel for user 11 and the second removal post none, and
    // the accepted avatar posts two.
    ASSERT_EQ(all.size(), 6u);
    // The avatar event carries a picture path in obj2 and is checked field by field below, so it
    // is taken out before the rows are compared.
    all.pop_back();
    EXPECT_EQ(all, (OperationEvents{{3, ev::EVT_GROUP_MEMBER_IDENTITY_CHANGED, 77, 9},
                                    {3, ev::EVT_GROUP_MANAGER_CANCELED, 77, 10},
                                    {0, ev::EVT_SETUP_GROUP_MANAGER_RESULT, 77, 9},
                                    {0, ev::EVT_GROUP_MEMBER_REMOVED, 77, 10},
                                    {3, ev::EVT_GROUP_INFO_CHANGED, 77, 0}}));
    // A reference without a folder names no local file yet: the default group picture.
    const PostedEvent avatar = events->events().back();
    EXPECT_EQ(avatar.type, 3);
    EXPECT_EQ(avatar.id, ev::EVT_GROUP_AVATAR_CHANGED);
    EXPECT_EQ(avatar.wparam, 77);
    // Only the end of the path is compared, because the part before it depends on where the
    // program's files lie.
    EXPECT_TRUE(textOf(avatar.obj2).ends_with(L"icon/session/tribe/100.png")) << textOf(avatar.obj2);
    answer(&GroupOpsHandler::OnEditGroupAvatar, MakeParamList(kOperationsGroup, std::wstring(L"other.png")),
           withCode<Base>(1502, L"too big"));
    // The refused picture must not replace the stored one, and its event carries the service's
    // text in the place where the accepted one had the path.
    EXPECT_STREQ(cached(kOperationsGroup)->tribe_avatar->c_str(), L"face.png");
    const PostedEvent failed = events->events().back();
    EXPECT_EQ(failed.id, ev::EVT_EDIT_GROUP_AVATAR_RESULT);
    EXPECT_EQ(failed.wparam, 77);
    EXPECT_EQ(textOf(failed.obj2), L"too big");
}

TEST_F(GroupOperations, JoiningAndLeaving) {
    cacheGroup(kOperationsGroup, 0);
    cacheGroup(78, 0);
    // The user has to be known before the invitation is answered, because the answer brings no
    // name and the new member's nickname is taken from the known user.
    knowUser(14, L"Fourteen");
    answer(&GroupOpsHandler::OnInviteUserJoinGroup,
           MakeParamList(kOperationsGroup, uint32_t{14}, std::wstring()), withCode<Base>(200));
    ASSERT_TRUE(cached(kOperationsGroup)->has_member(14));
    EXPECT_STREQ(cached(kOperationsGroup)->find_member(14)->nick_name->c_str(), L"Fourteen");
    // Group 90 is not cached, so there is no member list to extend and no event is posted.
    answer(&GroupOpsHandler::OnInviteUserJoinGroup, MakeParamList(uint32_t{90}, uint32_t{14}, std::wstring()),
           withCode<Base>(200));
    // A refused request to leave must keep the group in the cache, since the user is still a
    // member.
    answer(&GroupOpsHandler::OnQuitGroup, MakeParamList(kOperationsGroup), withCode<Base>(1502));
    EXPECT_NE(cached(kOperationsGroup), nullptr);
    answer(&GroupOpsHandler::OnQuitGroup, MakeParamList(kOperationsGroup), withCode<Base>(200));
    answer(&GroupOpsHandler::OnDissolveGroup, MakeParamList(uint32_t{78}), withCode<Base>(200));
    // Quitting and dissolving both drop the group from the cache, so 77 and 78 are gone and
    // nothing is left.
    EXPECT_EQ(tribes()->get_tribe_count(), 0);
    answer(&GroupOpsHandler::OnApplyUserJoinGroup, MakeParamList(kOperationsGroup, std::wstring()),
           withCode<GroupOpsHandler::ApplyGroupResult>(1502));
    // Six answers give four events. The uncached group and the refused quit post nothing. The
    // application result is posted although 77 is no longer cached, and it carries its code 1502
    // where the other rows have the group number.
    EXPECT_EQ(posted(), (OperationEvents{{3, ev::EVT_GROUP_MEMBER_ADDED, 77, 14},
                                         {3, ev::EVT_GROUP_REMOVED, 77, 0},
                                         {3, ev::EVT_GROUP_REMOVED, 78, 0},
                                         {0, ev::EVT_APPLY_JOIN_GROUP_RESULT, 1502, 0}}));
}

// A listener gets a list object for each answer, an empty one when nothing was found or the search
// failed. It must read the code in wparam to tell these two apart.
TEST_F(GroupOperations, SearchesPostTheirListWhateverTheAnswer) {
    auto none = withCode<GroupOpsHandler::SearchGroupResult>(200);
    answer(&GroupOpsHandler::OnSearchGroup, MakeParamList(std::wstring(L"key")), none);
    auto failed = withCode<GroupOpsHandler::SearchGroupResult>(1502);
    answer(&GroupOpsHandler::OnSearchGroup, MakeParamList(std::wstring(L"key")), failed);
    auto two = withCode<GroupOpsHandler::SearchGroupResult>(200);
    two->result.resize(2);
    two->result.back().groupNumber = 12;
    answer(&GroupOpsHandler::OnSearchGroup, MakeParamList(std::wstring(L"key")), two);
    const auto all = events->events();
    ASSERT_EQ(all.size(), 3u);
    // One size per answer in the order sent: nothing found, failed, two found.
    const size_t sizes[] = {0, 0, 2};
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].id, ev::EVT_FIND_GROUP_RESULT);
        // The cast holds only because this event carries an IGroupsResult in obj1. The name check
        // below confirms the kind of object.
        auto* found = static_cast<qel::pub::IGroupsResult*>(all[i].obj1);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(all[i].lparam, reinterpret_cast<intptr_t>(found));
        EXPECT_STREQ(found->name(), L"IGroupsResult");
        EXPECT_EQ(found->groups.size(), sizes[i]);
    }
    EXPECT_EQ(all[1].wparam, 1502);
    EXPECT_EQ(static_cast<qel::pub::IGroupsResult*>(all[2].obj1)->groups.back().groupNumber, 12u);
    // The key the user typed is private: only its length is logged.
    EXPECT_EQ(log->count(L"GroupServiceHandler::OnSearchGroup(): fail, searchKey length[3]"), 1);
    EXPECT_EQ(log->count(L"key]"), 0);
}

}  // namespace
}  // namespace svcbridge_test
