// A probe of the module object's shutdown order in a process of its own (the SDK shuts down):
// the retry thread, asleep between rounds, has ended before the SDK writes its shutdown line.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <peers/loopback/account_services.h>
#include <peers/loopback/rpc_service.h>
#include <string>
#include <thread>

#include "bridge_test_sdk.h"
#include "plog_reader.h"
#include "recording_host.h"
#include "svcbridge/dll_object.h"
#include "svcbridge/request_mgr.h"
#include "temp_folder.h"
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

void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(BridgeShutdownProbe, DestroyingTheModuleEndsTheSleepingRetryThreadBeforeTheSdkShutsDown) {
    testThread = std::this_thread::get_id();
    // The host, its log and the tree stay for the process: the SDK's threads may still log. Held
    // by statics, so they stay reachable (no leak) to the end.
    static auto* const tree = new TempFolder;
    static auto* const accounts =
        new std::shared_ptr<loopback::AccountBook>(std::make_shared<loopback::AccountBook>());
    static auto* const rpc = new loopback::RpcService(*accounts);
    loopback::install_account_services(*rpc, std::make_shared<loopback::ServiceStore>(),
                                       std::make_shared<loopback::SignInDesk>(), *accounts);
    ASSERT_TRUE(rpc->start()) << rpc->last_error();
    for (const char* folder : {"bin", "data", "userdata"}) fs::create_directories(tree->path() / folder);
    writeFile(tree->path() / "bin/Version.ini", "[VersionInfo]\nsid=FERLO_TELVORANE\nver=9.1.0.5\n");
    writeFile(tree->path() / "data/web_srv.ini",
              "[client_data_config]\nlgs_addr=127.0.0.1\nlgs_port=" + std::to_string(rpc->port()) + "\n");
    sdkLogFolder = tree->path() / "userdata/parlo_logs";
    static auto* const host = new bridge_test::RecordingHost;
    host->set_path(qel::kx::path_exe, tree->wide("bin") + L"/");
    host->set_path(qel::kx::path_data, tree->wide("data") + L"/");
    host->set_path(qel::kx::path_data_root, tree->wide("userdata") + L"/");

    static winport::ManualClock clock;
    winport::set_clock(&clock);
    auto module = std::make_unique<qel::pub::dll_object>();
    qel::kx::regist_info info;
    info.main = host;
    qel::kx::regist_out out;
    ASSERT_TRUE(module->on_regist(&info, &out));
    ASSERT_EQ(host->log().count(L"refused by the SDK"), 0);
    // The start-up requests complete first: a failure completed while an entry is kept starts the
    // retry thread too.
    for (const wchar_t* handler :
         {L"ConfigServiceHandler::OnGetConfigsNoLogin", L"ConfigServiceHandler::OnGetLatestVersion"})
        ASSERT_TRUE(host->wait_for_line(handler)) << handler;

    // A kept download fails: the retry thread starts and, 10 s on, issues it again.
    qel::pub::RequestMgr& manager = qel::pub::requestMgr();
    manager.SetRetryRound(2ms);
    const auto id =
        manager.DoRequest(&downloadCall, kDownload, &svcbridge_test::ignoreResult, 3u, std::wstring(L"file"));
    manager.ScheduleRetry(manager.GetRequest(id));
    ASSERT_TRUE(manager.IsRetryRunning());
    clock.advance(10s);
    ASSERT_TRUE(svcbridge_test::eventually([] { return retries == 1; }));
    // From its next round on the thread sleeps far longer than the test runs.
    manager.SetRetryRound(1h);
    std::this_thread::sleep_for(20ms);
    ASSERT_FALSE(retryThreadEnded);
    ASSERT_FALSE(sdkLoggedShutdown());

    const auto start = std::chrono::steady_clock::now();
    module.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_TRUE(retryThreadEnded);
    EXPECT_FALSE(shutdownLoggedBeforeEnd);
    EXPECT_FALSE(manager.IsRetryRunning());
    EXPECT_TRUE(sdkLoggedShutdown());
    // The SDK has shut down: the service's connection threads can be joined.
    rpc->stop();
    winport::set_clock(nullptr);
}

}  // namespace
