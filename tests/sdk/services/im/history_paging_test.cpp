// History pages: served from the complete ranges where they reach, the nearest gap asked from
// the server otherwise, then a silent pre-load of the next page.

#include <proto/BaseDefine.pb.h>
#include <proto/GetSyncMsgRequest.pb.h>
#include <set>
#include <string>
#include <vector>

#include "history_support.h"
#include "parlo_net/session_pack_mgr.h"
#include "parlo_services/im/get_message_record_service.h"
#include "parlo_services/service_center_mgr.h"

namespace im_test {
namespace {

using parlo::service::im::GetMessageRecordService;
using parlo::service::result::MessageRecordResult;

struct PageAsk {
    std::uint64_t timestamp = 4000;
    std::uint8_t count = 20;
    bool front = true;
    bool isDesc = false;
    bool isLocalLoad = false;
};

class HistoryPagingTest : public ImServicesTest {
protected:
    std::uint32_t startPage(const PageAsk& ask) {
        // From the request centre's counter, as the facades take it: no request of the process has it.
        const std::uint32_t callerId = parlo::common::Utils::nextRequestId();
        const std::uint32_t reqid = parlo::manager::serviceCenterMgr.doService<GetMessageRecordService>(
            deliveries_.callback(), callerId, kPeer, parlo::types::SessionType::User, ask.timestamp,
            ask.count, ask.front, false, ask.isDesc, ask.isLocalLoad, false);
        EXPECT_EQ(reqid, callerId);
        return reqid;
    }
    std::shared_ptr<MessageRecordResult> page(const PageAsk& ask) {
        return resultOf<MessageRecordResult>(deliveries_, startPage(ask));
    }
    // A pre-load still running when the connection stops would keep its pack.
    void TearDown() override {
        EXPECT_TRUE(eventually([this] {
            for (const auto& start : preLoadStarts())
                if (parlo::manager::serviceCenterMgr.exists(start.first)) return false;
            return true;
        }));
        ImServicesTest::TearDown();
    }
    // The pre-loads started: their ids and the times they start from.
    std::vector<std::pair<std::uint32_t, std::string>> preLoadStarts() const {
        std::vector<std::pair<std::uint32_t, std::string>> found;
        for (const auto& record : log_.records()) {
            const std::string& line = record.message;
            if (line.find(" isPreLoad=1,") == std::string::npos || line.find(" reqid=") != 0) continue;
            const auto at = line.find(" timestamp=");
            found.emplace_back(std::stoul(line.substr(7)),
                               line.substr(at + 11, line.find(',', at) - at - 11));
        }
        return found;
    }
    std::vector<std::string> preLoads() const {
        std::vector<std::string> times;
        for (const auto& start : preLoadStarts()) times.push_back(start.second);
        return times;
    }
    std::size_t localCompletions() const {
        std::size_t count = 0;
        for (const auto& record : log_.records())
            count += record.message.find("GetMessageRecordService is complete. reqid: ") == 0 ? 1 : 0;
        return count;
    }
    std::vector<proto::GetSyncMsgRequest> syncRequests() const {
        std::vector<proto::GetSyncMsgRequest> requests;
        for (const auto& record : received(proto::CID_GetSyncMsg)) {
            proto::GetSyncMsgRequest request;
            EXPECT_TRUE(record.read(request));
            requests.push_back(request);
        }
        return requests;
    }
};

std::vector<std::uint64_t> descending(std::uint64_t newest, std::uint64_t step, int count) {
    std::vector<std::uint64_t> times;
    for (int i = 0; i < count; ++i) times.push_back(newest - step * static_cast<std::uint64_t>(i));
    return times;
}

TEST_F(HistoryPagingTest, APageInsideACompleteRangeIsReadLocallyThenThePageBelowIsPreLoaded) {
    login();
    storeRange(1000, 5000, false);
    storeMessagesAt(timesFrom(1000, 100, 30));
    const auto result = page({.isDesc = true});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultcode, 200);
    EXPECT_TRUE(result->hasMore);
    EXPECT_EQ(timesOf(result->messages), descending(3900, 100, 20));
    // The next page starts below the oldest message delivered, and is local too.
    ASSERT_TRUE(eventually([this] { return !preLoads().empty(); }));
    EXPECT_TRUE(eventually([this] { return localCompletions() >= 2; }));
    EXPECT_EQ(preLoads(), std::vector<std::string>{"2000"});
    EXPECT_TRUE(received(proto::CID_GetSyncMsg).empty());
}

// A page read from the store pre-loads the page below it only when the store may lack some of
// that page: the same read tells when the complete range holds it whole.
TEST_F(HistoryPagingTest, APageReadLocallyPreLoadsThePageBelowOnlyWhenItIsNotStoredWhole) {
    struct Case {
        int stored;  // messages from 1000 on, 50 apart, inside the complete range 1000-5000
        std::uint64_t oldestDelivered;
        std::vector<std::string> preLoads;
    };
    const Case cases[] = {
        {40, 2000, {}},        // twenty below the page: the next page is read whole from the store
        {39, 1950, {"1950"}},  // nineteen below it: the pre-load asks for the rest
    };
    login();
    storeRange(1000, 5000, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        log_.clear();
        std::set<std::string> previous;
        for (const auto time : timesFrom(1000, 50, 40)) previous.insert("m" + std::to_string(time));
        ASSERT_TRUE(parlo::database::message::TMessage::getInstance()->deleteMessages(previous));
        storeMessagesAt(timesFrom(1000, 50, c.stored));
        const std::uint32_t reqid = startPage({.isDesc = true});
        const auto result = resultOf<MessageRecordResult>(deliveries_, reqid);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->messages.size(), 20u);
        EXPECT_EQ(result->messages.back()->msgTime, c.oldestDelivered);
        // The page leaves the request centre only after any pre-load it starts has been asked.
        ASSERT_TRUE(eventually([reqid] { return !parlo::manager::serviceCenterMgr.exists(reqid); }));
        EXPECT_EQ(preLoads(), c.preLoads);
        ASSERT_TRUE(eventually([this] {
            for (const auto& start : preLoadStarts())
                if (parlo::manager::serviceCenterMgr.exists(start.first)) return false;
            return true;
        }));
    }
    EXPECT_TRUE(received(proto::CID_GetSyncMsg).empty());
}

