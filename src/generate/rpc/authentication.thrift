// Signing a user in (account and password in two steps, verification codes, device
// binding) and managing the account's devices and privacy settings.

include "shared.thrift"

namespace cpp pro.ferlo.aas.cross.client.authentication.service

// First step of the account-and-password login: the values the password digest is built from.
struct AccessLoginResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional string salt,
  4: optional string challenge
}

struct LoginResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional string token,
  4: optional i32 userNumber,
  5: optional string privateKey,
  6: optional bool isNewClient,
  7: optional bool openDeviceAuthentication,
  8: optional i8 bindType,
  9: optional bool isSetupDevicePwd,
  10: optional string bindMobile,
  11: optional string bindEmail
}

struct VerificationCodeResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional string identificationCode
}

struct DeviceBindingCodeResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional string identificationCode
}

struct DeviceInfo {
  1: required string deviceId,
  2: required string deviceName,
  3: required i32 deviceType = -1,
  4: optional string deviceAlias,
  5: optional string deviceVendor,
  6: optional string deviceModel,
  7: optional string ipaddress,
  8: optional string version
}

struct AuthorizedDevicesResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional bool openDeviceAuthentication,
  4: optional list<DeviceInfo> result
}

struct OnlineDevicesResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<DeviceInfo> result
}

struct UserPrivacy {
  1: required i32 userNumber,
  2: required string privacyItem,
  3: required i32 privacyValue = 2
}

struct UserPrivacyResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<UserPrivacy> result
}

service AuthenticationService extends shared.SharedService {
  AccessLoginResult accessLoginWithAccountPwd(1: string clientInfo, 2: string account),
  LoginResult loginWithAccountPwd(1: string clientInfo, 2: string account, 3: string password),
  LoginResult loginWithOriginallyUser(1: string clientInfo, 2: string account, 3: string password),
  VerificationCodeResult sendVerificationCodeForLogin(1: string mobile, 2: string clientInfo),
  LoginResult loginWithVerificationCode(1: string mobile, 2: string clientInfo,
      3: string identificationCode, 4: string verificationCode, 5: string deviceName,
      6: string deviceVendor, 7: string deviceModel),
  shared.Result logout(),
  UserPrivacyResult getUserPrivacy(),
  shared.Result editUserPrivacy(1: list<UserPrivacy> privacys),
  shared.Result validationToken(),
  DeviceBindingCodeResult sendVerificationCodeForDeviceBinding(1: i32 userNumber,
      2: string clientInfo, 3: i8 useSendType),
  LoginResult loginWithDeviceBinding(1: i32 userNumber, 2: string clientInfo,
      3: string identificationCode, 4: string verificationCode, 5: string deviceName,
      6: string deviceVendor, 7: string deviceModel),
  shared.Result openDeviceAuthorized(1: string clientInfo),
  shared.Result closeDeviceAuthorized(),
  shared.Result completeDeviceInfo(1: string clientInfo, 2: string deviceName,
      3: string deviceVendor, 4: string deviceModel),
  OnlineDevicesResult getOnlineDevices(),
  AuthorizedDevicesResult getAuthorizedDevices(),
  shared.Result renameAuthorizedDevice(1: string clientInfo, 2: string deviceAlias),
  shared.Result removeAuthorizedDevice(1: string clientInfo, 2: string deviceId),
  shared.Result kickoutOnlineDevice(1: string clientInfo, 2: string deviceId),
  shared.Result setupDeivcePwd(1: string devicePwd)
}
