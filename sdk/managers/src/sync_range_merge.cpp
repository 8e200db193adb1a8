// The merge of one range update into a conversation's stored ranges. A live message's or the
// session list's time follows the steps the ranges have always been kept by; a span from the
// service merges as sets into ranges that never overlap (disjoint_ranges.h).

#include <algorithm>
#include <vector>

#include "disjoint_ranges.h"
#include "parlo_core/log.h"
#include "parlo_managers/sync_info_mgr.h"
#include "parlo_tables/t_sync_info.h"
#include "saturated_time.h"
#include "stored_ranges.h"

namespace parlo::manager {
namespace {

using database::message::SyncInfo;
using database::message::TSyncInfo;
using Ranges = std::vector<SyncInfo>;

// The table keeps the session type as a plain number, so the enum is converted where rows and log
// lines are built.
std::uint32_t sessionTypeValue(types::SessionType sessionType) {
    return static_cast<std::uint32_t>(sessionType);
}

bool update(const SyncInfo& range) {
    return TSyncInfo::getInstance()->updateSyncInfo(range);
}

bool remove(const SyncInfo& range) {
    return TSyncInfo::getInstance()->deleteSyncInfo(range.id);
}

// One update being merged: B, E, H and T of the update and the conversation's ranges in memory.
class RangeMerge {
public:
    // The times must already be saturated, as __updateSyncInfo passes them, because they are
    // compared directly with stored times that readStoredRanges has capped. One object serves one
    // update: run changes hasMore_, ranges_ and changed_ as it goes.
    RangeMerge(std::uint32_t sessionId, types::SessionType sessionType, std::uint64_t begin,
               std::uint64_t end, bool hasMore, SyncInfoType type)
        : sessionId_(sessionId),
          sessionType_(sessionType),
          begin_(begin),
          end_(end),
          hasMore_(hasMore),
          type_(type) {}

    bool run();

private:
    // Writes a new row only. ranges_ is not extended, so later steps of the same merge do not see
    // the inserted range.
    bool insert(std::uint64_t begin, std::uint64_t end, bool hasMore) {
        return TSyncInfo::getInstance()->insertSyncInfo(sessionId_, sessionTypeValue(sessionType_), begin,
                                                        end, hasMore);
    }
    // Step 4; true to go on with the contained ranges, else `result` is the outcome.
    bool applyOriginRule(bool& result);
    bool mergeContained();
    // Step 6; true when a case ended the whole operation, with `result` its outcome.
    bool applyOverlapCase(bool& result);
    void tidy();
    bool mergeDisjoint() const {
        // The update is dressed up as one more range, and the old rows are passed along with the
        // merged set so that the former can be replaced by the latter.
        SyncInfo added;
        added.sessionId = sessionId_;
        added.sessionType = sessionTypeValue(sessionType_);
        added.beginTime = begin_;
        added.endTime = end_;
        added.hasMore = hasMore_;
        return replaceStoredRanges(ranges_, disjointRanges(ranges_, added));
    }
    bool insertUnlessCovered();
    void logInsertFailed(std::uint64_t begin, std::uint64_t end) const {
        PARLO_LOGE << "insertSyncInfo failed. "
                   << " sessionId=" << sessionId_ << ","
                   << " sessionType=" << sessionTypeValue(sessionType_) << ","
                   << " newBegin=" << begin << ","
                   << " newEnd=" << end << ",";
    }
    // Logs under the name of __updateSyncInfo rather than of this helper, as the other range logs
    // here do, so that one search finds the whole merge.
    static void logRange(const char* text, const char* name, const SyncInfo& range) {
        PARLO_LOG_AS(log::error, "parlo::manager::SyncInfoMgr::__updateSyncInfo")
            << text << " " << name << "->sessionId=" << range.sessionId << ","
            << " " << name << "->sessionType=" << range.sessionType << ","
            << " " << name << "->beginTime=" << range.beginTime << ","
            << " " << name << "->endTime=" << range.endTime << ",";
    }

