#include "ferlo_host/dlg_download_patch.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/login_texts.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/update_schedule.h"
#include "ferlo_host/web_srv_ini_op_helper.h"
#include "framework/text.h"
#include "interface/statebank_wrapper.h"
#include "uilib/control.h"
#include "uilib/desktop_open.h"
#include "uilib/language.h"
#include "uilib/message_box.h"
#include "uilib/notify.h"
#include "uilib/paint_manager.h"
#include "uilib/process_windows.h"
#include "uilib/slider.h"
#include "winport/named_mutex.h"
#include "winport/profile.h"

namespace ferlo {
namespace {

namespace fs = std::filesystem;
using qel::kx::utility::wide_to_utf8;

std::wstring language(const wchar_t* section, const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(section, key).GetData();
}

std::wstring product_name() {
    return language(L"common", L"product_name");
}

void make_folder(const std::wstring& folder) {
    std::error_code ignored;
    fs::create_directories(wide_to_utf8(folder), ignored);
}

// The status text of a run state that has one.
const wchar_t* status_key(int32_t state) {
    switch (state) {
        case dlg_download_patch::constructed:
            return L"update_download_beigin";
        case dlg_download_patch::initialising:
            return L"update_download_init_local";
        case dlg_download_patch::downloading_config:
            return L"update_download_config";
        case dlg_download_patch::parsing_config:
            return L"update_download_parse";
        case dlg_download_patch::downloading_files:
            return L"update_download_patch";
        case dlg_download_patch::writing_plan:
            return L"update_download_bulid_local";
        default:
            return nullptr;
    }
}

}  // namespace

dlg_download_patch& dlg_download_patch::instance() {
    // Kept for the life of the process: the host asks it about updates at any time.
    static dlg_download_patch* const window = new dlg_download_patch;
    return *window;
}

dlg_download_patch::dlg_download_patch()
    : progress_handler_([this](UiLib::EventArgs& args) { on_download_progress(args); }),
      done_handler_([this](UiLib::EventArgs& args) { on_download_done(args); }),
      failed_handler_([this](UiLib::EventArgs& args) { on_download_failed(args); }) {}

dlg_download_patch::~dlg_download_patch() {
    is_cancel_ = true;
    end_transfer();
    join_worker();
}

std::wstring dlg_download_patch::caption() const {
    return fill_text(language(L"download_update", L"update_caption"), product_name());
}

void dlg_download_patch::OpenByModal(int32_t type) {
    update_log(L"dlg_download_patch::OpenByModal type=%d!", type);
    type_ = type;
    modal_ = type == 1 || type == 2;
    if (!is_window_open()) {
        Create(nullptr, caption().c_str(),
               UiLib::WS_POPUP | UiLib::WS_VISIBLE | UiLib::WS_CLIPSIBLINGS | UiLib::WS_CLIPCHILDREN |
                   UiLib::WS_CAPTION | UiLib::WS_SYSMENU,
               UiLib::WS_EX_TOPMOST);
    }
    if (!is_window_open()) return;
    if (modal_) {
        CenterWindow();
        visible_ = true;
        ShowModal();
    } else {
        visible_ = false;
        ShowWindow(false, false);
    }
}

bool dlg_download_patch::is_window_open() const {
    const UiLib::HWND handle = GetHWND();
    return handle && UiLib::IsWindow(handle);
}

int32_t dlg_download_patch::run_state() const {
    std::lock_guard<std::mutex> hold(lock_);
    return state_;
}

int32_t dlg_download_patch::percent() const {
    std::lock_guard<std::mutex> hold(lock_);
    return shown_percent_;
}

void dlg_download_patch::set_state(int32_t value) {
    std::lock_guard<std::mutex> hold(lock_);
    state_ = value;
}

void dlg_download_patch::set_percent(int32_t value) {
    std::lock_guard<std::mutex> hold(lock_);
    shown_percent_ = value;
}

void dlg_download_patch::InitWindow() {
    // Another client that finds this run asks it through the window channel to come to the front.
    UiLib::PublishWindow(GetHWND());
    UiLib::CPaintManagerUI& pm = m_PaintManager;
    lab_logo_ = pm.FindControl(L"lab_logo");
    lab_caption_ = pm.FindControl(L"labCaption");
    update_status_ = pm.FindControl(L"update_status");
    percent_label_ = pm.FindControl(L"percent");
    progress_file_ = dynamic_cast<UiLib::CProgressUI*>(pm.FindControl(L"progressFile"));
    main_object* main = main_object::instance();
    if (lab_logo_ && main) lab_logo_->SetBkImage(main->get_skin_logo_path(L"67.png").c_str());
    if (lab_caption_) lab_caption_->SetText(caption().c_str());

    UiLib::EventCenter& centre = get_main_event_center();
    centre.RegisterEvent(EVT_PATCH_DOWNLOAD_PROGRESS, &progress_handler_);
    centre.RegisterEvent(EVT_PATCH_DOWNLOAD_DONE, &done_handler_);
    centre.RegisterEvent(EVT_PATCH_DOWNLOAD_FAILED, &failed_handler_);

    // A new run starts from nothing: no file, share or cancel of an earlier run is carried over.
    join_worker();
    {
        std::lock_guard<std::mutex> hold(lock_);
        run_ending_ = false;
    }
    choice_ = update_choice{};
    finished_amount_ = hashed_amount_ = 0;
    percent_base_ = 0;
    set_percent(0);
    run_window_ = GetHWND();
    set_state(initialising);
    UiLib::SetTimer(GetHWND(), timer_refresh, 100);
    if (!init_local()) {
        set_state(failed);
        return;
    }
    update_mutex_ =
        std::make_unique<winport::NamedMutex>(update_mutex_name(main->get_path(qel::kx::path_root)));
    if (!update_mutex_->owned()) {
        update_mutex_.reset();
        update_log(L"dlg_download_patch::InitWindow() is updating!");
        UiLib::KillTimer(GetHWND(), timer_refresh);
        Close(UiLib::IDOK);
        return;
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        worker_running_ = true;
    }
    worker_ = std::thread([this] {
        download_config();
        std::lock_guard<std::mutex> hold(lock_);
        worker_running_ = false;
        worker_ended_.notify_all();
    });
}

void dlg_download_patch::OnClick(UiLib::TNotifyUI& msg) {
    if (msg.pSender->GetName() == L"btnSysClose") Close(UiLib::IDCANCEL);
}

bool dlg_download_patch::init_local() {
    main_object* main = main_object::instance();
    if (!main) return false;
    qel::kx::statebank_wrapper* data = main->get_statebank_wrapper();
    local_version_ = data && data->common_data_mgr.get() ? data->common_data_mgr.get()->get_local_version()
                                                         : std::wstring();
    data_folder_ = main->get_path(qel::kx::path_data);
    data_root_ = main->get_path(qel::kx::path_data_root);
    update_root_ = data_root_ + L"update/";
    update_folder_ = update_root_ + install_id(main->get_path(qel::kx::path_root)) + L"/";
    make_folder(update_root_);
    make_folder(update_folder_);
    allow_http_ = main->get_ui_config_int(L"update", L"allow_http", 0) == 1;

    web_srv_ini_op_helper web;
    if (!web.init(main)) {
        update_log(L"web_srv_ini_op_helper init failed!");
        return false;
    }
    update_config_url_ = web.get_url(L"pc_update_server_url", L"");
    // The page the desktop opens after a failure, and the updater after its own: checked here once.
    installation_url_ = UiLib::CheckedWebAddress(web.get_url(L"pc_download_client_url", L""));
    if (update_config_url_.empty()) {
        update_config_url_ = winport::get_profile_string(L"client_data_config", L"update_addr", L"",
                                                         data_folder_ + L"web_srv.ini", 256);
    }
    if (update_config_url_.empty()) {
        update_log(L"dlg_download_patch::init_local() update_config_url_ is empty!");
        return false;
    }
    std::wstring name = web.get_url(L"pc_update_config_name", L"");
    if (name.empty()) name = L"update_config.json";
    config_file_ = patch_info{update_folder_ + name, update_config_url_ + name, L"", 0};
    return true;
}

void dlg_download_patch::download_config() {
    set_state(downloading_config);
    if (!download_file(config_file_.url, config_file_.file_path, false)) {
        update_log(L"dlg_download_patch::download_config() failed, url = %ls, file_path = %ls",
                   config_file_.url.c_str(), config_file_.file_path.c_str());
        set_state(failed);
        return;
    }
    set_state(parsing_config);
    std::ifstream file(wide_to_utf8(config_file_.file_path), std::ios::binary);
    if (!file) {
        update_log(L"dlg_download_patch::read_file() _tfopen_s failed, file_path = %ls!",
                   config_file_.file_path.c_str());
        update_log(L"dlg_download_patch::parse_update_config read_file failed!");
        set_state(failed);
        return;
    }
    std::stringstream bytes;
    bytes << file.rdbuf();
    // Text mode: line ends arrive as LF.
    const std::string text = qel::kx::utility::with_lf_line_ends(bytes.str());
    if (!choose_update_files(text, local_version_, update_folder_, choice_)) {
        set_state(failed);
        return;
    }
    percent_base_ = 1;
    set_percent(1);
    set_state(downloading_files);
    if (!download_patch()) {
        set_state(failed);
        return;
    }
    set_state(checking_files);
    if (!check_patch()) {
        set_state(failed);
        return;
    }
    set_state(writing_plan);
    if (!build_update_step_list()) {
        set_state(failed);
        return;
    }
    percent_base_ = 100;
    set_percent(100);
    set_state(done);
}

UiLib::LRESULT dlg_download_patch::HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam,
                                                 UiLib::LPARAM lParam) {
    const UiLib::LRESULT result = WindowImplBase::HandleMessage(uMsg, wParam, lParam);
    if (uMsg == UiLib::WM_COPYDATA) {
        update_log(L"dlg_download_patch::on_copy_data");
        type_ = static_cast<int32_t>(wParam);
        modal_ = wParam == 1 || wParam == 2;
        UiLib::SetTimer(GetHWND(), timer_to_front, 0);
    }
    return result;
}

