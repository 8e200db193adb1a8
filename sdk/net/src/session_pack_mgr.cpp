#include "parlo_net/session_pack_mgr.h"

#include <algorithm>
#include <proto/BaseDefine.pb.h>

#include "parlo_base/static_order.h"
#include "parlo_core/log.h"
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

}  // namespace

void SessionPackMgr::pushBack(const PackPtr& pack) {
    insert(pack, Place::back);
}

void SessionPackMgr::putHead(const PackPtr& pack) {
    insert(pack, Place::front);
}

bool SessionPackMgr::pushBackClaimed(const PackPtr& pack) {
    return insert(pack, Place::backClaimed);
}

bool SessionPackMgr::insert(const PackPtr& pack, Place place) {
    Insertion result;
    PackList finished;  // let go after the lock
    {
        std::lock_guard lock(mutex_);
        result = insertLocked(pack, place, finished);
    }
    if (result == Insertion::refused) pack->onCompleted(network::PACK_RESULT_REQID_IN_USE);
    return result == Insertion::claimed;
}

SessionPackMgr::Insertion SessionPackMgr::insertLocked(const PackPtr& pack, Place place, PackList& finished) {
    const std::uint32_t reqid = pack->getReqid();
    auto& list = packs_.pairs();
    bool refused = false;
    bool waitingAhead = false;
    for (auto it = list.begin(); it != list.end();) {
        const PackPtr& queued = it->second;
        // Completed packs go now rather than at the next sweep: requests written by their own
        // threads keep coming between passes, and the walks over the queue stay short. A
        // request re-issued from its own completion reuses its id: its finished pack gives
        // way too. A live pack keeps its id.
        if (queued->isCompleted()) {
            finished.push_back(queued);
            it = list.erase(it);
            continue;
        }
        if (it->first == reqid) refused = true;
        waitingAhead = waitingAhead || (queued->getState() == PACK_STATE_WAITING && !queued->isCancel());
        ++it;
    }
    if (refused) {
        PARLO_LOGE << "cmdid: " << pack->cmdid << ", session id: " << reqid << " is exist in list.";
        return Insertion::refused;
    }
    // The sender writes what waits in queue order: the caller may only go first when nothing
    // waits ahead.
    const bool claimed = place == Place::backClaimed && !waitingAhead &&
                         pack->claimState(PACK_STATE_ENCODING, PACK_STATE_ENCODING);
    if (place == Place::front)
        list.emplace_front(reqid, pack);
    else
        list.emplace_back(reqid, pack);
    if (claimed) return Insertion::claimed;
    network::packConnection().wakeProcessing();
    return Insertion::queued;
}

bool SessionPackMgr::putHeadUnlessHeld(const PackPtr& pack, std::uint32_t& heldReqid,
                                       const std::function<void()>& beforeQueued) {
    Insertion result;
    PackList finished;  // let go after the lock
    {
        std::lock_guard lock(mutex_);
        // A finished pack waiting to leave the queue is no longer held: its request has answered.
        for (const auto& [key, held] : packs_.pairs()) {
            if (held->cmdid == pack->cmdid && !held->isCompleted()) {
                heldReqid = key;
                return false;
            }
        }
        if (beforeQueued) beforeQueued();
        result = insertLocked(pack, Place::front, finished);
    }
    if (result == Insertion::refused) pack->onCompleted(network::PACK_RESULT_REQID_IN_USE);
    return true;
}

bool SessionPackMgr::findPackByCmd(std::uint32_t cmdid, std::uint32_t& reqid) {
    std::lock_guard lock(mutex_);
    // A completed pack only waits for the next sweep: its answer is gone, so it is no longer queued.
    for (const auto& [key, pack] : packs_.pairs()) {
        if (pack->cmdid == cmdid && !pack->isCompleted()) {
            reqid = key;
            return true;
        }
    }
    reqid = 0;
    return false;
}

SessionPackMgr::PackPtr SessionPackMgr::findPackByReqid(std::uint32_t reqid) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, pack] : packs_.pairs())
        if (key == reqid) return pack;
    return nullptr;
}

void SessionPackMgr::removePack(std::uint32_t reqid) {
    PackPtr removed;  // let go after the lock: it may hold the last reference to its request
    std::lock_guard lock(mutex_);
    auto& list = packs_.pairs();
    const auto found =
        std::find_if(list.begin(), list.end(), [reqid](const auto& pair) { return pair.first == reqid; });
    if (found == list.end()) return;
    removed = std::move(found->second);
    list.erase(found);
}

SessionPackMgr::PackList SessionPackMgr::getNotSendedList() {
    PackList waiting;
    std::lock_guard lock(mutex_);
    for (const auto& [key, pack] : packs_.pairs()) {
        if (pack->getState() != PACK_STATE_WAITING || pack->isCancel()) continue;
        if (pack->cmdid == proto::CID_Login) return {pack};
        waiting.push_back(pack);
    }
    return waiting;
}

void SessionPackMgr::markAllToNotSended(std::uint32_t connectMode) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, pack] : packs_.pairs())
        if (pack->getState() < PACK_STATE_ANSWERED && pack->getConnectMode() == connectMode)
            pack->setState(PACK_STATE_WAITING);
}

void SessionPackMgr::cancelAllPacket() {
    std::lock_guard lock(mutex_);
    for (const auto& [key, pack] : packs_.pairs())
        if (pack->getState() < PACK_STATE_DONE) pack->setCancel(true);
}

SessionPackMgr::PackList SessionPackMgr::snapshot() {
    PackList all;
    std::lock_guard lock(mutex_);
    for (const auto& [key, pack] : packs_.pairs()) all.push_back(pack);
    return all;
}

void SessionPackMgr::checkBeforeSend() {
    for (const auto& pack : snapshot()) pack->beforeSend();
}

void SessionPackMgr::checkRecvTimeout() {
    PackList expired;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [key, pack] : packs_.pairs())
            if (!pack->isCompleted() && pack->getState() < PACK_STATE_ANSWERED && pack->isRecvTimeout() &&
                pack->claimState(PACK_STATE_ANSWERED, PACK_STATE_FAILED))
                expired.push_back(pack);
    }
    completeEach(expired, network::PACK_RESULT_TIMEOUT);
}

void SessionPackMgr::removeFinished() {
    PackList cancelled;
    PackList finished;  // let go after the lock, like the cancelled ones
    {
        std::lock_guard lock(mutex_);
        auto& list = packs_.pairs();
        for (auto it = list.begin(); it != list.end();) {
            const PackPtr& pack = it->second;
            // A pack being answered is left to the reply, which completes it; it leaves with
            // the next sweep.
            if (pack->isCancel() && !pack->isCompleted() &&
                pack->claimState(PACK_STATE_ANSWERED, PACK_STATE_FAILED))
                cancelled.push_back(pack);
            else if (pack->isCompleted())
                finished.push_back(pack);
            else {
                ++it;
                continue;
            }
            it = list.erase(it);
        }
    }
    completeEach(cancelled, network::PACK_RESULT_CANCELLED);
}

bool SessionPackMgr::isEmpty() {
    std::lock_guard lock(mutex_);
    return packs_.pairs().empty();
}

}  // namespace parlo::manager
