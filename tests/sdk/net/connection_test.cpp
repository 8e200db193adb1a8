// The connection's life against the loopback service: login order, heartbeats, losing the
// service and coming back.
#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <proto/BaseDefine.pb.h>
#include <thread>

#include "connection_test_support.h"
#include "fast_clock.h"
#include "hang_guard.h"
#include "parlo_base/account_mgr.h"
#include "parlo_net/net_connector.h"
#include "parlo_services/handler_mgr.h"

namespace lc_test {
namespace {

using loopback::LcRecord;
using parlo::manager::accountMgr;

class LongConnection : public ConnectionTest {};

// Index of the first record that `match` accepts; records().size() when none does.
std::size_t indexOf(const std::vector<LcRecord>& records, const std::function<bool(const LcRecord&)>& match) {
    return static_cast<std::size_t>(std::find_if(records.begin(), records.end(), match) - records.begin());
}

std::vector<int> networkStatuses(const sdk_fakes::NotifyRecorder& notices) {
    std::vector<int> statuses;
    for (const auto& call : notices.calls("OnNetworkStatusUpdate")) statuses.push_back(call.networkStatus);
    return statuses;
}

TEST_F(LongConnection, LoginGoesFirstAndQueuedRequestsFollowItsReply) {
    // Queued while logged out: it starts the processing but waits for the login.
    const std::uint32_t status = startStatus();
    const std::uint32_t loginId = startLogin();
    const auto loginDone = completions().waitFor(loginId);
    const auto statusDone = completions().waitFor(status);
    ASSERT_TRUE(loginDone && statusDone);
    EXPECT_EQ(loginDone->code, 200);
    EXPECT_EQ(statusDone->code, 200);

    const auto records = service_->records();
    const std::size_t loginIn = indexOf(records, loopback::received(proto::CID_Login));
    const std::size_t loginOut = indexOf(records, loopback::sent(proto::CID_Login));
    const std::size_t statusIn = indexOf(records, loopback::received(proto::CID_ChangeStatus));
    ASSERT_LT(statusIn, records.size());
    EXPECT_EQ(loginIn, 0u);
    EXPECT_LT(loginOut, statusIn);

    // A lone login reply completes on the processing thread, other replies on the receive thread.
    const std::uint32_t second = startStatus();
    const auto secondDone = completions().waitFor(second);
    ASSERT_TRUE(secondDone);
    EXPECT_NE(loginDone->thread, statusDone->thread);
    EXPECT_EQ(secondDone->thread, statusDone->thread);
    EXPECT_NE(statusDone->thread, std::this_thread::get_id());
}

TEST_F(LongConnection, OneHeartbeatGoesOutAfterTheIdleTime) {
    // The idle time passes on the SDK's clock, held still here until the test moves it: it
    // outlives the case, as a pool task may still read it.
    static winport::ManualClock clock;
    const winport::ScopedClock scopedClock(clock);
    login();
    // A request answered on the still clock: the connection was idle for no time at its send.
    const auto answered = [this] {
        const auto done = completions().waitFor(startStatus());
        return done && done->code == 200;
    };
    ASSERT_TRUE(answered());
    EXPECT_EQ(receivedCount(proto::CID_Heartbeat), 0u) << "a heartbeat before the idle time";

    clock.advance(shortTimings().keepAlive);
    ASSERT_TRUE(service_->wait_for(loopback::received(proto::CID_Heartbeat), hang_guard::limit(5s)));
    // Behind the heartbeat, on the clock that has not moved since: no second one.
    ASSERT_TRUE(answered());
    EXPECT_EQ(receivedCount(proto::CID_Heartbeat), 1u);
}

TEST_F(LongConnection, AHeartbeatThatTimesOutClosesAndReconnects) {
    FastClock fast;
    auto timings = shortTimings();
    timings.keepAlive = 2s;
    timings.processWait = 1s;
    timings.receiveWait = 1s;
    setTimings(timings);
    service_->answer_heartbeats(false);
    login();
    // The login's own "connected" reaches the recorder on the callback thread, maybe after the
    // login returned: the reports of the drop are those behind it.
    ASSERT_TRUE(eventually([&] {
        const auto statuses = networkStatuses(*notices_);
        return !statuses.empty() && statuses.back() == parlo::network::NetConnector::CONNECTED;
    }));
    const std::size_t mark = networkStatuses(*notices_).size();

    ASSERT_TRUE(service_->wait_for(loopback::received(proto::CID_Heartbeat), hang_guard::limit(5s)));
    // Disconnected, connecting, connected: each reported once and in the order of the changes.
    const int expected[] = {parlo::network::NetConnector::DISCONNECTED,
                            parlo::network::NetConnector::CONNECTING,
                            parlo::network::NetConnector::CONNECTED};
    for (std::size_t at = 0; at < std::size(expected); ++at) {
        ASSERT_TRUE(eventually([&] { return networkStatuses(*notices_).size() > mark + at; }))
            << "report " << at;
        EXPECT_EQ(networkStatuses(*notices_)[mark + at], expected[at]) << "report " << at;
    }
    EXPECT_TRUE(log_.contains("NetKeepAlive error. result: "));
    EXPECT_FALSE(accountMgr.isOnline());
}

// Holds the first "connected" report until a "disconnected" report reaches the handler too, or,
// when none can overtake it, until `released` says the later change has been reported.
class HoldingRecorder : public sdk_fakes::NotifyRecorder {
public:
    explicit HoldingRecorder(std::function<bool()> released) : released_(std::move(released)) {}

