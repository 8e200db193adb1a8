#pragma once

// Enumerations of the contact and directory records. Each carries exactly the values of the
// directory service's enumeration of the same meaning and converts to it unchanged; a field of
// one of these types may also hold a value the service added later.

#include <cstdint>

namespace parlo::types {

enum class AuthorizeFlag : int32_t {
    AUTHORIZE_FLAG_NULL = -1,
    AUTHORIZE_FLAG_NEED = 0,
    AUTHORIZE_FLAG_UNWANTED = 1,
    AUTHORIZE_FLAG_REFUSE = 2,
};

enum class BuddyIdentity : int32_t {
    BUDDY_IDENTITY_NULL = -1,
    BUDDY_IDENTITY_STAFF = 0,
    BUDDY_IDENTITY_ADMIN = 1,
    BUDDY_IDENTITY_FOUNDER = 2,
};

enum class EnterOpenInformation : int32_t {
    ENTER_OPEN_INFORMATION_NULL = -1,
    ENTER_OPEN_INFORMATION_ENABLE = 0,
    ENTER_OPEN_INFORMATION_DISABLE = 1,
};

enum class EnterOpenInvitation : int32_t {
    ENTER_OPEN_INVITATION_NULL = -1,
    ENTER_OPEN_INVITATION_ENABLE = 0,
    ENTER_OPEN_INVITATION_DISABLE = 1,
};

enum class EnterState : int32_t {
    ENTER_STATE_NULL = -1,
    ENTER_STATE_NORMAL = 0,
    ENTER_STATE_DISABLE = 1,
};

enum class FriendState : int32_t {
    FRIEND_STATE_NULL = -1,
    FRIEND_STATE_NORMAL = 0,
    FRIEND_STATE_DELETED = 1,
};

enum class FriendType : int32_t {
    FRIEND_TYPE_NULL = -1,
    FRIEND_TYPE_SYSTEM = 0,
    FRIEND_TYPE_DEFAULT = 1,
    FRIEND_TYPE_CUSTOM = 2,
};

enum class GroupAllForbidTalk : int32_t {
    GROUP_ALL_FORBID_TALK_NULL = -1,
    GROUP_ALL_FORBID_TALK_NO = 0,
    GROUP_ALL_FORBID_TALK_YES = 1,
};

enum class GroupAttribute : int32_t {
    GROUP_ATTRIBUTE_NULL = -1,
    GROUP_ATTRIBUTE_INNER = 0,
    GROUP_ATTRIBUTE_SECRET = 1,
    GROUP_ATTRIBUTE_PUBLIC = 2,
};

enum class GroupIdentityVerification : int32_t {
    GROUP_IDENTITY_VERIFICATION_NULL = -1,
    GROUP_IDENTITY_VERIFICATION_UNWANTED = 0,
    GROUP_IDENTITY_VERIFICATION_NEED = 1,
    GROUP_IDENTITY_VERIFICATION_REFUSE = 2,
};

enum class GroupMemberIdentity : int32_t {
    GROUP_MEMBER_IDENTITY_NULL = -1,
    GROUP_MEMBER_IDENTITY_NORMAL = 0,
    GROUP_MEMBER_IDENTITY_ADMIN = 1,
    GROUP_MEMBER_IDENTITY_SUPER = 2,
};

enum class GroupMemberInvitationFlag : int32_t {
    GROUP_MEMBER_INVITATION_FLAG_NULL = -1,
    GROUP_MEMBER_INVITATION_FLAG_UNWANTED = 0,
    GROUP_MEMBER_INVITATION_FLAG_ADMIN = 1,
    GROUP_MEMBER_INVITATION_FLAG_NEED = 2,
};

enum class GroupNotifyState : int32_t {
    DISABLED = 0,
    ENABLED = 1,
};

enum class GroupOpenInvitation : int32_t {
    GROUP_OPEN_INVITATION_NULL = -1,
    GROUP_OPEN_INVITATION_DISABLE = 0,
    GROUP_OPEN_INVITATION_ENABLE = 1,
};

enum class GroupShowRecord : int32_t {
    GROUP_SHOW_RECORD_NULL = -1,
    GROUP_SHOW_RECORD_NO = 0,
    GROUP_SHOW_RECORD_YES = 1,
};

enum class GroupState : int32_t {
    GROUP_STATE_NULL = -1,
    GROUP_STATE_ENABLE = 0,
    GROUP_STATE_DISABLE = 1,
    GROUP_STATE_DELETED = 2,
};

enum class GroupType : int32_t {
    GROUP_TYPE_NULL = -1,
    GROUP_TYPE_NORMAL = 0,
    GROUP_TYPE_INNER = 1,
    GROUP_TYPE_ALL = 2,
    GROUP_TYPE_DEPT = 3,
    GROUP_TYPE_MDEPT = 4,
};

enum class Privacy : int32_t {
    PRIVACY_NULL = -1,
    PRIVACY_SELF = 0,
    PRIVACY_FRIEND = 1,
    PRIVACY_ALL = 2,
};

enum class RefuseStranger : int32_t {
    REFUSE_STRANGER_NULL = -1,
    REFUSE_STRANGER_AGREE = 0,
    REFUSE_STRANGER_DISAGREE = 1,
};

enum class Reminder : int32_t {
    REMINDER_NULL = -1,
    REMINDER_YES = 0,
    REMINDER_NO = 1,
};

enum class ReminderStrategy : int32_t {
    REMINDER_STRATEGY_NULL = -1,
    REMINDER_STRATEGY_POPUP = 0,
    REMINDER_STRATEGY_FLASHING = 1,
    REMINDER_STRATEGY_NUMBER = 2,
    REMINDER_STRATEGY_MASK = 3,
};

enum class Sex : int32_t {
    SEX_NULL = -1,
    SEX_UNKNOWN = 0,
    SEX_MALE = 1,
    SEX_FEMALE = 2,
    SEX_SECRET = 3,
};

enum class UserOpenInformation : int32_t {
    USER_OPEN_INFORMATION_NULL = -1,
    USER_OPEN_INFORMATION_ENABLE = 0,
    USER_OPEN_INFORMATION_DISABLE = 1,
};

enum class UserOpenInvitation : int32_t {
    USER_OPEN_INVITATION_NULL = -1,
    USER_OPEN_INVITATION_ENABLE = 0,
    USER_OPEN_INVITATION_DISABLE = 1,
};

enum class UserState : int32_t {
    USER_STATE_NULL = -1,
    USER_STATE_NORMAL = 0,
    USER_STATE_DISABLE = 1,
};

}  // namespace parlo::types
