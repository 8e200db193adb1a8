// History pages against a service that holds a whole conversation: two fetches of one span that
// cross, and a sync stopped between its steps, still leave every message stored once, ranges
// that never overlap, and pages that reach the beginning of the history.

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <proto/BaseDefine.pb.h>
#include <proto/GetSyncMsgRequest.pb.h>
#include <set>
#include <sqlite3.h>
#include <stdexcept>
#include <utility>

#include "history_support.h"
#include "parlo_managers/sync_info_mgr.h"
#include "parlo_net/session_pack_mgr.h"
#include "parlo_services/im/get_message_record_service.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_message.h"
#include "peers/loopback/reply_hold.h"

namespace im_test {
namespace {

using parlo::service::im::GetMessageRecordService;
using parlo::service::im::GetSyncMsgService;
using parlo::service::result::MessageRecordResult;
using StoreStep = GetSyncMsgService::StoreStep;

constexpr std::uint64_t kTop = 1'000'000;  // above every message of the conversation
constexpr int kHistory = 120;
constexpr std::uint8_t kPage = 20;

// The stop a test arms: at `step`, once the sync completions before it have passed.
std::atomic<int> stopStep{-1};
std::atomic<int> completionsBeforeStop{0};
std::atomic<bool> stopped{false};

void stopAtArmedStep(StoreStep step) {
    if (static_cast<int>(step) != stopStep.load() || stopped) return;
    if (completionsBeforeStop-- > 0) return;
    stopped = true;
    throw std::runtime_error("stopped by the test");
}

// The fetches whose replies the test wants completed in one write of the store, by the ids their
// packs go under (a page's fetch has an id of its own, not its caller's): the first completion
// waits, once its writes are done, until the others' replies have been handed to the receive
// thread, which then takes them into the same write, and until the test holds the replies of what
// the completions ask next.
std::vector<std::uint32_t> fetchesOfOneWrite;
std::atomic<bool> firstCompletionHeld{false};
std::atomic<bool> laterRepliesHeld{false};
std::atomic<bool> heldRepliesLetGo{false};

bool everyReplyArrived() {
    for (const auto id : fetchesOfOneWrite) {
        const auto pack = parlo::manager::sessionPackMgr.findPackByReqid(id);
        if (pack && !pack->arrived()) return false;
    }
    return true;
}

void holdFirstCompletionThenStop(StoreStep step) {
    if (step == StoreStep::SpansRecorded && !firstCompletionHeld.exchange(true))
        eventually([] { return everyReplyArrived() && laterRepliesHeld; });
    stopAtArmedStep(step);
}

struct Range {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// The stored ranges, from "begin,end,has_more" rows in begin order.
std::vector<Range> rangesOf(const std::vector<std::string>& rows) {
    std::vector<Range> ranges;
    for (const auto& row : rows) {
        const auto first = row.find(',');
        const auto second = row.find(',', first + 1);
        ranges.push_back(
            {std::stoull(row.substr(0, first)), std::stoull(row.substr(first + 1, second - first - 1))});
    }
    return ranges;
}

// No two ranges share more than a point.
bool disjoint(const std::vector<std::string>& rows) {
    const auto ranges = rangesOf(rows);
    for (std::size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].begin < ranges[i - 1].end) return false;
    return true;
}

std::set<std::string> historyIds() {
    std::set<std::string> ids;
    for (const auto time : timesFrom(1000, 10, kHistory)) ids.insert("m" + std::to_string(time));
    return ids;
}

class HistoryInterruptedSyncTest : public ImServicesTest {
protected:
    void SetUp() override {
        ImServicesTest::SetUp();
        stopStep = -1;
        stopped = false;
        firstCompletionHeld = false;
        laterRepliesHeld = false;
        heldRepliesLetGo = false;
        fetchesOfOneWrite.clear();
        GetSyncMsgService::setFaultHook(stopAtArmedStep);
    }
    void TearDown() override {
        waitQuiet();
        GetSyncMsgService::setFaultHook(nullptr);
        ImServicesTest::TearDown();
        endedPreLoads_.clear();
    }

    std::set<std::uint32_t> endedPreLoads_;