    void OnNetworkStatusUpdate(parlo::types::NetworkStatus status) override {
        const int value = static_cast<int>(status);
        if (value == parlo::network::NetConnector::DISCONNECTED) disconnectArrived_ = true;
        if (value == parlo::network::NetConnector::CONNECTED && !held_.exchange(true))
            eventually([this] { return disconnectArrived_ || released_(); });
        NotifyRecorder::OnNetworkStatusUpdate(status);
    }

private:
    std::function<bool()> released_;
    std::atomic<bool> held_{false};
    std::atomic<bool> disconnectArrived_{false};
};

TEST_F(LongConnection, AStatusReportHeldUpIsNotOvertakenByALaterOne) {
    const auto dropped = std::make_shared<std::atomic<bool>>(false);
    // Every change is reported under the connector's order, so the reconnect attempt's own
    // report is queued behind the drop's.
    auto recorder = std::make_shared<HoldingRecorder>(
        [this, dropped] { return *dropped && log_.contains("connection status is connecting"); });
    parlo::manager::handlerMgr.setHandler(recorder, nullptr, nullptr, nullptr, nullptr);
    login();
    service_->stop_accepting();
    log_.clear();
    *dropped = true;
    service_->drop_links();

    std::vector<int> statuses;
    ASSERT_TRUE(eventually([&] {
        statuses = networkStatuses(*recorder);
        return std::count(statuses.begin(), statuses.end(), 0) >= 1 &&
               std::count(statuses.begin(), statuses.end(), 2) >= 1;
    }));
    // The application's last word on the login must not be "connected" after the drop.
    const auto firstDisconnect = std::find(statuses.begin(), statuses.end(), 2);
    EXPECT_EQ(std::count(firstDisconnect, statuses.end(), 0), 0)
        << ::testing::PrintToString(statuses);
    ASSERT_TRUE(service_->resume_accepting());
}

TEST_F(LongConnection, LosingTheServiceReportsOnceRetriesOnScheduleAndResendsAfterTheNextLogin) {
    login();
    std::atomic<int> asked{0};
    // The first status request stays unanswered; it is answered when it comes again.
    service_->on_request(proto::CID_ChangeStatus,
                         [&asked](const loopback::LcRequest&) -> std::optional<std::string> {
                             if (asked++ == 0) return std::nullopt;
                             return loopback::base_response_message(200);
                         });
    const std::uint32_t pending = startStatus();
    ASSERT_TRUE(service_->wait_for(loopback::received(proto::CID_ChangeStatus), hang_guard::limit(5s)));
    notices_->clear();
    log_.clear();

    service_->stop_accepting();
    service_->drop_links();
    // The cycle the login began runs out first; the next one is a whole cycle.
    const auto warnings = [this] {
        std::size_t count = 0;
        for (const auto& record : log_.records())
            count += record.message == "network not available. reconnected count is 0" ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(eventually([&] { return warnings() >= 2; }));
    // Each change is announced once: one disconnect for the drop, one per failed attempt (the
    // last reports may still be on their way through the pool).
    std::vector<sdk_fakes::NotifyRecorder::Call> statuses;
    std::vector<std::chrono::steady_clock::time_point> attempts;
    std::size_t disconnects = 0;
    EXPECT_TRUE(eventually(
        [&] {
            statuses = notices_->calls("OnNetworkStatusUpdate");
            // The login's own "connected" report may reach the recorder late, through the queue,
            // after the clear above: what counts starts with the drop's report.
            const auto drop = std::find_if(statuses.begin(), statuses.end(),
                                           [](const auto& call) { return call.networkStatus == 2; });
            statuses.erase(statuses.begin(), drop);
            attempts.clear();
            disconnects = 0;
            for (const auto& call : statuses) {
                if (call.networkStatus == 1) attempts.push_back(call.when);
                if (call.networkStatus == 2) ++disconnects;
            }
            return disconnects == attempts.size() + 1;
        },
        2s));
    for (const auto& call : statuses) {
        EXPECT_NE(call.networkStatus, 0);
        EXPECT_NE(call.thread, std::this_thread::get_id());
    }
    std::sort(attempts.begin(), attempts.end());
    ASSERT_GE(attempts.size(), 3u);
    // The whole cycle: at once, then after the waits for two and for one attempt left (the
    // reports reach the recorder through the IM-callback thread, hence the margin).
    const auto last = attempts.end() - 3;
    EXPECT_GE(last[1] - last[0], shortTimings().reconnectWaitTwoLeft - 50ms);
    EXPECT_GE(last[2] - last[1], shortTimings().reconnectWaitOneLeft - 50ms);

    ASSERT_TRUE(service_->resume_accepting());
    login();
    const auto done = completions().waitFor(pending);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->code, 200);
    EXPECT_EQ(asked.load(), 2);
}

}  // namespace
}  // namespace lc_test
