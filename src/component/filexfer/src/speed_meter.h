#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace qel::file_trans {

// Transfer speed over the last samples. Uploads sum the bytes of each sample (window 6);
// downloads take the difference of cumulative amounts (window 100). Ticks are milliseconds of
// winport::clock()'s steady time.
class speed_meter {
public:
    enum meter_mode : int32_t { mode_sum = 0, mode_difference = 1 };

    // Stores the total and drops the samples; window and mode stay.
    void reset(uint64_t total);
    void set_window(size_t window) { window_ = window; }
    void set_mode(int32_t mode) { mode_ = mode; }
    // Appends (bytes, now), dropping the oldest sample beyond the window.
    void add(uint64_t bytes);
    // Bytes per second, capped at the total when the total is below 4 GiB.
    int32_t speed() const;
    // The bytes of the newest sample, 0 without samples.
    uint64_t last_bytes() const;

private:
    struct sample {
        uint64_t bytes;
        int64_t tick;
    };

    uint64_t sum_speed() const;
    uint64_t difference_speed() const;

    std::deque<sample> samples_;
    size_t window_ = 6;
    uint64_t total_ = 0;
    int32_t mode_ = mode_sum;
};

// Milliseconds of winport::clock()'s steady time: the ticks of the progress rules.
int64_t now_tick();

}  // namespace qel::file_trans
