/*
 * Keeps the list of history fetches on their way, under one mutex, and decides whether a new one
 * may go. Fetches are filed by admit, fileSync or fileAhead; end takes them out, counts the ending
 * for their conversation and wakes the waiting pages. A caller must take endings before it reads
 * the store and pass that number to admit, or a fetch that ended between the two would go
 * unnoticed. Entries hold their fetches weakly, so one destroyed without end no longer counts as
 * on its way.
 */
#include "history_fetches.h"

#include <algorithm>

#include "parlo_base/static_order.h"
#include "parlo_core/log.h"
#include "parlo_net/engine_timings.h"
#include "parlo_services/clock_wait.h"
#include "parlo_services/im/get_message_record_service.h"

namespace parlo::service::im {

HistoryFetches historyFetches PARLO_STATIC_OBJECT(historyFetches);

// The edge must match exactly; overlap is not enough. A span from edge 5000 with count 20 covers
// one from 5000 with count 10, but not one from 4990 with count 10.
bool HistorySpan::covers(const HistorySpan& other) const {
    return sessionId == other.sessionId && sessionType == other.sessionType && front == other.front &&
           edge == other.edge && count >= other.count;
}

// Here the new span must cover the filed one, the reverse of coveringOnItsWay: a page of 20 waits
// for a pre-load of 20 or 10, not for one of 30.
bool HistoryFetches::preLoadOnItsWay(const HistorySpan& span) const {
    return std::any_of(entries_.begin(), entries_.end(), [&span](const Entry& entry) {
        return entry.preLoad && !entry.fetch.expired() && span.covers(entry.span);
    });
}

const HistoryFetches::Entry* HistoryFetches::coveringOnItsWay(const HistorySpan& span) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&span](const Entry& entry) {
        return !entry.fetch.expired() && entry.span.covers(span);
    });
    // Points into entries_, so it holds only while the lock is kept and the vector is not changed.
    return found == entries_.end() ? nullptr : &*found;
}

std::uint64_t HistoryFetches::endings(std::uint32_t sessionId, types::SessionType sessionType) {
    std::lock_guard lock(mutex_);
    const auto found = endings_.find({sessionId, sessionType});
    return found == endings_.end() ? 0 : found->second;
}

HistoryFetches::Admission HistoryFetches::admit(const std::shared_ptr<GetMessageRecordService>& fetch,
                                                const HistorySpan& span, bool preLoad,
                                                std::uint64_t endingsAtRead) {
    // Released after the lock: it may be the fetch's last hold.
    std::shared_ptr<GetSyncMsgService> coveringPage;
    std::unique_lock lock(mutex_);
    std::erase_if(entries_, [](const Entry& entry) { return entry.fetch.expired(); });
    // A conversation not seen before is created with 0, the same number endings gives for it. If
    // the read was made at 3 and a fetch has ended since, the count is 4 and the caller reads
    // again.
    if (endings_[{span.sessionId, span.sessionType}] != endingsAtRead) {
        PARLO_LOGI << "a fetch of the conversation ended since the read, read again. sessionId="
                   << span.sessionId << ", edge=" << span.edge << ", isPreLoad=" << preLoad;
        return Admission::LookAgain;
    }
    // Another pre-load covering it is left out too: a page that completed locally pre-loads from
    // the very edge its own predecessor's pre-load is still fetching.
    if (const Entry* covering = preLoad ? coveringOnItsWay(span) : nullptr) {
        PARLO_LOGI << "a fetch of the span is on its way, pre-load left out. sessionId=" << span.sessionId
                   << ", edge=" << span.edge;
        // A page's own fetch asks nothing ahead of itself: it takes the run over, so the reader
        // who asked the page before its pre-load does not wait a round trip after it for the next.
        if (!covering->preLoad && (coveringPage = covering->fetch.lock())) {
            coveringPage->takeOverRun(*fetch);
            PARLO_LOGI << "the page on its way takes over the pre-load's pages ahead. sessionId="
                       << span.sessionId << ", edge=" << span.edge;
        }
        return Admission::LeftOut;
    }
    if (!preLoad && preLoadOnItsWay(span)) {
        PARLO_LOGI << "the page waits for the pre-load of its span. sessionId=" << span.sessionId
                   << ", edge=" << span.edge;
        // The pre-load's pack completes within its own time-out, and a completion ends its entry.
        manager::waitUpTo(ended_, lock, manager::engineTimings().preLoadWait,
                          [this, &span] { return preLoadOnItsWay(span); });
        // The answer is the same whether the pre-load ended or the wait ran out, since only a new
        // read shows what was stored.
        return Admission::LookAgain;
    }
    // The raw pointer is a key that is compared and never followed; it still finds the entry once
    // the weak pointer has expired.
    entries_.push_back({fetch, fetch.get(), span, preLoad});
    return Admission::Go;
}

void HistoryFetches::fileSync(const std::shared_ptr<GetSyncMsgService>& fetch, const HistorySpan& span) {
    std::lock_guard lock(mutex_);
    // A second entry under the same key would outlive the fetch's end, which erases only one.
    if (std::any_of(entries_.begin(), entries_.end(), [&fetch](const Entry& entry) { return entry.key == fetch.get(); }))
        return;
    entries_.push_back({fetch, fetch.get(), span, true});
}

bool HistoryFetches::fileAhead(const std::shared_ptr<GetSyncMsgService>& fetch, const HistorySpan& span) {
    std::lock_guard lock(mutex_);
    if (coveringOnItsWay(span)) {
        PARLO_LOGI << "a fetch of the span is on its way, page ahead left out. sessionId=" << span.sessionId
                   << ", edge=" << span.edge;
        return false;
    }
    entries_.push_back({fetch, fetch.get(), span, true});
    return true;
}

void HistoryFetches::end(const GetSyncMsgService* fetch) {
    {
        std::lock_guard lock(mutex_);
        const auto found =
            std::find_if(entries_.begin(), entries_.end(), [fetch](const Entry& entry) { return entry.key == fetch; });
        if (found != entries_.end()) {
            // Counted before the erase, which invalidates found. A second end for the same fetch
            // finds no entry and so does not count twice.
            ++endings_[{found->span.sessionId, found->span.sessionType}];
            PARLO_LOGI << "history fetch ended. sessionId=" << found->span.sessionId << ", edge=" << found->span.edge
                       << ", isPreLoad=" << found->preLoad;
            entries_.erase(found);
        }
        std::erase_if(entries_, [](const Entry& entry) { return entry.fetch.expired(); });
    }
    // Notified after the lock is released, so a woken page can take the mutex at once.
    ended_.notify_all();
}

}  // namespace parlo::service::im
