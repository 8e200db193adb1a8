// A probe of the module object's shutdown with business notices queued, in a process of its own
// (the SDK shuts down): the notice running then ends first, the queued ones are dropped, and the
// SDK shuts down only after the worker has ended.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "bridge_test_sdk.h"
#include "hang_guard.h"
#include "plog_reader.h"
#include "recording_host.h"
#include "svcbridge/biz_notice_worker.h"
#include "svcbridge/dll_object.h"
#include "svcbridge/request_mgr.h"
#include "temp_folder.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The SDK's lines of its shutdown so far (an earlier pass of the program left its own).
int sdkShutdownLines(const fs::path& folder) {
    int count = 0;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        if (entry.path().extension() != ".plog") continue;
        for (const auto& line : parlo::testing::readPlog(entry.path().string()).lines)
            count += line.find("parlo::SDKShutdown") != std::string::npos;
    }
    return count;
}

TEST(BridgeNoticeShutdownProbe, UnloadingWithNoticesQueuedReturnsAfterTheWorkerEndedAndDropsTheRest) {
    // The host and its log stay for the process: the SDK's threads may still log. Held by a
    // static, so it stays reachable (no leak) to the end. The tree goes as the process ends.
    static const TempFolder tree;
    for (const char* folder : {"bin", "data", "userdata"}) fs::create_directories(tree.path() / folder);
    std::ofstream(tree.path() / "bin/Version.ini") << "[VersionInfo]\nsid=FERLO_TELVORANE\nver=9.1.0.5\n";
    std::ofstream(tree.path() / "data/web_srv.ini")
        << "[client_data_config]\nlgs_addr=127.0.0.1\nlgs_port=9\n";
    const fs::path sdkLogs = tree.path() / "userdata/parlo_logs";
    static auto* const host = new bridge_test::RecordingHost;
    host->set_path(qel::kx::path_exe, tree.wide("bin") + L"/");
    host->set_path(qel::kx::path_data, tree.wide("data") + L"/");
    host->set_path(qel::kx::path_data_root, tree.wide("userdata") + L"/");
    auto module = std::make_unique<qel::pub::dll_object>();
    qel::kx::regist_info info;
    info.main = host;
    qel::kx::regist_out out;
    ASSERT_TRUE(module->on_regist(&info, &out));

    const int shutdownsBefore = sdkShutdownLines(sdkLogs);
    const std::wstring refused = L"BizNoticeWorker::Post() stopped, notice dropped";
    const int refusedBefore = host->log().count(refused);
    const std::wstring dropping = L"BizNoticeWorker::Stop() dropped ";
    const std::size_t linesBefore = host->log().lines().size();
    std::promise<void> started;
    std::promise<void> release;
    std::atomic<bool> shutdownBeforeEnd{true};
    std::atomic<int> queuedRan{0};
    qel::pub::bizNoticeWorker().Post([&] {
        started.set_value();
        release.get_future().wait();
        shutdownBeforeEnd = sdkShutdownLines(sdkLogs) > shutdownsBefore;
    });
    for (int i = 0; i < 3; ++i) qel::pub::bizNoticeWorker().Post([&] { ++queuedRan; });
    started.get_future().wait();

    auto unloading = std::async(std::launch::async, [&] { module.reset(); });
    // The unload has stopped the worker once a notice posted now is refused; each one posted
    // before that was queued behind the running one and is dropped with the others.
    int queued = 3;
    bool stopping = false;
    for (const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(10s);
         !stopping && std::chrono::steady_clock::now() < deadline;) {
        qel::pub::bizNoticeWorker().Post([&] { ++queuedRan; });
        stopping = host->log().count(refused) > refusedBefore;
        if (!stopping) {
            ++queued;
            std::this_thread::sleep_for(1ms);
        }
    }
    EXPECT_TRUE(stopping) << "the unload stops the worker while a notice runs";
    EXPECT_EQ(unloading.wait_for(0ms), std::future_status::timeout) << "the unload waits for the running notice";
    release.set_value();
    ASSERT_EQ(unloading.wait_for(hang_guard::limit(10s)), std::future_status::ready);
    EXPECT_FALSE(shutdownBeforeEnd);
    EXPECT_EQ(queuedRan, 0);
    EXPECT_GT(sdkShutdownLines(sdkLogs), shutdownsBefore);
    std::vector<std::wstring> drops;
    const std::vector<std::wstring> lines = host->log().lines();
    for (std::size_t i = linesBefore; i < lines.size(); ++i)
        if (lines[i].find(dropping) != std::wstring::npos) drops.push_back(lines[i].substr(lines[i].find(dropping)));
    EXPECT_EQ(drops, std::vector<std::wstring>{dropping + std::to_wstring(queued) + L" queued notices"});
}

// A module object made after another was destroyed in the same process (the host loading the
// bridge again) handles notices and retries again.
TEST(BridgeModuleObjectsInTurn, EachNewModuleObjectHandlesNoticesAndRetriesAgain) {
    const std::string download = "parlo::service::EnterpriseService::DownloadEnterFile";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto module = std::make_unique<qel::pub::dll_object>();
        auto ran = std::make_shared<std::promise<void>>();
        auto done = ran->get_future();
        qel::pub::bizNoticeWorker().Post([ran] { ran->set_value(); });
        EXPECT_EQ(done.wait_for(hang_guard::limit(10s)), std::future_status::ready);

        qel::pub::RequestMgr& manager = qel::pub::requestMgr();
        const auto id =
            manager.DoRequest(&svcbridge_test::sdkUserCall, download, &svcbridge_test::ignoreResult,
                              static_cast<std::uint32_t>(round), std::wstring(L"file"));
        const auto request = manager.GetRequest(id);
        manager.RemoveRequest(id);
        manager.ScheduleRetry(request);
        EXPECT_TRUE(manager.IsRetryRunning());
        module.reset();
        EXPECT_FALSE(manager.IsRetryRunning());
    }
}

}  // namespace
