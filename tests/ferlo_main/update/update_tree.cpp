#include "update_tree.h"

#include <filesystem>
#include <fstream>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/host_events.h"
#include "ferlo_host/main_object.h"
#include "framework/md5.h"
#include "framework/text.h"
#include "uilib/log.h"
#include "uilib/message_box.h"
#include "uitest/ui_driver.h"
#include "update_log_reader.h"

namespace fs = std::filesystem;

void UpdateTree::SetUpTestSuite() {
    nginx = new peers::nginx_peer;
}

void UpdateTree::TearDownTestSuite() {
    delete nginx;
    nginx = nullptr;
}

void UpdateTree::SetUp() {
    ASSERT_TRUE(nginx->running()) << nginx->error();
    LoginTree::SetUp();
    tree.write_file(tree.bin() / "Version.ini", "[VersionInfo]\nver=9.0.5\n");
    fs::copy_file(UPDATER_STUB, tree.bin() / "mirvo_update", fs::copy_options::overwrite_existing);
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
    UiLib::SetLogSink([this](const std::wstring& line) {
        if (line.find(L"message box") != std::wstring::npos) boxes.push_back(line);
    });
    ferlo::get_main_event_center().RegisterEvent(ferlo::EVT_PATCH_UPDATE_LAUNCHED, &launched_handler_);
    ferlo::dlg_download_patch::hooks().progress_seen = nullptr;
    ferlo::dlg_download_patch::hooks().open_with_desktop = nullptr;
}

void UpdateTree::TearDown() {
    ferlo::dlg_download_patch& window = ferlo::dlg_download_patch::instance();
    if (window.is_window_open()) {
        window.Close();
        EXPECT_TRUE(uitest::pump_until([&] { return !window.is_window_open(); }, 60000));
    }
    ferlo::get_main_event_center().RemoveEvent(ferlo::EVT_PATCH_UPDATE_LAUNCHED, &launched_handler_);
    ferlo::dlg_download_patch::hooks().progress_seen = nullptr;
    UiLib::SetLogSink({});
    UiLib::MessageBoxW::SetUnattendedAnswer(-1);
    LoginTree::TearDown();
}

std::string UpdateTree::serve(const std::string& name, const std::string& bytes) {
    EXPECT_TRUE(nginx->put_file(name, bytes));
    char hex[33] = {};
    CMD5 digest;
    digest.md5_buffer(bytes.data(), bytes.size(), hex);
    return hex;
}

void UpdateTree::serve_config(const std::string& json) {
    serve("update_config.json", json);
}

std::string UpdateTree::base_url() {
    return nginx->https_url("/files/");
}

void UpdateTree::install(const std::string& update_addr, bool allow_http) {
    tree.write_file(tree.data() / "web_srv.ini", "[client_data_config]\nupdate_addr=" + update_addr + "\n");
    tree.write_file(tree.data() / "ui_config.ini", "[http]\nca_bundle=" + nginx->ca_file() +
                                                       "\n[update]\nallow_http=" + (allow_http ? "1" : "0") +
                                                       "\n");
    load_components();
}

std::wstring UpdateTree::update_root() const {
    return std::wstring(manager->main().get_path(qel::kx::path_data_root)) + L"update/";
}

std::wstring UpdateTree::update_folder() const {
    return update_root() + ferlo::install_id(manager->main().get_path(qel::kx::path_root)) + L"/";
}

std::vector<std::wstring> UpdateTree::update_log() const {
    return update_log_lines(qel::kx::utility::wide_to_utf8(
        std::wstring(manager->main().get_path(qel::kx::path_data_root)) + L"log/"));
}

bool UpdateTree::update_logged(const std::wstring& text) const {
    return update_log_count(text) > 0;
}

int UpdateTree::update_log_count(const std::wstring& text) const {
    int count = 0;
    for (const std::wstring& line : update_log()) count += line.find(text) != std::wstring::npos;
    return count;
}

bool UpdateTree::updater_logged(const std::wstring& text) const {
    for (const std::wstring& line :
         update_log_lines(fs::path(update_root()).parent_path().parent_path() / "log", "mirvo_update"))
        if (line.find(text) != std::wstring::npos) return true;
    return false;
}

std::string UpdateTree::file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void UpdateTree::run(int32_t type) {
    ferlo::dlg_download_patch& window = ferlo::dlg_download_patch::instance();
    window.OpenByModal(type);
    ASSERT_TRUE(uitest::pump_until(
        [&] {
            const int32_t state = window.run_state();
            return !window.is_window_open() &&
                   (state == ferlo::dlg_download_patch::done || state == ferlo::dlg_download_patch::failed);
        },
        120000));
    // What the closing window posted (the end of its modal loop, its deletions) has run.
    ASSERT_TRUE(uitest::pump_posted());
}

void progress_gate::arrive() {
    std::unique_lock<std::mutex> hold(mutex_);
    if (arrived_) return;
    arrived_ = true;
    changed_.notify_all();
    changed_.wait(hold, [&] { return released_; });
}

bool progress_gate::wait_arrived() {
    return uitest::pump_until(
        [&] {
            std::lock_guard<std::mutex> hold(mutex_);
            return arrived_;
        },
        120000);
}

void progress_gate::release() {
    std::lock_guard<std::mutex> hold(mutex_);
    released_ = true;
    changed_.notify_all();
}
