#pragma once

// Results of the sign-in, device, presence and authority calls.

#include <cstdint>
#include <list>
#include <parlo/service/result/base_result.h>
#include <parlo/types/device.h>
#include <parlo/types/presence.h>
#include <string>

namespace parlo::service::result {

struct AuthorizedDevicesResult : BaseResult {
    bool openDeviceAuthentication = false;
    std::list<types::DeviceInfo> result;
};

struct DeviceStatusResult : BaseResult {
    std::list<types::DeviceStatusInfo> devices;  // in reply order
};

struct LoginResult : BaseResult {
    uint32_t userNumber = 0;
    bool isNewClient = false;
    std::wstring deviceId;  // this client's device id
    std::wstring token;
    std::wstring privateKey;
    uint8_t bindType = 0;
    std::wstring bindMobile;
    std::wstring bindEmail;
};

struct OpenJssdkResult : BaseResult {
    uint32_t userNumber = 0;
    uint32_t enterpriseId = 0;
    std::wstring clientId;
    std::wstring jssdkToken;
    int64_t createTime = 0;
    int64_t expirationTime = 0;
    std::list<std::wstring> nameList;
};

// The devices online with the account.
struct TokenDevicesResult : BaseResult {
    std::list<types::DeviceInfo> result;
};

struct UserStatusResult : BaseResult {
    std::list<types::UserStatus> result;
};

struct VerificationCodeResult : BaseResult {
    std::wstring identificationCode;
};

}  // namespace parlo::service::result