TEST_F(HistoryPagingTest, AGapIsAskedOnceFromTheRangeBelowTheCompleteOne) {
    login();
    storeRange(0, 1000, true);
    storeRange(1000, 5000, false);
    storeMessagesAt(timesFrom(1000, 100, 30));
    service_->on_request(proto::CID_GetSyncMsg, loopback::history_server(listedAt(timesFrom(25, 25, 39))));
    const auto result = page({.count = 50});
    ASSERT_TRUE(result);
    ASSERT_FALSE(syncRequests().empty());
    const auto request = syncRequests().front();
    EXPECT_EQ(request.begin_time(), 1000u);
    EXPECT_EQ(request.end_time(), 0u);
    EXPECT_EQ(request.max_count(), 20u);
    EXPECT_FALSE(request.include_begin());
    EXPECT_TRUE(request.include_end());
    EXPECT_EQ(result->resultcode, 200);
    EXPECT_TRUE(result->hasMore);
    // Oldest first: the 20 fetched below 1000, then the 30 stored.
    auto expected = timesFrom(500, 25, 20);
    for (const auto time : timesFrom(1000, 100, 30)) expected.push_back(time);
    EXPECT_EQ(timesOf(result->messages), expected);
}

// Paged in pages larger than the pre-load's own 20, the next page is pre-loaded whole, so a page
// asked back to back is read from the store and the service sees one fetch per page.
TEST_F(HistoryPagingTest, APageLargerThanThePreLoadsCountHasTheNextPagePreLoadedWhole) {
    login();
    service_->on_request(proto::CID_GetSyncMsg, loopback::history_server(listedAt(timesFrom(1000, 10, 300))));
    const auto first = page({.timestamp = 1'000'000, .count = 100, .isDesc = true});
    ASSERT_TRUE(first);
    ASSERT_EQ(timesOf(first->messages), descending(3990, 10, 100));
    ASSERT_TRUE(waitReceived(proto::CID_GetSyncMsg, 2));
    EXPECT_EQ(syncRequests()[1].begin_time(), 3000u);
    EXPECT_EQ(syncRequests()[1].max_count(), 100u);
    // Once that pre-load has ended, the next page needs no fetch of its own: the request after it
    // is the pre-load of the page below, from the next page's oldest message.
    ASSERT_TRUE(eventually([this] { return !parlo::manager::serviceCenterMgr.exists(preLoadStarts().front().first); }));
    const auto second = page({.timestamp = 3000, .count = 100, .isDesc = true});
    ASSERT_TRUE(second);
    EXPECT_EQ(timesOf(second->messages), descending(2990, 10, 100));
    ASSERT_TRUE(waitReceived(proto::CID_GetSyncMsg, 3));
    EXPECT_EQ(syncRequests()[2].begin_time(), 2000u);
    EXPECT_EQ(syncRequests()[2].max_count(), 100u);
}

