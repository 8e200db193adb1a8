#pragma once

// Groups and their members. Each record mirrors the directory service's struct of the same name,
// field for field and in its order, with the service's spelling (allForbitTalk).

#include <cstdint>
#include <parlo/types/contact_enums.h>
#include <string>

namespace parlo::types {

// A group the user belongs to.
struct GroupInfo {
    uint32_t groupNumber = 0;
    std::wstring name;
    uint32_t userNumber = 0;
    std::wstring nickName;
    std::wstring userAvatar;
    std::wstring avatar;
    std::wstring synopsis;
    std::wstring bulletin;
    uint32_t numbers = 0;
    GroupIdentityVerification identityVerification =
        GroupIdentityVerification::GROUP_IDENTITY_VERIFICATION_NULL;
    GroupOpenInvitation openInvitation = GroupOpenInvitation::GROUP_OPEN_INVITATION_NULL;
    GroupShowRecord showRecord = GroupShowRecord::GROUP_SHOW_RECORD_NULL;
    GroupAttribute attribute = GroupAttribute::GROUP_ATTRIBUTE_NULL;
    GroupType groupType = GroupType::GROUP_TYPE_NULL;
    uint32_t groupSize = 0;
    GroupState groupState = GroupState::GROUP_STATE_ENABLE;
    uint32_t enterId = 0;
    std::wstring deptId;
    GroupMemberInvitationFlag memberInvitationFlag =
        GroupMemberInvitationFlag::GROUP_MEMBER_INVITATION_FLAG_NULL;
    GroupAllForbidTalk allForbitTalk = GroupAllForbidTalk::GROUP_ALL_FORBID_TALK_NULL;
    Reminder reminder = Reminder::REMINDER_NO;
    ReminderStrategy reminderStrategy = ReminderStrategy::REMINDER_STRATEGY_FLASHING;
    std::wstring extend;
};

// The public view of a group.
struct GroupPublicInfo {
    uint32_t groupNumber = 0;
    std::wstring name;
    uint32_t userNumber = 0;
    std::wstring nickName;
    std::wstring userAvatar;
    std::wstring avatar;
    std::wstring synopsis;
    std::wstring bulletin;
    uint32_t numbers = 0;
    GroupIdentityVerification identityVerification =
        GroupIdentityVerification::GROUP_IDENTITY_VERIFICATION_NULL;
    GroupType groupType = GroupType::GROUP_TYPE_NULL;
    uint32_t groupSize = 0;
    uint32_t enterId = 0;
    std::wstring deptId;
    std::wstring extend;
};

struct GroupMember {
    uint32_t userMember = 0;  // the member's user id
    std::wstring nickName;
    std::wstring memberAlias;
    std::wstring avatar;
    GroupMemberIdentity memberIdentity = GroupMemberIdentity::GROUP_MEMBER_IDENTITY_NORMAL;
    uint16_t forbidTalk = 0;
    uint32_t expired = 0;
    std::wstring extend;
};

// Mute state of one user in one group.
struct GroupTalkStatus {
    uint32_t userNumber = 0;
    uint32_t groupNumber = 0;
    uint16_t forbidTalk = 0;
    uint16_t type = 0;
    uint32_t expired = 0;
};

// The user's notification setting for one kind of group notice.
struct GroupNoticeActionSet {
    uint32_t groupNumber = 0;
    uint16_t actionType = 0;
    uint16_t notifyState = 0;
};

}  // namespace parlo::types
