#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ferlo_host/dlg_download_patch.h"
#include "login_tree.h"
#include "peers/nginx_peer.h"
#include "uilib/event_center.h"

// A host install tree with the global data and the HTTP component, an nginx serving the update
// configuration and files over TLS, the stub updater as bin/mirvo_update, unattended boxes
// answering yes, and a count of the update-launched events.
class UpdateTree : public LoginTree {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Serves `name` with `bytes` and gives its MD5 in lower case.
    static std::string serve(const std::string& name, const std::string& bytes);
    // The configuration served as update_config.json.
    static void serve_config(const std::string& json);
    // The base URL of the update server (https, "/files/").
    static std::string base_url();

    // Writes data/web_srv.ini's update address and the [update] allow_http switch; loads the
    // components.
    void install(const std::string& update_addr, bool allow_http = false);

    std::wstring update_root() const;
    std::wstring update_folder() const;
    std::vector<std::wstring> update_log() const;
    bool update_logged(const std::wstring& text) const;
    int update_log_count(const std::wstring& text) const;
    // The log of the updater program ("mirvo_update", in the data root the host and the updater
    // share) holds a line containing `text`.
    bool updater_logged(const std::wstring& text) const;
    static std::string file_bytes(const std::filesystem::path& path);
    // The message boxes shown (the toolkit's unattended lines).
    std::vector<std::wstring> boxes;
    int launched = 0;

    // Runs the window with `type` and waits until the run ended and its window closed.
    void run(int32_t type);

    static inline peers::nginx_peer* nginx = nullptr;

private:
    UiLib::EventHandler launched_handler_{[this](UiLib::EventArgs&) { ++launched; }};
};

// Holds the worker inside a download's progress step until released.
class progress_gate {
public:
    // Blocks the calling worker the first time; later calls pass.
    void arrive();
    // Test thread: waits until the worker arrived (pumping the UI).
    bool wait_arrived();
    void release();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool arrived_ = false;
    bool released_ = false;
};
