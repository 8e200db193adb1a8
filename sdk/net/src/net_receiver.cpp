#include "parlo_net/net_receiver.h"

#include <algorithm>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/parse.h>

#include "parlo_base/static_order.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_net/connection_services.h"
#include "parlo_net/engine_timings.h"
#include "parlo_net/net_sender.h"
#include "parlo_net/session_pack.h"
#include "parlo_net/session_pack_mgr.h"
#include "parlo_net/write_batch.h"

namespace parlo::network {

NetReceiver netReceiver PARLO_STATIC_OBJECT(netReceiver);

namespace {

std::uint32_t seqNo(const NetConnector::RawPackBody& pack) {
    return pack.extendHeader ? pack.extendHeader->seq_no() : 0;
}

// Each reply's queued pack, found once: the receive thread completes the one found here.
void findAnsweredPacks(const NetConnector::RawPackList& packs) {
    for (const auto& pack : packs) {
        if (!pack || pack->requestType != 1) continue;
        if (const std::uint32_t reqid = seqNo(*pack); reqid != 0)
            pack->answers = manager::sessionPackMgr.findPackByReqid(reqid);
    }
}

// A send's completion only writes its row and range, never rolls back and never closes the
// store; a sync reply's writes are a level of their own that rolls back alone when a message
// cannot be stored, leaving the batch's other rows. The session's own replies (login, logout,
// status) stay out of the batch: they may close the store.
bool joinsWriteBatch(const NetConnector::RawPackBody& pack) {
    return pack.cmd == proto::CID_SendMsg || pack.cmd == proto::CID_GetSyncMsg;
}

// A burst's replies come a few microseconds apart, while a commit waits for the disk for
// milliseconds: an open batch waits this long for more before it commits, so a burst commits a
// few times rather than once per round of the receive thread. A batch is committed once it is
// this old, also in the middle of a round: the sends' handlers hear of their success only after
// the commit, and the store is not held from the other threads for long. On a loaded machine a
// commit waits tens of milliseconds for the disk and re-encrypts the pages every batch dirties
// again, so the bound is several commits long: a lone send still commits after the linger.
constexpr std::chrono::milliseconds kWriteBatchLinger{1};
constexpr std::chrono::milliseconds kWriteBatchLongest{200};
// A batch of sync replies whose completion asked the next page ahead waits this long for that
// page's reply: about what the commit it saves costs a loaded disk, so a slow service's reply is
// not waited for longer than committing now and again for it would take.
constexpr std::chrono::milliseconds kAwaitedReplyWait{10};

}  // namespace

NetReceiver::~NetReceiver() {
    // Untraced: the log's function names may be gone at unload.
    endThread();
}

void NetReceiver::startReceiveProcess() {
    PARLO_FUNCTION_TRACER();
    std::lock_guard lock(threadMutex_);
    if (running_) return;
    if (thread_.joinable()) thread_.join();
    running_ = true;
    thread_ = std::thread([this] { receiveProcess(); });
}

void NetReceiver::stopReceiveProcess() {
    PARLO_FUNCTION_TRACER();
    const std::size_t dropped = endThread();
    if (dropped != 0)
        PARLO_LOGW << "dropped packets of the ended connection, never acknowledged. count: " << dropped;
}

std::size_t NetReceiver::endThread() {
    RawPackPtr heldLogin;
    {
        // A collector still at work finishes first; later ones find the flag cleared, so nothing
        // lands in the pending list once it has been emptied below.
        std::lock_guard collecting(collectMutex_);
        std::lock_guard lock(mutex_);
        running_ = false;
        heldLogin.swap(heldLogin_);
    }
    signal_.notify();
    {
        std::lock_guard lock(threadMutex_);
        if (thread_.joinable()) thread_.join();
    }
    NetConnector::RawPackList dropped;
    NetConnector::RawPackList handled;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(pending_);
        handled.swap(handled_);
    }
    if (heldLogin) dropped.push_back(heldLogin);
    // Replies read but never handled: their packs' deadlines count again.
    forEachReplyPack(dropped, [](SessionPack& pack) { pack.forgetArrival(); });
    return dropped.size();
}

void NetReceiver::doReceive() {
    if (!networkDevice.isNetworkAvailable()) return;
    while (!collectPackets()) {
        const RawPackPtr login = takeHeldLogin();
        if (!login) return;
        onReceive({login});
        // Only now may the packets behind it be decoded, under the key it brought.
        std::lock_guard lock(collectMutex_);
        heldLogin_.reset();
    }
}

NetReceiver::RawPackPtr NetReceiver::takeHeldLogin() {
    std::lock_guard lock(collectMutex_);
    return heldLogin_;
}

