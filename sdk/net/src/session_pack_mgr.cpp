#include "parlo_net/session_pack_mgr.h"

#include <algorithm>
#include <iterator>
#include <proto/BaseDefine.pb.h>

#include "parlo_base/static_order.h"
#include "parlo_core/log.h"
#include "parlo_net/connection_services.h"
#include "parlo_net/pack_connection.h"

namespace parlo::manager {

SessionPackMgr sessionPackMgr PARLO_STATIC_OBJECT(sessionPackMgr);

namespace {

using network::PACK_STATE_ANSWERED;
using network::PACK_STATE_DONE;
using network::PACK_STATE_ENCODING;
using network::PACK_STATE_FAILED;
using network::PACK_STATE_WAITING;

void completeEach(const SessionPackMgr::PackList& packs, int result) {
    for (const auto& pack : packs) pack->onCompleted(result);
}

// Queue entries kept for reuse after their packs left (see SpareNodes).
constexpr std::size_t keptSpareQueued = 16;

bool waitsToBeWritten(const network::SessionPack& pack) {
    return pack.getState() == PACK_STATE_WAITING && !pack.isCancel();
}

}  // namespace

SessionPackMgr::~SessionPackMgr() {
    // Nothing sends or answers any more (at exit): no lock.
    for (const Queued& queued : queue_) {
        queued.pack->setEndListener(nullptr);
        queued.pack->leftQueue();
    }
}

void SessionPackMgr::pushBack(const PackPtr& pack) {
    insert(pack, Place::back);
}

void SessionPackMgr::putHead(const PackPtr& pack) {
    insert(pack, Place::front);
}

bool SessionPackMgr::pushBackClaimed(const PackPtr& pack) {
    return insert(pack, Place::backClaimed);
}

SessionPackMgr::Leaving::~Leaving() {
    forEach([](const PackPtr& pack) { pack->leftQueue(); });
}

void SessionPackMgr::Leaving::add(PackPtr pack) {
    if (!first_)
        first_ = std::move(pack);
    else
        more_.push_back(std::move(pack));
}

bool SessionPackMgr::insert(const PackPtr& pack, Place place) {
    Insertion result;
    Leaving finished;
    {
        std::lock_guard lock(mutex_);
        result = insertLocked(pack, place, finished);
    }
    endRefused(pack, result);
    return result == Insertion::claimed;
}

void SessionPackMgr::endRefused(const PackPtr& pack, Insertion result) {
    if (result == Insertion::refused) {
        pack->onCompleted(network::PACK_RESULT_REQID_IN_USE);
        return;
    }
    if (result != Insertion::closed) return;
    // The stop that closed the queue ended the session the pack belongs to. Its request's send
    // has not returned the id to its caller yet: the end comes on the IM-callback thread.
    PARLO_LOGW << "cmd=" << pack->getCmdName() << ", reqid=" << pack->getReqid()
               << " queued after the stop, ends with it";
    pack->setCancel(true);
    pack->setState(PACK_STATE_FAILED);
    auto unrun = std::make_shared<network::PackAbandonedUnrun>(pack);
    network::connectionServices().callbackByIM([pack, unrun] {
        unrun->ran();
        pack->onCompleted(network::PACK_RESULT_CANCELLED);
    });
}

SessionPackMgr::Insertion SessionPackMgr::insertLocked(const PackPtr& pack, Place place, Leaving& finished) {
    if (closed_) return Insertion::closed;
    const std::uint32_t reqid = pack->getReqid();
    if (const auto held = byReqid_.find(reqid); held != byReqid_.end()) {
        // A request re-issued from its own completion reuses its id: its finished pack gives
        // way. A live pack keeps its id.
        if (!held->second->pack->isCompleted()) {
            PARLO_LOGE << "cmdid: " << pack->cmdid << ", session id: " << reqid << " is exist in list.";
            return Insertion::refused;
        }
        eraseLocked(held->second, finished);
    }
    dropCompletedLocked(finished);
    // The sender writes what waits in queue order: the caller may only go first when nothing
    // waits ahead.
    const bool claimed = place == Place::backClaimed && !waitingAheadLocked() &&
                         pack->claimState(PACK_STATE_ENCODING, PACK_STATE_ENCODING);
    const Ticket ticket{reqid, ++nextSerial_};
    const auto queued = queueLocked(place == Place::front ? queue_.begin() : queue_.end(),
                                    Queued{reqid, ticket.serial, pack});
    if (const auto filed = spareIds_.emplace(byReqid_, reqid, queued); !filed.second)
        filed.first->second = queued;
    if (!claimed) {
        if (place == Place::front)
            unsent_.push_front(ticket);
        else
            unsent_.push_back(ticket);
    }
    hookDue_.push_back(ticket);
    nextDeadline_ = std::min(nextDeadline_, pack->recvDeadline());
    pack->setEndListener(this);
    // One that ended or was cancelled before it was queued had no listener to tell.
    if (pack->isCompleted() || pack->isCancel()) packEnded(reqid);
    if (claimed) return Insertion::claimed;
    network::packConnection().wakeProcessing();
    return Insertion::queued;
}

SessionPackMgr::Queue::iterator SessionPackMgr::queueLocked(Queue::iterator before, Queued&& queued) {
    if (spareQueued_.empty()) return queue_.insert(before, std::move(queued));
    spareQueued_.front() = std::move(queued);
    queue_.splice(before, spareQueued_, spareQueued_.begin());
    return std::prev(before);
}

void SessionPackMgr::dropCompletedLocked(Leaving& finished) {
    std::lock_guard lock(endedMutex_);
    auto kept = ended_.begin();
    for (const std::uint32_t reqid : ended_) {
        const auto found = byReqid_.find(reqid);
        if (found == byReqid_.end()) continue;
        // Its completion let go of its hooks; its request goes with `finished`, after the lock.
        if (found->second->pack->isCompleted())
            eraseLocked(found->second, finished);
        else
            *kept++ = reqid;
    }
    ended_.erase(kept, ended_.end());
}

void SessionPackMgr::eraseLocked(Queue::iterator queued, Leaving& leaving) {
    queued->pack->setEndListener(nullptr);
    leaving.add(std::move(queued->pack));
    if (const auto found = byReqid_.find(queued->reqid); found != byReqid_.end())
        spareIds_.erase(byReqid_, found);
    if (spareQueued_.size() >= keptSpareQueued) {
        queue_.erase(queued);
        return;
    }
    spareQueued_.splice(spareQueued_.end(), queue_, queued);
}

SessionPackMgr::PackPtr SessionPackMgr::queuedPack(const Ticket& ticket) const {
    const auto found = byReqid_.find(ticket.reqid);
    if (found == byReqid_.end() || found->second->serial != ticket.serial) return nullptr;
    return found->second->pack;
}

bool SessionPackMgr::waitingAheadLocked() {
    while (!unsent_.empty()) {
        const PackPtr pack = queuedPack(unsent_.front());
        // A pack leaves the waiting state only by being written, failing or answered; whatever
        // makes it wait again lists the waiting packs anew.
        if (pack && waitsToBeWritten(*pack)) return true;
        unsent_.pop_front();
    }
    return false;
}

void SessionPackMgr::rebuildUnsentLocked() {
    unsent_.clear();
    for (const Queued& queued : queue_)
        if (waitsToBeWritten(*queued.pack)) unsent_.push_back({queued.reqid, queued.serial});
}

void SessionPackMgr::handBack(const PackPtr& pack) {
    std::lock_guard lock(mutex_);
    if (pack->getState() == PACK_STATE_ENCODING) pack->setState(PACK_STATE_WAITING);
    rebuildUnsentLocked();
    const auto found = byReqid_.find(pack->getReqid());
    if (found != byReqid_.end() && found->second->pack == pack)
        hookDue_.push_back({found->second->reqid, found->second->serial});
}

bool SessionPackMgr::putHeadUnlessHeld(const PackPtr& pack, std::uint32_t& heldReqid,
                                       const std::function<void()>& beforeQueued) {
    Insertion result;
    Leaving finished;
    {
        std::lock_guard lock(mutex_);
        // A finished pack waiting to leave the queue is no longer held: its request has answered.
        for (const Queued& held : queue_) {
            if (held.pack->cmdid == pack->cmdid && !held.pack->isCompleted()) {
                heldReqid = held.reqid;
                return false;
            }
        }
        // A closed queue takes no login either: the account stays as it is.
        if (beforeQueued && !closed_) beforeQueued();
        result = insertLocked(pack, Place::front, finished);
    }
    endRefused(pack, result);
    return true;
}

bool SessionPackMgr::findPackByCmd(std::uint32_t cmdid, std::uint32_t& reqid) {
    std::lock_guard lock(mutex_);
    // A completed pack only waits for the next sweep: its answer is gone, so it is no longer queued.
    for (const Queued& queued : queue_) {
        if (queued.pack->cmdid == cmdid && !queued.pack->isCompleted()) {
            reqid = queued.reqid;
            return true;
        }
    }
    reqid = 0;
    return false;
}

SessionPackMgr::PackPtr SessionPackMgr::findPackByReqid(std::uint32_t reqid) {
    std::lock_guard lock(mutex_);
    const auto found = byReqid_.find(reqid);
    return found == byReqid_.end() ? nullptr : found->second->pack;
}

void SessionPackMgr::removePack(std::uint32_t reqid) {
    Leaving removed;  // let go after the lock: it may hold the last reference to its request
    std::lock_guard lock(mutex_);
    const auto found = byReqid_.find(reqid);
    if (found == byReqid_.end()) return;
    eraseLocked(found->second, removed);
}

SessionPackMgr::PackList SessionPackMgr::getNotSendedList() {
    PackList waiting;
    PackPtr login;
    std::lock_guard lock(mutex_);
    std::deque<Ticket> stillWaiting;
    for (const Ticket& ticket : unsent_) {
        const PackPtr pack = queuedPack(ticket);
        if (!pack || !waitsToBeWritten(*pack)) continue;
        stillWaiting.push_back(ticket);
        if (pack->cmdid == proto::CID_Login) {
            if (!login) login = pack;
        } else {
            waiting.push_back(pack);
        }
    }
    unsent_.swap(stillWaiting);
    if (login) return {login};
    return waiting;
}

void SessionPackMgr::markAllToNotSended(std::uint32_t connectMode) {
    std::lock_guard lock(mutex_);
    for (const Queued& queued : queue_)
        if (queued.pack->getState() < PACK_STATE_ANSWERED && queued.pack->getConnectMode() == connectMode)
            queued.pack->setState(PACK_STATE_WAITING);
    rebuildUnsentLocked();
}

void SessionPackMgr::cancelAllPacket() {
    std::lock_guard lock(mutex_);
    for (const Queued& queued : queue_)
        if (queued.pack->getState() < PACK_STATE_DONE) queued.pack->setCancel(true);
}

void SessionPackMgr::checkBeforeSend() {
    std::vector<PackPtr> due;
    {
        std::lock_guard lock(mutex_);
        for (const Ticket& ticket : hookDue_)
            if (PackPtr pack = queuedPack(ticket)) due.push_back(std::move(pack));
        hookDue_.clear();
    }
    // Outside the lock: a hook may queue another pack.
    for (const auto& pack : due) pack->beforeSend();
}

void SessionPackMgr::checkRecvTimeout() {
    PackList expired;
    {
        std::lock_guard lock(mutex_);
        if (network::SessionPack::steadyNow() < nextDeadline_) return;
        std::uint64_t next = std::numeric_limits<std::uint64_t>::max();
        for (const Queued& queued : queue_) {
            const PackPtr& pack = queued.pack;
            if (pack->isCompleted() || pack->getState() >= PACK_STATE_ANSWERED) continue;
            if (pack->isRecvTimeout() && pack->claimState(PACK_STATE_ANSWERED, PACK_STATE_FAILED))
                expired.push_back(pack);
            else
                next = std::min(next, pack->recvDeadline());
        }
        nextDeadline_ = next;
    }
    completeEach(expired, network::PACK_RESULT_TIMEOUT);
}

void SessionPackMgr::packEnded(std::uint32_t reqid) {
    std::lock_guard lock(endedMutex_);
    ended_.push_back(reqid);
}

void SessionPackMgr::removeFinished() {
    std::vector<std::uint32_t> ended;
    {
        std::lock_guard lock(endedMutex_);
        ended.swap(ended_);
    }
    PackList cancelled;
    Leaving finished;  // the cancelled ones too
    {
        std::lock_guard lock(mutex_);
        for (const std::uint32_t reqid : ended) {
            const auto found = byReqid_.find(reqid);
            if (found == byReqid_.end()) continue;
            const PackPtr pack = found->second->pack;
            // A pack being answered is left to the reply, which completes it; it leaves once
            // that has ended it.
            if (pack->isCancel() && !pack->isCompleted() &&
                pack->claimState(PACK_STATE_ANSWERED, PACK_STATE_FAILED))
                cancelled.push_back(pack);
            else if (!pack->isCompleted())
                continue;
            eraseLocked(found->second, finished);
        }
    }
    completeEach(cancelled, network::PACK_RESULT_CANCELLED);
}

void SessionPackMgr::abandonAll() {
    Leaving left;  // let go after the lock: each may hold the last reference to its request
    {
        std::lock_guard lock(mutex_);
        while (!queue_.empty()) eraseLocked(queue_.begin(), left);
        unsent_.clear();
        hookDue_.clear();
        nextDeadline_ = std::numeric_limits<std::uint64_t>::max();
    }
    left.forEach([](const PackPtr& pack) { pack->abandon(); });
}

bool SessionPackMgr::isEmpty() {
    std::lock_guard lock(mutex_);
    return queue_.empty();
}

bool SessionPackMgr::closeIfEmpty() {
    std::lock_guard lock(mutex_);
    closed_ = queue_.empty();
    return closed_;
}

void SessionPackMgr::open() {
    std::lock_guard lock(mutex_);
    closed_ = false;
}

}  // namespace parlo::manager
