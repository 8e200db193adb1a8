/*
 * Checks the stored long-connection address and the traffic counters with their periodic log
 * output. The interval tests put a ManualClock in place through ScopedClock and advance it by
 * hand, so they need no real waiting, and they count outputs in the captured log. The last test
 * runs on real threads and looks at the sums alone.
 */
#include <gtest/gtest.h>
#include <thread>

#include "engine_test_support.h"
#include "parlo_core/log_capture.h"
#include "parlo_services/host_service_mgr.h"
#include "parlo_services/net_traffic_mgr.h"
#include "winport/clock.h"

using namespace std::chrono_literals;
using parlo::manager::NetTrafficMgr;

TEST(HostServiceMgr, KeepsTheLongConnectionAddressUnchecked) {
    parlo::manager::HostServiceMgr hosts;
    parlo::log::CapturingAppender capture;
    EXPECT_EQ(hosts.getLongAvailableHost().host, "");
    EXPECT_EQ(hosts.getLongAvailableHost().port, 0);
    // Whatever pair is given is stored, even an empty host with port 0, which brings back the
    // initial state.
    hosts.setLongAvailableHost("im.example", 8443);
    EXPECT_EQ(hosts.getLongAvailableHost().host, "im.example");
    EXPECT_EQ(hosts.getLongAvailableHost().port, 8443);
    hosts.setLongAvailableHost("", 0);
    EXPECT_EQ(hosts.getLongAvailableHost().host, "");
    EXPECT_TRUE(capture.contains(" hostInfo.host=im.example, hostInfo.port=8443,"));
}

// The unit is chosen from the byte count before rounding. 1048575 is one byte short of 1 MB, so it
// stays in KB, where 1023.999 rounds to 1024.00. The limits 1024 and 1048576 already belong to the
// larger unit, and 5 * 1024 MB is still written in MB.
TEST(NetTrafficMgr, ByteCountsAreFormattedByTheirSize) {
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {{0, "0"},
                 {1023, "1023"},
                 {1024, "1.00 KB"},
                 {1048575, "1024.00 KB"},
                 {1048576, "1.00 MB"},
                 {5368709120ull, "5120.00 MB"}};
    for (const auto& c : cases) EXPECT_EQ(NetTrafficMgr::formatBytes(c.bytes), c.text) << c.bytes;
}

namespace {

// Counts outputs by their opening words. rfind with position 0 matches at the start of the message
// alone, so a line that has the phrase further in isn't counted.
int trafficOutputs(const parlo::log::CapturingAppender& capture) {
    int outputs = 0;
    for (const auto& record : capture.records())
        if (record.message.rfind("total traffic: ", 0) == 0) ++outputs;
    return outputs;
}

}  // namespace

TEST(NetTrafficMgr, TotalsAreLoggedAtMostOncePerIntervalUnlessAskedDirectly) {
    // The clock is declared before the ScopedClock that refers to it, so it is destroyed after it.
    winport::ManualClock clock;
    winport::ScopedClock scoped(clock);
    parlo::log::CapturingAppender capture;
    NetTrafficMgr traffic;
    // Sends are added to the totals without logging. The figures below come from 100 + 2048 = 2148
    // bytes sent (2.10 KB) and 1024 received, together 3172 bytes or 3.10 KB.
    traffic.addShortSend(100);
    traffic.addLongSend(2048);
    EXPECT_EQ(trafficOutputs(capture), 0);
    traffic.addLongRecv(1024);  // the first counted read logs
    EXPECT_EQ(trafficOutputs(capture), 1);
    EXPECT_TRUE(capture.contains("total traffic: 3.10 KB, received: 1.00 KB, sended: 2.10 KB"));
    EXPECT_TRUE(capture.contains("short total: 100, short received: 0, short sended: 100"));
    EXPECT_TRUE(capture.contains("long total: 3.00 KB, long received: 1.00 KB, long sended: 2.00 KB"));

    // Ten seconds after the first output a read stays silent; at 30 seconds the next one logs.
    clock.advance(10s);
    traffic.addShortRecv(1);
    EXPECT_EQ(trafficOutputs(capture), 1);
    clock.advance(20s);
    traffic.addShortRecv(1);
    EXPECT_EQ(trafficOutputs(capture), 2);
    clock.advance(1s);
    // The direct call logs just 1 second after the previous output, at 31 seconds. The read below
    // comes at 60 seconds: 30 after the output at 30, but 29 after this one, so it must stay
    // silent.
    traffic.outputTraffic(false);
    EXPECT_EQ(trafficOutputs(capture), 3);
    clock.advance(29s);  // the interval restarted with the direct output
    traffic.addLongRecv(1);
    EXPECT_EQ(trafficOutputs(capture), 3);
    EXPECT_EQ(traffic.getTotal(), 100u + 2048u + 1024u + 1u + 1u + 1u);
}

TEST(NetTrafficMgr, TheIntervalComesFromTheEngineTimings) {
    // With the interval set to 2 seconds, a read exactly 2 seconds after the first already logs,
    // so the limit itself counts as elapsed.
    services_test::ScopedEngineTimings timings({.trafficInterval = 2s});
    winport::ManualClock clock;
    winport::ScopedClock scoped(clock);
    parlo::log::CapturingAppender capture;
    NetTrafficMgr traffic;
    traffic.addLongRecv(1);
    clock.advance(2s);
    traffic.addLongRecv(1);
    EXPECT_EQ(trafficOutputs(capture), 2);
}

// Readers and writers on several threads at once (the socket readers, the sender, the pool).
TEST(NetTrafficMgr, CountsFromManyThreadsAddUp) {
    NetTrafficMgr traffic;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&traffic] {
            for (int i = 0; i < 1000; ++i) {
                traffic.addLongRecv(1);
                traffic.addShortSend(2);
            }
        });
    // Joining first makes the totals final. Four threads of 1000 rounds give 4000 bytes received
    // and 8000 sent; a lost update would leave a smaller sum.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(traffic.getLongRecv(), 4000u);
    EXPECT_EQ(traffic.getShortSend(), 8000u);
}
