#include "mirvo_update/update_state.h"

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
    return base + static_cast<int32_t>(done / total * share);
}

}  // namespace mirvo_update
