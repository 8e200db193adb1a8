#pragma once

#include "parlo/handler/notify_handler.h"

namespace qel::pub {

// The bridge's handler of pushes of the long connection: sessions, messages, presence, network, kick-out, one per process, handed to the SDK at start-up.
class NotifyHandler : public parlo::handler::INotifyHandler {
public:
    void OnSessionListUpdate(const std::list<parlo::types::RecentSessionInfo>& sessions,
                             const std::list<parlo::types::FixStickInfo>& fixSticks) override;
    void OnReceivedMessages(const std::list<parlo::types::MessageItem>& messages) override;
    void OnUserStatusUpdate(const std::list<parlo::types::UserStatus>& statuses) override;
    void OnDeviceStatusUpdate(parlo::types::DeviceType deviceType, parlo::types::IMStatus status) override;
    void OnNetworkStatusUpdate(parlo::types::NetworkStatus status) override;
    void OnKickout(uint32_t code, int64_t time, parlo::types::DeviceType deviceType,
                   const std::wstring& remark) override;
    void OnRecentSessionUpdate(uint32_t sessionId, uint32_t sessionType,
                               parlo::types::RecentSessionOption option) override;
    void OnSessionClearAllBadge() override;
};

}  // namespace qel::pub