    // The ids of the syncs sent so far, in the order they went, from the lines a sync logs as it
    // leaves.
    std::vector<std::uint32_t> syncsSent() const {
        std::vector<std::uint32_t> ids;
        for (const auto& record : log_.records()) {
            const std::string& line = record.message;
            if (line.find(" reqid=") == 0 && line.find(" maxCount=") != std::string::npos)
                ids.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(7))));
        }
        return ids;
    }

    // What the sign-in leaves: the conversation's last message stored on a range of its own time
    // alone (the session list's), and the rest still to fetch below it. Returns that message's time.
    std::uint64_t storeWhatTheSignInLeaves() {
        const std::uint64_t newest = timesFrom(1000, 10, kHistory).back();
        storeMessagesAt({newest});
        storeRange(0, newest, true);
        storeRange(newest, newest, false);
        return newest;
    }
    void serveHistory() {
        service_->on_request(proto::CID_GetSyncMsg,
                             loopback::history_server(listedAt(timesFrom(1000, 10, kHistory))));
    }
    std::uint32_t startPage(std::uint64_t from, std::uint8_t count) {
        const std::uint32_t callerId = parlo::common::Utils::nextRequestId();
        EXPECT_EQ(parlo::manager::serviceCenterMgr.doService<GetMessageRecordService>(
                      deliveries_.callback(), callerId, kPeer, parlo::types::SessionType::User, from, count,
                      true, false, false, false, false),
                  callerId);
        return callerId;
    }
    std::uint32_t startPreLoad(std::uint64_t from, std::uint8_t count) {
        return parlo::manager::serviceCenterMgr.doServiceNoCB<GetMessageRecordService>(
            parlo::common::Utils::nextRequestId(), kPeer, parlo::types::SessionType::User, from, count, true,
            false, false, false, true);
    }
    // Until no request of the history is on its way and no pre-load runs. A pre-load seen ended
    // is not asked about again: the request centre waits a while before it answers that an id is
    // not filed.
    void waitQuiet() {
        EXPECT_TRUE(eventually([this] {
            if (!parlo::manager::sessionPackMgr.isEmpty()) return false;
            for (const auto& record : log_.records()) {
                const std::string& line = record.message;
                if (line.find(" isPreLoad=1,") == std::string::npos || line.find(" reqid=") != 0) continue;
                const auto id = static_cast<std::uint32_t>(std::stoul(line.substr(7)));
                if (endedPreLoads_.count(id) != 0) continue;
                if (parlo::manager::serviceCenterMgr.exists(id)) return false;
                endedPreLoads_.insert(id);
            }
            return true;
        }));
    }
    // Pages towards older messages from the top, each page from the oldest message of the one
    // before, until a page says the history ends (or `until` holds); the ids delivered. Fails on
    // a page that is empty but says there is more, the shape that never ends.
    std::set<std::string> pageToTheBeginning(const std::function<bool()>& until = {}) {
        std::set<std::string> delivered;
        std::uint64_t from = kTop;
        for (int round = 0; round < 2 * kHistory / kPage + 4; ++round) {
            waitQuiet();
            const auto result = resultOf<MessageRecordResult>(deliveries_, startPage(from, kPage));
            EXPECT_TRUE(result);
            if (!result) return delivered;
            for (const auto& message : result->messages) {
                delivered.insert(idOf(message));
                from = std::min(from, message->msgTime);
            }
            if (!result->hasMore || (until && until())) return delivered;
            EXPECT_FALSE(result->messages.empty()) << "an empty page with more to come, from " << from;
            if (result->messages.empty()) return delivered;
        }
        ADD_FAILURE() << "the history never ended";
        return delivered;
    }
    void expectEveryMessageStoredOnceInDisjointRanges() {
        const auto stored = storedMessages();
        std::set<std::string> ids;
        for (const auto& row : stored) ids.insert(row.substr(0, row.find('@')));
        EXPECT_EQ(stored.size(), static_cast<std::size_t>(kHistory));
        EXPECT_EQ(ids, historyIds());
        EXPECT_TRUE(disjoint(syncRanges())) << ::testing::PrintToString(syncRanges());
        EXPECT_EQ(fullTextRowids(), richTextRowids());
    }
};