UiLib::LRESULT dlg_download_patch::MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam,
                                                  UiLib::LPARAM lParam, bool& bHandled) {
    const UiLib::LRESULT result = WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
    if (uMsg == UiLib::WM_TIMER && wParam == timer_refresh) refresh_progress();
    if (uMsg == UiLib::WM_TIMER && wParam == timer_to_front) bring_to_front();
    return result;
}

void dlg_download_patch::OnFinalMessage(UiLib::HWND hWnd) {
    end_run();
    WindowImplBase::OnFinalMessage(hWnd);
}

void dlg_download_patch::end_run() {
    // The window closed: a download still running (a server that keeps its answer open) is ended
    // rather than waited for, and the UI thread waits only a bounded time for the worker.
    end_transfer();
    UiLib::EventCenter& centre = get_main_event_center();
    centre.RemoveEvent(EVT_PATCH_DOWNLOAD_PROGRESS, &progress_handler_);
    centre.RemoveEvent(EVT_PATCH_DOWNLOAD_DONE, &done_handler_);
    centre.RemoveEvent(EVT_PATCH_DOWNLOAD_FAILED, &failed_handler_);
    bool ended = false;
    {
        std::unique_lock<std::mutex> hold(lock_);
        ended = worker_ended_.wait_for(hold, close_wait, [this] { return !worker_running_; });
    }
    if (!ended) {
        update_log(L"dlg_download_patch::end_run() the worker is still ending");
        return;
    }
    join_worker();
}

