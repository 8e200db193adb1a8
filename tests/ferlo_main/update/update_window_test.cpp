// Update runs of the update window against nginx over TLS, with the stub updater.
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "ferlo_host/main_object.h"
#include "framework/text.h"
#include "hang_guard.h"
#include "stuck_step_guard.h"
#include "interface/statebank_wrapper.h"
#include "peer_process.h"
#include "peers/loopback/http_peer.h"
#include "temp_folder.h"
#include "uilib/dispatcher.h"
#include "uilib/process_windows.h"
#include "uilib/window.h"
#include "uitest/ui_driver.h"
#include "update_tree.h"

using namespace ferlo;
namespace fs = std::filesystem;
using qel::kx::utility::utf8_to_wide;
using qel::kx::utility::wide_to_utf8;

namespace {

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

class UpdateRun : public UpdateTree {
protected:
    // Serves patches named by version (bytes given) and a configuration listing them.
    void serve_patches(const std::vector<std::pair<std::string, std::string>>& versions, int max_incr = 5,
                       const std::string& folder = "/files/") {
        std::string list;
        for (const auto& [version, bytes] : versions) {
            const std::string name = "patch_" + version + ".zip";
            const std::string md5 = serve(name, bytes);
            list += (list.empty() ? "" : ",") + std::string("{\"version\":\"") + version +
                    "\",\"update_style\":0,\"patch_url\":\"" + nginx->https_url(folder + name) +
                    "\",\"patch_md5\":\"" + md5 + "\",\"patch_size\":" + std::to_string(bytes.size()) + "}";
        }
        serve_config("{\"target_version\":\"" + versions.back().first + "\",\"max_incr_patch\":" +
                     std::to_string(max_incr) + ",\"version_list\":[" + list + "]}");
    }

