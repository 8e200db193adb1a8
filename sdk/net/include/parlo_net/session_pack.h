#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "parlo_net/pack_result.h"

namespace parlo::network {

enum PackState : std::uint32_t {
    PACK_STATE_WAITING = 0,
    PACK_STATE_ENCODING = 1,
    PACK_STATE_SENT = 2,
    PACK_STATE_ANSWERED = 4,
    PACK_STATE_DONE = 5,
    PACK_STATE_FAILED = 6,
    PACK_STATE_HOOK_FAILED = 7,
};

// The name of a long-connection command id as log lines print it; "未识别值: <id>" when unknown.
std::string commandName(std::uint32_t cmdid);

// Hears that a queued pack ended or was cancelled, so that the send queue's sweeps visit only
// those packs. Called on any thread, never under the pack's own lock.
class PackEndListener {
public:
    virtual void packEnded(std::uint32_t reqid) = 0;

protected:
    ~PackEndListener() = default;
};

// One request/response exchange on the long connection. It ends exactly once, whichever thread
// gets there first (reply, time-out, cancellation, failed send); after that it lets go of its
// hooks, and of its owner once it is out of the send queue (at once when it is not queued), so a
// finished request and its pack do not keep each other alive. Always made with std::make_shared.
class SessionPack : public std::enable_shared_from_this<SessionPack> {
public:
    using Bytes = std::vector<std::uint8_t>;
    using BeforeSendHandler = std::function<bool()>;
    using ResponseFromByteArrayHandler = std::function<bool(std::shared_ptr<Bytes>)>;
    // Appends the request's bytes to its argument; nothing when there are none.
    using RequestToByteArrayHandler = std::function<void(Bytes&)>;
    using CompletedHandler = std::function<void(const PackResultArgs&)>;
    using AfterCompletedHandler = std::function<void()>;

    // `owner` is the request that made the pack (empty for the receiver's acknowledgements).
    explicit SessionPack(std::shared_ptr<void> owner);
    virtual ~SessionPack() = default;
    SessionPack(const SessionPack&) = delete;
    SessionPack& operator=(const SessionPack&) = delete;

    std::uint32_t getReqid() const { return reqid_; }
    void setReqid(std::uint32_t reqid) { reqid_ = reqid; }
    // A fresh id from Utils::nextRequestId.
    void createReqid();
    // A pack whose request the request centre keeps under another id (its service answers under
    // the caller's id) completes without looking its own id up: it would only wait out the filing
    // time for an entry that never comes.
    void setUnfiled() { unfiled_ = true; }
    std::uint32_t getRouteFlag() const { return routeFlag_; }
    void setRouteFlag(std::uint32_t flag) { routeFlag_ = flag; }
    std::uint32_t getState() const { return state_; }
    void setState(std::uint32_t state) { state_ = state; }
    // Moves the state to `to` when it is below `limit`, in one step; false when it was not. A
    // reply claims its pack this way before it parses, and the sweeps before they end a pack,
    // so the two never work on one request's response together.
    bool claimState(std::uint32_t limit, std::uint32_t to);
    std::uint32_t getConnectMode() const { return connectMode_; }
    bool isCancel() const { return cancelled_; }
    // A cancellation is told to the end listener.
    void setCancel(bool cancelled);
    // The queue holding the pack; null when none.
    void setEndListener(PackEndListener* listener) { endListener_ = listener; }
    bool isCompleted() const { return completed_; }
    int getRetryCount() const { return retries_; }
    // Takes one attempt; false (taking none) when none is left.
    bool takeRetry();
    std::uint64_t getRecvTime() const { return recvTime_; }
    void setRecvTime(std::uint64_t milliseconds) { recvTime_ = milliseconds; }
    std::uint64_t getReplyTimestamp() const { return replyTimestamp_; }
    void setReplyTimestamp(std::uint64_t timestamp) { replyTimestamp_ = timestamp; }
    std::uint8_t getExtHeaderLength() const { return extHeaderLength_; }
    void setExtHeaderLength(std::uint8_t length) { extHeaderLength_ = length; }

    // The send queue let go of the pack (its end listener is cleared already): an ended pack lets
    // go of the owner it kept while queued. Called after the queue's lock.
    void leftQueue();

    // A request's hooks, set in one step (each setter below takes the lock once).
    struct Hooks {
        CompletedHandler completed;
        ResponseFromByteArrayHandler responseFromByteArray;
        BeforeSendHandler beforeSend;  // may be empty
        RequestToByteArrayHandler requestToByteArray;
    };
    void setHooks(Hooks hooks);
    void setBeforeSendHandler(BeforeSendHandler handler);
    void setResponseFromByteArrayHandler(ResponseFromByteArrayHandler handler);
    void setRequestToByteArrayHandler(RequestToByteArrayHandler handler);
    void setCompletedHandler(CompletedHandler handler);
    void setAfterCompletedHandler(AfterCompletedHandler handler);

