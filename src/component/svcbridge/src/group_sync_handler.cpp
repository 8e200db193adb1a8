#include "svcbridge/group_sync_handler.h"

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "svcbridge/group_cache.h"
#include "svcbridge/group_globals.h"

// Group changes the service pushes: small ones go into the cached group under the tribe
// manager's lock; what cannot be applied here is fetched through the group facade.

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
using Group = qel::glb::itribe_info;

// The card with the member list, when the cached one is not complete.
void FetchGroup(std::uint32_t groupNumber) {
    groupFollowUps().GetGroupInfo(groupNumber, 1);
}

// The reminder settings of a cached group; an uncached one is fetched and nothing is posted.
void ApplyReminderSettings(std::uint32_t groupNumber, std::int32_t reminderStrategy, std::int32_t reminder) {
    TribeLock lock;
    Group* group = lock.group(groupNumber);
    if (!group) {
        FetchGroup(groupNumber);
        return;
    }
    group->reminder_strategy = reminderStrategy;
    group->tribe_reminder = reminder;
    postDataChange(ev::EVT_GROUP_INFO_CHANGED, groupNumber, 0);
}

// A member record for a user who joined: the cached user's nickname when there is one (the
// user list fetches an unknown user), else an empty user record naming the user.
struct JoinedMember {
    qel::glb::itribe_member_info* member = nullptr;
    qel::glb::iuser_info* user = nullptr;

    explicit JoinedMember(std::uint32_t userNumber) : member(NewMemberRecord()) {
        if (!member) return;
        member->user_id = userNumber;
        qel::glb::iuser_lst_mgr* users = userListManager();
        if (users && users->get_user_copy(userNumber, &user, true) && user) {
            member->nick_name->assign(user->nickname->c_str());
            return;
        }
        user = NewUserRecord();
        if (user) user->user_id = userNumber;
    }
    ~JoinedMember() {
        if (user) user->release();
        if (member) member->release();
    }
    JoinedMember(const JoinedMember&) = delete;
    JoinedMember& operator=(const JoinedMember&) = delete;
};

}  // namespace

void GroupSyncHandler::OnGroupInfoUpdate(const std::list<uint32_t>& groupIds) {
    QEL_TRACE_SCOPE(L"GroupSyncHandler::OnGroupInfoUpdate");
    for (const std::uint32_t groupNumber : groupIds) groupFollowUps().GetGroupInfo(groupNumber, 0);
}

void GroupSyncHandler::OnGroupAdd(const std::list<uint32_t>& groupIds) {
    QEL_TRACE_SCOPE(L"GroupSyncHandler::OnGroupAdd");
    for (const std::uint32_t groupNumber : groupIds) FetchGroup(groupNumber);
}

void GroupSyncHandler::OnGroupRemove(const std::list<uint32_t>& groupIds) {
    QEL_TRACE_SCOPE(L"GroupSyncHandler::OnGroupRemove");
    qel::glb::itribe_mgr* tribes = tribeManager();
    for (const std::uint32_t groupNumber : groupIds) {
        if (tribes) tribes->remove_tribe(groupNumber);
        postDataChange(ev::EVT_GROUP_REMOVED, groupNumber, 0);
    }
}

void GroupSyncHandler::OnGroupFullUpdate(const std::list<uint32_t>& groupIds) {
    QEL_TRACE_SCOPE(L"GroupSyncHandler::OnGroupFullUpdate");
    for (const std::uint32_t groupNumber : groupIds) FetchGroup(groupNumber);
}

void GroupSyncHandler::OnGroupMemberAdd(uint32_t groupId, uint32_t userId) {
    QEL_TRACE_SCOPE(L"GroupSyncHandler::OnGroupMemberAdd");
    if (userId == signedInUserNumber()) {
        FetchGroup(groupId);
        return;
    }
    JoinedMember joined(userId);
    if (!joined.member) return;
    TribeLock lock;
    Group* group = lock.group(groupId);
    if (!group) {
        FetchGroup(groupId);
        postDataChange(ev::EVT_GROUP_MEMBER_ADDED, groupId, userId);
        return;
    }
    if (group->has_member(userId)) return;
    if (group->get_full_flag())
        groupFollowUps().GetGroupMember(groupId, userId);
    else
        groupFollowUps().GetGroupMembers(groupId, 0);
    group->add_member_info(userId, joined.member, joined.user, false);
    postDataChange(ev::EVT_GROUP_MEMBER_ADDED, groupId, userId);
}