void dlg_download_patch::join_worker() {
    if (worker_.joinable()) worker_.join();
    // The run is over: a later run (or the updater) may take the mutex.
    update_mutex_.reset();
}

void dlg_download_patch::refresh_progress() {
    const int32_t state = run_state();
    if (const wchar_t* key = status_key(state); key && update_status_)
        update_status_->SetText(language(L"download_update", key).c_str());
    const int32_t shown = state == done ? 100 : percent();
    if (percent_label_) percent_label_->SetText((std::to_wstring(shown) + L"%").c_str());
    if (progress_file_) progress_file_->SetValue(shown);
    if (state == done || state == failed) {
        UiLib::KillTimer(GetHWND(), timer_refresh);
        UiLib::KillTimer(GetHWND(), timer_to_front);
        get_main_event_center().PostEvent(state == done ? EVT_PATCH_DOWNLOAD_DONE
                                                        : EVT_PATCH_DOWNLOAD_FAILED);
    }
}

void dlg_download_patch::bring_to_front() {
    UiLib::KillTimer(GetHWND(), timer_to_front);
    if (!is_window_open()) return;
    CenterWindow();
    visible_ = true;
    ShowModal();
}

void dlg_download_patch::display() {
    if (!modal_) return;
    // 前往下载 only where the service names a download page: without one it would open nothing.
    const bool download_page = !installation_url_.empty();
    const std::wstring go_download = language(L"download_update", L"update_installation");
    const int answer = UiLib::MessageBoxW::Show(
        GetHWND(), language(L"download_update", L"update_failed").c_str(),
        fill_text(language(L"download_update", L"update_note_caption"), product_name()).c_str(),
        UiLib::MessageBoxW::MBB_OK, UiLib::MessageBoxW::MBI_ERROR, 0, 8,
        download_page ? go_download.c_str() : nullptr);
    if (!download_page || answer != UiLib::MessageBoxW::MBR_FIRST) return;
    update_log(L"dlg_download_patch::display() open download webpage, url=%ls", installation_url_.c_str());
    if (hooks().open_with_desktop) hooks().open_with_desktop(installation_url_);
}

void dlg_download_patch::on_download_progress(UiLib::EventArgs&) {
    // The worker works the percent out where the finished share is known; the event only
    // refreshes the bar at once.
    const int32_t shown = percent();
    if (percent_label_) percent_label_->SetText((std::to_wstring(shown) + L"%").c_str());
    if (progress_file_) progress_file_->SetValue(shown);
}

void dlg_download_patch::on_download_done(UiLib::EventArgs&) {
    if (modal_ && !check_update_and_start(type_ == 2, type_ != 0) && type_ != 0) display();
    Close(UiLib::IDOK);
}

void dlg_download_patch::on_download_failed(UiLib::EventArgs&) {
    display();
    Close(UiLib::IDOK);
}

void show_update_dialog(UiLib::HWND, int32_t type) {
    dlg_download_patch& window = dlg_download_patch::instance();
    if (window.is_window_open() || window.check_update_and_start(type == 2, type != 0)) return;
    window.OpenByModal(type);
}

}  // namespace ferlo
