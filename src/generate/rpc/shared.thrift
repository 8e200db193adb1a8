// Definitions every RPC service of the SDK shares: the enumerations carried in i32 fields,
// the plain call outcome, the names under which the services are multiplexed, and the
// method-less base service whose processor answers names a service does not know.

namespace cpp pro.ferlo.cross.shared.service

enum AuthenticationCode {
  AUTHENTICATION_CODE_NULL = -1,
  AUTHENTICATION_CODE_MOBILE = 0,
  AUTHENTICATION_CODE_EMAIL = 1,
  AUTHENTICATION_CODE_IDCARD = 2,
  AUTHENTICATION_CODE_LOGINNAME = 3
}

enum AuthenticationState {
  AUTHENTICATION_STATE_NULL = -1,
  AUTHENTICATION_STATE_NO = 0,
  AUTHENTICATION_STATE_YES = 1
}

enum AuthorizeFlag {
  AUTHORIZE_FLAG_NULL = -1,
  AUTHORIZE_FLAG_NEED = 0,
  AUTHORIZE_FLAG_UNWANTED = 1,
  AUTHORIZE_FLAG_REFUSE = 2
}

enum BuddyIdentity {
  BUDDY_IDENTITY_NULL = -1,
  BUDDY_IDENTITY_STAFF = 0,
  BUDDY_IDENTITY_ADMIN = 1,
  BUDDY_IDENTITY_FOUNDER = 2
}

enum ClientType {
  CLIENT_TYPE_NULL = -1,
  CLIENT_TYPE_MOBILE = 0,
  CLIENT_TYPE_PC = 1
}

enum Compress {
  COMPRESS_NULL = -1,
  COMPRESS_YES = 0,
  COMPRESS_NO = 1
}

enum DeviceType {
  DEVICE_TYPE_NULL = -1,
  DEVICE_TYPE_WINDOWS = 1,
  DEVICE_TYPE_MAC = 2,
  DEVICE_TYPE_IOS = 3,
  DEVICE_TYPE_ANDRIOD = 4,
  DEVICE_TYPE_WINPHONE = 5,
  DEVICE_TYPE_IPAD = 6,
  DEVICE_TYPE_OTHERPAD = 7
}

enum EncryptMethod {
  ENCRYPT_METHOD_NULL = -1,
  ENCRYPT_METHOD_DES = 0,
  ENCRYPT_METHOD_3DES = 1,
  ENCRYPT_METHOD_AES = 2,
  ENCRYPT_METHOD_RSA = 3,
  ENCRYPT_METHOD_ECC = 4,
  ENCRYPT_METHOD_RC2 = 5,
  ENCRYPT_METHOD_RC4 = 6,
  ENCRYPT_METHOD_RC5 = 7,
  ENCRYPT_METHOD_TEA = 8,
  ENCRYPT_METHOD_BLOWFISH = 9
}

enum Encrypt {
  ENCRYPT_NULL = -1,
  ENCRYPT_YES = 0,
  ENCRYPT_NO = 1
}

enum EnterOpenInformation {
  ENTER_OPEN_INFORMATION_NULL = -1,
  ENTER_OPEN_INFORMATION_ENABLE = 0,
  ENTER_OPEN_INFORMATION_DISABLE = 1
}

enum EnterOpenInvitation {
  ENTER_OPEN_INVITATION_NULL = -1,
  ENTER_OPEN_INVITATION_ENABLE = 0,
  ENTER_OPEN_INVITATION_DISABLE = 1
}

enum EnterState {
  ENTER_STATE_NULL = -1,
  ENTER_STATE_NORMAL = 0,
  ENTER_STATE_DISABLE = 1
}

enum ForbidTalk {
  FORBID_TALK_NULL = -1,
  FORBID_TALK_YES = 1,
  FORBID_TALK_NO = 0
}

enum FriendState {
  FRIEND_STATE_NULL = -1,
  FRIEND_STATE_NORMAL = 0,
  FRIEND_STATE_DELETED = 1
}

enum FriendType {
  FRIEND_TYPE_NULL = -1,
  FRIEND_TYPE_SYSTEM = 0,
  FRIEND_TYPE_DEFAULT = 1,
  FRIEND_TYPE_CUSTOM = 2
}

enum GroupAllForbidTalk {
  GROUP_ALL_FORBID_TALK_NULL = -1,
  GROUP_ALL_FORBID_TALK_YES = 1,
  GROUP_ALL_FORBID_TALK_NO = 0
}

enum GroupAttribute {
  GROUP_ATTRIBUTE_NULL = -1,
  GROUP_ATTRIBUTE_INNER = 0,
  GROUP_ATTRIBUTE_SECRET = 1,
  GROUP_ATTRIBUTE_PUBLIC = 2
}

enum GroupIdentityVerification {
  GROUP_IDENTITY_VERIFICATION_NULL = -1,
  GROUP_IDENTITY_VERIFICATION_UNWANTED = 0,
  GROUP_IDENTITY_VERIFICATION_NEED = 1,
  GROUP_IDENTITY_VERIFICATION_REFUSE = 2
}

enum GroupInvitatedFlag {
  GROUP_INVITATED_FLAG_NULL = -1,
  GROUP_INVITATED_FLAG_UNWANTED = 0,
  GROUP_INVITATED_FLAG_NEED = 1
}