    std::string getCmdName() const { return commandName(cmdid); }
    // True (and logged) once the receive deadline, counted from creation, has passed without a
    // reply read in time: a reply the socket reader handed over before the deadline keeps the
    // pack alive while it waits for the receive thread.
    bool isRecvTimeout() const;
    // The receive deadline, and the time it is compared with: steady clock, nanoseconds.
    std::uint64_t recvDeadline() const { return recvDeadline_; }
    static std::uint64_t steadyNow();
    // Notes that the reply was read from the socket and handed over now; the first call counts.
    void markArrived();
    bool arrived() const { return arrivedAt_ != 0; }
    // The reply handed over was dropped unhandled (its connection ended): the deadline counts again.
    void forgetArrival() { arrivedAt_ = 0; }
    // The reply was handed over at or after the deadline: it belongs to the time-out.
    bool arrivedLate() const;
    // Runs the before-send hook once; a refusal ends the pack with 2515.
    void beforeSend();
    // The before-send hook on the calling thread, for a write of the caller's own: true when
    // there is none, or this call ran it and it agreed. False when another thread runs it, or it
    // refused: the pack is then PACK_STATE_HOOK_FAILED and the next beforeSend ends it.
    bool beforeSendHere();
    // Appends the request's bytes to `out` through the serialising hook (written straight into the
    // packet's plaintext, never kept); nothing when there is no hook.
    void requestToByteArray(Bytes& out);
    // The parsing hook over the reply's bytes; false (logged) when there is none. The bytes are
    // not kept: the reply's packet holds them.
    bool onResponseParser(std::shared_ptr<Bytes> reply);
    // Ends the pack with `result` (2800 when it was cancelled); later calls do nothing.
    void onCompleted(int result);
    // For a pack whose completion was dropped unrun: it ends without any hook running and lets go
    // of its owner and hooks. Nothing once it has completed.
    void abandon();

    std::uint32_t cmdid = 0;
    std::uint32_t requestType = 0;

private:
    // A hook with the owner it calls into, both taken under the lock so that the owner outlives
    // the call even when the pack completes on another thread meanwhile.
    template <class Hook>
    std::pair<Hook, std::shared_ptr<void>> take(const Hook& hook) const;
    // Drops every hook, and the owner unless the pack is queued (after the lock: its destructor
    // may reach this pack).
    void release();
    void tellEnded();

    std::atomic<std::uint32_t> reqid_{0};
    std::atomic<bool> unfiled_{false};
    std::atomic<std::uint32_t> routeFlag_{0};
    std::uint64_t recvDeadline_;               // steady clock, nanoseconds; fixed at creation
    std::atomic<std::uint64_t> arrivedAt_{0};  // steady clock, nanoseconds; 0 until the reply came
    std::atomic<std::uint32_t> state_{PACK_STATE_WAITING};
    std::atomic<std::uint32_t> connectMode_{0};
    std::atomic<bool> cancelled_{false};
    std::atomic<PackEndListener*> endListener_{nullptr};
    std::atomic<bool> completed_{false};
    std::atomic<bool> beforeSendDone_{false};
    std::atomic<int> retries_{3};
    std::atomic<std::uint64_t> recvTime_{0};
    std::atomic<std::uint64_t> replyTimestamp_{0};
    std::atomic<std::uint8_t> extHeaderLength_{0};

    mutable std::mutex mutex_;  // the owner and the hooks
    std::shared_ptr<void> owner_;
    bool released_ = false;  // the hooks are gone; the owner stays while queued
    BeforeSendHandler beforeSendHandler_;
    ResponseFromByteArrayHandler responseFromByteArrayHandler_;
    RequestToByteArrayHandler requestToByteArrayHandler_;
    CompletedHandler completedHandler_;
    AfterCompletedHandler afterCompletedHandler_;
};

// Held (through a shared pointer) by work queued on a pool on behalf of a pack: its send or its
// completion. A pool that stops drops its queued work unrun; the pack is then abandoned, since it
// and its request would otherwise keep each other alive for ever. The work calls `ran()` first.
class PackAbandonedUnrun {
public:
    explicit PackAbandonedUnrun(std::shared_ptr<SessionPack> pack) : pack_(std::move(pack)) {}
    ~PackAbandonedUnrun() {
        if (pack_) pack_->abandon();
    }
    PackAbandonedUnrun(const PackAbandonedUnrun&) = delete;
    PackAbandonedUnrun& operator=(const PackAbandonedUnrun&) = delete;
    void ran() { pack_.reset(); }

private:
    std::shared_ptr<SessionPack> pack_;
};

}  // namespace parlo::network