// A reader who pages through the pages asked ahead of a first run has the next run asked
// further ahead: as many whole pages as the store holds above where it starts (at least the
// first run's eight, at most sixteen), so a catch-up stores a few long runs, each in one write,
// rather than many short ones.
TEST_F(HistoryPagingTest, TheRunAskedAheadGrowsWithThePagesReadBeforeIt) {
    login();
    service_->on_request(proto::CID_GetSyncMsg, loopback::history_server(listedAt(timesFrom(1000, 10, 1000))));
    const auto first = page({.timestamp = 1'000'000, .count = 20, .isDesc = true});
    ASSERT_TRUE(first);
    ASSERT_EQ(timesOf(first->messages), descending(10990, 10, 20));
    // The first page's pre-load and the eight pages asked after it, one run.
    ASSERT_TRUE(waitReceived(proto::CID_GetSyncMsg, 10));
    ASSERT_TRUE(eventually([this] { return !parlo::manager::serviceCenterMgr.exists(preLoadStarts().front().first); }));
    // Pages read from the store down to the one whose newest message is `last`; that one
    // pre-loads the page below the run.
    std::uint64_t from = 10800;
    const auto readDownTo = [&](std::uint64_t newest, std::uint64_t last) {
        for (; newest >= last; newest -= 200) {
            const auto result = page({.timestamp = from, .count = 20, .isDesc = true});
            ASSERT_TRUE(result);
            ASSERT_EQ(timesOf(result->messages), descending(newest, 10, 20));
            from = result->messages.back()->msgTime;
        }
    };
    readDownTo(10790, 9190);
    // 199 messages stored above its edge (9000): nine pages after its own.
    ASSERT_TRUE(waitReceived(proto::CID_GetSyncMsg, 20));
    readDownTo(8990, 7190);
    // 399 above the next one's (7000): the longest run, sixteen pages after its own, and the run
    // ends there (nothing is on its way once its last reply is handled).
    ASSERT_TRUE(waitReceived(proto::CID_GetSyncMsg, 37));
    ASSERT_TRUE(eventually([] { return parlo::manager::sessionPackMgr.isEmpty(); }));
    const auto requests = syncRequests();
    ASSERT_EQ(requests.size(), 37u);
    EXPECT_EQ(requests[10].begin_time(), 9000u);
    EXPECT_EQ(requests[19].begin_time(), 7200u);
    EXPECT_EQ(requests[20].begin_time(), 7000u);
    EXPECT_EQ(requests[36].begin_time(), 3800u);
    EXPECT_EQ(requests[36].max_count(), 20u);
}

TEST_F(HistoryPagingTest, APageWithNoGapLeftEndsTheHistory) {
    const struct {
        const char* name;
        std::uint64_t rangeBegin;
        int stored;
        std::uint8_t count;
    } cases[] = {
        {"a complete range and nothing recorded below it", 1000, 30, 50},
        {"a complete range from time 0", 0, 12, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        login();
        storeRange(c.rangeBegin, 5000, false);
        storeMessagesAt(timesFrom(1000, 100, c.stored));
        const auto result = page({.count = c.count});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->resultcode, 200);
        EXPECT_FALSE(result->hasMore);
        EXPECT_EQ(timesOf(result->messages), timesFrom(1000, 100, c.stored));
        EXPECT_TRUE(received(proto::CID_GetSyncMsg).empty());
        TearDown();
        SetUp();
    }
}

