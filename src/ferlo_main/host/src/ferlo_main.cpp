#include "ferlo_host/ferlo_main.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <system_error>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/font_config_warm_up.h"
#include "ferlo_host/host_chores.h"
#include "ferlo_host/login_workers.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/module_preload.h"
#include "ferlo_host/net_adapter_detect_svc.h"
#include "ferlo_host/process_mutex.h"
#include "framework/path.h"
#include "framework/text.h"
#include "interface/log_interface.h"
#include "qelcef/engine.h"
#include "uilib/dispatcher.h"
#include "uilib/language.h"
#include "uilib/paint_manager.h"
#include "uilib/process_windows.h"
#include "winport/CFileVersionInfo.h"
#include "winport/known_folders.h"
#include "winport/module.h"
#include "winport/process.h"
#include "winport/profile.h"
#include "winport/system_info.h"

namespace ferlo {
namespace {

// How long the end of the process waits for the answers to other processes' messages.
constexpr std::chrono::seconds kAnswerWait{2};
// How long the unloading waits for the login window's workers once their transfers were ended.
constexpr std::chrono::seconds login_workers_end_wait{1};

bool exists(const std::wstring& path) {
    std::error_code ignored;
    return std::filesystem::exists(qel::kx::utility::wide_to_utf8(path), ignored);
}

// Lines written before the log component is loaded wait here.
class early_notes {
public:
    void add(std::wstring line) { lines_.push_back(std::move(line)); }
    void flush() {
        for (const std::wstring& line : lines_) QEL_LOG_INFO(L"%ls", line.c_str());
        lines_.clear();
    }

private:
    std::vector<std::wstring> lines_;
};

// The crash handler library is optional: it is only loaded, never called.
winport::ModuleHandle load_crash_handler(const std::wstring& folder, early_notes& notes) {
    const std::wstring path = folder + L"faultcatch.dll";
    if (!exists(path)) {
        notes.add(L"ferlo_main: no crash handler at " + path);
        return nullptr;
    }
    return winport::load_module(path);
}

// posix_spawn returns only once the new process has replaced itself with the uploader, which on
// a busy machine waits milliseconds for a processor: a helper thread waits for that, not the UI
// thread. The process is reaped when it ends, never waited for; only whether it started is told,
// to the log, later.
class crash_uploader_start {
public:
    crash_uploader_start(const std::wstring& folder, early_notes& notes) : path_(folder + L"crashsend") {
        if (!exists(path_)) {
            notes.add(L"ferlo_main: no crash uploader at " + path_);
            return;
        }
        const auto start = [path = path_] {
            const winport::SpawnResult started = winport::start_process(path, {}, winport::ProcessWindow::hidden);
            winport::reap_when_ended(started.pid);
            return started.ok();
        };
        try {
            started_ = std::async(std::launch::async, start);
        } catch (const std::system_error&) {
            // No thread to be had: started here, as before.
            std::promise<bool> started;
            started.set_value(start());
            started_ = started.get_future();
        }
    }
    // Once the log is up; waits for the helper if it still runs.
    void log_result() {
        if (started_.valid() && !started_.get()) QEL_LOG_INFO(L"ferlo_main: cannot start %ls", path_.c_str());
    }

private:
    std::wstring path_;
    std::future<bool> started_;
};

void set_up_skins_and_language(const std::wstring& folder) {
    UiLib::CPaintManagerUI::SetResourcePath((folder + L"../data/skins/").c_str());
    UiLib::CPaintManagerUI::SetResourceDll((folder + L"skinpack.dll").c_str());
    const int32_t folder_number =
        winport::get_profile_int(L"ui", L"language", 2052, folder + L"../data/ui_config.ini");
    const int32_t language =
        winport::get_profile_int(L"language", L"default", 2052, folder + L"../language/language_config.ini");
    UiLib::CLanguageUI::SetLanguagePath((folder + L"../language/").c_str(),
                                        std::to_wstring(folder_number).c_str());
    // The same number would read and parse the whole folder a second time.
    if (language != folder_number) UiLib::CLanguageUI::SetLanguage(std::to_wstring(language).c_str());
}

// The browser engine starts with the first web view (a page of the login window, of a plug-in),
// not with the program: a run that shows no page loads none of it. Its result only tells the
// log (controls then stay empty).
void log_browser_engine_starts() {
    qelcef::set_start_observer([](const qelcef::start_result& started) {
        if (started.ok) {
            QEL_LOG_INFO(L"ferlo_main: browser engine started");
        } else {
            QEL_LOG_INFO(L"ferlo_main: browser engine not started: %ls",
                         qel::kx::utility::utf8_to_wide(started.reason).c_str());
        }
    });
}

// The engine stops, when it ran, before the application object goes.
void stop_browser_engine() {
    if (!qelcef::started()) return;
    qelcef::stop();
    QEL_LOG_INFO(L"ferlo_main: browser engine stopped");
}

bool open_login_window() {
    auto* window = new dlg_login;
    const UiLib::CDuiString title = UiLib::CLanguageUI::GetString(L"main_dlg", L"login");
    if (!window->Create(nullptr, title.GetData(), UiLib::WS_POPUP | UiLib::WS_VISIBLE | UiLib::WS_CAPTION,
                        UiLib::WS_EX_TOPMOST)) {
        return false;
    }
    window->CenterWindow();
    window->ShowWindow(true, true);
    return true;
}

void shut_down(winport::ModuleHandle crash_handler) {
    QEL_LOG_INFO(L"ferlo_main: shutdown begins");
    // The steps below may serve the loop's queue: a bridge still to come stays away.
    dll_manager::instance()->drop_later_components();
    net_adapter_detect_svc::instance().stop();
    QEL_LOG_INFO(L"ferlo_main: network watcher stopped");
    process_mutex::instance().ReleaseAllProcessMutex();
    dll_manager* manager = dll_manager::instance();
    main_object& main = manager->main();
    const std::wstring data_root = main.get_path(qel::kx::path_data_root);
    delete_old_files(data_root + L"log/");
    delete_old_files(data_root + L"parlo_log/");
    QEL_LOG_INFO(L"ferlo_main: old log files removed");
    unload_modules();
    if (crash_handler) winport::free_module(crash_handler);
}

}  // namespace
}  // namespace ferlo

