#include "parlo_services/im/get_message_record_service.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_managers/sync_info_mgr.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_services/task_pool_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/t_message.h"
#include "parlo_tables/t_sync_info.h"
#include "history_fetches.h"

namespace parlo::service::im {
namespace {

using database::message::SyncInfo;

// How many pages a pre-load asks after its own, each as the reply before it comes: a catch-up
// pages through the conversation while the caller reads the pages already stored, and a caller
// paging no further leaves no more than this many pages fetched for nothing. Deeper in a
// conversation the run asks as many pages ahead as the store holds beyond where it starts (what
// the reader has paged through, or held before), up to the longest run: each run is stored in
// one write, and a catch-up of 2,000 messages then stores its pages in three writes instead of
// four (its last run was a lone page).
constexpr int kPagesAhead = 8;
constexpr int kMostPagesAhead = 16;

bool isNetworkFailure(std::uint32_t code) {
    return code == 2503 || code == 2508 || code == 60100 || code == 60101;
}

std::uint64_t clamped(std::uint64_t time) {
    return static_cast<std::uint64_t>(common::Uint64(time).bound());
}

// The page as delivered: newest first when `descending`, else oldest first; equal times keep
// their order.
result::MessageList orderedCopy(const std::list<types::MessageItem>& page, bool descending) {
    std::vector<const types::MessageItem*> sorted;
    for (const auto& item : page) sorted.push_back(&item);
    std::stable_sort(sorted.begin(), sorted.end(), [descending](const auto* a, const auto* b) {
        return descending ? a->msgTime > b->msgTime : a->msgTime < b->msgTime;
    });
    result::MessageList list;
    for (const auto* item : sorted) list.push_back(std::make_shared<types::MessageItem>(*item));
    return list;
}

// Whether `range` holds the page read from `t` (a read from above every range starts at the
// newest range's end, `aboveRanges`).
bool holdsRead(const SyncInfo& range, std::uint64_t t, bool front, bool aboveRanges) {
    return front ? ((range.beginTime < t || (aboveRanges && range.beginTime == t)) && t <= range.endTime)
                 : (range.beginTime <= t && t <= range.endTime);
}

}  // namespace

std::atomic<std::uint8_t> GetMessageRecordService::nReqCount{0};

std::uint8_t GetMessageRecordService::pagesAheadFrom(std::uint64_t edge) const {
    if (needReadCount == 0) return kPagesAhead;
    const int read = database::message::TMessage::getInstance()->countMessagesBeyond(
        reqSessionId, static_cast<std::uint32_t>(reqSessionType), edge, isFront, kMostPagesAhead * needReadCount);
    return static_cast<std::uint8_t>(std::clamp(read / needReadCount, kPagesAhead, kMostPagesAhead));
}

std::uint32_t GetMessageRecordService::doService(std::uint32_t id, std::uint32_t sessionId,
                                                 types::SessionType sessionType, std::uint64_t timestamp,
                                                 std::uint8_t count, bool front, bool includeTime, bool desc,
                                                 bool localLoad, bool preLoad) {
    PARLO_LOGI << " reqid=" << id << ","
               << " sessionId=" << sessionId << ","
               << " sessionType=" << static_cast<std::int32_t>(sessionType) << ","
               << " timestamp=" << common::Uint64(timestamp).bound() << ","
               << " count=" << static_cast<unsigned>(count) << ","
               << " front=" << front << ","
               << " includeTimestamp=" << includeTime << ","
               << " isDesc=" << desc << ","
               << " isLocalLoad=" << localLoad << ","
               << " isPreLoad=" << preLoad << ",";
    isPreLoad = preLoad;
    callerReqid = id;
    auto self = std::static_pointer_cast<GetMessageRecordService>(shared_from_this());
    return manager::taskPoolMgr.startTask(id, [self, sessionId, sessionType, timestamp, count, front,
                                               includeTime, desc, localLoad] {
        self->readMessageTask(sessionId, sessionType, timestamp, count, front, includeTime, desc, localLoad);
    });
}

void GetMessageRecordService::readMessageTask(std::uint32_t sessionId, types::SessionType sessionType,
                                              common::Uint64 timestamp, std::uint8_t count, bool front,
                                              bool includeTime, bool desc, bool localLoad) {
    // The request centre files a page under the caller's id only once doService has returned it;
    // a page that completed before that would stay filed.
    manager::serviceCenterMgr.exists(callerReqid);
    const std::uint32_t id = reqid;
    needReadCount = count;
    reqSessionId = sessionId;
    reqSessionType = sessionType;
    readMsgTime = timestamp;
    isFront = front;
    includeTimestamp = includeTime;
    isDesc = desc;
    isLocalLoad = localLoad;
    syncMode = front ? 1 : (timestamp.value() == 0 ? 0 : 2);
    const common::Uint64 time = pageReadTime();

    endingsAtRead = historyFetches.endings(sessionId, sessionType);
    bool hasMore = true;
    if (readMessageByLoacl(sessionId, sessionType, time, count, front, includeTime, hasMore, messages)) {
        doLocalComplete(callerReqid, hasMore);
        return;
    }
    reached(StoreStep::PageReadLocally);
    common::Uint64 start;
    if (front) {
        start = rangeEnd.value() < readMsgTime.value() ? rangeEnd : readMsgTime;
        if (start.value() == 0) start = readMsgTime;
    } else {
        start = rangeBegin.value() > readMsgTime.value() ? rangeBegin : readMsgTime;
    }
    const auto remaining =
        static_cast<std::uint8_t>(count > messages.size() ? count - static_cast<int>(messages.size()) : 0);
    requestSyncMessage(id, sessionId, sessionType, start, remaining, front);
}

bool GetMessageRecordService::readMessageByLoacl(std::uint32_t sessionId, types::SessionType sessionType,
                                                 common::Uint64 time, std::uint8_t count, bool front,
                                                 bool includeTime, bool& hasMore,
                                                 std::list<types::MessageItem>& page) {
    const auto type = static_cast<std::uint32_t>(sessionType);
    PARLO_LOGI << " sessionId=" << sessionId << ","
               << " sessionType=" << type << ","
               << " timestamp=" << time.bound() << ","
               << " count=" << static_cast<unsigned>(count) << ","
               << " front=" << front << ",";
    database::AutoTransaction transaction(database::message::DBMessage::getInstance());
    auto& table = *database::message::TMessage::getInstance();
    const auto listed = database::message::TSyncInfo::getInstance()->querySyncInfo(sessionId, type);
    const std::vector<SyncInfo> ranges(listed.begin(), listed.end());
    if (ranges.empty())
        PARLO_LOGW << "readMessageByLoacl listSyncInfo.size() <= 0"
                   << " sessionId=" << sessionId << ","
                   << " sessionType=" << type << ",";
    if (!rangesCounted) {
        rangesCounted = true;
        const auto open =
            std::count_if(ranges.begin(), ranges.end(), [](const SyncInfo& r) { return r.hasMore; });
        if (open != 0) defaultCount = static_cast<std::int32_t>(open);
    }
    const common::Uint64 queryTime = time;
    std::uint64_t t = time.value();
    hasMore = true;
    // A read from above every range starts at the newest range's end, whose own message lies
    // below the read's time: a range of that one time alone (the session list's last message)
    // holds it.
    bool aboveRanges = false;
    if (front && !ranges.empty() && t > ranges.back().endTime) {
        t = clamped(ranges.back().endTime);
        syncMode = 3;
        aboveRanges = true;
    }
    const auto pick = [this](const SyncInfo& range) {
        rangeBegin = range.beginTime;
        rangeEnd = clamped(range.endTime);
    };
    int localCount = 0;
    const int newest = static_cast<int>(ranges.size()) - 1;
    for (int i = newest; i >= 0; --i) {
        const SyncInfo& r = ranges[static_cast<std::size_t>(i)];
        const bool holds = holdsRead(r, t, front, aboveRanges);
        // Counted only as far as the page needs: one more than it lacks tells the same.
        const int lacking = count - localCount + 1;
        if (holds && front) {
            if (!r.hasMore)
                localCount += table.queryMessageCount(sessionId, type, r.beginTime, queryTime, true,
                                                      includeTime, lacking);
            if (r.beginTime == 0 && !r.hasMore && localCount <= count) {
                PARLO_LOGD << "hasMore = false."
                           << " it->beginTime=" << r.beginTime << ","
                           << " it->endTime=" << r.endTime << ","
                           << " it->hasMore=" << r.hasMore << ","
                           << " localCount=" << localCount << ","
                           << " count=" << static_cast<unsigned>(count) << ",";
                hasMore = false;
            }
            if (r.hasMore && localCount < count) {
                pick(r);
                break;
            }
            pick(i > 0 ? ranges[static_cast<std::size_t>(i - 1)] : r);
        } else if (holds) {
            if (!r.hasMore)
                localCount +=
                    table.queryMessageCount(sessionId, type, t, r.endTime, true, includeTime, lacking);
            if (syncMode == 2 && localCount <= count && i == newest) hasMore = r.hasMore;
            if (r.hasMore && localCount < count) {
                pick(r);
                break;
            }
            pick(i >= newest - 1 ? r : ranges[static_cast<std::size_t>(i + 1)]);
        }
        if (localCount >= count) break;
    }
    // A pre-load only asks whether its page is stored: a page the store holds whole is not read
    // (half of a catch-up's reads were pre-loads finding their page).
    if (discardsPage() && localCount >= count) return true;
    if (localCount > 0) {
        const auto n = static_cast<std::uint8_t>(std::min<int>(localCount, count));
        PARLO_LOGI << "readMessageByLoacl queryMessage "
                   << " sessionId=" << sessionId << ","
                   << " sessionType=" << type << ","
                   << " queryTime=" << queryTime.bound() << ","
                   << " count_=" << static_cast<unsigned>(n) << ","
                   << " front=" << front << ","
                   << " includeTimestamp=" << includeTime << ",";
        page = table.queryMessage(sessionId, type, queryTime, n, front, includeTime);
    }
    const bool full = page.size() >= count;
    nextPageStored = full && !isPreLoad && storedWholeBeyond(ranges, page, sessionId, type, front);
    return full;
}

bool GetMessageRecordService::storedWholeBeyond(const std::vector<SyncInfo>& ranges,
                                                const std::list<types::MessageItem>& page,
                                                std::uint32_t sessionId, std::uint32_t sessionType,
                                                bool front) const {
    // As the pre-load of the next page would read it: from the page's far edge, that time
    // excluded, inside the complete range that holds it.
    const auto edge = std::minmax_element(
        page.begin(), page.end(),
        [](const types::MessageItem& a, const types::MessageItem& b) { return a.msgTime < b.msgTime; });
    const std::uint64_t anchor = front ? edge.first->msgTime : clamped(edge.second->msgTime);
    const auto holder = std::find_if(ranges.rbegin(), ranges.rend(),
                                     [&](const SyncInfo& r) { return holdsRead(r, anchor, front, false); });
    if (holder == ranges.rend() || holder->hasMore) return false;
    const int next = nextPageCount();
    auto& table = *database::message::TMessage::getInstance();
    const int beyond =
        front ? table.queryMessageCount(sessionId, sessionType, holder->beginTime, anchor, true, false, next)
              : table.queryMessageCount(sessionId, sessionType, anchor, holder->endTime, true, false, next);
    return beyond >= next;
}

void GetMessageRecordService::requestSyncMessage(std::uint32_t id, std::uint32_t sessionId,
                                                 types::SessionType sessionType, common::Uint64 time,
                                                 std::uint8_t count, bool front) {
    std::uint64_t lower = 0;
    std::uint64_t upper = 0;
    bool found = false;
    bool hasMore = false;
    {
        database::AutoTransaction transaction(database::message::DBMessage::getInstance());
        if (front) {
            upper = time.value();
            found = manager::syncInfoMgr.getBackwardSyncRange(sessionId, sessionType, lower, upper);
        } else {
            lower = time.value();
            found = manager::syncInfoMgr.getForwardSyncRange(sessionId, sessionType, lower, upper);
        }
        // Nothing left to fetch: the page is whatever the store holds now. A fetch that completed
        // after the local read (a pre-load of this very page) may have stored it meanwhile; a
        // page that is then full says what a page read whole at once says.
        if (!found) {
            bool readHasMore = true;
            const bool full = readMessageByLoacl(sessionId, sessionType, pageReadTime(), needReadCount, front,
                                                 includeTimestamp, readHasMore, messages);
            hasMore = full && readHasMore;
        }
    }
    if (!found) {
        doLocalComplete(callerReqid, hasMore);
        return;
    }
    fetchSkippedStored = front ? upper != time.value() : lower != time.value();
    gapEndsAtOlderRange = front && lower != 0;
    if (isLocalLoad && !messages.empty() && !isPreLoad) {
        doLocalComplete(callerReqid, true);
        return;
    }
    // A pre-load is there so that the caller's next pages are read from the store: it asks the
    // pages after it as their predecessors' replies come (or hands that run to a page on its way
    // that covers it).
    if (isPreLoad) pagesAhead = discardsPage() ? pagesAheadFrom(front ? upper : lower) : kPagesAhead;
    const HistorySpan span{sessionId, sessionType, front, front ? upper : lower, count};
    reached(StoreStep::PageLookedUp);
    switch (historyFetches.admit(std::static_pointer_cast<GetMessageRecordService>(shared_from_this()), span,
                                 isPreLoad, endingsAtRead)) {
        case HistoryFetches::Admission::Go:
            break;
        case HistoryFetches::Admission::LeftOut:
            doLocalComplete(callerReqid, true);
            return;
        case HistoryFetches::Admission::LookAgain:
            // Another fetch stored its span meanwhile: the page reads and looks up from the start.
            readMessageTask(reqSessionId, reqSessionType, readMsgTime, needReadCount, isFront, includeTimestamp,
                            isDesc, isLocalLoad);
            return;
    }
    GetSyncMsgService::doService(id, sessionId, sessionType, front ? upper : lower, front ? lower : upper,
                                 count, false, true);
}

common::Uint64 GetMessageRecordService::pageReadTime() const {
    return isFront ? readMsgTime : common::Uint64(clamped(readMsgTime.value()));
}

common::Uint64 GetMessageRecordService::rereadTime() const {
    if (!includeTimestamp) return readMsgTime;
    return isFront ? readMsgTime.plusOne() : readMsgTime.minusOne();
}

void GetMessageRecordService::onComplete(std::shared_ptr<proto::GetSyncMsgRequest> sent,
                                         std::shared_ptr<proto::GetSyncMsgResponse> reply) {
    const std::uint8_t completions = ++nReqCount;
    try {
        GetSyncMsgService::onComplete(sent, reply);
        const proto::GetSyncMsgResponse& response =
            reply ? *reply : proto::GetSyncMsgResponse::default_instance();
        const std::uint32_t code = response.base_response().code();
        const std::string& text = response.base_response().message();
        PARLO_LOGI << "GetSyncMsgService"
                   << " is complete. reqid: " << reqid << ", code: " << code
                   << ", message: " << (text.empty() ? std::string("(null)") : text);
        auto result = std::make_shared<result::MessageRecordResult>();
        result->resultcode = static_cast<int>(code);
        result->resultmsg = common::Utils::toUnicode(text);
        resultCode = static_cast<std::int32_t>(code);
        bool hasMore = true;
        if (code == 200) {
            hasMore = response.has_more() || gapEndsAtOlderRange;
            // The page is read again from the store when it fell short, and when the fetch began
            // past messages stored meanwhile, which would otherwise be left out of it.
            if (fetchSkippedStored || (messages.size() < needReadCount && !response.has_more())) {
                bool readHasMore = true;
                std::list<types::MessageItem> page;
                const common::Uint64 queryTime = rereadTime();
                const bool full = readMessageByLoacl(reqSessionId, reqSessionType, queryTime, needReadCount,
                                                     isFront, includeTimestamp, readHasMore, page);
                if (full) {
                    PARLO_LOGI << "onComplete readMessageByLoacl succ!"
                               << " sessionId=" << reqSessionId << ","
                               << " sessionType=" << static_cast<std::int32_t>(reqSessionType) << ","
                               << " queryTime=" << queryTime.bound() << ","
                               << " this->needReadCount=" << static_cast<unsigned>(needReadCount) << ","
                               << " this->isFront=" << isFront << ","
                               << " hasMore=" << readHasMore << ",";
                } else if (readHasMore && completions <= defaultCount) {
                    PARLO_LOGI << "read message insufficient!"
                               << " nReqCount=" << static_cast<unsigned>(completions) << ","
                               << " this->defaultCount=" << defaultCount << ","
                               << " this->reqid=" << reqid << ","
                               << " this->reqSessionId=" << reqSessionId << ","
                               << " this->reqSessionType=" << static_cast<std::int32_t>(reqSessionType) << ","
                               << " this->readMsgTime=" << readMsgTime.bound() << ","
                               << " this->needReadCount=" << static_cast<unsigned>(needReadCount) << ",";
                    repeatAfterPack();
                    return;
                }
                messages = std::move(page);
                hasMore = readHasMore;
            }
        } else if (isNetworkFailure(code)) {
            PARLO_LOGI << "netword fail. "
                       << " resultCode=" << code << ","
                       << " this->reqid=" << reqid << ","
                       << " this->reqSessionId=" << reqSessionId << ","
                       << " this->reqSessionType=" << static_cast<std::int32_t>(reqSessionType) << ","
                       << " this->readMsgTime=" << readMsgTime.bound() << ","
                       << " this->needReadCount=" << static_cast<unsigned>(needReadCount) << ",";
            readMessageByLoacl(reqSessionId, reqSessionType, rereadTime(), needReadCount, isFront,
                               includeTimestamp, hasMore, messages);
            result->resultcode = messages.empty() ? static_cast<int>(code) : 200;
        } else {
            doLocalComplete(callerReqid, true);
            if (callerReqid != reqid) manager::serviceCenterMgr.remove(callerReqid);
            return;
        }
        finish(result, hasMore);
    } catch (const std::exception& e) {
        PARLO_LOGE << "exception. " << e.what();
    }
    if (callerReqid != reqid) manager::serviceCenterMgr.remove(callerReqid);
}

void GetMessageRecordService::repeatAfterPack() {
    manager::ServiceCenterMgr::ResultCallback callback = manager::serviceCenterMgr.getCallback(callerReqid);
    if (callerReqid != reqid) manager::serviceCenterMgr.remove(callerReqid);
    const auto pack = getSessionPack();
    if (!pack) return;
    // The pack runs this once it has let go of this request, so the repeat is filed afresh under
    // the caller's id.
    pack->setAfterCompletedHandler([callback, id = callerReqid, sessionId = reqSessionId,
                                    sessionType = reqSessionType, time = readMsgTime.value(),
                                    count = needReadCount, front = isFront, includeTime = includeTimestamp,
                                    desc = isDesc, localLoad = isLocalLoad, preLoad = isPreLoad] {
        manager::serviceCenterMgr.doService<GetMessageRecordService>(
            callback, id, sessionId, sessionType, time, count, front, includeTime, desc, localLoad, preLoad);
    });
}

void GetMessageRecordService::finish(std::shared_ptr<result::MessageRecordResult> result, bool hasMore) {
    messages.sort(
        [](const types::MessageItem& a, const types::MessageItem& b) { return a.msgTime < b.msgTime; });
    while (messages.size() > needReadCount) {
        if (isFront)
            messages.pop_front();
        else
            messages.pop_back();
    }
    for (auto& item : messages) item.isSync = false;
    result->messages = orderedCopy(messages, isDesc);
    result->hasMore = hasMore;
    if (isPreLoad) return;
    PreLoadRecord(nextPageCount());
    manager::handlerMgr.callbackByIM(callerReqid, result);
}

void GetMessageRecordService::doLocalComplete(std::uint32_t id, bool hasMore) {
    PARLO_LOGI << " reqid=" << id << ","
               << " hasMore=" << hasMore << ","
               << " this->messages.size()=" << messages.size() << ",";
    PARLO_LOGI << "GetMessageRecordService"
               << " is complete. reqid: " << id << " local req. ";
    if (!hasMore)
        for (const auto& item : messages)
            PARLO_LOGD << " it.msgid=" << common::Utils::toUTF8(item.msgId) << ","
                       << " it.timestamp=" << common::Uint64(item.msgTime).bound() << ",";
    auto result = std::make_shared<result::MessageRecordResult>();
    result->resultcode = messages.empty() ? resultCode : 200;
    result->messages = orderedCopy(messages, isDesc);
    result->hasMore = hasMore;
    if (!isPreLoad) {
        manager::handlerMgr.callbackByIM(id, result);
        PreLoadRecord(nextPageCount());
    }
    manager::serviceCenterMgr.remove(id);
}

std::uint8_t GetMessageRecordService::nextPageCount() const {
    return std::max(preLoadCount, needReadCount);
}

void GetMessageRecordService::createSessionPack(std::uint32_t id) {
    GetSyncMsgService::createSessionPack(id);
    const auto pack = getSessionPack();
    if (pack && callerReqid != reqid) pack->setUnfiled();
}

void GetMessageRecordService::PreLoadRecord(std::uint8_t count) {
    if (count == 0) {
        PARLO_LOGE << "count <= 0";
        return;
    }
    if (messages.empty()) {
        PARLO_LOGE << "this->message.size() <=0";
        return;
    }
    if (isPreLoad) return;
    // Its read would find the page stored whole and end there: half of a catch-up's page reads
    // were such pre-loads, each a transaction of its own beside the caller's next page.
    if (nextPageStored) return;
    isPreLoad = true;
    // The next page starts at the page's far edge in the paging direction, whatever order the
    // page list is in.
    const auto edge = std::minmax_element(
        messages.begin(), messages.end(),
        [](const types::MessageItem& a, const types::MessageItem& b) { return a.msgTime < b.msgTime; });
    const std::uint64_t anchor = isFront ? edge.first->msgTime : edge.second->msgTime;
    manager::serviceCenterMgr.doServiceNoCB<GetMessageRecordService>(
        common::Utils::nextRequestId(), reqSessionId, reqSessionType, anchor, count, isFront, false, isDesc,
        false, true);
}

}  // namespace parlo::service::im