// A page of no messages is answered at once, empty, whatever is stored: the server is not asked
// and nothing is pre-loaded.
TEST_F(HistoryPagingTest, APageOfCountZeroIsDeliveredEmptyWithoutAskingTheServer) {
    const struct {
        const char* name;
        bool completeRange;
    } cases[] = {
        {"inside a complete range", true},
        {"nothing stored or recorded", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        login();
        if (c.completeRange) {
            storeRange(1000, 5000, false);
            storeMessagesAt(timesFrom(1000, 100, 30));
        }
        const std::uint32_t reqid = startPage({.count = 0});
        const auto result = resultOf<MessageRecordResult>(deliveries_, reqid);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->resultcode, 200);
        EXPECT_TRUE(result->messages.empty());
        EXPECT_TRUE(eventually([reqid] { return !parlo::manager::serviceCenterMgr.exists(reqid); }));
        EXPECT_EQ(deliveries_.count(reqid), 1u);
        EXPECT_TRUE(preLoads().empty());
        EXPECT_TRUE(received(proto::CID_GetSyncMsg).empty());
        TearDown();
        SetUp();
    }
}

TEST_F(HistoryPagingTest, ALocalLoadDeliversThePartialPageWithoutAskingTheServer) {
    login();
    storeRange(0, 1000, true);
    storeRange(1000, 5000, false);
    storeMessagesAt(timesFrom(1000, 100, 5));
    const auto result = page({.isLocalLoad = true});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultcode, 200);
    EXPECT_TRUE(result->hasMore);
    EXPECT_EQ(timesOf(result->messages), timesFrom(1000, 100, 5));
    // Only the pre-load, which asks for a whole page, may go to the server.
    ASSERT_TRUE(eventually([this] { return !preLoads().empty(); }));
    for (const auto& request : syncRequests()) EXPECT_EQ(request.max_count(), 20u);
}

TEST_F(HistoryPagingTest, ANetworkFailureDeliversWhatTheDatabaseHolds) {
    const struct {
        const char* name;
        int stored;
        int code;
    } cases[] = {
        {"messages stored", 5, 200},
        {"nothing stored", 0, 60100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        login();
        storeRange(0, 1000, true);
        storeRange(1000, 5000, false);
        storeMessagesAt(timesFrom(1000, 100, c.stored));
        replyWith(proto::CID_GetSyncMsg, loopback::sync_messages_reply(60100, {}, false));
        const auto result = page({});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->resultcode, c.code);
        EXPECT_EQ(timesOf(result->messages), timesFrom(1000, 100, c.stored));
        ASSERT_FALSE(received(proto::CID_GetSyncMsg).empty());
        TearDown();
        SetUp();
    }
}

TEST_F(HistoryPagingTest, AShortServerPageIsAskedAgainUnderTheSameIdAndDeliveredOnce) {
    login();
    // Two spans to fetch below the complete range; the first reply fills only the upper one.
    storeRange(0, 500, true);
    storeRange(500, 1000, true);
    storeRange(1000, 5000, false);
    service_->on_request(proto::CID_GetSyncMsg,
                         loopback::history_server(listedAt({100, 200, 600, 700, 800})));
    GetMessageRecordService::nReqCount = 0;
    const std::uint32_t reqid = startPage({.isDesc = true});
    const auto result = resultOf<MessageRecordResult>(deliveries_, reqid);
    ASSERT_TRUE(result);
    EXPECT_TRUE(log_.contains("read message insufficient!"));
    EXPECT_EQ(result->resultcode, 200);
    EXPECT_FALSE(result->hasMore);
    EXPECT_EQ(timesOf(result->messages), (std::vector<std::uint64_t>{800, 700, 600, 200, 100}));
    const auto requests = syncRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].begin_time(), 1000u);
    EXPECT_EQ(requests[0].end_time(), 500u);
    EXPECT_EQ(requests[1].begin_time(), 500u);
    EXPECT_EQ(requests[1].end_time(), 0u);
    // The pre-load of the delivered page finds the history complete and stays silent.
    ASSERT_TRUE(eventually([this] { return !preLoads().empty(); }));
    ASSERT_TRUE(eventually([this] { return parlo::manager::sessionPackMgr.isEmpty(); }));
    ASSERT_TRUE(imCallbacksRanSoFar());
    EXPECT_EQ(deliveries_.count(reqid), 1u);
}

}  // namespace
}  // namespace im_test
