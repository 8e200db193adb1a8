#include "parlo_managers/sync_info_mgr.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <limits>
#include <thread>

#include "hang_guard.h"
#include "message_managers_fixture.h"
#include "parlo_base/account_mgr.h"
#include "parlo_core/log_capture.h"
#include "parlo_database/connection.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/t_message.h"
#include "recording_requests.h"
#include "winport/clock.h"

namespace message_managers_test {
namespace {

using parlo::manager::accountMgr;
using parlo::manager::SyncInfoType;
using parlo::manager::syncInfoMgr;
using parlo::types::SessionType;

constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr bool incomplete = true;
constexpr bool complete = false;

struct MergeCase {
    const char* name;
    std::vector<Range> before;
    std::uint64_t begin;
    std::uint64_t end;
    bool hasMore;
    SyncInfoType type;
    bool result;
    std::vector<Range> after;
};

class SyncRanges : public MessageManagersTest {};

TEST_F(SyncRanges, MergeFollowsTheStoredRangesCaseByCase) {
    const MergeCase cases[] = {
        {"first online message",
         {},
         500,
         500,
         false,
         SyncInfoType::OnlineMessage,
         true,
         {{0, 500, incomplete}, {500, 500, complete}}},
        {"sync joins the complete range after it",
         {{0, 100, incomplete}, {100, 150, complete}},
         60,
         100,
         false,
         SyncInfoType::SyncMessage,
         true,
         {{0, 60, incomplete}, {60, 150, complete}}},
        {"sync takes in a zero-length range",
         {{0, 100, incomplete}, {100, 100, complete}},
         60,
         100,
         false,
         SyncInfoType::SyncMessage,
         true,
         {{0, 60, incomplete}, {60, 100, complete}}},
        {"sync splits an incomplete range",
         {{0, 100, incomplete}},
         40,
         60,
         false,
         SyncInfoType::SyncMessage,
         true,
         {{0, 40, incomplete}, {40, 60, complete}, {60, 100, incomplete}}},
        {"adjacent complete ranges merge",
         {{0, 50, complete}, {50, 100, incomplete}},
         50,
         100,
         false,
         SyncInfoType::SyncMessage,
         true,
         {{0, 100, complete}}},
        {"online span refused", {}, 10, 20, false, SyncInfoType::OnlineMessage, false, {}},
        {"session-list span refused",
         {{0, 5, incomplete}},
         10,
         20,
         false,
         SyncInfoType::RecentSessionMessage,
         false,
         {{0, 5, incomplete}}},
        {"times from 2^63 saturate",
         {},
         (1ull << 63) + 5,
         (1ull << 63) + 5,
         false,
         SyncInfoType::OnlineMessage,
         true,
         {{0, kMax, incomplete}, {kMax, kMax, complete}}},
        {"online message stretches the complete newest range",
         {{0, 100, incomplete}, {100, 150, complete}},
         200,
         200,
         false,
         SyncInfoType::OnlineMessage,
         true,
         {{0, 100, incomplete}, {100, 200, complete}}},
        {"older online message changes nothing",
         {{0, 100, incomplete}, {100, 150, complete}},
         120,
         120,
         false,
         SyncInfoType::OnlineMessage,
         true,
         {{0, 100, incomplete}, {100, 150, complete}}},
        {"online message after an incomplete newest range",
         {{0, 100, incomplete}},
         200,
         200,
         false,
         SyncInfoType::OnlineMessage,
         true,
         {{0, 100, incomplete}, {100, 200, complete}}},
        {"session-list time at the newest end",
         {{0, 100, incomplete}, {100, 150, complete}},
         150,
         150,
         false,
         SyncInfoType::RecentSessionMessage,
         true,
         {{0, 100, incomplete}, {100, 150, complete}}},
        {"session-list time beyond the newest range",
         {{0, 100, incomplete}, {100, 150, complete}},
         300,
         300,
         false,
         SyncInfoType::RecentSessionMessage,
         true,
         {{0, 100, incomplete}, {100, 150, complete}, {150, 300, incomplete}, {300, 300, complete}}},
        {"more to fetch inside a span fetched whole changes nothing",
         {{0, 900, complete}},
         200,
         260,
         true,
         SyncInfoType::SyncMessage,
         true,
         {{0, 900, complete}}},
        {"more to fetch reaching past a complete span keeps only the part beyond it",
         {{0, 100, incomplete}, {100, 200, complete}},
         150,
         300,
         true,
         SyncInfoType::SyncMessage,
         true,
         {{0, 100, incomplete}, {100, 200, complete}, {200, 300, incomplete}}},
        {"more to fetch from a complete span's begin never makes the rest complete",
         {{0, 100, complete}},
         0,
         300,
         true,
         SyncInfoType::SyncMessage,
         true,
         {{0, 100, complete}, {100, 300, incomplete}}},
        {"more to fetch across two complete spans fills only the gap",
         {{100, 200, complete}, {300, 400, complete}},
         50,
         450,
         true,
         SyncInfoType::SyncMessage,
         true,
         {{50, 100, incomplete},
          {100, 200, complete},
          {200, 300, incomplete},
          {300, 400, complete},
          {400, 450, incomplete}}},
        {"a complete span overlapping two others joins them",
         {{0, 100, incomplete}, {100, 200, complete}, {200, 300, incomplete}, {300, 400, complete}},
         150,
         350,
         false,
         SyncInfoType::SyncMessage,
         true,
         {{0, 100, incomplete}, {100, 400, complete}}},
        {"an incomplete range nested in a complete one by an older merge goes",
         {{0, 900, complete}, {200, 260, incomplete}},
         900,
         1000,
         false,
         SyncInfoType::SyncMessage,
         true,
         {{0, 1000, complete}}},
        {"a conversation emptied up to its newest end",
         {{100, 500, incomplete}, {600, 900, complete}},
         0,
         900,
         false,
         SyncInfoType::SyncMessage,
         true,
         {{0, 900, complete}}},
    };
    std::uint32_t session = 100;
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ++session;
        storeRanges(c.before, session);
        EXPECT_EQ(syncInfoMgr.updateSyncInfo(session, SessionType::User, c.begin, c.end, c.hasMore, c.type),
                  c.result);
        EXPECT_EQ(storedRanges(session), c.after);
    }
}

TEST_F(SyncRanges, ZeroLengthOriginWithASpanLogsFatally) {
    parlo::log::CapturingAppender capture;
    EXPECT_FALSE(
        syncInfoMgr.updateSyncInfo(kPeer, SessionType::User, 1, 2, false, SyncInfoType::OnlineMessage));
    bool fatal = false;
    for (const auto& record : capture.records())
        fatal = fatal ||
                (record.severity == parlo::log::fatal &&
                 record.message == "syncInfoType == SyncInfoType::OnlineMessage but beginTime != endTime");
    EXPECT_TRUE(fatal);
}

TEST_F(SyncRanges, PendingSessionListQueuesUpdatesAndTheMergeReplaysTheAccountsOwn) {
    accountMgr.setSessionListLoaded(false);
    EXPECT_TRUE(
        syncInfoMgr.updateSyncInfo(kPeer, SessionType::User, 100, 100, false, SyncInfoType::OnlineMessage));
    EXPECT_TRUE(
        syncInfoMgr.updateSyncInfo(kPeer, SessionType::User, 40, 60, false, SyncInfoType::SyncMessage));
    EXPECT_TRUE(storedRanges().empty());
    // The session list's own update is written at once.
    EXPECT_TRUE(
        syncInfoMgr.updateSyncInfo(3, SessionType::Group, 70, 70, false, SyncInfoType::RecentSessionMessage));
    EXPECT_EQ(storedRanges(3, SessionType::Group),
              (std::vector<Range>{{0, 70, incomplete}, {70, 70, complete}}));
    // Queued while another account was logged in: its ranges belong to that account's database.
    accountMgr.setUserId(43);
    EXPECT_TRUE(syncInfoMgr.updateSyncInfo(5, SessionType::User, 80, 80, false, SyncInfoType::OnlineMessage));
    accountMgr.setUserId(kUser);
    EXPECT_EQ(syncInfoMgr.cachedCount(), 3u);

    syncInfoMgr.mergeSyncInfoCache();  // still pending: kept
    EXPECT_EQ(syncInfoMgr.cachedCount(), 3u);
    accountMgr.setSessionListLoaded(true);
    syncInfoMgr.mergeSyncInfoCache();
    EXPECT_EQ(syncInfoMgr.cachedCount(), 0u);
    // In arrival order: the online message first, then the sync span inside its incomplete range.
    EXPECT_EQ(storedRanges(),
              (std::vector<Range>{
                  {0, 40, incomplete}, {40, 60, complete}, {60, 100, incomplete}, {100, 100, complete}}));
    EXPECT_TRUE(storedRanges(5).empty());
}

// A thread holding a transaction takes the manager's lock next; the merge must queue behind that
// transaction instead of holding the lock while it waits for the connection.
TEST_F(SyncRanges, MergeAndAThreadInATransactionFinishTogether) {
    accountMgr.setSessionListLoaded(false);
    for (std::uint64_t t = 10; t <= 50; t += 10)
        syncInfoMgr.updateSyncInfo(kPeer, SessionType::User, t, t, false, SyncInfoType::OnlineMessage);
    accountMgr.setSessionListLoaded(true);

    const std::shared_ptr<parlo::sqlite::Connection> connection = db().getConnection();
    ASSERT_NE(connection, nullptr);
    std::promise<void> inTransaction;
    auto writer = std::async(std::launch::async, [&] {
        parlo::database::AutoTransaction transaction(&db());
        inTransaction.set_value();
        // Once the merge stands in line for this transaction's connection, a merge that took the
        // manager's lock first holds it.
        hang_guard::poll_until([&] { return connection->waiting() != 0; }, std::chrono::seconds(20),
                               std::chrono::milliseconds(1));
        EXPECT_EQ(connection->waiting(), 1) << "the merge waits for the connection";
        return syncInfoMgr.updateSyncInfo(7, SessionType::User, 5, 5, false, SyncInfoType::OnlineMessage);
    });
    inTransaction.get_future().wait();
    auto merge = std::async(std::launch::async, [&] { syncInfoMgr.mergeSyncInfoCache(); });
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(std::chrono::seconds(20));
    if (writer.wait_until(deadline) != std::future_status::ready ||
        merge.wait_until(deadline) != std::future_status::ready) {
        ADD_FAILURE() << "the merge and the transaction wait for each other";
        std::_Exit(1);  // the two threads can never end
    }
    EXPECT_TRUE(writer.get());
    EXPECT_EQ(storedRanges(), (std::vector<Range>{{0, 10, incomplete}, {10, 50, complete}}));
    EXPECT_EQ(storedRanges(7), (std::vector<Range>{{0, 5, incomplete}, {5, 5, complete}}));
}

struct BackwardCase {
    const char* name;
    std::vector<Range> ranges;
    std::uint64_t time;
    bool result;
    std::uint64_t movedTime;
    std::uint64_t end;
};

TEST_F(SyncRanges, BackwardReaderNamesTheOlderSpanToFetch) {
    const BackwardCase cases[] = {
        {"no ranges", {}, 50, true, 50, 0},
        {"above the newest end", {{0, 100, incomplete}, {100, 150, complete}}, 200, true, 200, 150},
        {"through a complete range", {{0, 60, incomplete}, {60, 150, complete}}, 120, true, 60, 0},
        {"complete down to 0", {{0, 60, complete}, {60, 150, complete}}, 120, false, 0, 0},
        {"incomplete range holding the time", {{0, 60, complete}, {60, 150, incomplete}}, 120, true, 120, 60},
    };
    std::uint32_t session = 200;
    for (const BackwardCase& c : cases) {
        SCOPED_TRACE(c.name);
        storeRanges(c.ranges, ++session);
        std::uint64_t time = c.time;
        std::uint64_t end = 99;
        EXPECT_EQ(syncInfoMgr.getBackwardSyncRange(session, SessionType::User, end, time), c.result);
        EXPECT_EQ(time, c.movedTime);
        EXPECT_EQ(end, c.end);
    }
}

struct ForwardCase {
    const char* name;
    std::vector<Range> ranges;
    std::uint64_t time;
    bool result;
    std::uint64_t movedTime;
    std::uint64_t end;  // 0: now
};

TEST_F(SyncRanges, ForwardReaderNamesTheNewerSpanToFetch) {
    winport::ManualClock clock;
    winport::ScopedClock scoped(clock);
    const auto now = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(clock.wall_now().time_since_epoch()).count());
    const ForwardCase cases[] = {
        {"no ranges", {}, 50, true, 50, 0},
        {"past a complete range", {{10, 50, complete}, {50, 90, incomplete}}, 20, true, 50, 90},
        {"beyond every range", {{10, 50, complete}, {50, 90, incomplete}}, 90, false, 90, 0},
    };
    std::uint32_t session = 300;
    for (const ForwardCase& c : cases) {
        SCOPED_TRACE(c.name);
        storeRanges(c.ranges, ++session);
        std::uint64_t time = c.time;
        std::uint64_t end = 0;
        EXPECT_EQ(syncInfoMgr.getForwardSyncRange(session, SessionType::User, time, end), c.result);
        EXPECT_EQ(time, c.movedTime);
        if (c.result) {
            EXPECT_EQ(end, c.end == 0 ? now : c.end);
        }
    }
}

