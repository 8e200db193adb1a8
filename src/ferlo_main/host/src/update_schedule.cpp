#include "ferlo_host/update_schedule.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <filesystem>
#include <unistd.h>

#include "ferlo_host/dlg_download_patch.h"
#include "ferlo_host/global_data_view.h"
#include "ferlo_host/main_object.h"
#include "framework/text.h"
#include "interface/log_interface.h"
#include "uilib/window.h"
#include "update_files/update_files.h"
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
        [] { return dlg_download_patch::instance().is_window_open(); },
        [](bool ask, bool start) {
            return dlg_download_patch::instance().check_update_and_start(ask, start);
        },
        [](UiLib::HWND, int32_t type) { dlg_download_patch::instance().OpenByModal(type); },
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

}  // namespace ferlo
