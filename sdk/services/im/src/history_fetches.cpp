#include "history_fetches.h"

#include <algorithm>

#include "parlo_base/static_order.h"
#include "parlo_core/log.h"
#include "parlo_net/engine_timings.h"
#include "parlo_services/clock_wait.h"
#include "parlo_services/im/get_message_record_service.h"

namespace parlo::service::im {

HistoryFetches historyFetches PARLO_STATIC_OBJECT(historyFetches);

bool HistorySpan::covers(const HistorySpan& other) const {
    return sessionId == other.sessionId && sessionType == other.sessionType && front == other.front &&
           edge == other.edge && count >= other.count;
}

bool HistoryFetches::preLoadOnItsWay(const HistorySpan& span) const {
    return std::any_of(entries_.begin(), entries_.end(), [&span](const Entry& entry) {
        return entry.preLoad && !entry.fetch.expired() && span.covers(entry.span);
    });
}

HistoryFetches::Admission HistoryFetches::admit(const std::shared_ptr<GetMessageRecordService>& fetch,
                                                const HistorySpan& span, bool preLoad) {
    std::unique_lock lock(mutex_);
    std::erase_if(entries_, [](const Entry& entry) { return entry.fetch.expired(); });
    if (preLoad && std::any_of(entries_.begin(), entries_.end(), [&span](const Entry& entry) {
            return !entry.preLoad && entry.span.covers(span);
        })) {
        PARLO_LOGI << "a page of the span is on its way, pre-load left out. sessionId=" << span.sessionId
                   << ", edge=" << span.edge;
        return Admission::LeftOut;
    }
    if (!preLoad && preLoadOnItsWay(span)) {
        PARLO_LOGI << "the page waits for the pre-load of its span. sessionId=" << span.sessionId
                   << ", edge=" << span.edge;
        // The pre-load's pack completes within its own time-out, and a completion ends its entry.
        manager::waitUpTo(ended_, lock, manager::engineTimings().preLoadWait,
                          [this, &span] { return preLoadOnItsWay(span); });
        return Admission::LookAgain;
    }
    entries_.push_back({fetch, fetch.get(), span, preLoad});
    return Admission::Go;
}

void HistoryFetches::end(const GetMessageRecordService* fetch) {
    {
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [fetch](const Entry& entry) { return entry.key == fetch || entry.fetch.expired(); });
    }
    ended_.notify_all();
}


}  // namespace parlo::service::im