bool NetReceiver::collectPackets() {
    if (!networkDevice.isNetworkAvailable()) return false;
    // Freed as this returns, after the receive thread was woken.
    NetConnector::RawPackList handled;
    NetConnector::RawPackList packs;
    std::lock_guard collecting(collectMutex_);
    if (!running_ || heldLogin_) return false;
    netConnector.receivePacks(packs);
    if (packs.empty()) return true;
    // The deadline measures the service's answer, not the wait in the receive queue behind the
    // replies before it: the time a reply was read is the time that counts.
    findAnsweredPacks(packs);
    forEachReplyPack(packs, [](SessionPack& pack) { pack.markArrived(); });
    if (packs.size() >= 2) PARLO_LOGI << "received multiple packet is count " << packs.size();
    if (packs.size() == 1 && packs.front()->cmd == proto::CID_Login) {
        heldLogin_ = packs.front();
        return false;
    }
    {
        // Queued before the next collector decodes: the receive thread sees arrival order.
        std::lock_guard lock(mutex_);
        pending_.splice(pending_.end(), packs);
        handled.swap(handled_);
    }
    // Still under the collector's lock, which endThread takes: the signal is never given to a
    // receiver that is being torn down.
    signal_.notify();
    return true;
}

void NetReceiver::forEachReplyPack(const NetConnector::RawPackList& packs,
                                   const std::function<void(SessionPack&)>& action) {
    for (const auto& pack : packs)
        if (pack && pack->answers) action(*pack->answers);
}

bool NetReceiver::hasPending() {
    std::lock_guard lock(mutex_);
    return !pending_.empty();
}

bool NetReceiver::moreForWriteBatch(WriteBatch& batch) {
    if (batch.age() >= kWriteBatchLongest) return false;
    // A history page's reply mostly travels alone: its caller asks the next page only once it
    // has heard of this one, after the commit, so waiting for more would only delay it. A page
    // asked ahead by a completion of the batch is another matter: its reply is a round trip away.
    if (!writeBatchHoldsSends_)
        return batch.takeAwaitedReply() ? pendingWithin(kAwaitedReplyWait) : running_ && hasPending();
    return pendingWithin(kWriteBatchLinger);
}

bool NetReceiver::pendingWithin(std::chrono::milliseconds linger) {
    auto now = std::chrono::steady_clock::now();
    // A notification left from packets already taken may end a wait early: the linger runs out
    // by the clock, not by the first wake-up.
    const auto until = now + linger;
    while (running_ && !hasPending() && now < until) {
        signal_.waitFor(until - now);
        now = std::chrono::steady_clock::now();
    }
    return running_ && hasPending();
}

void NetReceiver::receiveProcess() {
    receiveThread_ = std::this_thread::get_id();
    std::unique_ptr<WriteBatch> writeBatch;
    NetConnector::RawPackList batch;
    bool waitFirst = false;
    for (;;) {
        if (writeBatch && !moreForWriteBatch(*writeBatch)) writeBatch.reset();
        // After a look at the list, whether more came is told by the signal, which keeps a notify
        // given meanwhile: the batch handled goes back and the next is taken under one lock, not
        // two. A write batch that lingers has waited for its next packet already.
        if (waitFirst && !writeBatch) signal_.waitFor(manager::engineTimings().receiveWait);
        waitFirst = true;
        bool running = false;
        {
            // Taken only while running, decided under the lock: what endThread finds pending it
            // drops and counts.
            std::lock_guard lock(mutex_);
            handled_.splice(handled_.end(), batch);
            running = running_;
            if (running) batch.swap(pending_);
        }
        if (!running) {
            writeBatch.reset();
            receiveThread_ = std::thread::id();
            return;
        }
        if (batch.empty()) continue;
        try {
            onReceive(batch, writeBatch);
        } catch (const std::exception& e) {
            PARLO_LOGE << "std::exception " << e.what();
        } catch (...) {
            PARLO_LOGE << "receiveProcess unkown exception!!!!";
        }
    }
}

void NetReceiver::onReceive(const NetConnector::RawPackList& packs) {
    std::unique_ptr<WriteBatch> writeBatch;
    onReceive(packs, writeBatch);
}

