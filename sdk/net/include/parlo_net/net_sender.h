#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "parlo_net/de_pack.h"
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
// three attempts per pack. A pack that nothing waits ahead of, queued while the connection is up
// and logged in, is written at once by the thread that queues it.
class NetSender {
public:
    using PackPtr = std::shared_ptr<SessionPack>;

    virtual ~NetSender() = default;

    // Any thread: queues the pack (a login at the front) and starts the processing; writes it
    // itself when it may (see writeNow).
    void sendPack(const PackPtr& pack);
    // As sendPack, at the front, for a pack of which only one may be held at a time (the
    // login): false with `heldReqid` when a live pack of its command is held, and nothing is
    // queued; `beforeQueued` runs as SessionPackMgr::putHeadUnlessHeld says.
    bool sendSolePack(const PackPtr& pack, std::uint32_t& heldReqid,
                      const std::function<void()>& beforeQueued);
    // Processing thread, once per pass while connected.
    void doSend();
    // One send attempt, its packet laid out in `packet`: false when the pack may not go (it is
    // completed when it never will).
    bool beforePack(const PackPtr& pack, DEPack::Bytes& packet);
    bool sendToConnector(const PackPtr& pack, const DEPack::Bytes& packet);
    void onSendPackFailed(const PackPtr& pack, int flag);

private:
    // Gives the pack an id when it has none and starts the connection's processing.
    void prepareSend(const PackPtr& pack);
    // Queues a pack and writes it on the caller's thread when the connection can take it and
    // nothing waits ahead; false (nothing queued) when it must take the processing's way. It
    // never completes a pack: a pack it cannot write goes back to waiting for the next pass.
    bool writeNow(const PackPtr& pack);
    // Gives a claimed pack back to the processing.
    void handBack(const PackPtr& pack);

    // Held while packs are written, by a pass or by writeNow, so that they leave in queue order;
    // hooks and completions may run under it, on its holder's thread.
    std::mutex writeOrder_;
    std::atomic<std::thread::id> orderHolder_{};
};

extern NetSender netSender;

}  // namespace parlo::network
