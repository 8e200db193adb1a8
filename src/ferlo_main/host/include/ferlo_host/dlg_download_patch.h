#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ferlo_host/update_config.h"
#include "framework/md5.h"
#include "uilib/event_center.h"
#include "uilib/window_impl_base.h"

namespace UiLib {
class CControlUI;
class CProgressUI;
}  // namespace UiLib

namespace qel::curl {
class http_client_interface;
}

namespace winport {
class NamedMutex;
}

namespace ferlo {

// The update window's local events on the host's main event centre (never on the event bus).
inline constexpr UiLib::UINT EVT_PATCH_DOWNLOAD_PROGRESS = 2025;
inline constexpr UiLib::UINT EVT_PATCH_DOWNLOAD_DONE = 2028;
inline constexpr UiLib::UINT EVT_PATCH_DOWNLOAD_FAILED = 2029;

// What the update window reaches outside this process through, replaceable by tests. The process
// walk and the cross-process channel come from the platform layer.
struct update_hooks {
    // Whether another process of this user runs the program file.
    std::function<bool(const std::wstring& program)> runs_in_other_process;
    // Asks the update windows (class "download_patch") and updater windows ("mirvo_update") of the
    // other processes running one of `programs` to come to the front (command 9, wParam 2).
    std::function<void(const std::vector<std::wstring>& programs)> show_in_other_processes;
    // Opens a file or a page with the desktop's handler; true once the handler started.
    std::function<bool(const std::wstring& target)> open_with_desktop;
    // Worker thread: the shown percent after a progress step of the download of `file_path`.
    std::function<void(const std::wstring& file_path, int32_t percent)> progress_seen;
};

// The host's patch-download window: one run fetches the update configuration, chooses and
// downloads the files, checks their MD5, writes the update plan and, by its type, starts the
// updater, asks first, or leaves the plan for a later start. The object lives for the process;
// its window may be opened more than once. UI thread, except the run's worker.
class dlg_download_patch : public UiLib::WindowImplBase, public IStatusCallback {
public:
    static constexpr UiLib::UINT timer_refresh = 2005;
    static constexpr UiLib::UINT timer_to_front = 2006;

    // Run states.
    enum state : int32_t {
        constructed = 0,
        initialising = 1,
        downloading_config = 2,
        parsing_config = 3,
        downloading_files = 4,
        checking_files = 5,
        writing_plan = 6,
        done = 7,
        failed = 8,
    };

    static dlg_download_patch& instance();
    static update_hooks& hooks();

    // Opens the window for a run of `type` (0 hidden, 1 modal starting at once, 2 modal asking
    // first); a modal type returns once the window closed.
    void OpenByModal(int32_t type);
    // True when a prepared update for a newer version exists (and, with `start`, was started or
    // offered and put off).
    bool check_update_and_start(bool ask, bool start);
    // True while an update runs in this process (visible, or hidden with `check_hidden`) or the
    // updater runs.
    bool is_updating(bool check_hidden);
    // Brings an update in progress to the front: this window, else another instance's.
    void show_update();
    // Another process runs this installation's host program.
    bool is_other_client_running();
    // The object's window is live.
    bool is_window_open() const;
    // Timer 2006 and command 9: the window shows in front and runs modally.
    void bring_to_front();

    int32_t run_state() const;
    int32_t percent() const;
    int32_t type() const { return type_; }
    bool modal() const { return modal_; }

    UiLib::LPCTSTR GetWindowClassName() const override { return L"download_patch"; }
    UiLib::LRESULT HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) override;
    void OnFinalMessage(UiLib::HWND hWnd) override;
    void InitWindow() override;
    void OnClick(UiLib::TNotifyUI& msg) override;
    UiLib::LRESULT MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                  bool& bHandled) override;
    int32_t on_progress(uint64_t bytes_done, uint64_t file_size) override;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"main\\dlg_download_patch.xml"; }

public:
    // The update configuration lists a few files: a longer answer is no configuration.
    static constexpr double config_size_limit = 1 << 20;

private:
    dlg_download_patch();
    ~dlg_download_patch() override;

    bool init_local();
    void download_config();
    // `with_progress`: a patch file, whose progress the window shows; else the update
    // configuration, ended when it grows past `config_size_limit`.
    bool download_file(const std::wstring& url, const std::wstring& file_path, bool with_progress);
    // Ends the transfer in progress and every later one of this run (code 42).
    void end_transfer();
    static int download_progress_cb(void* window, double total, double now, double, double);
    static int config_progress_cb(void* window, double total, double now, double, double);
    bool download_patch();
    bool check_patch();
    bool check_file(const patch_info& file);
    bool build_update_step_list();
    bool start_update();
    void refresh_progress();
    void display();
    void on_download_progress(UiLib::EventArgs& args);
    void on_download_done(UiLib::EventArgs& args);
    void on_download_failed(UiLib::EventArgs& args);
    void set_state(int32_t value);
    void set_percent(int32_t value);
    // Ends the run: ends its transfer and waits (at most `close_wait`) for the worker; once the
    // worker was joined the update mutex is given up. A worker still ending is joined by the next
    // run or when the object goes.
    void end_run();
    // The worker of an earlier run, if any, is joined and its mutex given up.
    void join_worker();
    static constexpr std::chrono::milliseconds close_wait{500};
    std::wstring caption() const;

    // Every file the run fetches, in download order (the special-operation file last).
    std::vector<const patch_info*> run_files() const;

    // Set only when the object goes: stops downloads at once.
    std::atomic<bool> is_cancel_{false};
    // The run's window; a download sees through it that the window was closed.
    std::atomic<UiLib::HWND> run_window_{nullptr};
    UiLib::CControlUI* lab_logo_ = nullptr;
    UiLib::CControlUI* lab_caption_ = nullptr;
    UiLib::CControlUI* update_status_ = nullptr;
    UiLib::CControlUI* percent_label_ = nullptr;
    UiLib::CProgressUI* progress_file_ = nullptr;

    double finished_amount_ = 0;  // worker: bytes of the files downloaded so far
    double hashed_amount_ = 0;    // worker: bytes of the files checked so far
    int32_t percent_base_ = 0;
    int32_t shown_percent_ = 0;  // under lock_
    std::wstring current_file_;  // worker: the file being downloaded

    std::thread worker_;
    qel::curl::http_client_interface* transfer_ = nullptr;  // under lock_; not owned
    int32_t state_ = constructed;                           // under lock_
    bool worker_running_ = false;                           // under lock_
    bool run_ending_ = false;                               // under lock_: the window closed
    mutable std::mutex lock_;
    std::condition_variable worker_ended_;
    UiLib::EventHandler progress_handler_;
    UiLib::EventHandler done_handler_;
    UiLib::EventHandler failed_handler_;

    patch_info config_file_;
    update_choice choice_;
    std::wstring local_version_;
    int32_t type_ = 0;
    bool modal_ = false;
    bool visible_ = false;  // shown in front (not a hidden run)
    bool allow_http_ = false;
    std::wstring data_folder_;
    std::wstring data_root_;
    std::wstring update_root_;
    std::wstring update_folder_;
    std::wstring update_config_url_;
    std::wstring installation_url_;
    std::unique_ptr<winport::NamedMutex> update_mutex_;
};

// Opens a run of `type` unless the window is open or a prepared update was started or offered.
void show_update_dialog(UiLib::HWND owner, int32_t type);

}  // namespace ferlo
