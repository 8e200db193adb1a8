#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "parlo_core/spare_nodes.h"
#include "parlo_net/session_pack.h"

namespace parlo::manager {

// The long connection's send queue, in send order, keyed by the packs' request ids. The mutex
// guards the queue and the decisions taken on the packs' states; no pack completes, no hook runs
// and nothing is written while it is held, since completions may queue new packs.
//
// A burst keeps thousands of packs queued while the processing thread runs a pass for nearly
// every one of them, so no step of a pass walks the whole queue: the packs are found by id, the
// ones that may wait to be written, whose before-send hook is due, or that ended are kept apart,
// and the time-out sweep runs only once the earliest deadline has come.
class SessionPackMgr final : private network::PackEndListener {
public:
    using PackPtr = std::shared_ptr<network::SessionPack>;
    using PackList = std::list<PackPtr>;

    // A completed pack still queued lets go of the request it kept, which holds the pack too.
    ~SessionPackMgr();

    // Queue at the back / at the front and wake the processing. A completed pack under the same
    // id gives way to the new pack; a live one makes the new pack end at once with
    // PACK_RESULT_REQID_IN_USE. A closed queue takes no pack: it ends cancelled, as the stop's own
    // packs did, on the IM-callback thread.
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
    // A pack claimed for its caller's write that was not written: it waits again (when still
    // PACK_STATE_ENCODING) in its place, and the next pass runs its before-send step.
    void handBack(const PackPtr& pack);
    // The reqid of the first pack with `cmdid`, in any state; false and 0 when none.
    bool findPackByCmd(std::uint32_t cmdid, std::uint32_t& reqid);
    PackPtr findPackByReqid(std::uint32_t reqid);
    // The pack queued under `reqid` leaves the queue without completing.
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
    // At shut-down, once nothing runs that could send or answer: every pack still queued leaves
    // and is abandoned (it lets go of its request, which would otherwise keep it for ever).
    void abandonAll();
    bool isEmpty();
    // The stopping run's last step: closes the queue when it is empty, in one step with the
    // check, so that a pack queued by another thread after the run's last pass is not left
    // behind: the closed queue refuses it. True when closed.
    bool closeIfEmpty();
    // A new run takes packs again.
    void open();

private:
    enum class Place { back, front, backClaimed };
    enum class Insertion { refused, closed, queued, claimed };
    struct Queued {
        std::uint32_t reqid;
        std::uint64_t serial;  // tells a pack from a later one queued under the same id
        PackPtr pack;
    };
    using Queue = std::list<Queued>;
    // A queued pack as the side lists name it; it no longer counts once its pack left.
    struct Ticket {
        std::uint32_t reqid;
        std::uint64_t serial;
    };

    // Packs taken out of the queue under its lock. Made before the lock and gone after it: then
    // each lets go of the request it kept, on this thread (SessionPack::leftQueue).
    class Leaving {
    public:
        Leaving() = default;
        Leaving(const Leaving&) = delete;
        Leaving& operator=(const Leaving&) = delete;
        ~Leaving();
        void add(PackPtr pack);
        template <class Visit>
        void forEach(Visit visit) const {
            if (first_) visit(first_);
            for (const auto& pack : more_) visit(pack);
        }

    private:
        PackPtr first_;  // mostly the only one: kept in place, not in a node of its own
        std::vector<PackPtr> more_;
    };

    void packEnded(std::uint32_t reqid) override;
    // True when the pack was claimed (Place::backClaimed only).
    bool insert(const PackPtr& pack, Place place);
    // Under the lock; the completed packs it takes out of the queue go to `finished`.
    Insertion insertLocked(const PackPtr& pack, Place place, Leaving& finished);
    // After the lock: ends a pack the queue did not take.
    static void endRefused(const PackPtr& pack, Insertion result);
    // Completed packs leave as a pack is queued, so that the queue holds the packs in flight and
    // their entries serve the next ones; a cancelled one still to be ended waits for removeFinished.
    void dropCompletedLocked(Leaving& finished);
    // Queues before `before`, in a kept entry when there is one.
    Queue::iterator queueLocked(Queue::iterator before, Queued&& queued);
    // Takes the pack out of the queue and the index, into `leaving`; their entries are kept for
    // the next packs.
    void eraseLocked(Queue::iterator queued, Leaving& leaving);
    // The pack of a ticket that is still queued, else null.
    PackPtr queuedPack(const Ticket& ticket) const;
    // Whether a pack still waits to be written; tickets ahead of the first waiting one go.
    bool waitingAheadLocked();
    // The waiting packs' tickets again, from the queue itself.
    void rebuildUnsentLocked();

    using ByReqid = std::unordered_map<std::uint32_t, Queue::iterator>;

    Queue queue_;
    ByReqid byReqid_;
    // A pack is queued on the caller's thread and leaves on another: the entries stay for reuse.
    Queue spareQueued_;
    common::SpareNodes<ByReqid> spareIds_;
    std::uint64_t nextSerial_ = 0;
    std::deque<Ticket> unsent_;         // packs that may wait to be written, in queue order
    std::vector<Ticket> hookDue_;       // packs whose before-send step the next pass runs
    std::uint64_t nextDeadline_ = std::numeric_limits<std::uint64_t>::max();  // earliest, or later
    bool closed_ = false;  // from a stopping run's end to the next run's start
    std::mutex mutex_;

    std::mutex endedMutex_;            // taken alone, or inside mutex_
    std::vector<std::uint32_t> ended_;  // ids of packs that ended or were cancelled
};

extern SessionPackMgr sessionPackMgr;

}  // namespace parlo::manager
