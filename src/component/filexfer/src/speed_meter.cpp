#include "speed_meter.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <winport/clock.h>

namespace qel::file_trans {

int64_t now_tick() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               winport::clock().steady_now().time_since_epoch())
        .count();
}

void speed_meter::reset(uint64_t total) {
    total_ = total;
    samples_.clear();
}

void speed_meter::add(uint64_t bytes) {
    samples_.push_back({bytes, now_tick()});
    while (samples_.size() > window_) samples_.pop_front();
}

uint64_t speed_meter::last_bytes() const {
    return samples_.empty() ? 0 : samples_.back().bytes;
}

uint64_t speed_meter::sum_speed() const {
    if (samples_.empty()) return 0;
    uint64_t span = static_cast<uint64_t>(samples_.back().tick - samples_.front().tick);
    // A young meter counts the samples it lacks as half a second each, so that its first
    // readings are not inflated.
    if (span == 0 || samples_.size() < window_) span += (window_ - std::min(window_, samples_.size())) * 500;
    if (span == 0) return 0;
    uint64_t sum = 0;
    for (const sample& each : samples_) sum += each.bytes;
    return sum * 1000 / span;
}

uint64_t speed_meter::difference_speed() const {
    if (samples_.empty()) return 0;
    const sample& oldest = samples_.front();
    const sample& newest = samples_.back();
    const int64_t span = newest.tick == oldest.tick ? 300 : newest.tick - oldest.tick;
    const uint64_t bytes = newest.bytes >= oldest.bytes ? newest.bytes - oldest.bytes : 0;
    return bytes * 1000 / static_cast<uint64_t>(span);
}

int32_t speed_meter::speed() const {
    uint64_t speed = 0;
    if (mode_ == mode_sum) speed = sum_speed();
    if (mode_ == mode_difference) speed = difference_speed();
    constexpr uint64_t four_gib = 4ull << 30;
    if (total_ < four_gib) speed = std::min(speed, total_);
    return static_cast<int32_t>(std::min<uint64_t>(speed, std::numeric_limits<int32_t>::max()));
}

}  // namespace qel::file_trans
