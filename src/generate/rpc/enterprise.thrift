// The enterprise directory: enterprises, their members and departments, the whole directory
// of one enterprise as one file, its versions and the changes between them, and the calls
// that read and edit them.

include "shared.thrift"

namespace cpp pro.ferlo.vod.cross.client.enter.service

struct EnterInfo {
  1: required i32 enterId,
  2: optional string sid,
  3: optional string enterName,
  4: optional string shortName,
  5: optional i32 userNumber,
  6: optional string telephone,
  7: optional string fax,
  8: optional string address,
  9: optional string postcode,
  10: optional string website,
  11: optional i32 industryId,
  12: optional string synopsis,
  13: optional shared.EnterOpenInvitation openInvitation =
      shared.EnterOpenInvitation.ENTER_OPEN_INVITATION_ENABLE,
  14: optional shared.EnterOpenInformation openInformation =
      shared.EnterOpenInformation.ENTER_OPEN_INFORMATION_NULL,
  15: optional shared.EnterState state = shared.EnterState.ENTER_STATE_NORMAL,
  16: optional i32 joinTime,
  99: optional string extend
}

struct EnterPublicInfo {
  1: required i32 enterId,
  2: required string enterName,
  3: optional string website,
  4: optional string synopsis,
  99: optional string extend
}

// An enterprise the caller shares with another user.
struct EnterMutualInfo {
  1: required i32 enterId,
  2: optional string enterName
}

// Parameter of the advanced search: a record without fields, sent as an empty struct.
struct EnterSearchParam {
}

// A user's member card in one enterprise.
struct EnterUserInfo {
  1: required i32 enterId,
  2: required i32 userNumber,
  3: optional string realName,
  4: optional shared.BuddyIdentity identity = shared.BuddyIdentity.BUDDY_IDENTITY_STAFF,
  5: optional string staffid,
  6: optional string officePhone,
  7: optional string officePhoneExt,
  8: optional string fax,
  9: optional string email,
  10: optional string mobile,
  11: optional shared.UserState state = shared.UserState.USER_STATE_NORMAL,
  99: optional string extend
}

// A user's membership in one department.
struct DeptMemberInfo {
  1: required i32 enterId,
  2: required string deptId,
  3: optional i32 userNumber,
  4: optional i32 sortNo,
  5: optional i16 identity,
  6: optional string position,
  99: optional string extend
}

// One department; `parentId` names the department above it.
struct DepartmentInfo {
  1: required string deptId,
  2: optional string deptName,
  3: optional i32 enterpriseId,
  4: optional string parentId,
  5: optional i32 sortNo = -1,
  6: optional string synopsis,
  99: optional string extend
}

struct UserPublicInfoSearch {
  1: required i32 userNumber,
  2: required string nickName,
  3: optional string personalSignature,
  4: optional shared.Sex sex = shared.Sex.SEX_UNKNOWN,
  5: optional string avatar,
  99: optional string extend
}

// The directory file: the whole directory of one enterprise as flat lists. The departments
// form a tree through `parentId`; `deptUsers` ties users to departments.
struct EnterFileInfoSearch {
  1: required i32 version = -1,
  2: required i32 enterId,
  3: required list<EnterUserInfo> users,
  4: optional list<DepartmentInfo> depts,
  5: optional list<DeptMemberInfo> deptUsers,
  6: optional list<UserPublicInfoSearch> userPublics
}

struct DepartmentUserTree {
  1: required i32 userNumber,
  2: required i32 sortNo,
  3: required i16 identity,
  4: optional string position
}

struct DepartmentInfoTree {
  1: required string deptId,
  2: required string deptName,
  3: required i32 sortNo = -1,
  4: optional string synopsis,
  5: optional list<DepartmentInfoTree> depts,
  6: optional list<DepartmentUserTree> users
}