TEST_F(HistoryInterruptedSyncTest, TwoFetchesOfOneSpanCrossingInEitherOrderLeaveDisjointRanges) {
    const struct {
        const char* name;
        bool pageFirst;
    } cases[] = {{"the page's reply first", true}, {"the pre-load's reply first", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        login();
        serveHistory();
        // Both fetches leave before either reply comes back; the replies then come in the order
        // the requests went. The pre-load asks more than the page, so neither covers the other's
        // span and both go (a pre-load that a page covers is left to it).
        service_->set_reply_delay(proto::CID_GetSyncMsg, loopback::kHeldReplies);
        constexpr std::uint8_t kLongerPreLoad = 40;
        std::uint32_t page = 0;
        if (c.pageFirst) {
            page = startPage(kTop, 30);
            ASSERT_TRUE(waitReceived(proto::CID_GetSyncMsg, 1));
            ASSERT_NE(startPreLoad(kTop, kLongerPreLoad), 0u);
        } else {
            ASSERT_NE(startPreLoad(kTop, kLongerPreLoad), 0u);
            ASSERT_TRUE(waitReceived(proto::CID_GetSyncMsg, 1));
            page = startPage(kTop, 30);
        }
        ASSERT_TRUE(waitReceived(proto::CID_GetSyncMsg, 2));
        service_->set_reply_delay(proto::CID_GetSyncMsg, {});
        const auto first = resultOf<MessageRecordResult>(deliveries_, page);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->messages.size(), 30u);
        waitQuiet();
        EXPECT_TRUE(disjoint(syncRanges())) << ::testing::PrintToString(syncRanges());
        EXPECT_EQ(pageToTheBeginning(), historyIds());
        expectEveryMessageStoredOnceInDisjointRanges();
        TearDown();
        SetUp();
    }
}

// Replies that come together are stored in one write of the store. One of them that stops
// between its steps takes back its own writes only, its full-text entries with its rows: the
// reply stored before it in that write keeps its messages, their entries and its page, and the
// history still pages through whole.
TEST_F(HistoryInterruptedSyncTest, AReplyStoppedInASharedWriteTakesBackItsOwnWritesOnly) {
    login();
    // The pre-load's reply is made only once the held replies were let go, so it is queued after
    // that, as on a loaded machine: the replies are held again only once it has arrived too.
    const auto history = loopback::history_server(listedAt(timesFrom(1000, 10, kHistory)));
    auto asked = std::make_shared<std::atomic<int>>(0);
    service_->on_request(proto::CID_GetSyncMsg, [history, asked](const loopback::LcRequest& request) {
        if (++*asked == 2) {
            EXPECT_TRUE(eventually([] { return heldRepliesLetGo.load(); }));
        }
        return history(request);
    });
    service_->set_reply_delay(proto::CID_GetSyncMsg, loopback::kHeldReplies);
    const std::uint32_t page = startPage(kTop, 30);
    ASSERT_TRUE(waitReceived(proto::CID_GetSyncMsg, 1));
    ASSERT_NE(startPreLoad(kTop, 40), 0u);
    ASSERT_TRUE(waitReceived(proto::CID_GetSyncMsg, 2));
    fetchesOfOneWrite = syncsSent();
    ASSERT_EQ(fetchesOfOneWrite.size(), 2u);
    GetSyncMsgService::setFaultHook(holdFirstCompletionThenStop);
    completionsBeforeStop = 1;
    stopStep = static_cast<int>(StoreStep::MessagesStored);
    service_->set_reply_delay(proto::CID_GetSyncMsg, {});
    heldRepliesLetGo = true;
    // What the completions ask next is held, so nothing stores the stopped reply's messages again
    // before its full-text entries are looked at.
    ASSERT_TRUE(eventually(everyReplyArrived));
    service_->set_reply_delay(proto::CID_GetSyncMsg, loopback::kHeldReplies);
    laterRepliesHeld = true;
    const auto first = resultOf<MessageRecordResult>(deliveries_, page);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->resultcode, 200);
    EXPECT_EQ(first->messages.size(), 30u);
    ASSERT_TRUE(eventually([] { return stopped.load(); }));
    {
        // Begun once the write that took the stopped reply back has ended.
        const parlo::database::AutoTransaction reading(parlo::database::message::DBMessage::getInstance());
        EXPECT_EQ(fullTextRowids(), richTextRowids());
    }
    service_->set_reply_delay(proto::CID_GetSyncMsg, {});
    waitQuiet();
    std::set<std::string> stored;
    for (const auto& row : storedMessages()) stored.insert(row.substr(0, row.find('@')));
    for (const auto& message : first->messages) EXPECT_EQ(stored.count(idOf(message)), 1u) << idOf(message);
    EXPECT_TRUE(disjoint(syncRanges())) << ::testing::PrintToString(syncRanges());
    stopStep = -1;
    EXPECT_EQ(pageToTheBeginning(), historyIds());
    expectEveryMessageStoredOnceInDisjointRanges();
}

