#include "parlo_net/session_pack.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <proto/BaseDefine.pb.h>

#include "parlo_base/config_mgr.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_net/request_registry.h"
#include "winport/clock.h"

namespace parlo::network {

std::string commandName(std::uint32_t cmdid) {
    if (cmdid <= 0x7fffffffu && proto::CommandId_IsValid(static_cast<int>(cmdid)))
        return proto::CommandId_Name(static_cast<proto::CommandId>(cmdid));
    return "未识别值: " + std::to_string(cmdid);
}

SessionPack::SessionPack(std::shared_ptr<void> owner)
    : recvDeadline_(steadyNow() + static_cast<std::uint64_t>(
                                      std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::milliseconds(manager::configMgr.getRequestTimeout()))
                                          .count())),
      owner_(std::move(owner)) {}

std::uint64_t SessionPack::steadyNow() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(winport::clock().steady_now().time_since_epoch())
            .count());
}

void SessionPack::setCancel(bool cancelled) {
    cancelled_ = cancelled;
    if (cancelled) tellEnded();
}

void SessionPack::tellEnded() {
    if (PackEndListener* listener = endListener_) listener->packEnded(reqid_);
}

void SessionPack::createReqid() {
    reqid_ = common::Utils::nextRequestId();
}

bool SessionPack::takeRetry() {
    int left = retries_;
    while (left > 0)
        if (retries_.compare_exchange_weak(left, left - 1)) return true;
    return false;
}

void SessionPack::leftQueue() {
    std::shared_ptr<void> owner;  // let go after the lock
    std::lock_guard lock(mutex_);
    if (released_) owner.swap(owner_);
}

void SessionPack::setHooks(Hooks hooks) {
    std::lock_guard lock(mutex_);
    completedHandler_ = std::move(hooks.completed);
    responseFromByteArrayHandler_ = std::move(hooks.responseFromByteArray);
    beforeSendHandler_ = std::move(hooks.beforeSend);
    requestToByteArrayHandler_ = std::move(hooks.requestToByteArray);
}

void SessionPack::setBeforeSendHandler(BeforeSendHandler handler) {
    std::lock_guard lock(mutex_);
    beforeSendHandler_ = std::move(handler);
}

void SessionPack::setResponseFromByteArrayHandler(ResponseFromByteArrayHandler handler) {
    std::lock_guard lock(mutex_);
    responseFromByteArrayHandler_ = std::move(handler);
}

void SessionPack::setRequestToByteArrayHandler(RequestToByteArrayHandler handler) {
    std::lock_guard lock(mutex_);
    requestToByteArrayHandler_ = std::move(handler);
}

void SessionPack::setCompletedHandler(CompletedHandler handler) {
    std::lock_guard lock(mutex_);
    completedHandler_ = std::move(handler);
}

void SessionPack::setAfterCompletedHandler(AfterCompletedHandler handler) {
    std::lock_guard lock(mutex_);
    afterCompletedHandler_ = std::move(handler);
}

template <class Hook>
std::pair<Hook, std::shared_ptr<void>> SessionPack::take(const Hook& hook) const {
    std::lock_guard lock(mutex_);
    return {hook, owner_};
}

void SessionPack::release() {
    std::shared_ptr<void> owner;
    std::lock_guard lock(mutex_);
    beforeSendHandler_ = nullptr;
    responseFromByteArrayHandler_ = nullptr;
    requestToByteArrayHandler_ = nullptr;
    completedHandler_ = nullptr;
    afterCompletedHandler_ = nullptr;
    released_ = true;
    // The request was mostly made on another thread than the one ending its pack (the reply's
    // receive thread): the queue lets go of it as the next pack is queued, on the thread that
    // queues, whose allocator takes its blocks back on the fast path. Freed here, each of them
    // took glibc's shared path. The queue clears the listener before it calls leftQueue.
    if (endListener_.load() == nullptr) owner.swap(owner_);
}

