#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "parlo/handler/notify_handler.h"

namespace qel::kx {
class interface_base;
}
namespace qel::glb {
class iuser_status_mgr;
}

namespace qel::pub {

class SyncMsgHandler;

// The requests a session list issues. The process's handler sends them to the helper and
// message facades; tests record them.
struct SessionListRequests {
    // IHelper::PrefetchInfo(peer id, kind 1 user / 2 group).
    std::function<void(uint32_t id, int32_t kind)> prefetch;
    // IImIm::GetMessageRecord of a business session's history before `timestamp` (100 messages,
    // newest first, from the server).
    std::function<void(uint32_t sessionId, uint32_t sessionType, uint64_t timestamp)> history;
};

// The bridge's handler of pushes of the long connection: sessions, messages, presence, network, kick-out, one per process, handed to the SDK at start-up.
class NotifyHandler : public parlo::handler::INotifyHandler {
public:
    // The process's handler: the facades' requests and the process's SyncMsgHandler.
    NotifyHandler();
    NotifyHandler(SessionListRequests requests, SyncMsgHandler& sync);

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

private:
    // True when the entry goes into the list; business entries take the sync or notice road.
    bool admitEntry(const parlo::types::RecentSessionInfo& entry);
    void handOnBizEntry(const parlo::types::RecentSessionInfo& entry);
    void postFixSticks(const std::list<parlo::types::FixStickInfo>& fixSticks);
    // One pushed presence into the global data's presence table.
    void storePresence(glb::iuser_status_mgr* cached, const parlo::types::UserStatus& status);
    // The long connection came back: a user who shows offline but was present logs in again.
    void onConnected();
    // The long connection was lost without a logout: messages are held, everyone goes offline.
    void onDisconnected();

    SessionListRequests requests_;
    SyncMsgHandler& sync_;
};

}  // namespace qel::pub
