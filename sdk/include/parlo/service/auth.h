#pragma once

#include <cstdint>
#include <string>

#include "parlo/export.h"
#include "parlo/service/callback.h"
#include "parlo/service/result/account_results.h"
#include "parlo/service/result/base_result.h"
#include "parlo/types/presence.h"

namespace parlo::service {

// Signing in and out, verification codes and the authorised and online devices. The getters
// answer at once; the rest return a request id (0 when refused) and answer once on an SDK thread.
class PARLO_API Auth {
public:
    Auth() = default;
    Auth(const Auth&) = default;
    Auth(Auth&&) = default;
    Auth& operator=(const Auth&);
    Auth& operator=(Auth&&);

    static std::uint32_t Authentication(std::uint32_t userId, const std::wstring& token,
                                        const std::wstring& privateKey, types::IMStatus status,
                                        result::ResultCallback<result::LoginResult> callback);
    static std::uint32_t LoginWithAccountPwd(const std::wstring& account, const std::wstring& password,
                                             types::IMStatus status,
                                             result::ResultCallback<result::LoginResult> callback);
    static std::uint32_t LoginWithVerificationCode(const std::wstring& mobile,
                                                   const std::wstring& identificationCode,
                                                   const std::wstring& verificationCode,
                                                   types::IMStatus status,
                                                   result::ResultCallback<result::LoginResult> callback);
    static std::uint32_t LoginWithDeviceBinding(std::uint32_t userNumber,
                                                const std::wstring& identificationCode,
                                                const std::wstring& verificationCode, types::IMStatus status,
                                                result::ResultCallback<result::LoginResult> callback);
    static std::uint32_t SendVerificationCodeForLogin(
        const std::wstring& mobile, result::ResultCallback<result::VerificationCodeResult> callback);
    static std::uint32_t SendVerificationCodeForDeviceBinding(
        std::uint32_t userNumber, std::uint8_t sendType,
        result::ResultCallback<result::VerificationCodeResult> callback);
    static std::uint32_t Logout(result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t OpenDeviceAuthorized(result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t CloseDeviceAuthorized(result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t CompleteDeviceInfo(const std::wstring& deviceName, const std::wstring& deviceVendor,
                                            const std::wstring& deviceModel,
                                            result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t GetAuthorizedDevices(
        result::ResultCallback<result::AuthorizedDevicesResult> callback);
    static std::uint32_t RemoveAuthorizedDevice(const std::wstring& deviceId,
                                                result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t RenameAuthorizedDevice(const std::wstring& clientInfo, const std::wstring& alias,
                                                result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t GetTokenDevices(result::ResultCallback<result::TokenDevicesResult> callback);
    static std::uint32_t KickoutDeviceWithToken(const std::wstring& deviceId,
                                                result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t KickoutDevice(types::DeviceType deviceType,
                                       result::ResultCallback<result::BaseResult> callback);

    static std::wstring GetClientInfo();
    static std::wstring GetHashKey();
};

}  // namespace parlo::service