    std::string plan_text() const {
        std::ifstream in(wide_to_utf8(update_folder() + L"update_step_list.json"), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::vector<std::string> updater_record() const { return tree.record_starting("updater: "); }
};

TEST_F(UpdateRun, AskedRunStartsTheUpdaterWithThePlanAndTheClientLeaves) {
    install(base_url());
    serve_patches({{"9.0.6", std::string(10, 'a')}, {"9.0.7", std::string(20, 'b')}}, 2);
    run(2);
    EXPECT_EQ(dlg_download_patch::instance().run_state(), dlg_download_patch::done);
    EXPECT_EQ(dlg_download_patch::instance().percent(), 100);

    // FF FE, then the compact plan in UTF-16LE with both files in file-name order.
    const std::string bytes = plan_text();
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::u16string text;
    for (size_t at = 2; at + 1 < bytes.size(); at += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                             (static_cast<unsigned char>(bytes[at + 1]) << 8)));
    const std::string folder = wide_to_utf8(update_folder());
    const std::string expected =
        "{\"target_version\":\"9.0.7\",\"update_style\":0,\"update_self\":0,\"update_list\":[{\"file_path\":\"" +
        folder + "patch_9.0.6.zip\",\"file_md5\":\"" + upper(serve("patch_9.0.6.zip", std::string(10, 'a'))) +
        "\",\"file_size\":10.0},{\"file_path\":\"" + folder + "patch_9.0.7.zip\",\"file_md5\":\"" +
        upper(serve("patch_9.0.7.zip", std::string(20, 'b'))) +
        "\",\"file_size\":20.0}],\"installation_url\":\"\"}";
    EXPECT_EQ(wide_to_utf8(qel::kx::utility::utf16_to_wide(text)), expected);

    // The question was asked (answered yes), the updater copy started in the update root with
    // the program folder and the product name, and the client was told to leave.
    EXPECT_EQ(boxes.size(), 1u);
    ASSERT_TRUE(uitest::pump_until([&] { return updater_record().size() == 3 && launched == 1; }, 60000));
    const std::string root = wide_to_utf8(update_root());
    EXPECT_EQ(updater_record(),
              (std::vector<std::string>{"updater: cwd " + root.substr(0, root.size() - 1),
                                        "updater: arg " + tree.bin().string() + "/", "updater: arg Mirvo"}));
    EXPECT_TRUE(fs::exists(wide_to_utf8(update_root() + L"mirvo_update")));
    EXPECT_TRUE(update_logged(L"dlg_download_patch::start_update() CopyFile succ, src_file=" +
                              utf8_to_wide(tree.bin().string()) + L"/mirvo_update, dst_file=" +
                              update_root() + L"mirvo_update"));
    EXPECT_FALSE(update_logged(L"src_res_file")) << "no skin library to copy";
}

TEST_F(UpdateRun, TheBarRisesOverTheFilesBySizeAndEndsAtAHundred) {
    install(base_url());
    serve_patches(
        {{"9.0.6", std::string(10, 'a')}, {"9.0.7", std::string(20, 'b')}, {"9.0.8", std::string(70, 'c')}});
    std::mutex mutex;
    std::map<std::string, int> highest;
    dlg_download_patch::hooks().progress_seen = [&](const std::wstring& file, int32_t percent) {
        std::lock_guard<std::mutex> hold(mutex);
        int& seen = highest[fs::path(wide_to_utf8(file)).filename().string()];
        seen = std::max(seen, percent);
    };
    run(0);
    EXPECT_EQ(dlg_download_patch::instance().run_state(), dlg_download_patch::done);
    EXPECT_EQ(dlg_download_patch::instance().percent(), 100);
    {
        std::lock_guard<std::mutex> hold(mutex);
        EXPECT_LE(highest["patch_9.0.6.zip"], 6);
        EXPECT_LE(highest["patch_9.0.7.zip"], 16);
        EXPECT_EQ(highest["patch_9.0.8.zip"], 51) << "the last file's end reaches the download share";
    }
    // A hidden run asks nothing and starts nothing: the prepared plan waits.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(launched, 0);
    EXPECT_TRUE(dlg_download_patch::instance().check_update_and_start(false, false));

    // A second run in the same process starts (the first gave its mutex up).
    run(0);
    EXPECT_EQ(dlg_download_patch::instance().run_state(), dlg_download_patch::done);
    EXPECT_FALSE(update_logged(L"dlg_download_patch::InitWindow() is updating!"));
}

struct failure_case {
    const char* what;
    bool refused;         // the patch server refuses every connection
    bool missing_patch;   // the patch URL names nothing (nginx's 404 page arrives)
    const wchar_t* line;  // the failure's line
    int line_count;
    int32_t type;
};

void PrintTo(const failure_case& c, std::ostream* out) {
    *out << c.what;
}

class FailedRun : public UpdateRun, public ::testing::WithParamInterface<failure_case> {};

TEST_P(FailedRun, EndsTheRunAndOnlyAVisibleRunShowsTheBox) {
    const failure_case& c = GetParam();
    // A port where nothing listens.
    install(c.refused ? "https://127.0.0.1:1/files/" : base_url());
    const std::string md5 = serve("patch_9.0.6.zip", "0123456789");
    const std::string url = base_url() + (c.missing_patch ? "missing.zip" : "patch_9.0.6.zip");
    serve_config(
        "{\"target_version\":\"9.0.6\",\"max_incr_patch\":5,\"version_list\":[{\"version\":\"9.0.6\","
        "\"update_style\":0,\"patch_url\":\"" +
        url + "\",\"patch_md5\":\"" + md5 + "\",\"patch_size\":10}]}");
    run(c.type);
    EXPECT_EQ(dlg_download_patch::instance().run_state(), dlg_download_patch::failed);
    EXPECT_EQ(update_log_count(c.line), c.line_count);
    if (c.refused) {
        EXPECT_EQ(update_log_count(L"download_file() final failed"), 1);
    }
    ASSERT_EQ(boxes.size(), c.type == 2 ? 1u : 0u);
    if (c.type == 2) {
        EXPECT_NE(boxes[0].find(L"更新失败"), std::wstring::npos) << wide_to_utf8(boxes[0]);
        // The service names no download page: the box offers no 前往下载, whose answer opened nothing.
        EXPECT_EQ(update_log_count(L"open download webpage"), 0);
    }
    EXPECT_EQ(launched, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedRun,
    ::testing::Values(failure_case{"refused_visible", true, false,
                                   L"dlg_download_patch::download_file() failed, url = ", 5, 2},
                      failure_case{"refused_hidden", true, false,
                                   L"dlg_download_patch::download_file() failed, url = ", 5, 0},
                      // The server's error page is no patch: nothing is kept of it.
                      failure_case{"missing_visible", false, true, L"is not found!", 1, 2},
                      failure_case{"missing_hidden", false, true, L"is not found!", 1, 0}),
    [](const ::testing::TestParamInfo<failure_case>& info) { return std::string(info.param.what); });

// A configuration past its size limit ends the run while it downloads, before anything reads it.
TEST_F(UpdateRun, AConfigurationPastTheSizeLimitEndsTheRun) {
    install(base_url());
    const std::string md5 = serve("patch_9.0.6.zip", "0123456789");
    serve_config("{\"target_version\":\"9.0.6\",\"max_incr_patch\":5," +
                 std::string(static_cast<size_t>(dlg_download_patch::config_size_limit), ' ') +
                 "\"version_list\":[{\"version\":\"9.0.6\",\"update_style\":0,\"patch_url\":\"" + base_url() +
                 "patch_9.0.6.zip\",\"patch_md5\":\"" + md5 + "\",\"patch_size\":10}]}");
    run(0);
    EXPECT_EQ(dlg_download_patch::instance().run_state(), dlg_download_patch::failed);
    EXPECT_TRUE(update_logged(L"dlg_download_patch::download_config() the answer passes the size limit"));
}

class PlainHttp : public UpdateRun, public ::testing::WithParamInterface<bool> {};

TEST_P(PlainHttp, IsRefusedUnlessTheInstallationAllowsIt) {
    const bool allowed = GetParam();
    install(nginx->http_url("/files/"), allowed);
    serve_patches({{"9.0.6", "0123456789"}});
    run(0);
    EXPECT_EQ(dlg_download_patch::instance().run_state(),
              allowed ? dlg_download_patch::done : dlg_download_patch::failed);
    EXPECT_EQ(update_logged(L"dlg_download_patch::download_file() refused, not https"), !allowed);
}

INSTANTIATE_TEST_SUITE_P(AllowHttp, PlainHttp, ::testing::Bool());

TEST_F(UpdateRun, ClosingTheWindowDuringADownloadStopsItWithoutABox) {
    install(base_url());
    serve_patches({{"9.0.6", std::string(256 * 1024, 'z')}}, 5, "/slow/");
    progress_gate gate;
    dlg_download_patch::hooks().progress_seen = [&](const std::wstring&, int32_t) { gate.arrive(); };
    dlg_download_patch& window = dlg_download_patch::instance();
    window.OpenByModal(0);
    ASSERT_TRUE(gate.wait_arrived());
    const UiLib::HWND handle = window.GetHWND();
    // Released once the window is gone, while the UI thread waits for the run to end.
    std::thread releaser([&] {
        while (UiLib::IsWindow(handle)) std::this_thread::yield();
        gate.release();
    });
    window.Close();
    ASSERT_TRUE(uitest::pump_until([&] { return !window.is_window_open(); }, 60000));
    releaser.join();
    EXPECT_EQ(window.run_state(), dlg_download_patch::failed);
    EXPECT_EQ(update_log_count(L"dlg_download_patch::download_file() calcel"), 1);
    EXPECT_EQ(update_log_count(L"download_file() failed"), 0);
    EXPECT_TRUE(boxes.empty());
}

// A server that keeps the configuration's answer open: closing the window ends the download
// rather than waiting for it, so the UI thread is back in its loop at once.
TEST_F(UpdateRun, ClosingTheWindowDuringAHeldConfigurationDownloadReturnsAtOnce) {
    peers::loopback::http_peer server;
    ASSERT_NE(server.start(), 0);
    peers::loopback::scripted_answer held;
    held.body = "{";
    held.held = true;
    server.script("/update/update_config.json", held);
    install(server.url("/update/"), true);
    dlg_download_patch& window = dlg_download_patch::instance();
    window.OpenByModal(0);
    ASSERT_TRUE(server.wait_for_requests(1, hang_guard::limit(std::chrono::seconds(10))));
    // Only so that a window that does wait for the download gets its answer in the end.
    stuck_step_guard guard([&] { server.release_held(); });
    window.Close();
    const bool closed = uitest::pump_until([&] { return !window.is_window_open(); });
    EXPECT_TRUE(guard.step_ended()) << "the window closed only once the held answer was let go";
    EXPECT_TRUE(closed);
    EXPECT_EQ(window.run_state(), dlg_download_patch::failed);
    EXPECT_TRUE(boxes.empty());
    server.stop();
}

TEST_F(UpdateRun, AHiddenRunCountsOnlyWhenAskedAndComesToTheFrontWhenShown) {
    install(base_url());
    serve_patches({{"9.0.6", std::string(64 * 1024, 'y')}});
    progress_gate gate;
    dlg_download_patch::hooks().progress_seen = [&](const std::wstring&, int32_t) { gate.arrive(); };
    dlg_download_patch& window = dlg_download_patch::instance();
    window.OpenByModal(0);
    ASSERT_TRUE(gate.wait_arrived());
    EXPECT_FALSE(window.is_updating(false));
    EXPECT_TRUE(window.is_updating(true));
    EXPECT_FALSE(manager->main().is_updating());
    // Another client instance asks to show the update (its channel delivers this message).
    UiLib::SendMessage(window.GetHWND(), UiLib::WM_COPYDATA, 2, 0);
    gate.release();
    ASSERT_TRUE(uitest::pump_until([&] { return launched == 1; }, 120000));
    EXPECT_EQ(window.type(), 2);
    EXPECT_TRUE(window.modal());
    ASSERT_EQ(boxes.size(), 1u) << "the visible run asked before starting";
    // Over the update window, whose full bar would otherwise hide the only thing to click.
    EXPECT_NE(boxes[0].find(L" over download_patch"), std::wstring::npos) << wide_to_utf8(boxes[0]);
    EXPECT_TRUE(uitest::pump_until([&] { return updater_record().size() == 3; }, 60000));
    // The run gives the update up when its window closed, a tick after the start; the updater it
    // started (which also counts as an update in progress) ends on its own time.
    ASSERT_TRUE(uitest::pump_until([&] { return !window.is_window_open(); }, 60000));
    EXPECT_TRUE(uitest::pump_until([&] { return !window.is_updating(true); }, 60000));
}

// The same request from another process: it finds this process by its program and reaches the
// update window through the window channel.
TEST_F(UpdateRun, AnotherProcessAskingForTheUpdateTurnsTheHiddenRunIntoAVisibleOne) {
    TempFolder runtime("XDG_RUNTIME_DIR");
    install(base_url());
    serve_patches({{"9.0.6", std::string(64 * 1024, 'y')}});
    progress_gate gate;
    dlg_download_patch::hooks().progress_seen = [&](const std::wstring&, int32_t) { gate.arrive(); };
    dlg_download_patch& window = dlg_download_patch::instance();
    window.OpenByModal(0);
    ASSERT_TRUE(gate.wait_arrived());
    ASSERT_EQ(window.type(), 0) << "a hidden run";
    // The download goes on once the request turned the run into a visible one: inside its modal
    // loop, which only ends with the run.
    auto release_when_shown = std::make_shared<std::function<void()>>();
    const auto again = [weak = std::weak_ptr(release_when_shown)] {
        UiLib::Dispatcher::Post([weak] {
            if (auto check = weak.lock()) (*check)();
        });
    };
    *release_when_shown = [&, again] {
        if (window.type() == 2 && window.modal())
            gate.release();
        else
            again();
    };
    again();
    const pid_t other =
        start_peer(WINDOW_PEER, "show_update", std::filesystem::read_symlink("/proc/self/exe").wstring());
    EXPECT_EQ(exit_status_while_pumping(other, 120000), 0) << "3: this process was not found";
    const bool shown = window.type() == 2 && window.modal();
    gate.release();
    ASSERT_TRUE(shown) << "the request did not reach the update window";
    ASSERT_TRUE(uitest::pump_until([&] { return launched == 1; }, 120000));
    EXPECT_EQ(boxes.size(), 1u) << "the visible run asked before starting";
}

class PreparedPlan : public UpdateRun {
protected:
    void SetUp() override {
        UpdateRun::SetUp();
        install(base_url());
        serve_patches({{"9.0.6", "0123456789"}});
        run(0);
        ASSERT_EQ(dlg_download_patch::instance().run_state(), dlg_download_patch::done);
    }
    std::wstring patch() const { return update_folder() + L"patch_9.0.6.zip"; }
    void rewrite_plan(const std::string& from, const std::string& to) {
        std::string bytes = plan_text();
        std::u16string text;
        for (size_t at = 2; at + 1 < bytes.size(); at += 2)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                                 (static_cast<unsigned char>(bytes[at + 1]) << 8)));
        std::string narrow = wide_to_utf8(qel::kx::utility::utf16_to_wide(text));
        const size_t at = narrow.find(from);
        ASSERT_NE(at, std::string::npos) << narrow;
        narrow.replace(at, from.size(), to);
        ASSERT_TRUE(save_file_unicode(update_folder() + L"update_step_list.json",
                                      qel::kx::utility::wide_to_utf16(utf8_to_wide(narrow))));
    }
};

TEST_F(PreparedPlan, StartsOnlyWhatIsStillIntactAndLeavesOnlyAfterAStart) {
    dlg_download_patch& window = dlg_download_patch::instance();
    EXPECT_TRUE(window.check_update_and_start(false, false));
    EXPECT_EQ(launched, 0);
    EXPECT_TRUE(updater_record().empty());

    // The question put off: true, nothing started.
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_SECOND);
    EXPECT_TRUE(window.check_update_and_start(true, true));
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);

    // A file changed after the check: nothing starts.
    tree.write_file(wide_to_utf8(patch()), "9876543210");
    EXPECT_FALSE(window.check_update_and_start(false, true));
    EXPECT_TRUE(update_logged(L"check_update_and_start() file check failed"));
    tree.write_file(wide_to_utf8(patch()), "0123456789");

    // A style no one starts: no event.
    rewrite_plan("\"update_style\":0", "\"update_style\":3");
    EXPECT_FALSE(window.check_update_and_start(false, true));
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_EQ(launched, 0);

    // The installation package opens with the desktop's handler.
    rewrite_plan("\"update_style\":3", "\"update_style\":2");
    std::vector<std::wstring> opened;
    dlg_download_patch::hooks().open_with_desktop = [&](const std::wstring& target) {
        opened.push_back(target);
        return true;
    };
    EXPECT_TRUE(window.check_update_and_start(false, true));
    EXPECT_EQ(opened, std::vector<std::wstring>{patch()});
    EXPECT_TRUE(uitest::pump_until([&] { return launched == 1; }));
    EXPECT_TRUE(updater_record().empty());

    // A listed file outside the update folder is never run.
    const std::string outside = tree.root().string() + "/elsewhere.zip";
    tree.write_file(outside, "0123456789");
    rewrite_plan(wide_to_utf8(patch()), outside);
    EXPECT_FALSE(window.check_update_and_start(false, true));
    EXPECT_TRUE(update_logged(L"file outside the update folder"));
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(PreparedPlan, AnOlderTargetThanTheLatestKnownIsIgnored) {
    manager->main().get_statebank_wrapper()->common_data_mgr.get()->set_latest_version(L"9.0.8");
    EXPECT_FALSE(dlg_download_patch::instance().check_update_and_start(false, false));
    EXPECT_TRUE(update_logged(L"dlg_download_patch::check_update_and_start target_version=9.0.6"));
}
