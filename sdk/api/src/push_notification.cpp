// The push-subscription facade: this client never subscribes itself, it only cancels.

#include "parlo/service/push_notification.h"

#include "parlo_services/im/session_upkeep_services.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::service {

PushNotification& PushNotification::operator=(const PushNotification&) = default;
PushNotification& PushNotification::operator=(PushNotification&&) = default;

// The subscribe forms start nothing and never call their callback.

std::uint32_t PushNotification::SubscribePushByHuaWei(const std::string&, const std::string&, bool,
                                                      std::uint32_t, std::uint32_t, bool, bool,
                                                      result::ResultCallback<result::BaseResult>) {
    return 0;
}

std::uint32_t PushNotification::SubscribePushByIOS(const std::string&, const std::string&, const std::string&,
                                                   bool, std::uint32_t, std::uint32_t, bool, bool,
                                                   result::ResultCallback<result::BaseResult>) {
    return 0;
}

std::uint32_t PushNotification::SubscribePushByXiaoMi(const std::string&, const std::string&, bool,
                                                      std::uint32_t, std::uint32_t, bool, bool,
                                                      result::ResultCallback<result::BaseResult>) {
    return 0;
}

std::uint32_t PushNotification::SubscribePushOther(const std::string&, const std::string&, bool,
                                                   std::uint32_t, std::uint32_t, bool, bool,
                                                   result::ResultCallback<result::BaseResult>) {
    return 0;
}

// Keyed on the subscribe flag alone, so a cancellation while one runs joins it.
std::uint32_t PushNotification::UnSubscribePush(result::ResultCallback<result::BaseResult> callback) {
    return manager::serviceCenterMgr.doService<im::SubscriberPushService>(callback, false);
}

}  // namespace parlo::service
