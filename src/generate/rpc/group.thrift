// Groups: creating and ending them, ownership and managers, applications and invitations, the
// group's profile and settings, lookups of groups and members, the user's group list, search,
// version sync, personal settings and speaking permissions.
//
// Field ids belong to each record alone: `groupNumber` is field 1, 2 or 3 of an argument record
// depending on the call, and the public group card numbers its fields differently from the full
// card. The order of the service's methods is the order in which its processor registers them.

include "shared.thrift"

namespace cpp pro.ferlo.vod.cross.client.group.service

// The full card of one group as its member sees it, with the user's own reminder settings.
// The enumeration fields start present with their defaults, so an update applied from a
// record the server left them out of writes those defaults.
struct GroupInfo {
  1: required i32 groupNumber,
  2: optional string name,
  3: optional i32 userNumber,
  4: optional string nickName,
  5: optional string userAvatar,
  6: optional string avatar,
  7: optional string synopsis,
  8: optional string bulletin,
  9: optional i32 numbers,
  10: optional shared.GroupIdentityVerification identityVerification =
      shared.GroupIdentityVerification.GROUP_IDENTITY_VERIFICATION_NULL,
  11: optional shared.GroupOpenInvitation openInvitation =
      shared.GroupOpenInvitation.GROUP_OPEN_INVITATION_NULL,
  12: optional shared.GroupShowRecord showRecord = shared.GroupShowRecord.GROUP_SHOW_RECORD_NULL,
  13: optional shared.GroupAttribute attribute = shared.GroupAttribute.GROUP_ATTRIBUTE_NULL,
  14: optional shared.GroupType groupType = shared.GroupType.GROUP_TYPE_NULL,
  15: optional i32 groupSize,
  16: optional shared.GroupState groupState = shared.GroupState.GROUP_STATE_ENABLE,
  17: optional i32 enterId,
  18: optional string deptId,
  19: optional shared.GroupMemberInvitationFlag memberInvitationFlag =
      shared.GroupMemberInvitationFlag.GROUP_MEMBER_INVITATION_FLAG_NULL,
  20: optional shared.GroupAllForbidTalk allForbitTalk =
      shared.GroupAllForbidTalk.GROUP_ALL_FORBID_TALK_NULL,
  21: optional shared.Reminder reminder = shared.Reminder.REMINDER_NO,
  22: optional shared.ReminderStrategy reminderStrategy =
      shared.ReminderStrategy.REMINDER_STRATEGY_FLASHING,
  99: optional string extend
}

// The card that public lookups and searches return: from groupType on, its ids differ from
// those of GroupInfo.
struct GroupPublicInfo {
  1: required i32 groupNumber,
  2: required string name,
  3: optional i32 userNumber,
  4: required string nickName,
  5: optional string userAvatar,
  6: optional string avatar,
  7: optional string synopsis,
  8: optional string bulletin,
  9: optional i32 numbers,
  10: optional shared.GroupIdentityVerification identityVerification =
      shared.GroupIdentityVerification.GROUP_IDENTITY_VERIFICATION_NULL,
  11: optional shared.GroupType groupType = shared.GroupType.GROUP_TYPE_NULL,
  12: optional i32 groupSize,
  13: optional i32 enterId,
  14: optional string deptId,
  99: optional string extend
}

// One member of a group. forbidTalk is a 16-bit number, not an enumeration.
struct GroupMember {
  1: required i32 userMember,
  2: optional string nickName,
  3: optional string memberAlias,
  4: optional string avatar,
  5: optional shared.GroupMemberIdentity memberIdentity =
      shared.GroupMemberIdentity.GROUP_MEMBER_IDENTITY_NORMAL,
  6: optional i16 forbidTalk,
  7: optional i32 expired,
  99: optional string extend
}

// One user's speaking status in one group.
struct GroupTalkStatus {
  1: required i32 userNumber,
  2: required i32 groupNumber,
  3: required i16 forbidTalk,
  4: required i16 type,
  5: optional i32 expired
}

// The changes of one group since the version the client named; deletes holds the user numbers
// of removed members.
struct GroupVersionRecord {
  1: optional GroupInfo groupInfo,
  2: optional list<GroupMember> groupMembers,
  3: optional set<i32> deletes,
  4: optional i32 version
}

// The criteria of an advanced search; the service defines none.
struct GroupSearchParam {
}

struct AddGroupResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional GroupInfo groupInfo,
  4: optional list<GroupMember> groupMembers
}

struct ApplyGroupResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional GroupInfo groupInfo
}

struct GetGroupInfoResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional GroupInfo groupInfo
}

struct GroupConversationPermissionResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional i32 groupNumber,
  4: optional list<GroupMember> blacklistResult,
  5: optional list<GroupMember> whitelistResult,
  6: optional shared.GroupAllForbidTalk allForbitTalk =
      shared.GroupAllForbidTalk.GROUP_ALL_FORBID_TALK_NULL
}

struct GroupInfosByUserNumberAndGroupNumbersResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<GroupInfo> groupInfos
}

struct GroupMemberResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional GroupMember result
}

struct GroupMembersResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional i32 groupNumber,
  4: optional list<GroupMember> result
}

struct GroupPublicInfoResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional GroupPublicInfo result
}

struct GroupPublicInfosResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<GroupPublicInfo> result
}

struct GroupTalkStatusResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional GroupTalkStatus result
}

// A single version record, not a list.
struct GroupVersionRecordsResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional GroupVersionRecord result
}

// One complete answer, with its own code and message, per group asked for.
struct GroupsMembersResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<GroupMembersResult> result
}