bool SessionPack::isRecvTimeout() const {
    if (steadyNow() < recvDeadline_) return false;
    const std::uint64_t arrived = arrivedAt_;
    if (arrived != 0 && arrived < recvDeadline_) return false;
    PARLO_LOGE << "pack timeout. reqid: " << reqid_;
    return true;
}

void SessionPack::markArrived() {
    std::uint64_t unset = 0;
    arrivedAt_.compare_exchange_strong(unset, std::max<std::uint64_t>(1, steadyNow()));
}

bool SessionPack::arrivedLate() const {
    const std::uint64_t arrived = arrivedAt_;
    return arrived != 0 && arrived >= recvDeadline_;
}

void SessionPack::beforeSend() {
    if (beforeSendDone_.exchange(true)) {
        // A refusal met by beforeSendHere is ended here, on the processing thread.
        if (state_ == PACK_STATE_HOOK_FAILED) onCompleted(PACK_RESULT_DB_WRITE_FAILED);
        return;
    }
    const auto [hook, owner] = take(beforeSendHandler_);
    if (!hook || hook()) return;
    state_ = PACK_STATE_HOOK_FAILED;
    onCompleted(PACK_RESULT_DB_WRITE_FAILED);
}

bool SessionPack::beforeSendHere() {
    const auto [hook, owner] = take(beforeSendHandler_);
    if (!hook) return true;
    if (beforeSendDone_.exchange(true)) return false;
    if (hook()) return true;
    state_ = PACK_STATE_HOOK_FAILED;
    return false;
}

void SessionPack::requestToByteArray(Bytes& out) {
    const auto [hook, owner] = take(requestToByteArrayHandler_);
    if (hook) hook(out);
}

bool SessionPack::onResponseParser(std::shared_ptr<Bytes> reply) {
    const auto [hook, owner] = take(responseFromByteArrayHandler_);
    if (!hook) {
        PARLO_LOGE << "responseFromByteArrayHandler is empty!!!";
        return false;
    }
    return hook(std::move(reply));
}

bool SessionPack::claimState(std::uint32_t limit, std::uint32_t to) {
    std::uint32_t current = state_;
    while (current < limit)
        if (state_.compare_exchange_weak(current, to)) return true;
    return false;
}

void SessionPack::abandon() {
    if (completed_.exchange(true)) return;
    release();
}

void SessionPack::onCompleted(int result) {
    // Claimed at entry: a reply and a sweep on two threads must not both complete the pack.
    if (completed_.exchange(true)) return;
    const std::shared_ptr<SessionPack> self = shared_from_this();
    // The completion's time is read only for its log line.
    const bool timed = parlo::log::enabled(parlo::log::info);
    const auto started = timed ? winport::clock().steady_now() : std::chrono::steady_clock::time_point{};
    PARLO_LOGI << "pack result: " << result << ", cmd: " << getCmdName() << ", reqid : " << reqid_;
    // The heartbeat is never filed: looking it up would only wait out the filing time.
    const bool filed = !unfiled_ && cmdid != proto::CID_Heartbeat;
    RequestRegistry* registry = requestRegistry();
    const std::shared_ptr<void> request = filed && registry ? registry->holdRequest(reqid_) : nullptr;
    // Whatever happens below, the pack lets go of its hooks (and owner, see release) when it is done.
    struct Release {
        SessionPack& pack;
        ~Release() { pack.release(); }
    } release{*this};

    const auto [completed, owner] = take(completedHandler_);
    if (completed) {
        try {
            completed(PackResultArgs{cancelled_ ? static_cast<int>(PACK_RESULT_CANCELLED) : result});
        } catch (const std::exception& e) {
            PARLO_LOGE << e.what();
        }
    }
    if (filed && registry) registry->removeRequest(reqid_);
    const auto [after, afterOwner] = take(afterCompletedHandler_);
    if (after) after();
    if (timed)
        PARLO_LOGI << "pack completed in "
                   << std::chrono::duration_cast<std::chrono::milliseconds>(winport::clock().steady_now() -
                                                                            started)
                          .count()
                   << " ms, reqid: " << reqid_;
    tellEnded();
}

}  // namespace parlo::network
