#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "parlo_net/session_pack.h"

namespace parlo::network {

// Whether the network may be used; asked before every send and receive pass.
class NetworkDevice {
public:
    virtual ~NetworkDevice() = default;

    bool isNetworkAvailable() const { return true; }
    void onConnected() {}
    void onDisconnected() {}
};

extern NetworkDevice networkDevice;

// Takes packs from the requests into the send queue, and writes the waiting ones in queue order
// on the processing thread: the login first and alone, nothing else before the login, at most
// three attempts per pack.
class NetSender {
public:
    using PackPtr = std::shared_ptr<SessionPack>;

    virtual ~NetSender() = default;

    // Any thread: queues the pack (a login at the front) and starts the processing.
    void sendPack(const PackPtr& pack);
    // As sendPack, at the front, for a pack of which only one may be held at a time (the
    // login): false with `heldReqid` when a live pack of its command is held, and nothing is
    // queued; `beforeQueued` runs as SessionPackMgr::putHeadUnlessHeld says.
    bool sendSolePack(const PackPtr& pack, std::uint32_t& heldReqid,
                      const std::function<void()>& beforeQueued);
    // Processing thread, once per pass while connected.
    void doSend();
    // One send attempt: false when the pack may not go (it is completed when it never will).
    bool beforePack(const PackPtr& pack);
    bool sendToConnector(const PackPtr& pack);
    void onSendPackFailed(const PackPtr& pack, int flag);
    // Stops keeping the connection, closes it and cancels every pack not yet done.
    void closeSender();

private:
    // Gives the pack an id when it has none and starts the connection's processing.
    void prepareSend(const PackPtr& pack);
};

extern NetSender netSender;

}  // namespace parlo::network
