#pragma once

#include <cstdint>
#include <string>

#include "parlo/export.h"
#include "parlo/service/callback.h"
#include "parlo/service/result/base_result.h"

namespace parlo::service {

// Push subscription of this device. The four subscribe forms do nothing and return 0 (their
// callback is never called); only the cancellation starts a request. Texts are UTF-8 bytes;
// the names follow the subscription request's fields.
class PARLO_API PushNotification {
public:
    PushNotification() = default;
    PushNotification(const PushNotification&) = default;
    PushNotification(PushNotification&&) = default;
    PushNotification& operator=(const PushNotification&);
    PushNotification& operator=(PushNotification&&);

    static std::uint32_t SubscribePushByHuaWei(const std::string& token, const std::string& packageName,
                                               bool pushDetail, std::uint32_t muteBegin,
                                               std::uint32_t muteEnd, bool muteWhenPcOnline,
                                               bool repeatNotify,
                                               result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t SubscribePushByIOS(const std::string& token, const std::string& voipToken,
                                            const std::string& packageName, bool pushDetail,
                                            std::uint32_t muteBegin, std::uint32_t muteEnd,
                                            bool muteWhenPcOnline, bool repeatNotify,
                                            result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t SubscribePushByXiaoMi(const std::string& token, const std::string& packageName,
                                               bool pushDetail, std::uint32_t muteBegin,
                                               std::uint32_t muteEnd, bool muteWhenPcOnline,
                                               bool repeatNotify,
                                               result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t SubscribePushOther(const std::string& token, const std::string& packageName,
                                            bool pushDetail, std::uint32_t muteBegin, std::uint32_t muteEnd,
                                            bool muteWhenPcOnline, bool repeatNotify,
                                            result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t UnSubscribePush(result::ResultCallback<result::BaseResult> callback);
};

}  // namespace parlo::service
