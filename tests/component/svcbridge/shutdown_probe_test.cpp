// A probe of the module object's shutdown order in a process of its own (the SDK shuts down):
// the retry thread, asleep between rounds, has ended before the SDK writes its shutdown line.
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

#include "bridge_test_sdk.h"
#include "hang_guard.h"
#include "in_process_module.h"
#include "plog_reader.h"
#include "stuck_step_guard.h"
#include "svcbridge/request_mgr.h"
#include "winport/clock.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kDownload = "parlo::service::EnterpriseService::DownloadEnterFile";

fs::path sdkLogFolder;
std::thread::id testThread;
std::atomic<bool> retryThreadEnded{false};
std::atomic<bool> shutdownLoggedBeforeEnd{false};

// Whether the SDK's log holds its shutdown line yet (the SDK writes each line straight to its file).
bool sdkLoggedShutdown() {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(sdkLogFolder, ignored)) {
        if (entry.path().extension() != ".plog") continue;
        for (const auto& line : parlo::testing::readPlog(entry.path().string()).lines)
            if (line.find("parlo::SDKShutdown") != std::string::npos) return true;
    }
    return false;
}

// Lives in the retry thread from its first retry on: it sees the thread end.
struct RetryThreadEnd {
    ~RetryThreadEnd() {
        shutdownLoggedBeforeEnd = sdkLoggedShutdown();
        retryThreadEnded = true;
    }
};
thread_local std::optional<RetryThreadEnd> retryThreadEnd;
std::atomic<int> retries{0};

std::uint32_t downloadCall(std::uint32_t, const std::wstring&, svcbridge_test::Handler) {
    if (std::this_thread::get_id() != testThread) {
        if (!retryThreadEnd) retryThreadEnd.emplace();
        ++retries;
    }
    return ++svcbridge_test::lastId;
}

TEST(BridgeShutdownProbe, DestroyingTheModuleEndsTheSleepingRetryThreadBeforeTheSdkShutsDown) {
    testThread = std::this_thread::get_id();
    svcbridge_test::InProcessModule& started = svcbridge_test::StartInProcessModule();
    sdkLogFolder = started.sdkLogs;
    ASSERT_TRUE(started.module);
    winport::ManualClock& clock = started.clock;

    // A kept download fails: the retry thread starts and, 10 s on, issues it again.
    qel::pub::RequestMgr& manager = qel::pub::requestMgr();
    manager.SetRetryRound(2ms);
    const auto id =
        manager.DoRequest(&downloadCall, kDownload, &svcbridge_test::ignoreResult, 3u, std::wstring(L"file"));
    manager.ScheduleRetry(manager.GetRequest(id));
    ASSERT_TRUE(manager.IsRetryRunning());
    clock.advance(10s);
    ASSERT_TRUE(svcbridge_test::eventually([] { return retries == 1; }));
    // From its next round on the thread sleeps far longer than the test runs: a wait begun after
    // the change is that long one.
    manager.SetRetryRound(2 * hang_guard::kFloor);
    const auto waits = manager.RetryWaits();
    ASSERT_TRUE(svcbridge_test::eventually([&] { return manager.RetryWaits() > waits; }));
    ASSERT_FALSE(retryThreadEnded);
    ASSERT_FALSE(sdkLoggedShutdown());

    // The thread's round outlasts the guard: only a wake ends it before the guard's floor.
    stuck_step_guard guard;
    started.module.reset();
    EXPECT_TRUE(guard.step_ended()) << "the shutdown waited for the retry thread's round";
    EXPECT_TRUE(retryThreadEnded);
    EXPECT_FALSE(shutdownLoggedBeforeEnd);
    EXPECT_FALSE(manager.IsRetryRunning());
    EXPECT_TRUE(sdkLoggedShutdown());
    // The SDK has shut down: the service's connection threads can be joined.
    started.rpc.stop();
    winport::set_clock(nullptr);
}

}  // namespace