TEST_F(SyncRanges, SyncedRangeIsTheCompleteOneHoldingTheTime) {
    storeRanges({{0, 60, incomplete}, {60, 150, complete}});
    std::uint64_t begin = 1;
    std::uint64_t end = 1;
    EXPECT_TRUE(syncInfoMgr.getSyncedRange(kPeer, SessionType::User, 150, begin, end));
    EXPECT_EQ(begin, 60u);
    EXPECT_EQ(end, 150u);
    EXPECT_FALSE(syncInfoMgr.getSyncedRange(kPeer, SessionType::User, 30, begin, end));
    EXPECT_EQ(begin, 0u);
    EXPECT_EQ(end, 0u);
    EXPECT_TRUE(syncInfoMgr.isSynced(kPeer, SessionType::User, 60));
    EXPECT_FALSE(syncInfoMgr.isSynced(kPeer, SessionType::User, 151));
}

TEST_F(SyncRanges, ReadSyncMessageStartsOneSyncRequestOnlyWhenHistoryIsMissing) {
    sdk_fakes::RecordingRequests recorder;
    storeRanges({{0, 60, incomplete}, {60, 150, complete}});
    EXPECT_TRUE(syncInfoMgr.readSyncMessage(kPeer, SessionType::User, 120, 20));
    const sdk_fakes::RecordedRequest expected{"parlo::service::im::GetSyncMsgService",
                                              {0, kPeer, 1, 120, 0, 20, 1, 0}};
    EXPECT_EQ(recorder.requests(), std::vector<sdk_fakes::RecordedRequest>{expected});

    storeRanges({{0, 150, complete}}, 8);
    EXPECT_FALSE(syncInfoMgr.readSyncMessage(8, SessionType::User, 120, 20));
    EXPECT_EQ(recorder.requests().size(), 1u);
}

TEST_F(SyncRanges, SessionListFailTimeIsZeroUntilStored) {
    EXPECT_EQ(syncInfoMgr.getSessionListFailTime(), 0);
    EXPECT_TRUE(syncInfoMgr.setSessionListFailTime(1234567890123ull));
    EXPECT_EQ(syncInfoMgr.getSessionListFailTime(), 1234567890123);
    storeRanges({{0, 70, incomplete}, {70, 90, complete}});
    EXPECT_EQ(syncInfoMgr.getMaxSyncTime(), 90u);
}

}  // namespace
}  // namespace message_managers_test
