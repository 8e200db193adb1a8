#include "svcbridge/notify_handler.h"

#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/im_msg_cache.h"

namespace qel::pub {

// Nothing in the client reacts to these yet; the SDK requires the handler to start.
void NotifyHandler::OnSessionListUpdate(const std::list<parlo::types::RecentSessionInfo>&,
                                        const std::list<parlo::types::FixStickInfo>&) {}
void NotifyHandler::OnUserStatusUpdate(const std::list<parlo::types::UserStatus>&) {}
void NotifyHandler::OnDeviceStatusUpdate(parlo::types::DeviceType, parlo::types::IMStatus) {}
void NotifyHandler::OnKickout(uint32_t, int64_t, parlo::types::DeviceType, const std::wstring&) {}
void NotifyHandler::OnRecentSessionUpdate(uint32_t, uint32_t, parlo::types::RecentSessionOption) {}
void NotifyHandler::OnSessionClearAllBadge() {}

// The cache holds each message until the login has completed; it gets a copy of its own.
void NotifyHandler::OnReceivedMessages(const std::list<parlo::types::MessageItem>& messages) {
    for (const auto& message : messages)
        imMsgCache()->Handle(std::make_shared<parlo::types::MessageItem>(message));
}

void NotifyHandler::OnNetworkStatusUpdate(parlo::types::NetworkStatus status) {
    if (status != parlo::types::NetworkStatus::Disconnected) return;
    qel::kx::statebank_wrapper* statebank = bridgeState().globalData;
    QEL_LOG_INFO(L"NotifyHandler::OnNetworkStatusUpdate(): disconnect, user[%d]",
                 statebank ? statebank->user_mgr.get_user_number() : 0);
    if (bridgeState().bIsLogout) {
        QEL_LOG_INFO(L"NotifyHandler::OnNetworkStatusUpdate(): bIsLogout is true!");
        return;
    }
    // Messages pushed after the connection comes back wait for the next login.
    imMsgCache()->ResetCache();
    QEL_LOG_INFO(L"NotifyHandler::OnNetworkStatusUpdate(): disconnect after clean");
}

}  // namespace qel::pub