struct EnterUserTree {
  1: required i32 userNumber,
  2: required string realName,
  3: optional string personalSignature,
  4: optional shared.Sex sex = shared.Sex.SEX_UNKNOWN,
  5: optional string avatar,
  6: optional shared.BuddyIdentity identity = shared.BuddyIdentity.BUDDY_IDENTITY_STAFF,
  7: optional shared.UserState state = shared.UserState.USER_STATE_NORMAL
}

// The whole directory of one enterprise as a tree.
struct EnterFileInfo {
  1: required i32 version,
  2: required i32 enterId,
  3: required list<EnterUserTree> users,
  4: optional list<DepartmentInfoTree> depts,
  5: optional list<DepartmentUserTree> deptUsers
}

struct EnterVersion {
  1: required i32 enterId,
  2: optional string enterName,
  3: required i32 version
}

// The changes of one department; `deletes` are the user numbers that left it.
struct DeptVersionRecord {
  1: optional DepartmentInfo deptInfo,
  2: optional list<DeptMemberInfo> deptMembers,
  3: optional set<i32> deletes,
  4: optional string deptId
}

// The changes of one enterprise's directory that lead to `version`.
struct EnterVersionRecord {
  1: optional EnterInfo enterInfo,
  2: optional list<EnterUserInfo> enterUsers,
  3: optional set<i32> deleteUsers,
  4: optional list<DeptVersionRecord> deptRecords,
  5: optional set<string> deleteDepts,
  6: optional i32 version
}

struct EnterVersionResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional EnterVersion result
}

struct EnterVersionsResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<EnterVersionResult> result
}

struct EnterVersionRecordsResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional EnterVersionRecord result
}

// `result` of downloadEnterFileSearch: the directory file (one EnterFileInfoSearch in the
// compact protocol) compressed in the zlib format; `size` is its length before compression.
struct DownloadEnterFileResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional binary result,
  4: optional i32 size
}

struct CreateEnterResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional i32 enterId
}

struct EnterInfoResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional EnterInfo result
}

struct EnterPublicInfoResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional EnterPublicInfo result
}

// The caller's enterprises; `enterId` is the master enterprise, `version` the sync version.
struct UserEntersResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional i32 enterId,
  4: optional list<EnterInfo> result,
  5: optional i32 version = -1
}

struct EnterMutualInfosResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<EnterMutualInfo> result
}

struct SearchEnterResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<EnterPublicInfo> result
}

struct EnterUserInfoResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional EnterUserInfo result
}

struct EnterUserInfosResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<EnterUserInfoResult> result
}

struct DeptMemberInfoResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional DeptMemberInfo result
}

struct DeptMemberInfosResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<DeptMemberInfo> result
}

struct AddDepartmentResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional string deptId
}

struct TransferDepartmentResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional string deptId
}

struct DepartmentInfoResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional DepartmentInfo result
}

struct DepartmentInfosResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<DepartmentInfoResult> result
}

struct DepartmentInfoTreeResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional DepartmentInfoTree result
}

struct InviteUserJoinEnterResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: required string mobile
}

struct InviteUsersJoinEnterResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<InviteUserJoinEnterResult> result
}

struct ApplyEnterResult {
  1: required i32 resultcode,
  2: required string resultmsg
}

