#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

#include "parlo_net/list_pair.h"
#include "parlo_net/session_pack.h"

namespace parlo::manager {

// The long connection's send queue, in send order, keyed by the packs' request ids. The mutex
// guards the list and the decisions taken on the packs' states; no pack completes, no hook runs
// and nothing is written while it is held, since completions may queue new packs.
class SessionPackMgr {
public:
    using PackPtr = std::shared_ptr<network::SessionPack>;
    using PackList = std::list<PackPtr>;

    virtual ~SessionPackMgr() = default;

    // Queue at the back / at the front and wake the processing. Completed packs leave the queue
    // on the way (one under the same id gives way to the new pack); a live pack under the same id
    // makes the new pack end at once with PACK_RESULT_REQID_IN_USE.
    void pushBack(const PackPtr& pack);
    void putHead(const PackPtr& pack);
    // Queues `pack` at the front unless a live pack of its command is held, in one step under
    // the lock: then false, `heldReqid` names that pack and `beforeQueued` does not run. Else
    // `beforeQueued` runs under the lock just before the pack becomes visible.
    bool putHeadUnlessHeld(const PackPtr& pack, std::uint32_t& heldReqid,
                           const std::function<void()>& beforeQueued);
    // Like pushBack, but when no pack ahead waits to be written the new one is claimed for the
    // caller's own write (PACK_STATE_ENCODING) and the processing is not woken; true then.
    bool pushBackClaimed(const PackPtr& pack);
    // The reqid of the first pack with `cmdid`, in any state; false and 0 when none.
    bool findPackByCmd(std::uint32_t cmdid, std::uint32_t& reqid);
    PackPtr findPackByReqid(std::uint32_t reqid);
    // The first pack queued under `reqid` leaves the queue without completing.
    void removePack(std::uint32_t reqid);
    // Waiting packs that are not cancelled, in order; a login pack goes alone.
    PackList getNotSendedList();
    // Unanswered packs of `connectMode` wait again.
    void markAllToNotSended(std::uint32_t connectMode);
    // Packs not yet done are marked cancelled.
    void cancelAllPacket();
    // Each pack's before-send hook, once.
    void checkBeforeSend();
    // Unanswered packs past their deadline end with 2510.
    void checkRecvTimeout();
    // Completed packs leave the queue; cancelled ones leave and end with 2800.
    void removeFinished();
    bool isEmpty();

private:
    enum class Place { back, front, backClaimed };
    enum class Insertion { refused, queued, claimed };
    // True when the pack was claimed (Place::backClaimed only).
    bool insert(const PackPtr& pack, Place place);
    // Under the lock; completed packs it takes out of the queue go to `finished`.
    Insertion insertLocked(const PackPtr& pack, Place place, PackList& finished);
    PackList snapshot();

    ListPair<std::uint32_t, PackPtr> packs_;
    std::mutex mutex_;
};

extern SessionPackMgr sessionPackMgr;

}  // namespace parlo::manager