// The sign-in leaves the conversation's last message stored on a range of its own time alone (the
// session list's), and the rest still to fetch below it. A first page read before the sign-in's
// own sync of the newest messages came back holds that message too.
TEST_F(HistoryInterruptedSyncTest, AFirstPageBeforeTheSignInSyncHoldsTheMessageTheSessionListStored) {
    login();
    serveHistory();
    const std::uint64_t newest = storeWhatTheSignInLeaves();
    const auto result = resultOf<MessageRecordResult>(deliveries_, startPage(kTop, kPage));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultcode, 200);
    EXPECT_EQ(timesOf(result->messages), timesFrom(newest - 10 * (kPage - 1), 10, kPage));
    waitQuiet();
    EXPECT_TRUE(disjoint(syncRanges())) << ::testing::PrintToString(syncRanges());
}

TEST_F(HistoryInterruptedSyncTest, AnIncompleteRangeLeftInsideACompleteOneNoLongerEmptiesThePages) {
    login();
    serveHistory();
    // The shape an older merge left: every message of 0..1500 stored, the span 1200..1300 still
    // marked as missing some. A page from inside it asks the service for the part below its
    // time, which holds fewer messages than a page.
    storeRange(0, 1500, false);
    storeRange(1200, 1300, true);
    storeMessagesAt(timesFrom(1000, 10, 51));
    // Past the repeats of a short page: a page that falls short is delivered as it is.
    GetMessageRecordService::nReqCount = 100;
    const auto result = resultOf<MessageRecordResult>(deliveries_, startPage(1250, kPage));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultcode, 200);
    EXPECT_TRUE(result->hasMore);
    EXPECT_EQ(timesOf(result->messages), timesFrom(1050, 10, kPage));
    waitQuiet();
    EXPECT_TRUE(disjoint(syncRanges())) << ::testing::PrintToString(syncRanges());
}

TEST_F(HistoryInterruptedSyncTest, AStopBetweenAnyTwoStepsOfASyncLosesNoMessage) {
    for (const StoreStep step :
         {StoreStep::MessagesStored, StoreStep::FirstSpanRecorded, StoreStep::SpansRecorded}) {
        SCOPED_TRACE(static_cast<int>(step));
        login();
        serveHistory();
        // The third reply stops at the step, and so does the client: the reply's writes go as a
        // kill's would.
        completionsBeforeStop = 2;
        stopStep = static_cast<int>(step);
        pageToTheBeginning([] { return stopped.load(); });
        waitQuiet();
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(log_.contains("exception. stopped by the test"));
        // Started again: the whole history pages through and is stored.
        stopStep = -1;
        EXPECT_EQ(pageToTheBeginning(), historyIds());
        expectEveryMessageStoredOnceInDisjointRanges();
        TearDown();
        SetUp();
    }
}

// Between a page's local read and its fetch, a pre-load's reply completes the span just below
// the page's time: the fetch then begins below the messages that reply stored, and the page is
// read again from the store rather than delivered without them.
std::atomic<bool> preLoadLanded{false};

void landPreLoadAfterTheLocalRead(StoreStep step) {
    if (step != StoreStep::PageReadLocally || preLoadLanded.exchange(true)) return;
    storeMessagesAt(timesFrom(2100, 10, 10));
    parlo::manager::syncInfoMgr.updateSyncInfo(kPeer, parlo::types::SessionType::User, 2100, kTop, false,
                                               parlo::manager::SyncInfoType::SyncMessage);
}

TEST_F(HistoryInterruptedSyncTest, APageWhoseFetchBeganBelowMessagesStoredMeanwhileHoldsThem) {
    login();
    serveHistory();
    preLoadLanded = false;
    GetSyncMsgService::setFaultHook(landPreLoadAfterTheLocalRead);
    const auto result = resultOf<MessageRecordResult>(deliveries_, startPage(kTop, 30));
    ASSERT_TRUE(result);
    EXPECT_TRUE(preLoadLanded);
    EXPECT_EQ(timesOf(result->messages), timesFrom(1900, 10, 30));
    waitQuiet();
    EXPECT_TRUE(disjoint(syncRanges())) << ::testing::PrintToString(syncRanges());
}