void GroupSyncHandler::OnGroupMemberRemove(uint32_t groupId, uint32_t userId) {
    QEL_TRACE_SCOPE(L"GroupSyncHandler::OnGroupMemberRemove");
    qel::glb::itribe_mgr* tribes = tribeManager();
    if (userId == signedInUserNumber()) {
        if (tribes) tribes->remove_tribe(groupId);
        postDataChange(ev::EVT_GROUP_REMOVED, groupId, 0);
        return;
    }
    {
        TribeLock lock;
        if (Group* group = lock.group(groupId)) group->remove_member(userId);
    }
    postDataChange(ev::EVT_GROUP_MEMBER_REMOVED, groupId, userId);
}

void GroupSyncHandler::OnGroupMemberAliasChange(uint32_t groupId, uint32_t userId) {
    groupFollowUps().GetGroupMember(groupId, userId);
}

void GroupSyncHandler::OnGroupGroupSettingChange(uint32_t groupId, int32_t value1, int32_t value2) {
    QEL_TRACE_SCOPE(L"GroupSyncHandler::OnGroupGroupSettingChange");
    ApplyReminderSettings(groupId, value1, value2);
}

void GroupSyncHandler::OnGroupSetupChange(uint32_t groupId, int32_t reminderStrategy, int32_t reminder) {
    QEL_TRACE_SCOPE(L"GroupSyncHandler::OnGroupSetupChange");
    ApplyReminderSettings(groupId, reminderStrategy, reminder);
}

void GroupSyncHandler::OnGroupMemberIdentityChange(uint32_t groupId, uint32_t userId, int32_t identity) {
    QEL_TRACE_SCOPE(L"GroupSyncHandler::OnGroupMemberIdentityChange");
    if (qel::glb::itribe_mgr* tribes = tribeManager()) tribes->set_member_role(groupId, userId, identity);
    if (userId == signedInUserNumber()) groupFollowUps().GetUserTalkStatusGroup(groupId, userId);
    postDataChange(ev::EVT_GROUP_MEMBER_IDENTITY_CHANGED, groupId, userId);
}

void GroupSyncHandler::OnGroupTypeChange(uint32_t groupId, uint32_t groupType, uint32_t enterpriseId) {
    QEL_TRACE_SCOPE(L"GroupSyncHandler::OnGroupTypeChange");
    TribeLock lock;
    if (Group* group = lock.group(groupId)) {
        group->tribe_type = static_cast<std::int32_t>(groupType);
        group->enter_id = enterpriseId;
    } else {
        FetchGroup(groupId);
    }
    postDataChange(ev::EVT_GROUP_INFO_CHANGED, groupId, 0);
}

void GroupSyncHandler::OnGroupMemberForbidChange(uint32_t groupId,
                                                 const std::list<parlo::types::GroupMember>& members) {
    QEL_TRACE_SCOPE(L"GroupSyncHandler::OnGroupMemberForbidChange");
    TribeLock lock;
    Group* group = lock.group(groupId);
    if (!group) {
        QEL_LOG_ERROR(L"CSyncNoticeHandle::handleGroupMemberForbidChange: fail, group[%u] not exist",
                      groupId);
        return;
    }
    for (const auto& listed : members) {
        qel::glb::itribe_member_info* member = group->find_member(listed.userMember);
        if (!member) {
            QEL_LOG_ERROR(
                L"CSyncNoticeHandle::handleGroupMemberForbidChange: fail, member[%u] not in group[%u]",
                listed.userMember, groupId);
            continue;
        }
        member->forbid_talk = listed.forbidTalk;
        const std::uint32_t self = signedInUserNumber();
        if (listed.userMember == self) groupFollowUps().GetUserTalkStatusGroup(groupId, self);
    }
    postAnswer(ev::EVT_GROUP_MEMBER_FORBID_CHANGED, groupId, 0);
}

void GroupSyncHandler::OnGroupAllForbidTalkChange(uint32_t groupId, int32_t forbid) {
    QEL_TRACE_SCOPE(L"GroupSyncHandler::OnGroupAllForbidTalkChange");
    TribeLock lock;
    Group* group = lock.group(groupId);
    if (!group) {
        QEL_LOG_ERROR(L"CSyncNoticeHandle::handleGroupAllForbidTalkChange: fail, group[%u] not exist",
                      groupId);
        return;
    }
    group->all_forbid_talk = forbid;
    groupFollowUps().GetUserTalkStatusGroup(groupId, signedInUserNumber());
    postAnswer(ev::EVT_GROUP_ALL_FORBID_TALK_CHANGED, groupId, forbid);
}

}  // namespace qel::pub
