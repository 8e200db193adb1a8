// Users: registration and passwords, profiles, account binding, the identity check, and the
// two calls of the contacts version synchronisation.

include "shared.thrift"

namespace cpp pro.ferlo.vod.cross.client.user.service

struct UserInfo {
  1: required i32 userNumber,
  2: required string nickName,
  3: optional string personalSignature,
  4: optional string realName,
  5: optional shared.Sex sex = shared.Sex.SEX_UNKNOWN,
  6: optional string avatar,
  7: optional string mobile,
  8: optional string homeTelephone,
  9: optional string email,
  10: optional string birthday,
  11: optional string personalIntro,
  12: optional shared.AuthorizeFlag authorizeFlag = shared.AuthorizeFlag.AUTHORIZE_FLAG_NULL,
  13: optional shared.UserOpenInvitation openInvitation = shared.UserOpenInvitation.USER_OPEN_INVITATION_NULL,
  14: optional shared.UserOpenInformation openInformation = shared.UserOpenInformation.USER_OPEN_INFORMATION_NULL,
  15: optional shared.RefuseStranger refuseStranger = shared.RefuseStranger.REFUSE_STRANGER_NULL,
  99: optional string extend
}

struct UserEditInfo {
  1: required i32 userNumber,
  2: required string nickName,
  3: optional string personalSignature,
  4: optional shared.Sex sex = shared.Sex.SEX_UNKNOWN,
  5: optional string homeTelephone,
  6: optional string birthday,
  7: optional string personalIntro
}

struct UserPublicInfo {
  1: required i32 userNumber,
  2: required string nickName,
  3: optional string personalSignature,
  4: optional shared.Sex sex = shared.Sex.SEX_UNKNOWN,
  5: optional string avatar,
  99: optional string extend
}

struct UserBindingInfo {
  1: required i32 userNumber,
  2: optional string mobile,
  3: optional string email
}

// The changes of one synchronised module after a version: ids to pull whole, delete, update.
struct VersionRecord {
  1: optional set<i32> fulls,
  2: optional set<i32> deletes,
  3: optional set<i32> updates
}

struct CheckVerificationResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional string commitKey,
  4: optional i32 userNumber
}

struct PublicInfoResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional UserPublicInfo result
}

struct PublicInfosResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<UserPublicInfo> result
}

struct RegisterResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional i32 userNumber
}

struct SendVerificationCodeResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional string identificationCode
}

struct SetPwdResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional i32 userNumber
}

// Latest version per module type (1 enterprise, 2 group, 3 friend, 4 user).
struct SyncVersionResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional map<i8, i32> result
}

struct UserAuthenticationResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional bool isAuthentication
}

struct UserBindingInfoResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional UserBindingInfo result
}

struct UserBindingInfosResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<UserBindingInfo> result
}

struct UserInfoResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional UserInfo result
}

struct UserInfosResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<UserInfo> result
}

struct ValidatePwdResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional string commitKey
}

struct VerificationResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional string identificationCode
}

struct VersionRecordsResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional VersionRecord result
}

service UserService extends shared.SharedService {
  VerificationResult sendVerificationCodeForReg(1: string account, 2: string clientInfo,
      3: string sid),
  CheckVerificationResult checkVerificationCodeForReg(1: string account, 2: string clientInfo,
      3: string identificationCode, 4: string verificationCode),
  SetPwdResult setPwdForReg(1: string account, 2: string clientInfo, 3: string commitKey,
      4: i32 userNumber, 5: string userName, 6: string password, 7: string sid,
      8: string deviceName, 9: string deviceVendor, 10: string deviceModel),
  RegisterResult userRegister(1: string account, 2: string clientInfo, 3: string commitKey,
      4: string userName, 5: string password, 6: string identificationCode,
      7: string verificationCode, 8: string sid),
  UserAuthenticationResult userAuthentication(1: string identificationNumber,
      2: string clientInfo),
  UserInfoResult getUserInfo(),
  PublicInfoResult getPublicInfo(1: i32 reqUserNumber),
  PublicInfosResult getPublicInfos(1: list<i32> reqUserNumbers),
  shared.Result editUserInfo(1: UserEditInfo userEditInfo),
  shared.Result editAvatar(1: string avatar),
  shared.Result updatePassword(1: string originalpwd, 2: string newpwd),
  VerificationResult sendVerificationCodeForResetPwd(1: string account, 2: string clientInfo),
  CheckVerificationResult checkVerificationCodeForResetPwd(1: string account,
      2: string clientInfo, 3: string identificationCode, 4: string verificationCode),
  shared.Result resetPwd(1: string account, 2: string clientInfo, 3: string commitKey,
      4: i32 userNumber, 5: string password, 6: string deviceName, 7: string deviceVendor,
      8: string deviceModel),
  ValidatePwdResult validatePwdForAccountBinding(1: string password),
  SendVerificationCodeResult sendVerificationCodeForAccountBinding(1: string account,
      2: string commitKey),
  shared.Result accountBinding(1: string account, 2: string verificationCode,
      3: string identificationCode),
  shared.Result accountBindingWithDevice(1: string account, 2: string verificationCode,
      3: string identificationCode, 4: string deviceName, 5: string deviceVendor,
      6: string deviceModel, 7: string clientInfo),
  UserBindingInfoResult getUserBindingInfo(1: i32 reqUserNumber),
  UserBindingInfosResult getUserBindingInfos(1: list<i32> reqUserNumbers),
  SyncVersionResult getSyncLatestVersions(),
  VersionRecordsResult getVersionRecords(1: i8 moduleType, 2: i32 currentVersion),
  UserInfosResult getUserInfos(1: list<i32> reqUserNumbers)
}