    const std::uint32_t sessionId_;
    const types::SessionType sessionType_;
    const std::uint64_t begin_;
    const std::uint64_t end_;
    // Not const, unlike the other inputs: run clears it for the two kinds of update that are
    // single points in time.
    bool hasMore_;
    const SyncInfoType type_;
    // Working copy of the stored rows in begin order. The steps change an element and then write
    // it with update, so after a failed write the copy and the table can differ.
    Ranges ranges_;
    // Set when a stored row was rewritten; run then tidies the ranges instead of inserting the
    // update as a row of its own.
    bool changed_ = false;
};

// Chooses the way to merge and returns the outcome. An empty conversation gets its first two rows,
// a service span merges as sets, and the rest go through the origin rule, the contained ranges and
// the overlap cases until one of them settles the update.
bool RangeMerge::run() {
    ranges_ = readStoredRanges(sessionId_, sessionType_);
    PARLO_LOG_AS(log::debug, "parlo::manager::SyncInfoMgr::__updateSyncInfo")
        << " sessionId=" << sessionId_ << ","
        << " sessionType=" << sessionTypeValue(sessionType_) << ","
        << " beginTime=" << begin_ << ","
        << " endTime=" << end_ << ","
        << " hasMore=" << hasMore_ << ","
        << " (int)syncInfoType=" << static_cast<int>(type_) << ",";
    // A live message or a session list entry stands for one moment, so its begin and end must be
    // equal. A real span under these types is refused before anything is written.
    if (type_ == SyncInfoType::OnlineMessage || type_ == SyncInfoType::RecentSessionMessage) {
        if (begin_ != end_) {
            PARLO_LOG_AS(log::fatal, "parlo::manager::SyncInfoMgr::__updateSyncInfo")
                << "syncInfoType == SyncInfoType::OnlineMessage but beginTime != endTime";
            return false;
        }
        // A single point has no unread history inside it, whatever flag the caller passed.
        hasMore_ = false;
    }
    // The first update splits time in two: a message at 100 gives [0, 100] with more to fetch and
    // [100, 100] complete. Without the first row, paging back would not learn that older history
    // is still on the server. Its failure is only logged; the result is that of the second insert.
    if (ranges_.empty()) {
        if (!insert(0, begin_, true))
            PARLO_LOG_AS(log::error, "parlo::manager::SyncInfoMgr::__updateSyncInfo")
                << "insertSyncInfo fail."
                << " sessionId=" << sessionId_ << ","
                << " sessionType=" << sessionTypeValue(sessionType_) << ","
                << " beginTime=" << begin_ << ",";
        return insert(begin_, end_, hasMore_);
    }
    // A span from the service (or a conversation emptied) merges as sets: the merge by cases
    // below kept overlapping ranges side by side, and an incomplete one left inside or across a
    // complete one stopped the history reads there, or made its rest count as complete.
    if (type_ == SyncInfoType::SyncMessage) return mergeDisjoint();
    // Starts as true, so a step that ends the merge without touching result reports success.
    bool result = true;
    if (!applyOriginRule(result)) return result;
    // Only a complete update may absorb the ranges inside it; an incomplete one would turn
    // finished history back into history to fetch.
    if (!hasMore_ && mergeContained()) {
        tidy();
        return true;
    }
    if (applyOverlapCase(result)) return result;
    // A range that grew, shrank or changed its flag may now touch or contain a neighbour with the
    // same flag, so the set is tidied before the merge ends.
    if (changed_) {
        tidy();
        return true;
    }
    return insertUnlessCovered();
}

// Compares the update with the newest stored range. It needs at least one range, which run ensures
// by handling the empty conversation first.
bool RangeMerge::applyOriginRule(bool& result) {
    SyncInfo& last = ranges_.back();
    if (type_ == SyncInfoType::OnlineMessage) {
        // A message older than the end of the newest range changes nothing. It is logged as an
        // error, yet the merge still counts as successful because result stays true.
        if (last.endTime > end_) {
            PARLO_LOG_AS(log::error, "parlo::manager::SyncInfoMgr::__updateSyncInfo")
                << "OnlineMessage endTime < syncInfo.endTime.";
            return false;
        }
        // An incomplete range must not be stretched over the new message, since its flag would
        // then cover it too. With [0, 100] incomplete and a message at 150, the new row is [100,
        // 150] complete.
        if (last.hasMore) {
            result = insert(last.endTime, end_, false);
            return false;
        }
        // The complete newest range simply grows to the message: [100, 200] with a message at 250
        // becomes [100, 250]. The overlap cases then find the point 250 covered by it and end the
        // merge.
        last.endTime = end_;
        changed_ = update(last);
    } else if (type_ == SyncInfoType::RecentSessionMessage) {
        // The session list brings no news when the newest range already ends at its time.
        if (last.endTime == begin_) return false;
        if (last.endTime > end_) {
            PARLO_LOG_AS(log::error, "parlo::manager::SyncInfoMgr::__updateSyncInfo")
                << "RecentSessionMessage endTime < syncInfo.endTime.";
            return false;
        }
        // Messages between the newest range and the session's time may be missing, so the gap is
        // stored as incomplete. With a last range [100, 200] and a session time of 300 this adds
        // [200, 300] with more to fetch, and run goes on to add the complete point [300, 300].
        if (!insert(last.endTime, end_, true)) {
            PARLO_LOG_AS(log::error, "parlo::manager::SyncInfoMgr::__updateSyncInfo")
                << "insertSyncInfo failed. "
                << " sessionId=" << sessionId_ << ","
                << " sessionType=" << sessionTypeValue(sessionType_) << ","
                << " syncInfo.endTime=" << last.endTime << ",";
            result = false;
            return false;
        }
    }
    return true;
}

// Folds the ranges that lie wholly within the update into one row. The first of them is reused for
// the update's span, the others are deleted and the neighbours are moved to meet it. Failed writes
// are logged only; false means that nothing was contained and nothing was changed.
bool RangeMerge::mergeContained() {
    std::vector<std::size_t> contained;
    for (std::size_t i = 0; i < ranges_.size(); ++i) {
        // Both ends are inclusive, so a range equal to the update counts as contained, and so does
        // a zero-length range on its edge.
        if (begin_ <= ranges_[i].beginTime && ranges_[i].endTime <= end_) contained.push_back(i);
    }
    if (contained.empty()) return false;
    // The range before the first contained one must end where the update begins. For [0, 50], [50,
    // 80], [80, 120] and an update [40, 90], only the middle one is contained: the first becomes
    // [0, 40], the last [90, 120] and the middle [40, 90].
    if (contained.front() > 0) {
        SyncInfo& prev = ranges_[contained.front() - 1];
        prev.endTime = begin_;
        if (!update(prev)) logRange("itPrev updateSyncInfo failed. ", "itPrev", prev);
    }
    if (contained.back() + 1 < ranges_.size()) {
        SyncInfo& next = ranges_[contained.back() + 1];
        next.beginTime = end_;
        if (!update(next)) logRange("itNext updateSyncInfo failed. ", "itNext", next);
    }
    SyncInfo& first = ranges_[contained.front()];
    first.beginTime = begin_;
    first.endTime = end_;
    first.hasMore = hasMore_;
    if (!update(first)) logRange("updateSyncInfo failed. ", "it", first);
    // Starts at the second contained range, because the first one's row now carries the update.
    for (auto it = std::next(contained.begin()); it != contained.end(); ++it) {
        if (!remove(ranges_[*it])) logRange("deleteSyncInfo failed. ", "it", ranges_[*it]);
    }
    changed_ = true;
    // Rows were deleted and moved, so the copy is read again; tidy runs next and must work on what
    // the table now holds.
    ranges_ = readStoredRanges(sessionId_, sessionType_);
    return true;
}

// Looks for the first range that matches one of the cases a to g, in begin order, and applies that
// case alone. The order of the tests matters, since later cases rely on earlier ones having
// failed. False without a change means that no case fitted or that its write failed.
bool RangeMerge::applyOverlapCase(bool& result) {
    for (std::size_t i = 0; i < ranges_.size(); ++i) {
        SyncInfo& n = ranges_[i];
        const bool sameFlag = n.hasMore == hasMore_;
        if (n.beginTime == begin_ && n.endTime == end_) {
            if (sameFlag) return true;  // a: nothing to do
            n.hasMore = hasMore_;       // b
            changed_ = update(n);
            return false;
        }
        if (n.beginTime <= begin_ && end_ <= n.endTime && sameFlag) return true;  // c: covered
        if (n.beginTime == begin_) {                                              // d
            // The range keeps its begin and takes the update's end and flag, so the rest of it
            // needs a row with the old flag. For [100, 200] incomplete and an update [100, 150]
            // complete, [150, 200] incomplete is inserted first and the stored row then becomes
            // [100, 150] complete.
            if (n.endTime != end_ && !sameFlag) {
                const std::uint64_t low = std::min(end_, n.endTime);
                const std::uint64_t high = std::max(end_, n.endTime);
                if (!insert(low, high, n.hasMore)) {
                    logInsertFailed(low, high);
                    result = false;
                    return true;
                }
            }
            n.endTime = end_;
            n.hasMore = hasMore_;
            changed_ = update(n);
            return false;
        }
        // Case c has already taken updates with the same flag, so an incomplete range here means a
        // complete update. For [0, 300] and an update [100, 200] the result is [0, 100]
        // incomplete, [100, 200] complete and [200, 300] incomplete.
        if (n.beginTime < begin_ && end_ < n.endTime && n.hasMore) {  // e: a complete span inside
            const std::uint64_t low = std::min(begin_, end_);
            const std::uint64_t high = std::max(begin_, end_);
            // Must be read before the row is shortened, as it is the end of the third piece.
            const std::uint64_t oldEnd = n.endTime;
            n.endTime = low;
            changed_ = update(n);
            // The second insert is skipped when the first fails; either failure makes the whole
            // merge fail.
            const bool inserted = insert(low, high, false) && insert(high, oldEnd, true);
            if (!inserted) {
                logInsertFailed(low, high);
                result = false;
                return true;
            }
            return false;  // the new rows take no part in the tidy-up
        }
        if (n.endTime == begin_ && sameFlag) {  // f: the update continues n
            // With no range after it, n can take the update's end without running into anything.
            if (i + 1 == ranges_.size()) {
                n.endTime = end_;
                changed_ = update(n);
                return false;
            }
            // Together with the loop's own step, this passes over both n and the zero-length
            // range.
            if (ranges_[i + 1].endTime == begin_) {
                ++i;  // a zero-length range at B: no case for it
                continue;
            }
            n.endTime = end_;
            changed_ = update(n);
            SyncInfo& next = ranges_[i + 1];
            // A gap or an exact touch needs no repair. Otherwise the next range is cut: when n
            // grows from [0, 100] to [0, 150], a next range [120, 200] becomes [150, 200].
            if (n.endTime <= next.beginTime) return false;
            next.beginTime = n.endTime;
            // Nothing is left of a next range that ended at or before n's new end, so its row is
            // deleted and the copy follows.
            if (next.beginTime < next.endTime) {
                update(next);
            } else {
                if (!remove(next))
                    PARLO_LOG_AS(log::warning, "parlo::manager::SyncInfoMgr::__updateSyncInfo")
                        << "deleteSyncInfo fail."
                        << " next.id=" << next.id << ",";
                ranges_.erase(ranges_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            }
            return false;
        }
        // The mirror of case f. With n at [100, 200] and an update [50, 100], n becomes [50, 200],
        // and an earlier range [0, 80] is cut back to [0, 50].
        if (n.beginTime == end_ && sameFlag) {  // g: n continues the update
            n.beginTime = begin_;
            changed_ = update(n);
            if (i == 0) return false;
            SyncInfo& prev = ranges_[i - 1];
            if (prev.endTime <= begin_) return false;
            prev.endTime = begin_;
            // The earlier range began at or after the update, so the cut leaves it without length
            // and its row is removed.
            if (begin_ <= prev.beginTime) {
                if (!remove(prev))
                    PARLO_LOG_AS(log::warning, "parlo::manager::SyncInfoMgr::__updateSyncInfo")
                        << "deleteSyncInfo fail."
                        << " prev.id=" << prev.id << ",";
                ranges_.erase(ranges_.begin() + static_cast<std::ptrdiff_t>(i) - 1);
            } else {
                update(prev);
            }
            return false;
        }
    }
    return false;
}

// Walks the ranges in pairs and joins neighbours that have the same flag and either contain or
// touch each other. Pairs with different flags stay apart, since joining them would lose the line
// between fetched and missing history.
void RangeMerge::tidy() {
    std::size_t cursor = 0;
    while (cursor + 1 < ranges_.size()) {
        SyncInfo& current = ranges_[cursor];
        SyncInfo& successor = ranges_[cursor + 1];
        const bool sameFlag = current.hasMore == successor.hasMore;
        if (sameFlag && current.beginTime <= successor.beginTime && successor.endTime <= current.endTime) {
            if (!remove(successor))
                PARLO_LOG_AS(log::warning, "parlo::manager::SyncInfoMgr::__updateSyncInfo")
                    << "deleteSyncInfo fail."
                    << " next.id=" << successor.id << ",";
            ranges_.erase(ranges_.begin() + static_cast<std::ptrdiff_t>(cursor) + 1);
            ++cursor;  // on to the range after the removed one
        } else if (sameFlag && current.endTime == successor.beginTime) {
            // Two touching ranges become one: [0, 100] and [100, 200] leave [0, 200] in the
            // successor's row. The cursor stays where it is, so the joined range is compared with
            // the next one too.
            if (!remove(current))
                PARLO_LOG_AS(log::warning, "parlo::manager::SyncInfoMgr::__updateSyncInfo")
                    << "deleteSyncInfo fail."
                    << " curr.id=" << current.id << ",";
            successor.beginTime = current.beginTime;
            update(successor);
            ranges_.erase(ranges_.begin() + static_cast<std::ptrdiff_t>(cursor));
        } else {
            ++cursor;
        }
    }
}

bool RangeMerge::insertUnlessCovered() {
    const bool covered = std::any_of(ranges_.begin(), ranges_.end(), [&](const SyncInfo& s) {
        return begin_ <= s.beginTime && end_ <= s.endTime && s.hasMore == hasMore_;
    });
    return covered || insert(begin_, end_, hasMore_);
}

}  // namespace

// Caps both times and runs one merge. A merge reads the rows and may then write several of them,
// so updateSyncInfo and mergeSyncInfoCache both open the transaction and take mutex_ before
// calling.
bool SyncInfoMgr::__updateSyncInfo(std::uint32_t sessionId, types::SessionType sessionType,
                                   std::uint64_t beginTime, std::uint64_t endTime, bool hasMore,
                                   SyncInfoType syncInfoType) {
    return RangeMerge(sessionId, sessionType, saturatedTime(beginTime), saturatedTime(endTime), hasMore,
                      syncInfoType)
        .run();
}

}  // namespace parlo::manager
