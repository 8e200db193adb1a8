// Group changes pushed by the service, over the real global data: what each change does to the
// cached groups, which requests it starts and which events it posts.

#include <gtest/gtest.h>

#include "interface/event_ids.h"
#include "real_group_data.h"
#include "svcbridge/group_sync_handler.h"

namespace svcbridge_test {
namespace {

namespace ev = qel::kx::events;
using SyncEvents = std::vector<std::vector<intptr_t>>;
using Calls = std::vector<std::wstring>;

// The expected request strings and events below spell 77 and 9 out as literals, so changing either
// constant means changing those expectations too.
constexpr uint32_t kSyncGroup = 77;
constexpr uint32_t kOther = 9;

// GoogleTest builds a new fixture for each test, so the cached groups a test sets up belong to
// that test. The tests call the handler's methods directly, in the place of a push from the
// service, and then read the cache, the recorded follow-up requests and the posted events.
class GroupSync : public RealGroupData {
protected:
    qel::pub::GroupSyncHandler sync;
};

TEST_F(GroupSync, AMemberAddedIsStoredFetchedOrIgnoredAsTheCacheStands) {
    // One pushed "member added" and the state it meets. The field complete counts only when cached
    // is true, because it is handed to cacheGroup; stored tells whether the user is in the cached
    // group afterwards, and is false as well when there is no cached group.
    struct Case {
        const char* name;
        bool cached;
        bool complete;
        uint32_t user;
        Calls requests;
        SyncEvents events;
        bool stored;
    };
    const Case cases[] = {
        {"the own user: the group is fetched", true, true, kSelf, {L"GetGroupInfo(77,1)"}, {}, false},
        {"an uncached group is fetched",
         false,
         true,
         kOther,
         {L"GetGroupInfo(77,1)"},
         {{3, ev::EVT_GROUP_MEMBER_ADDED, 77, kOther}},
         false},
        {"a complete list asks for the one member",
         true,
         true,
         kOther,
         {L"GetGroupMember(77,9)"},
         {{3, ev::EVT_GROUP_MEMBER_ADDED, 77, kOther}},
         true},
        {"an incomplete list asks for all members",
         true,
         false,
         kOther,
         {L"GetGroupMembers(77,0)"},
         {{3, ev::EVT_GROUP_MEMBER_ADDED, 77, kOther}},
         true},
        {"a member already there changes nothing", true, true, 5, {}, {}, true},
    };
    knowUser(kOther, L"Nine");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the group left by the previous case has to go first;
        // otherwise the uncached case would find the group of the case before it.
        tribes()->remove_tribe(kSyncGroup);
        if (c.cached) cacheGroup(kSyncGroup, 0, {{5, L"Five"}}, c.complete);
        // Requests and events pile up over all cases. Remembering both sizes before the call lets
        // each case compare just the tail that its own call added, so an empty expected list means
        // that nothing new was requested or posted.
        const size_t calls = followUps.calls().size(), posts = posted().size();
        sync.OnGroupMemberAdd(kSyncGroup, c.user);
        // Each list is held in a local so that the begin and end iterators used below belong to
        // the same container.
        const auto allCalls = followUps.calls();
        const auto allPosts = posted();
        EXPECT_EQ(Calls(allCalls.begin() + static_cast<long>(calls), allCalls.end()), c.requests);
        EXPECT_EQ(SyncEvents(allPosts.begin() + static_cast<long>(posts), allPosts.end()), c.events);
        qel::glb::itribe_info* group = cached(kSyncGroup);
        EXPECT_EQ(group && group->has_member(c.user), c.stored);
    }
    // The last case added user 5 a second time; the name given when the group was cached is still
    // there, so the repeated add did not overwrite the record.
    EXPECT_STREQ(cached(kSyncGroup)->find_member(5)->nick_name->c_str(), L"Five");
}

// The push carries only ids. User 9 was made known beforehand and gets that name, while user 12
// was not and is still stored, with an empty name rather than being left out.
TEST_F(GroupSync, AnAddedMembersNameComesFromTheUserList) {
    knowUser(kOther, L"Nine");
    cacheGroup(kSyncGroup, 0);
    sync.OnGroupMemberAdd(kSyncGroup, kOther);
    sync.OnGroupMemberAdd(kSyncGroup, 12);
    EXPECT_STREQ(cached(kSyncGroup)->find_member(kOther)->nick_name->c_str(), L"Nine");
    EXPECT_STREQ(cached(kSyncGroup)->find_member(12)->nick_name->c_str(), L"");
}

// The order matters: the other member goes first, while the group is still there to be looked at,
// because removing the own user drops the whole group. That second removal is reported as a
// removed group with 0 in the last field, not as a removed member.
TEST_F(GroupSync, RemovalsDropTheMemberOrTheWholeGroupOfTheOwnUser) {
    cacheGroup(kSyncGroup, 0, {{kSelf, L"Me"}, {kOther, L"Nine"}});
    cacheGroup(78, 0);
    sync.OnGroupMemberRemove(kSyncGroup, kOther);
    EXPECT_NE(cached(kSyncGroup), nullptr);
    EXPECT_FALSE(cached(kSyncGroup)->has_member(kOther));
    sync.OnGroupMemberRemove(kSyncGroup, kSelf);
    EXPECT_EQ(cached(kSyncGroup), nullptr);
    // Only 78 is cached, yet the expected events name 79 and 80 as well: a removed group is
    // announced whether or not the cache held it.
    sync.OnGroupRemove({78, 79, 80});
    EXPECT_EQ(cached(78), nullptr);
    // An empty list posts nothing; the event list checked next ends with group 80.
    sync.OnGroupRemove({});
    EXPECT_EQ(posted(), (SyncEvents{{3, ev::EVT_GROUP_MEMBER_REMOVED, 77, kOther},
                                    {3, ev::EVT_GROUP_REMOVED, 77, 0},
                                    {3, ev::EVT_GROUP_REMOVED, 78, 0},
                                    {3, ev::EVT_GROUP_REMOVED, 79, 0},
                                    {3, ev::EVT_GROUP_REMOVED, 80, 0}}));
}

// Three kinds of change write their values straight into the cached group and post one event each,
// with no request. For example, the type change with 1 and 42 sets tribe_type to 1 and enter_id to
// 42.
TEST_F(GroupSync, SettingAndTypeChangesOfCachedAndUncachedGroups) {
    cacheGroup(kSyncGroup, 0);
    sync.OnGroupSetupChange(kSyncGroup, 2, 0);
    EXPECT_EQ(cached(kSyncGroup)->reminder_strategy, 2);
    EXPECT_EQ(cached(kSyncGroup)->tribe_reminder, 0);
    sync.OnGroupGroupSettingChange(kSyncGroup, 3, 1);
    EXPECT_EQ(cached(kSyncGroup)->reminder_strategy, 3);
    sync.OnGroupTypeChange(kSyncGroup, 1, 42);
    EXPECT_EQ(cached(kSyncGroup)->tribe_type, 1);
    EXPECT_EQ(cached(kSyncGroup)->enter_id, 42u);
    // Uncached: both are fetched; only the type change still posts.
    sync.OnGroupSetupChange(88, 2, 0);
    sync.OnGroupTypeChange(89, 1, 42);
    EXPECT_EQ(followUps.calls(), (Calls{L"GetGroupInfo(88,1)", L"GetGroupInfo(89,1)"}));
    // Three events belong to 77 and one to 89. Group 88 is missing, since a setup change of an
    // uncached group only starts the fetch.
    EXPECT_EQ(posted(), (SyncEvents{{3, ev::EVT_GROUP_INFO_CHANGED, 77, 0},
                                    {3, ev::EVT_GROUP_INFO_CHANGED, 77, 0},
                                    {3, ev::EVT_GROUP_INFO_CHANGED, 77, 0},
                                    {3, ev::EVT_GROUP_INFO_CHANGED, 89, 0}}));
}

// The first list names a user who is not in the group ahead of two who are. Both real members must
// still get their new value, so an unknown one is logged and passed over without ending the loop.
TEST_F(GroupSync, MutesOfMembersAndOfTheWholeGroup) {
    cacheGroup(kSyncGroup, 0, {{kSelf, L"Me"}, {kOther, L"Nine"}});
    parlo::types::GroupMember self = sdkMember(kSelf, L""), other = sdkMember(kOther, L""),
                              unknown = sdkMember(404, L"");
    self.forbidTalk = 1;
    other.forbidTalk = 65535;  // widened without sign
    unknown.forbidTalk = 1;
    sync.OnGroupMemberForbidChange(kSyncGroup, {unknown, other, self});
    // 65535 has all 16 bits set and would come out as -1 if it were widened as a signed value.
    EXPECT_EQ(cached(kSyncGroup)->find_member(kOther)->forbid_talk, 65535);
    EXPECT_EQ(cached(kSyncGroup)->find_member(kSelf)->forbid_talk, 1);
    EXPECT_EQ(
        log->count(L"CSyncNoticeHandle::handleGroupMemberForbidChange: fail, member[404] not in group[77]"),
        1);
    sync.OnGroupMemberForbidChange(kSyncGroup, {});
    sync.OnGroupMemberForbidChange(88, {self});
    sync.OnGroupAllForbidTalkChange(kSyncGroup, 1);
    EXPECT_EQ(cached(kSyncGroup)->all_forbid_talk, 1);
    sync.OnGroupAllForbidTalkChange(88, 1);
    // The five calls of this test leave two requests, both for the talk status of the own user in
    // 77. The calls that name the uncached group 88 add no request and, as the events below show,
    // no event.
    EXPECT_EQ(followUps.calls(),
              (Calls{L"GetUserTalkStatusGroup(77,10086)", L"GetUserTalkStatusGroup(77,10086)"}));
    EXPECT_EQ(posted(), (SyncEvents{{0, ev::EVT_GROUP_MEMBER_FORBID_CHANGED, 77, 0},
                                    {0, ev::EVT_GROUP_MEMBER_FORBID_CHANGED, 77, 0},
                                    {0, ev::EVT_GROUP_ALL_FORBID_TALK_CHANGED, 77, 1}}));
}

// Identity changes are written to the cache and posted, and the own user's talk status is asked
// for once. The alias change carries no new alias, so the member is fetched instead. An info
// update asks with 0 as the second argument, an added or fully updated group with 1, and an empty
// list asks for nothing.
TEST_F(GroupSync, IdentityAliasAndListChangesAskTheService) {
    cacheGroup(kSyncGroup, 0, {{kSelf, L"Me"}, {kOther, L"Nine"}});
    sync.OnGroupMemberIdentityChange(kSyncGroup, kOther, 1);
    EXPECT_EQ(cached(kSyncGroup)->find_member(kOther)->member_identity, 1);
    sync.OnGroupMemberIdentityChange(kSyncGroup, kSelf, 2);
    sync.OnGroupMemberAliasChange(kSyncGroup, kOther);
    sync.OnGroupInfoUpdate({1, 2});
    sync.OnGroupAdd({3});
    sync.OnGroupFullUpdate({4});
    sync.OnGroupInfoUpdate({});
    EXPECT_EQ(followUps.calls(),
              (Calls{L"GetUserTalkStatusGroup(77,10086)", L"GetGroupMember(77,9)", L"GetGroupInfo(1,0)",
                     L"GetGroupInfo(2,0)", L"GetGroupInfo(3,1)", L"GetGroupInfo(4,1)"}));
    EXPECT_EQ(posted(), (SyncEvents{{3, ev::EVT_GROUP_MEMBER_IDENTITY_CHANGED, 77, kOther},
                                    {3, ev::EVT_GROUP_MEMBER_IDENTITY_CHANGED, 77, kSelf}}));
}

}  // namespace
}  // namespace svcbridge_test