enum GroupMemberIdentity {
  GROUP_MEMBER_IDENTITY_NULL = -1,
  GROUP_MEMBER_IDENTITY_NORMAL = 0,
  GROUP_MEMBER_IDENTITY_ADMIN = 1,
  GROUP_MEMBER_IDENTITY_SUPER = 2
}

enum GroupMemberInvitationFlag {
  GROUP_MEMBER_INVITATION_FLAG_NULL = -1,
  GROUP_MEMBER_INVITATION_FLAG_UNWANTED = 0,
  GROUP_MEMBER_INVITATION_FLAG_ADMIN = 1,
  GROUP_MEMBER_INVITATION_FLAG_NEED = 2
}

enum GroupNotifyState {
  DISABLED = 0,
  ENABLED = 1
}

enum GroupOpenInvitation {
  GROUP_OPEN_INVITATION_NULL = -1,
  GROUP_OPEN_INVITATION_DISABLE = 0,
  GROUP_OPEN_INVITATION_ENABLE = 1
}

enum GroupShowRecord {
  GROUP_SHOW_RECORD_NULL = -1,
  GROUP_SHOW_RECORD_NO = 0,
  GROUP_SHOW_RECORD_YES = 1
}

enum GroupState {
  GROUP_STATE_NULL = -1,
  GROUP_STATE_ENABLE = 0,
  GROUP_STATE_DISABLE = 1,
  GROUP_STATE_DELETED = 2
}

enum GroupType {
  GROUP_TYPE_NULL = -1,
  GROUP_TYPE_NORMAL = 0,
  GROUP_TYPE_INNER = 1,
  GROUP_TYPE_ALL = 2,
  GROUP_TYPE_DEPT = 3,
  GROUP_TYPE_MDEPT = 4
}

enum Privacy {
  PRIVACY_NULL = -1,
  PRIVACY_SELF = 0,
  PRIVACY_FRIEND = 1,
  PRIVACY_ALL = 2
}

enum PurviewScope {
  PURVIEW_SCOPE_NULL = -1,
  PURVIEW_SCOPE_CURRENT = 0,
  PURVIEW_SCOPE_CHILDREN = 1,
  PURVIEW_SCOPE_ALL = 2,
  PURVIEW_SCOPE_NONE = 3
}

enum RefuseStranger {
  REFUSE_STRANGER_NULL = -1,
  REFUSE_STRANGER_AGREE = 0,
  REFUSE_STRANGER_DISAGREE = 1
}

enum ReminderStrategy {
  REMINDER_STRATEGY_NULL = -1,
  REMINDER_STRATEGY_POPUP = 0,
  REMINDER_STRATEGY_FLASHING = 1,
  REMINDER_STRATEGY_NUMBER = 2,
  REMINDER_STRATEGY_MASK = 3
}

enum Reminder {
  REMINDER_NULL = -1,
  REMINDER_YES = 0,
  REMINDER_NO = 1
}

enum Sex {
  SEX_NULL = -1,
  SEX_UNKNOWN = 0,
  SEX_MALE = 1,
  SEX_FEMALE = 2,
  SEX_SECRET = 3
}

enum SyncEvent {
  SYNC_EVENT_FULL = 0,
  SYNC_EVENT_DELETE = 1,
  SYNC_EVENT_UPDATE = 2
}

enum SyncModuleType {
  SYNC_MODULE_TYPE_PERSON = 0,
  SYNC_MODULE_TYPE_FRIEND = 1,
  SYNC_MODULE_TYPE_GROUP = 2,
  SYNC_MODULE_TYPE_ENTER = 3
}

enum UserOpenInformation {
  USER_OPEN_INFORMATION_NULL = -1,
  USER_OPEN_INFORMATION_ENABLE = 0,
  USER_OPEN_INFORMATION_DISABLE = 1
}

enum UserOpenInvitation {
  USER_OPEN_INVITATION_NULL = -1,
  USER_OPEN_INVITATION_ENABLE = 0,
  USER_OPEN_INVITATION_DISABLE = 1
}

enum UserState {
  USER_STATE_NULL = -1,
  USER_STATE_NORMAL = 0,
  USER_STATE_DISABLE = 1
}

// The outcome of a call that returns nothing else; 200 is success.
struct Result {
  1: required i32 resultcode,
  2: required string resultmsg
}

// Multiplexed names: a call travels as "<service name>:<method name>".
const string USER_SERVICE_NAME = "ZedorAveruvUserService"
const string ENTER_SERVICE_NAME = "ZedorAveruvEnterService"
const string FRIEND_SERVICE_NAME = "ZedorAveruvFriendService"
const string GROUP_SERVICE_NAME = "ZedorAveruvGroupService"
const string AUTHENTICATION_SERVICE_NAME = "ZedorAveruvAuthenticationService"
const string AUTHORITY_SERVICE_NAME = "ZedorAveruvAuthorityService"
const string AUTHORIZATION_SERVICE_NAME = "ZedorAveruvAuthorizationService"
const string NOTIFICATION_SERVICE_NAME = "ZedorAveruvNotificationService"
const string BASIC_SERVICE_NAME = "ZedorAveruvBasicService"

service SharedService {
}
