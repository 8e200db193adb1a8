#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "uilib/types.h"

namespace ferlo {

// When the host offers an update: at once, or after a random delay of up to the configured
// maximum. The update window itself belongs to the host windows; the scheduler reaches it and
// the rest of the process through these hooks.
class update_scheduler {
public:
    static constexpr UiLib::UINT timer_id = 4009;
    static constexpr int32_t default_max_minutes = 120;

    struct hooks {
        std::function<bool()> window_exists;
        // True when an update is already prepared (it is started then).
        std::function<bool(bool first, bool second)> check_update_and_start;
        std::function<void(UiLib::HWND parent, int32_t type)> open_by_modal;
        std::function<void(UiLib::HWND window, UiLib::UINT id, UiLib::UINT delay_ms)> set_timer;
        // "pc_update_maxtime" of the global data (minutes), empty when unknown.
        std::function<std::wstring()> configured_max_minutes;
        // [update_info] random_start of the data folder's tolv_update.ini (default 1).
        std::function<int32_t()> random_start;
        std::function<int()> random;
    };

    explicit update_scheduler(hooks wiring) : hooks_(std::move(wiring)) {}

    void schedule_update_check(UiLib::HWND window, bool first);
    int32_t max_minutes() const { return max_minutes_; }

private:
    hooks hooks_;
    // Kept for the life of the process; only a positive value replaces it.
    int32_t max_minutes_ = default_max_minutes;
};

// The host's scheduler, wired to the update window.
update_scheduler& host_update_scheduler();

// What the main window calls when it opens and from its timers: the host scheduler's check.
inline void schedule_update_check(UiLib::HWND window, bool first) {
    host_update_scheduler().schedule_update_check(window, first);
}

}  // namespace ferlo
