#include "svcbridge/notify_handler.h"

namespace qel::pub {

// Nothing in the client reacts to these yet; the SDK requires the handler to start.
void NotifyHandler::OnSessionListUpdate(const std::list<parlo::types::RecentSessionInfo>&,
                                        const std::list<parlo::types::FixStickInfo>&) {}
void NotifyHandler::OnReceivedMessages(const std::list<parlo::types::MessageItem>&) {}
void NotifyHandler::OnUserStatusUpdate(const std::list<parlo::types::UserStatus>&) {}
void NotifyHandler::OnDeviceStatusUpdate(parlo::types::DeviceType, parlo::types::IMStatus) {}
void NotifyHandler::OnNetworkStatusUpdate(parlo::types::NetworkStatus) {}
void NotifyHandler::OnKickout(uint32_t, int64_t, parlo::types::DeviceType, const std::wstring&) {}
void NotifyHandler::OnRecentSessionUpdate(uint32_t, uint32_t, parlo::types::RecentSessionOption) {}
void NotifyHandler::OnSessionClearAllBadge() {}

}  // namespace qel::pub
