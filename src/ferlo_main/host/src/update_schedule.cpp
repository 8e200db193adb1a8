#include "ferlo_host/update_schedule.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <filesystem>

#include "ferlo_host/global_data_view.h"
#include "ferlo_host/main_object.h"
#include "framework/text.h"
#include "interface/log_interface.h"
#include "uilib/window.h"
#include "winport/profile.h"

namespace ferlo {

void update_scheduler::schedule_update_check(UiLib::HWND window, bool first) {
    if (hooks_.window_exists()) return;
    const std::wstring configured = hooks_.configured_max_minutes();
    if (!configured.empty()) {
        // Zero, negative or unreadable values would make no delay range: the last good one stays.
        const long minutes = std::wcstol(configured.c_str(), nullptr, 10);
        if (minutes > 0 && minutes <= INT32_MAX / 60000) max_minutes_ = static_cast<int32_t>(minutes);
    }
    if (hooks_.check_update_and_start(first, !first)) return;
    if (hooks_.random_start() == 1) {
        const int32_t minutes = hooks_.random() % max_minutes_;
        hooks_.set_timer(window, timer_id, static_cast<UiLib::UINT>(minutes) * 60000u);
        return;
    }
    if (hooks_.window_exists() || hooks_.check_update_and_start(true, true)) return;
    hooks_.open_by_modal(window, 2);
}

update_scheduler& host_update_scheduler() {
    static update_scheduler scheduler(update_scheduler::hooks{
        [] { return false; }, [](bool, bool) { return false; },
        [](UiLib::HWND, int32_t) {
            QEL_LOG_INFO(L"schedule_update_check(): no update window in this build");
        },
        [](UiLib::HWND window, UiLib::UINT id, UiLib::UINT delay_ms) {
            UiLib::SetTimer(window, id, delay_ms);
        },
        [] {
            main_object* main = main_object::instance();
            return main ? web_config_value(*main, L"pc_update_maxtime") : std::wstring();
        },
        [] {
            main_object* main = main_object::instance();
            if (!main) return 1;
            return winport::get_profile_int(
                L"update_info", L"random_start", 1,
                main->get_path(qel::kx::path_data) + std::wstring(L"tolv_update.ini"));
        },
        [] {
            static const bool seeded = (std::srand(static_cast<unsigned>(std::time(nullptr))), true);
            (void)seeded;
            return std::rand();
        }});
    return scheduler;
}

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// True while a process runs the program at `path` (compared in lower case).
bool program_running(const std::string& path) {
    std::error_code error;
    const std::string wanted = lower(path);
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::error_code unreadable;
        const std::filesystem::path exe = std::filesystem::read_symlink(entry.path() / "exe", unreadable);
        if (!unreadable && lower(exe.string()) == wanted) return true;
    }
    return false;
}

}  // namespace

bool updater_running(const std::wstring& data_root) {
    return program_running(qel::kx::utility::wide_to_utf8(data_root + L"update/mirvo_update"));
}

}  // namespace ferlo