service EnterService extends shared.SharedService {
  EnterInfoResult getEnterInfo(1: i32 enterId),
  EnterPublicInfoResult getEnterPublicInfo(1: i32 enterId),
  shared.Result editEnterInfo(1: EnterInfo enterInfo),
  EnterVersionResult getEnterVersion(1: i32 enterId),
  EnterVersionsResult getEnterVersions(1: list<i32> enterIds),
  CreateEnterResult createEnter(1: string enterName, 2: string shortName, 3: i32 industryId,
      4: string website),
  InviteUserJoinEnterResult inviteUserJoinEnter(1: string account, 2: string username,
      3: i32 enterId, 4: string deptId, 5: string position),
  InviteUsersJoinEnterResult inviteUsersJoinEnter(1: list<string> accounts,
      2: list<string> userNames, 3: i32 enterId, 4: string deptId),
  shared.Result acceptEnterInvite(1: i32 enterId, 2: i32 reqUserNumber,
      3: string invitationCode),
  shared.Result refuseEnterInvite(1: i32 enterId, 2: i32 reqUserNumber,
      3: string invitationCode, 4: bool foreverRefuse, 5: string refuseContent),
  ApplyEnterResult applyUserJoinEnter(1: i32 enterId, 2: string applicationContent),
  shared.Result acceptUserJoin(1: i32 reqUserNumber, 2: string applyCode, 3: i32 enterId),
  shared.Result refuseUserJoin(1: i32 reqUserNumber, 2: string applyCode, 3: i32 enterId,
      4: bool foreverRefuse, 5: string refuseContent),
  shared.Result leaveEnterFromUser(1: i32 enterId),
  shared.Result leaveEnterFromEnter(1: i32 enterId, 2: i32 reqUserNumber),
  shared.Result dissolveEnter(1: i32 enterId),
  SearchEnterResult searchEnter(1: string searchKey),
  SearchEnterResult advancedSearchEnter(1: string searchKey, 2: EnterSearchParam searchParam),
  DepartmentInfoResult getDepartmentInfo(1: i32 enterId, 2: string deptId,
      3: bool containChilds),
  DepartmentInfosResult getDepartmentInfos(1: i32 enterId, 2: list<string> deptIds),
  AddDepartmentResult addDepartment(1: i32 enterId, 2: string parentDeptId,
      3: string deptName, 4: i32 sortNo, 5: string synopsis),
  shared.Result editDepartment(1: i32 enterId, 2: string deptId, 3: string deptName,
      4: i32 sortNo, 5: string synopsis),
  TransferDepartmentResult transferDepartment(1: i32 enterId, 2: string sourceDeptId,
      3: string targetDeptId, 4: i32 sortNo),
  shared.Result removeDepartment(1: i32 enterId, 2: string deptId),
  shared.Result addUserToDept(1: i32 enterId, 2: string deptId, 3: list<i32> userNumbers),
  shared.Result removeUserFromDept(1: i32 enterId, 2: string deptId,
      3: list<i32> userNumbers),
  UserEntersResult getUserEnters(),
  shared.Result canCreateEnter(),
  shared.Result canJoinEnter(),
  DownloadEnterFileResult downloadEnterFile(1: i32 enterId),
  shared.Result editEnterUserInfo(1: i32 enterId, 2: EnterUserInfo enterUserInfo),
  EnterUserInfoResult getSelfEnterUserInfo(1: i32 enterId),
  EnterUserInfoResult getEnterUserInfo(1: i32 enterId, 2: i32 reqUserNumber),
  EnterUserInfosResult getEntersUserInfos(1: list<i32> enterIds, 2: i32 reqUserNumber),
  EnterUserInfosResult getEnterUserInfos(1: i32 enterId, 2: list<i32> userNumbers),
  shared.Result editDeptUserInfo(1: i32 enterId, 2: string deptId, 3: string username,
      4: string position, 5: i32 reqUserNumber),
  DeptMemberInfosResult getDeptMembers(1: i32 enterId, 2: string deptId),
  DeptMemberInfoResult getDeptMemberInfo(1: i32 enterId, 2: string deptId,
      3: i32 reqUserNumber),
  DeptMemberInfosResult getDeptMemberInfos(1: i32 enterId, 2: string deptId,
      3: list<i32> userNumbers),
  shared.Result setMasterEnter(1: i32 enterId),
  EnterVersionRecordsResult syncEnterVersionRecords(1: i32 enterId, 2: i32 currentVersion),
  DepartmentInfoTreeResult getDepartmentInfoTree(1: i32 enterId, 2: string deptId,
      3: bool containChilds),
  DownloadEnterFileResult downloadEnterFileSearch(1: i32 enterId),
  EnterMutualInfosResult getMutualEnterprise(1: i32 reqUserNumber)
}
