#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "parlo_net/net_connector.h"
#include "parlo_net/new_message_body.h"
#include "parlo_net/wake_signal.h"

namespace parlo::network {

class SessionPack;
class WriteBatch;

// Routes the packets the long connection read: a reply completes the pack waiting for it, a
// pushed chat message is stored and handed to the application, anything else is a server
// notice. Nearly all of it runs on the receive thread; a lone login reply on the processing one.
// Whole packets are collected by the socket reader as they arrive (and by every pass), one
// collector at a time so that their order holds; a lone login reply is held for the processing
// thread, and nothing behind it is decoded before it was handled, since it changes the key.
class NetReceiver {
public:
    using NewMessageBody = network::NewMessageBody;
    using RawPackPtr = std::shared_ptr<NetConnector::RawPackBody>;
    using MessageList = std::list<std::shared_ptr<NewMessageBody>>;

    virtual ~NetReceiver();

    void startReceiveProcess();
    // Ends and joins the receive thread. Packets still pending were decoded under the ending
    // connection's session: they are dropped, never handled under a later login.
    void stopReceiveProcess();
    // Processing thread: handles a held login reply, then collects.
    void doReceive();
    // Takes the whole packets read so far and queues them for the receive thread; false when a
    // lone login reply waits for the processing thread, or the receive thread is not running.
    bool collectPackets();
    void onReceive(const NetConnector::RawPackList& packs);
    // Whether the calling thread is the receive thread.
    bool isReceiveThread() const { return receiveThread_.load() == std::this_thread::get_id(); }

private:
    void receiveProcess();
    // Handles `packs` in the send and sync replies' write batch `writeBatch` (opened when needed,
    // ended and opened again once it is due); it is left open only when the last packets were
    // such replies, for the next round to go on with.
    void onReceive(const NetConnector::RawPackList& packs, std::unique_ptr<WriteBatch>& writeBatch);
    // Whether more packets are there for the open write batch: a batch holding send replies waits
    // a moment for them, one of sync replies only takes what came with them unless one of its
    // completions asked for another reply; false when its commit is due.
    bool moreForWriteBatch(WriteBatch& batch);
    // Whether a packet is pending, waiting up to `linger` for one.
    bool pendingWithin(std::chrono::milliseconds linger);
    bool hasPending();
    // Runs `action` on the session pack of every reply among `packs` whose pack was queued when
    // the packets were collected.
    static void forEachReplyPack(const NetConnector::RawPackList& packs,
                                 const std::function<void(SessionPack&)>& action);
    // Ends and joins the thread and drops what is pending; the count dropped.
    std::size_t endThread();
    bool isResponsePack(const RawPackPtr& pack) const;
    // The pack the reply answers, taken out of the packet.
    std::shared_ptr<SessionPack> takeResponsePack(const RawPackPtr& pack) const;
    void onReceivedResponsePack(const RawPackPtr& pack);
    std::shared_ptr<NewMessageBody> parseMessage(const RawPackPtr& pack) const;

    // Server notices and acknowledgements.
    void onReceivedNotifyPack(const RawPackPtr& pack);
    void onNewMessages(MessageList& messages);
    void onContactMaintainNotify(const RawPackPtr& pack);
    void onUserStatusNotify(const RawPackPtr& pack);
    void onKickoutNotify(const RawPackPtr& pack);
    void onDeviceStatusNotify(std::uint32_t oldStatus, std::uint32_t newStatus);
    template <class Response>
    void doSendACK(const std::shared_ptr<Response>& response, int cmdid, int code);

    // The login reply held for the processing thread; it holds up every later packet.
    RawPackPtr takeHeldLogin();

    std::mutex collectMutex_;  // one collector at a time, the held login reply, the running flag's end
    RawPackPtr heldLogin_;
    NetConnector::RawPackList pending_;
    // Packets the receive thread is done with, freed by the next collector: the thread that read
    // them made them, and its allocator takes them back on its own fast path (freed on the
    // receive thread, every one of them took glibc's shared one).
    NetConnector::RawPackList handled_;
    std::mutex mutex_;  // the pending and the handled packets
    // Given after packets were queued and at the end: the receive thread sleeps on it.
    WakeSignal signal_;
    std::mutex threadMutex_;  // the thread object, between a stop and the destructor
    std::thread thread_;
    std::atomic<std::thread::id> receiveThread_{};
    std::atomic<bool> running_{false};
    bool writeBatchHoldsSends_ = false;  // the receive thread's own
};

extern NetReceiver netReceiver;

}  // namespace parlo::network