// Between a page's local read and its range lookup, a fetch completes the whole history: nothing
// is left to fetch, and the page is what the store holds now, not the empty first read.
void landWholeHistoryAfterTheLocalRead(StoreStep step) {
    if (step != StoreStep::PageReadLocally || preLoadLanded.exchange(true)) return;
    storeMessagesAt(timesFrom(1000, 10, kHistory));
    storeRange(0, kTop, false);
}

TEST_F(HistoryInterruptedSyncTest, APageCompletedLocallyAfterItsLocalReadHoldsWhatWasStored) {
    const int newest = 1000 + 10 * (kHistory - kPage);
    const struct {
        const char* name;
        std::uint64_t from;
        bool older;
        std::vector<std::uint64_t> times;
        bool hasMore;
    } cases[] = {{"the newest page", kTop, true, timesFrom(newest, 10, kPage), true},
                 {"the first page", 0, false, timesFrom(1000, 10, kPage), true},
                 {"the oldest few", 1050, true, timesFrom(1000, 10, 5), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        login();
        serveHistory();
        preLoadLanded = false;
        GetSyncMsgService::setFaultHook(landWholeHistoryAfterTheLocalRead);
        const std::uint32_t callerId = parlo::common::Utils::nextRequestId();
        ASSERT_EQ(parlo::manager::serviceCenterMgr.doService<GetMessageRecordService>(
                      deliveries_.callback(), callerId, kPeer, parlo::types::SessionType::User, c.from, kPage,
                      c.older, false, false, false, false),
                  callerId);
        const auto result = resultOf<MessageRecordResult>(deliveries_, callerId);
        ASSERT_TRUE(result);
        EXPECT_TRUE(preLoadLanded);
        EXPECT_EQ(timesOf(result->messages), c.times);
        EXPECT_EQ(result->hasMore, c.hasMore);
        TearDown();
        SetUp();
    }
}

// A stopped sync leaves a gap between stored ranges, with older ranges below it. The service
// answers a page's fetch of that gap without its more flag when the gap holds no more than was
// asked; the history goes on below the gap all the same, and the page says so.
TEST_F(HistoryInterruptedSyncTest, APageFetchedFromAGapWithOlderRangesBelowSaysThereIsMore) {
    login();
    serveHistory();
    storeRange(0, 1400, true);
    storeMessagesAt(timesFrom(1400, 10, 20));
    storeRange(1400, 1600, false);
    storeRange(1600, 1800, true);
    storeMessagesAt(timesFrom(1800, 10, 40));
    storeRange(1800, kTop, false);
    const auto result = resultOf<MessageRecordResult>(deliveries_, startPage(1800, kPage));
    ASSERT_TRUE(result);
    EXPECT_EQ(timesOf(result->messages), timesFrom(1600, 10, kPage));
    EXPECT_TRUE(result->hasMore);
    waitQuiet();
    EXPECT_EQ(pageToTheBeginning(), historyIds());
    expectEveryMessageStoredOnceInDisjointRanges();
}

// Between a fetch's range look-up and its filing, the other fetch of the same span, already on its
// way, stores its reply and ends: the later one then reads the store again instead of asking for
// the span once more. Either may be the later one: the page the application asked for next, or
// the pre-load its predecessor started.
std::mutex lookedUpMutex;
std::function<void()> onLookedUp;  // run once, by the first fetch that looks its span up

void armLookedUp(std::function<void()> action) {
    std::lock_guard lock(lookedUpMutex);
    onLookedUp = std::move(action);
}

bool lookedUpArmed() {
    std::lock_guard lock(lookedUpMutex);
    return static_cast<bool>(onLookedUp);
}

void runOnceLookedUp(StoreStep step) {
    if (step != StoreStep::PageLookedUp) return;
    std::function<void()> action;
    {
        std::lock_guard lock(lookedUpMutex);
        action = std::exchange(onLookedUp, nullptr);
    }
    if (action) action();
}

// A first page read while the sign-in's own sync of the newest messages is on its way, and looked
// up before that sync's reply came, does not fetch and store those messages again.
TEST_F(HistoryInterruptedSyncTest, AFirstPageLookedUpWhileTheSignInSyncIsOnItsWayFetchesNoMessageTwice) {
    login();
    serveHistory();
    const std::uint64_t newest = storeWhatTheSignInLeaves();
    service_->set_reply_delay(proto::CID_GetSyncMsg, loopback::kHeldReplies);
    ASSERT_NE(parlo::manager::serviceCenterMgr.doServiceNoCB<GetSyncMsgService>(
                  parlo::common::Utils::nextRequestId(), kPeer, parlo::types::SessionType::User, newest,
                  std::uint64_t{0}, kPage, true, false),
              0u);
    ASSERT_TRUE(waitReceived(proto::CID_GetSyncMsg, 1));
    armLookedUp([this] { service_->set_reply_delay(proto::CID_GetSyncMsg, {}); });
    GetSyncMsgService::setFaultHook(runOnceLookedUp);
    const auto result = resultOf<MessageRecordResult>(deliveries_, startPage(kTop, 30));
    ASSERT_TRUE(result);
    EXPECT_EQ(timesOf(result->messages), timesFrom(1000 + 10 * (kHistory - 30), 10, 30));
    waitQuiet();
    EXPECT_FALSE(lookedUpArmed()) << "the page never looked its span up";
    EXPECT_FALSE(log_.contains("insert message failed. msgid=m" + std::to_string(newest - 10)))
        << "the sync's span was fetched twice";
    EXPECT_TRUE(disjoint(syncRanges())) << ::testing::PrintToString(syncRanges());
    armLookedUp(nullptr);
}

// A pre-load of a span another pre-load is still fetching (a page's, and the next page's own from
// the same edge, when the page completed locally) is left out, not fetched a second time.
TEST_F(HistoryInterruptedSyncTest, APreLoadOfASpanAnotherPreLoadIsFetchingIsLeftOut) {
    login();
    serveHistory();
    service_->set_reply_delay(proto::CID_GetSyncMsg, loopback::kHeldReplies);
    ASSERT_NE(startPreLoad(kTop, kPage), 0u);
    ASSERT_TRUE(waitReceived(proto::CID_GetSyncMsg, 1));
    ASSERT_NE(startPreLoad(kTop, kPage), 0u);
    ASSERT_TRUE(eventually([this] {
        return log_.contains("pre-load left out") || received(proto::CID_GetSyncMsg).size() > 1;
    }));
    service_->set_reply_delay(proto::CID_GetSyncMsg, {});
    waitQuiet();
    // The first pre-load asks the pages after its own as their predecessors' replies come, each
    // from a new edge.
    std::set<std::uint64_t> asked;
    for (const auto& record : received(proto::CID_GetSyncMsg)) {
        proto::GetSyncMsgRequest request;
        ASSERT_TRUE(record.read(request));
        EXPECT_TRUE(asked.insert(request.begin_time()).second) << "the span was asked twice from "
                                                               << request.begin_time();
    }
    EXPECT_FALSE(log_.contains("insert message failed")) << "the span was stored twice";
    expectEveryMessageStoredOnceInDisjointRanges();
}

std::function<std::size_t()> syncsAsked;  // how many syncs the service has had; set by the test

// A page on its way covers the pre-load of its span started after it (the reader asked the next
// page as soon as the one before it was read from the store): the page takes over the run the
// pre-load would have asked, so the page after it leaves as its reply arrives instead of a round
// trip after its delivery.
std::atomic<bool> firstStoreReached{false};
std::atomic<bool> nextAskedBeforeTheFirstStore{false};

void noteWhetherTheNextPageWasAsked(StoreStep step) {
    if (step == StoreStep::MessagesStored && !firstStoreReached.exchange(true))
        // Held short of the page's delivery wait, so a page asked only after the delivery shows.
        nextAskedBeforeTheFirstStore = eventually([] { return syncsAsked() >= 2; }, std::chrono::seconds(4));
}

TEST_F(HistoryInterruptedSyncTest, APageThatCoversAPreLoadStartedAfterItAsksThePagesAheadOfIt) {
    login();
    serveHistory();
    syncsAsked = [this] { return received(proto::CID_GetSyncMsg).size(); };
    firstStoreReached = false;
    nextAskedBeforeTheFirstStore = false;
    GetSyncMsgService::setFaultHook(noteWhetherTheNextPageWasAsked);
    service_->set_reply_delay(proto::CID_GetSyncMsg, loopback::kHeldReplies);
    const std::uint32_t page = startPage(kTop, kPage);
    ASSERT_TRUE(waitReceived(proto::CID_GetSyncMsg, 1));
    ASSERT_NE(startPreLoad(kTop, kPage), 0u);
    ASSERT_TRUE(eventually([this] { return log_.contains("pre-load left out"); }));
    service_->set_reply_delay(proto::CID_GetSyncMsg, {});
    const auto result = resultOf<MessageRecordResult>(deliveries_, page);
    ASSERT_TRUE(result);
    EXPECT_EQ(timesOf(result->messages), timesFrom(1000 + 10 * (kHistory - kPage), 10, kPage));
    waitQuiet();
    EXPECT_TRUE(nextAskedBeforeTheFirstStore) << "the page after it was asked only once it was delivered";
    std::set<std::uint64_t> asked;
    for (const auto& record : received(proto::CID_GetSyncMsg)) {
        proto::GetSyncMsgRequest request;
        ASSERT_TRUE(record.read(request));
        EXPECT_TRUE(asked.insert(request.begin_time()).second) << "asked twice from " << request.begin_time();
    }
    // The run reaches the beginning of the history: one fetch a page.
    EXPECT_EQ(asked.size(), static_cast<std::size_t>(kHistory / kPage));
    EXPECT_FALSE(log_.contains("insert message failed")) << "a span was stored twice";
    expectEveryMessageStoredOnceInDisjointRanges();
    syncsAsked = nullptr;
}

// Pages asked ahead leave as the reply before them arrives, before that reply is stored. When one
// cannot be stored, the page after it, asked and answered meanwhile, is not stored either: nothing
// below the last stored page is recorded complete, and the next page asks again from there.
std::atomic<int> storesReached{0};
std::atomic<bool> askedOnlyAfterTheStore{false};

void stopOnceTheNextPageIsAsked(StoreStep step) {
    if (step == StoreStep::MessagesStored && !stopped) {
        const auto stores = static_cast<std::size_t>(++storesReached);
        if (!eventually([stores] { return syncsAsked() > stores; })) askedOnlyAfterTheStore = true;
    }
    stopAtArmedStep(step);
}

TEST_F(HistoryInterruptedSyncTest, APageAheadAnsweredAfterOneThatCouldNotBeStoredIsNotStoredEither) {
    login();
    serveHistory();
    syncsAsked = [this] { return received(proto::CID_GetSyncMsg).size(); };
    storesReached = 0;
    askedOnlyAfterTheStore = false;
    GetSyncMsgService::setFaultHook(stopOnceTheNextPageIsAsked);
    // The second reply stops before its store ends, once the third page has been asked.
    completionsBeforeStop = 1;
    stopStep = static_cast<int>(StoreStep::MessagesStored);
    ASSERT_NE(startPreLoad(kTop, kPage), 0u);
    ASSERT_TRUE(eventually([] { return stopped.load(); }));
    waitQuiet();
    EXPECT_FALSE(askedOnlyAfterTheStore) << "the next page was asked only after this one was stored";
    EXPECT_EQ(received(proto::CID_GetSyncMsg).size(), 3u);
    EXPECT_TRUE(log_.contains("page asked ahead dropped, the page before it was not stored."));
    const auto firstPage = timesFrom(1000 + 10 * (kHistory - kPage), 10, kPage);
    std::vector<std::uint64_t> storedTimes;
    for (const auto& row : storedMessages()) storedTimes.push_back(std::stoull(row.substr(row.find('@') + 1)));
    EXPECT_EQ(storedTimes, firstPage);
    for (const auto& row : syncRanges()) {
        const auto begin = std::stoull(row.substr(0, row.find(',')));
        EXPECT_TRUE(row.back() == '1' || begin >= firstPage.front()) << "recorded complete: " << row;
    }
    // Started again: the first page is read from the store, and its pre-load asks from its edge.
    stopStep = -1;
    const std::size_t before = received(proto::CID_GetSyncMsg).size();
    const auto page = resultOf<MessageRecordResult>(deliveries_, startPage(kTop, kPage));
    ASSERT_TRUE(page);
    EXPECT_EQ(timesOf(page->messages), firstPage);
    ASSERT_TRUE(waitReceived(proto::CID_GetSyncMsg, before + 1));
    proto::GetSyncMsgRequest resumed;
    ASSERT_TRUE(received(proto::CID_GetSyncMsg)[before].read(resumed));
    EXPECT_EQ(resumed.begin_time(), firstPage.front());
    waitQuiet();
    EXPECT_EQ(pageToTheBeginning(), historyIds());
    expectEveryMessageStoredOnceInDisjointRanges();
    syncsAsked = nullptr;
}

// The message database's next commit fails (the hook turns it into a rollback), as a full disk's
// would.
std::atomic<bool> commitToFail{false};
int failArmedCommit(void*) {
    return commitToFail.exchange(false) ? 1 : 0;
}

// The write holding a run's first pages fails to commit after they were stored in it: the page
// asked ahead of them, answered only after that failure, is not stored.
TEST_F(HistoryInterruptedSyncTest, APageAheadOfPagesWhoseCommitFailedIsNotStored) {
    login();
    const auto history = loopback::history_server(listedAt(timesFrom(1000, 10, kHistory)));
    auto asked = std::make_shared<std::atomic<int>>(0);
    // The third page's reply leaves only once the first commit has failed.
    service_->on_request(proto::CID_GetSyncMsg, [history, asked](const loopback::LcRequest& request) {
        if (++*asked == 3) {
            EXPECT_TRUE(eventually([] { return !commitToFail.load(); }));
        }
        return history(request);
    });
    const auto rangesBefore = syncRanges();
    sqlite3* const store = parlo::database::message::DBMessage::getInstance()->getConnection()->handle();
    commitToFail = true;
    sqlite3_commit_hook(store, failArmedCommit, nullptr);
    ASSERT_NE(startPreLoad(kTop, kPage), 0u);
    ASSERT_TRUE(eventually([] { return !commitToFail.load(); }));
    EXPECT_TRUE(eventually([this] { return log_.contains("page asked ahead dropped, the page before it was not stored."); }));
    waitQuiet();
    sqlite3_commit_hook(store, nullptr, nullptr);
    EXPECT_TRUE(log_.contains("write batch commit failed"));
    EXPECT_EQ(storedMessages(), std::vector<std::string>{});
    EXPECT_EQ(syncRanges(), rangesBefore);
    EXPECT_EQ(pageToTheBeginning(), historyIds());
    expectEveryMessageStoredOnceInDisjointRanges();
}

TEST_F(HistoryInterruptedSyncTest, AFetchWhoseSpanAnotherStoredAfterItsLookUpIsNotSentAgain) {
    const struct {
        const char* name;
        bool preLoadFirst;
    } cases[] = {{"the pre-load on its way first", true}, {"the page on its way first", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        login();
        serveHistory();
        service_->set_reply_delay(proto::CID_GetSyncMsg, loopback::kHeldReplies);
        std::uint32_t page = 0;
        if (c.preLoadFirst)
            ASSERT_NE(startPreLoad(kTop, kPage), 0u);
        else
            page = startPage(kTop, 30);
        ASSERT_TRUE(waitReceived(proto::CID_GetSyncMsg, 1));
        // The second fetch, once it has looked its span up, lets the first one's reply come and
        // waits until that fetch has stored it and ended.
        armLookedUp([this] {
            service_->set_reply_delay(proto::CID_GetSyncMsg, {});
            EXPECT_TRUE(eventually([this] { return log_.contains("history fetch ended."); }));
        });
        GetSyncMsgService::setFaultHook(runOnceLookedUp);
        if (c.preLoadFirst)
            page = startPage(kTop, 30);
        else
            ASSERT_NE(startPreLoad(kTop, kPage), 0u);
        const auto result = resultOf<MessageRecordResult>(deliveries_, page);
        ASSERT_TRUE(result);
        EXPECT_EQ(timesOf(result->messages), timesFrom(1000 + 10 * (kHistory - 30), 10, 30));
        waitQuiet();
        EXPECT_FALSE(lookedUpArmed()) << "the second fetch never looked its span up";
        EXPECT_FALSE(log_.contains("insert message failed")) << "a span was fetched twice";
        std::set<std::uint64_t> asked;
        for (const auto& record : received(proto::CID_GetSyncMsg)) {
            proto::GetSyncMsgRequest request;
            ASSERT_TRUE(record.read(request));
            EXPECT_TRUE(asked.insert(request.begin_time()).second) << "asked twice from " << request.begin_time();
        }
        EXPECT_TRUE(disjoint(syncRanges())) << ::testing::PrintToString(syncRanges());
        armLookedUp(nullptr);
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace im_test
