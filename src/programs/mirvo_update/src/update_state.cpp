#include "mirvo_update/update_state.h"

#include <algorithm>

namespace mirvo_update {

std::wstring update_item::read_path() const {
    return checked ? L"/proc/self/fd/" + std::to_wstring(checked->get()) : file_path;
}

int32_t update_state::status() const {
    std::lock_guard lock(status_lock_);
    return status_;
}

void update_state::set_status(int32_t value) {
    std::lock_guard lock(status_lock_);
    status_ = value;
}

int32_t update_state::percent() const {
    std::lock_guard lock(status_lock_);
    return percent_;
}

void update_state::set_percent(int32_t value) {
    std::lock_guard lock(status_lock_);
    percent_ = value;
}

void update_state::earn_percent(int32_t share) {
    base_percent += share;
    set_percent(base_percent);
}

int32_t step_percent(int32_t base, double done, double total, int32_t share) {
    if (!(total > 0)) return base;
    // The sizes come from the plan: a file larger than its planned size would carry the percent
    // past its share (and past what an int holds).
    const double ratio = done / total;
    const double part = ratio >= 1.0 ? 1.0 : ratio > 0.0 ? ratio : 0.0;  // NaN counts as nothing done
    return std::clamp(base + static_cast<int32_t>(part * share), 0, 100);
}

}  // namespace mirvo_update