namespace ferlo_main {

using namespace ferlo;

bool check_modules_version() {
    const std::wstring program = winport::program_path();
    const std::wstring version = version::CFileVersionInfo(nullptr).get_product_version();
    if (dll_manager::instance()->get_modules_info(version)) return true;
    QEL_LOG_DEBUG(L"ferlo_main::check_modules_version() %ls[%ls]",
                  qel::kx::utility::file_name_of_path(program.c_str(), true).c_str(), version.c_str());
    return false;
}

int run(std::vector<std::wstring> arguments) {
    if (!winport::display_available()) {
        std::fprintf(
            stderr,
            "Mirvo: no display available (set DISPLAY or WAYLAND_DISPLAY, or QT_QPA_PLATFORM=offscreen)\n");
        return 1;
    }
    set_host_arguments(std::move(arguments));
    font_config_warm_up fonts;
    // Loading the components ahead is the longest path to the login window: it starts first.
    std::unique_ptr<module_preload> components_ahead = preload_checked_components(winport::program_folder());
    // What the browser engine needs of the application object is set before it exists.
    qelcef::prepare();
    UiLib::CPaintManagerUI::SetInstance(nullptr);
    const std::wstring folder = UiLib::CPaintManagerUI::GetInstancePath().GetData();
    early_notes notes;
    const winport::ModuleHandle crash_handler = load_crash_handler(folder, notes);
    crash_uploader_start uploader(folder, notes);
    set_up_skins_and_language(folder);
    notes.add(L"ferlo_main: skins and language set up");

    dll_manager* manager = dll_manager::instance();
    if (!manager->load_log_module()) {
        dll_manager::destroy_instance();
        return 1;
    }
    QEL_LOG_INFO(L"ferlo_main: start-up, version [%ls]", manager->main().get_version());
    notes.flush();
    log_browser_engine_starts();
    if (!check_modules_version()) {
        manager->destroy_log_objs();
        dll_manager::destroy_instance();
        return 1;
    }
    QEL_LOG_INFO(L"ferlo_main: modules checked");
    manager->take_preload(std::move(components_ahead));
    regist_web_protocol(folder);
    get_main_event_center();
    get_login_event_center();
    start_SENS_service();
    net_adapter_detect_svc::instance().start(1);
    fonts.wait();
    if (!open_login_window()) {
        QEL_LOG_ERROR(L"ferlo_main: cannot open the login window");
        uploader.log_result();
        shut_down(crash_handler);
        return 1;
    }
    QEL_LOG_INFO(L"ferlo_main: login window open");
    uploader.log_result();
    const int loop_result = UiLib::CPaintManagerUI::MessageLoop();
    QEL_LOG_INFO(L"ferlo_main: message loop ended (%d)", loop_result);
    shut_down(crash_handler);
    // A window that left on another process's message (command 10) has its answer written
    // before the process ends, else the sender reads nothing.
    UiLib::FinishIncomingMessages(kAnswerWait);
    return 0;
}

}  // namespace ferlo_main

namespace ferlo {

void unload_modules() {
    dll_manager* manager = dll_manager::current();
    if (!manager) return;
    main_object& main = manager->main();
    main.event_bus().stop();
    // The login window's workers may still be inside the HTTP component.
    login_worker_threads::instance().end_all(login_workers_end_wait);
    // The host's windows are gone with the loop; pages of windows still open close here, while
    // the application object the engine needs still exists.
    stop_browser_engine();
    // Windows go while the modules whose code they run are still loaded.
    UiLib::CPaintManagerUI::Term();
    main.destroy_statebank_wrapper();
    manager->destroy_plugin_objs();
    manager->destroy_component_objs();
    manager->destroy_log_objs();
    QEL_LOG_INFO(L"ferlo_main: unloading the modules");
    dll_manager::destroy_instance();
}

bool init_components() {
    dll_manager* manager = dll_manager::instance();
    manager->init_component();
    qel::kx::regist_info info;
    info.main = &manager->main();
    return manager->regist_component(&info);
}

void load_later_components() {
    // On the loop's next turn, so the window's first paint comes first. A login window closed
    // by then ends the program: it needs no bridge.
    UiLib::Dispatcher::Post([] {
        dll_manager* manager = dll_manager::current();
        if (manager && manager->main().login_window()) manager->load_later_components();
    });
}

}  // namespace ferlo
