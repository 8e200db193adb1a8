/*
 * Merges a new time range into a conversation's stored ranges and writes the outcome back.
 * disjointRanges works in memory: it splits the ranges by hasMore, joins each kind, and cuts the
 * incomplete ones against the complete ones. replaceStoredRanges then turns the difference between
 * old and new lists into table writes. Neither opens a transaction, so a caller that needs the
 * writes to land together must provide one.
 */
#include "disjoint_ranges.h"

#include <algorithm>
#include <cstdint>

namespace parlo::manager {
namespace {

using database::message::SyncInfo;
using database::message::TSyncInfo;

// `begin` must not lie after `end`; nothing here checks it.
struct Span {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// The spans in begin order, those that overlap or touch joined.
std::vector<Span> united(std::vector<Span> spans) {
    // The join below compares a span with the last joined one only, which works only in begin
    // order.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return a.begin < b.begin || (a.begin == b.begin && a.end < b.end);
    });
    std::vector<Span> joined;
    for (const Span& span : spans) {
        // 10-20 and 20-30 become 10-30, while 21-30 would stay apart. The larger end is kept
        // because a span may lie inside the last one.
        if (!joined.empty() && span.begin <= joined.back().end)
            joined.back().end = std::max(joined.back().end, span.end);
        else
            joined.push_back(span);
    }
    return joined;
}

// The parts of `span` outside the complete spans (in begin order, joined).
void appendOutside(const Span& span, const std::vector<Span>& complete, std::vector<Span>& out) {
    // A single moment cannot be cut, so it is kept or dropped whole; the ends count as covered, so
    // 10-20 drops 20-20.
    if (span.begin == span.end) {
        const bool covered = std::any_of(complete.begin(), complete.end(), [&](const Span& c) {
            return c.begin <= span.begin && span.end <= c.end;
        });
        if (!covered) out.push_back(span);
        return;
    }
    // Start of the part not yet dealt with. For 10-100 and the complete spans 20-30 and 50-60, the
    // output is 10-20, 30-50 and 60-100.
    std::uint64_t from = span.begin;
    for (const Span& c : complete) {
        // Without the zero-length test, a complete 50-50 would split 10-100 into 10-50 and 50-100.
        if (c.begin == c.end || c.end <= from) continue;
        if (c.begin >= span.end) break;
        if (from < c.begin) out.push_back({from, c.begin});
        from = std::max(from, c.end);
        if (from >= span.end) return;
    }
    out.push_back({from, span.end});
}

}  // namespace

std::vector<SyncInfo> disjointRanges(const std::vector<SyncInfo>& ranges, const SyncInfo& added) {
    std::vector<Span> complete;
    std::vector<Span> incomplete;
    const auto take = [&](const SyncInfo& range) {
        (range.hasMore ? incomplete : complete).push_back({range.beginTime, range.endTime});
    };
    for (const SyncInfo& range : ranges) take(range);
    take(added);
    complete = united(std::move(complete));
    std::vector<Span> open;
    for (const Span& span : united(std::move(incomplete))) appendOutside(span, complete, open);

    std::vector<SyncInfo> result;
    // The session comes from `added`, so `ranges` must all belong to that conversation.
    const auto put = [&](const Span& span, bool hasMore) {
        SyncInfo range;
        range.sessionId = added.sessionId;
        range.sessionType = added.sessionType;
        range.beginTime = span.begin;
        range.endTime = span.end;
        range.hasMore = hasMore;
        result.push_back(range);
    };
    for (const Span& span : complete) put(span, false);
    for (const Span& span : open) put(span, true);
    // Complete and incomplete spans were appended as two blocks; this puts them in one begin
    // order.
    std::sort(result.begin(), result.end(), [](const SyncInfo& a, const SyncInfo& b) {
        return a.beginTime < b.beginTime || (a.beginTime == b.beginTime && a.endTime < b.endTime);
    });
    return result;
}

// Pairs the lists by position: with five stored and three wanted rows, the first three are updated
// where they differ and the last two deleted.
bool replaceStoredRanges(const std::vector<SyncInfo>& stored, const std::vector<SyncInfo>& wanted) {
    auto& table = *TSyncInfo::getInstance();
    bool written = true;
    for (std::size_t i = 0; i < std::max(stored.size(), wanted.size()); ++i) {
        if (i >= wanted.size()) {
            // The call stands before `&& written` so that it runs even after an earlier failure;
            // the other way round, the first failure would skip all later writes.
            written = table.deleteSyncInfo(stored[i].id) && written;
            continue;
        }
        const SyncInfo& want = wanted[i];
        if (i >= stored.size()) {
            written = table.insertSyncInfo(want.sessionId, want.sessionType, want.beginTime, want.endTime,
                                           want.hasMore) &&
                      written;
            continue;
        }
        const SyncInfo& have = stored[i];
        if (have.beginTime == want.beginTime && have.endTime == want.endTime && have.hasMore == want.hasMore)
            continue;
        // Wanted ranges carry no id, so the copy takes the stored row's id to update that row.
        SyncInfo row = want;
        row.id = have.id;
        written = table.updateSyncInfo(row) && written;
    }
    return written;
}

}  // namespace parlo::manager