struct InviteGroupResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional i32 userNumber
}

// One complete answer, with its own code and message, per invited user.
struct InviteGroupsResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<InviteGroupResult> result
}

struct SearchGroupResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<GroupPublicInfo> result
}

// The user's groups and the version of that list; the version starts present at -1.
struct UserGroupsResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<GroupInfo> result,
  4: optional i32 version = -1
}

service GroupService extends shared.SharedService {
  AddGroupResult addGroup(1: string groupName, 2: i16 internal, 3: i32 enterId,
      4: bool openInvitation, 5: string avatar, 6: list<i32> userNumbers),
  GetGroupInfoResult getGroupInfo(1: i32 groupNumber),
  GroupPublicInfoResult getGroupPublicInfo(1: i32 groupNumber),
  GroupPublicInfosResult getGroupPublicInfos(1: list<i32> groupNumbers),
  ApplyGroupResult applyUserJoinGroup(1: i32 groupNumber, 2: string applicationContent),
  shared.Result acceptUserApplyGroup(1: i32 reqUserNumber, 2: string applyCode,
      3: i32 groupNumber),
  shared.Result refuseUserApplyGroup(1: i32 reqUserNumber, 2: string applyCode,
      3: i32 groupNumber, 4: bool foreverRefuse, 5: string refuseContent),
  shared.Result quitGroup(1: i32 groupNumber),
  shared.Result dissolveGroup(1: i32 groupNumber),
  shared.Result expandGroup(1: i32 groupNumber, 2: i32 expandNumber,
      3: string transactionCredentials),
  InviteGroupResult inviteUserJoinGroup(1: i32 groupNumber, 2: i32 reqUserNumber,
      3: string remark),
  InviteGroupsResult inviteUsersJoinGroup(1: i32 groupNumber, 2: list<i32> reqUserNumbers,
      3: string remark),
  shared.Result acceptGroupInviteUser(1: string invitationCode, 2: i32 groupNumber,
      3: i32 reqUserNumber),
  shared.Result refuseGroupInviteUser(1: string invitationCode, 2: i32 groupNumber,
      3: i32 reqUserNumber, 4: bool foreverRefuse, 5: string refuseContent),
  shared.Result removeMemberFromGroup(1: i32 groupNumber, 2: i32 reqUserNumber),
  shared.Result transferGroup(1: i32 groupNumber, 2: i32 reqUserNumber),
  shared.Result restoreGroup(1: i32 groupNumber),
  shared.Result setupManager(1: i32 groupNumber, 2: i32 reqUserNumber),
  shared.Result cancelManager(1: i32 groupNumber, 2: i32 reqUserNumber),
  shared.Result openGroupInvitation(1: i32 groupNumber),
  shared.Result closeGroupInvitation(1: i32 groupNumber),
  shared.Result forbidTalkGroup(1: i32 groupNumber, 2: i32 duration),
  shared.Result forbidTalkGroupUser(1: i32 groupNumber, 2: i32 reqUserNumber, 3: i32 duration),
  shared.Result setupTopChat(1: i32 groupNumber),
  shared.Result cancelTopChat(1: i32 groupNumber),
  shared.Result setupReminder(1: i32 groupNumber),
  shared.Result cancelReminder(1: i32 groupNumber),
  shared.Result editGroupName(1: i32 groupNumber, 2: string groupName),
  shared.Result editGroupSynopsis(1: i32 groupNumber, 2: string synopsis),
  shared.Result editGroupBulletin(1: i32 groupNumber, 2: string bulletin),
  shared.Result editGroupIdentityVerification(1: i32 groupNumber,
      2: shared.GroupIdentityVerification identityVerification),
  shared.Result editGroupAvatar(1: i32 groupNumber, 2: string avatar),
  // Field 2 is an enterprise id, although it travels like reqUserNumber of the calls above.
  shared.Result upgradeToInternalGroup(1: i32 groupNumber, 2: i32 enterId),
  shared.Result editGroupAttribute(1: i32 groupNumber, 2: shared.GroupAttribute attribute),
  UserGroupsResult getUserGroups(),
  GroupMembersResult getGroupMembers(1: i32 groupNumber),
  GroupsMembersResult getGroupsMembers(1: list<i32> groupNumbers),
  shared.Result setGroupAlias(1: i32 groupNumber, 2: string groupAlias),
  GroupMemberResult getGroupMember(1: i32 groupNumber, 2: i32 reqUserNumber),
  SearchGroupResult searchGroup(1: string searchKey),
  SearchGroupResult advancedSearchGroup(1: string searchKey, 2: GroupSearchParam searchParam),
  GroupVersionRecordsResult syncGroupVersionRecords(1: i32 groupNumber, 2: i32 currentVersion),
  shared.Result setForbidTalkGroup(1: i32 groupNumber, 2: i16 forbidTalk),
  shared.Result addBlacklist(1: i32 groupNumber, 2: list<i32> reqUserNumberList,
      3: i32 duration),
  shared.Result removeBlacklist(1: i32 groupNumber, 2: list<i32> reqUserNumberList),
  shared.Result addWhitelist(1: i32 groupNumber, 2: list<i32> reqUserNumberList),
  shared.Result removeWhitelist(1: i32 groupNumber, 2: list<i32> reqUserNumberList),
  GroupTalkStatusResult getUserTalkStatusGroup(1: i32 groupNumber, 2: i32 reqUserNumber),
  GroupConversationPermissionResult getGroupConversationPermission(1: i32 groupNumber),
  GroupInfosByUserNumberAndGroupNumbersResult getGroupInfos(1: list<i32> groupNumbers)
}
