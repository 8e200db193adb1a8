#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "parlo/export.h"
#include "parlo/types/message.h"
#include "parlo/types/presence.h"
#include "parlo/types/session.h"

namespace parlo::handler {

// Pushes of the long connection, implemented by the application. Required: SDKInitialize refuses
// to start without it. Calls arrive on SDK threads (most on the single IM-callback thread, in
// order); the declaration order of the operations is part of the library boundary.
class PARLO_API INotifyHandler {
public:
    virtual ~INotifyHandler() = default;

    virtual void OnSessionListUpdate(const std::list<parlo::types::RecentSessionInfo>& sessions,
                                     const std::list<parlo::types::FixStickInfo>& fixSticks) = 0;
    virtual void OnReceivedMessages(const std::list<parlo::types::MessageItem>& messages) = 0;
    virtual void OnUserStatusUpdate(const std::list<parlo::types::UserStatus>& statuses) = 0;
    virtual void OnDeviceStatusUpdate(parlo::types::DeviceType deviceType, parlo::types::IMStatus status) = 0;
    virtual void OnNetworkStatusUpdate(parlo::types::NetworkStatus status) = 0;
    virtual void OnKickout(uint32_t code, int64_t time, parlo::types::DeviceType deviceType,
                           const std::wstring& remark) = 0;
    // `sessionType` holds a parlo::types::SessionType value.
    virtual void OnRecentSessionUpdate(uint32_t sessionId, uint32_t sessionType,
                                       parlo::types::RecentSessionOption option) = 0;
    virtual void OnSessionClearAllBadge() = 0;
};

}  // namespace parlo::handler