void NetReceiver::onReceive(const NetConnector::RawPackList& packs, std::unique_ptr<WriteBatch>& writeBatch) {
    NetConnector::RawPackList notices;
    MessageList messages;
    // Send and sync replies in a row share one write of the store: a burst, or the pages and
    // pre-loads that come together, commit once per batch, not once per reply, and keep pace with
    // the service.
    int index = 0;
    for (const auto& pack : packs) {
        ++index;
        PARLO_LOGI << "packet index=" << index
                   << ", cmd: " << commandName(static_cast<std::uint32_t>(pack->cmd))
                   << ", value: " << pack->cmd << ", reqid:" << seqNo(*pack);
        if (isResponsePack(pack)) {
            if (!joinsWriteBatch(*pack) || (writeBatch && writeBatch->age() >= kWriteBatchLongest))
                writeBatch.reset();
            if (joinsWriteBatch(*pack) && !writeBatch) {
                writeBatch = std::make_unique<WriteBatch>(connectionServices().openWriteBatch());
                writeBatchHoldsSends_ = false;
            }
            if (pack->cmd == proto::CID_SendMsg) writeBatchHoldsSends_ = true;
            onReceivedResponsePack(pack);
        } else if (pack->cmd == proto::CID_SendMsg) {
            if (auto message = parseMessage(pack)) messages.push_back(std::move(message));
        } else {
            notices.push_back(pack);
        }
    }
    if (!notices.empty() || !messages.empty()) writeBatch.reset();
    for (const auto& notice : notices) onReceivedNotifyPack(notice);
    if (messages.empty()) return;
    if (!connectionServices().saveReceivedMessages(messages)) PARLO_LOGE << "saveReceivedMessages failed. ";
    // std::list::sort is stable: equal time stamps keep their arrival order.
    messages.sort([](const auto& a, const auto& b) { return a->timestamp < b->timestamp; });
    onNewMessages(messages);
}

bool NetReceiver::isResponsePack(const RawPackPtr& pack) const {
    if (!pack) {
        PARLO_LOGE << "rawPackBody is null!!";
        return false;
    }
    return pack->requestType == 1;
}

std::shared_ptr<SessionPack> NetReceiver::takeResponsePack(const RawPackPtr& pack) const {
    const std::uint32_t reqid = seqNo(*pack);
    if (reqid == 0) return nullptr;
    // Out of the packet, which goes back to its collector: the pack stays the queue's to let go of.
    auto found = std::move(pack->answers);
    if (!found) PARLO_LOGE << "reqid: " << reqid << " not exsits !!! cmd: " << pack->cmd;
    return found;
}

void NetReceiver::onReceivedResponsePack(const RawPackPtr& pack) {
    const auto sessionPack = takeResponsePack(pack);
    if (!sessionPack) {
        PARLO_LOGE << "sessionPack is nullptr!!!";
        return;
    }
    // The claim keeps the queue's sweeps away while the reply is parsed; a pack they ended
    // already is not touched, nor one whose reply was read after its deadline: the time-out
    // sweep ends that one.
    if (sessionPack->arrivedLate() || !sessionPack->claimState(PACK_STATE_ANSWERED, PACK_STATE_ANSWERED)) {
        PARLO_LOGW << "reqid: " << sessionPack->getReqid()
                   << " already ended, reply dropped. cmd: " << pack->cmd;
        return;
    }
    sessionPack->setRecvTime(static_cast<std::uint64_t>(common::Utils::getNowMilliseconds()));
    if (pack->extendHeader) sessionPack->setReplyTimestamp(pack->extendHeader->timestamp());
    if (!pack->bodyBuffer) {
        sessionPack->onCompleted(PACK_RESULT_SUCCESS);
        sessionPack->setState(PACK_STATE_DONE);
        return;
    }
    if (sessionPack->onResponseParser(pack->bodyBuffer)) {
        sessionPack->onCompleted(PACK_RESULT_SUCCESS);
        sessionPack->setState(PACK_STATE_DONE);
    } else {
        PARLO_LOGE << "onResponseParser failed.";
        sessionPack->onCompleted(PACK_RESULT_PARSE_ERROR);
    }
}

std::shared_ptr<NewMessageBody> NetReceiver::parseMessage(const RawPackPtr& pack) const {
    if (!pack) {
        PARLO_LOGE << "rawPackBody is nullptr!!!!";
        return nullptr;
    }
    if (!pack->bodyBuffer) {
        PARLO_LOGE << "bodyBuffer is nullptr!!!";
        return nullptr;
    }
    auto request = std::make_shared<proto::SendMsgRequest>();
    if (!proto::ParseMessage(pack->bodyBuffer->data(), pack->bodyBuffer->size(), *request)) {
        PARLO_LOGE << "ParseFromArray failed.  cmd: " << pack->cmd;
        return nullptr;
    }
    auto body = std::make_shared<NewMessageBody>();
    body->isReceipt = request->has_payload() && (request->payload().flags() & 1u) != 0;
    if (pack->extendHeader)
        body->timestamp = pack->extendHeader->timestamp();
    else
        PARLO_LOGW << "rawPackBody->extendHeader is nullptr!!!";
    body->request = std::move(request);
    return body;
}

}  // namespace parlo::network
