/*
 * Cuts input of any length into the 10 ms batches the resampler takes, and keeps the remainder in
 * hold_ for the next call.
 */
#include "meeting_engine/sample_rate_converter.h"

#include <algorithm>

namespace qelconf {

bool sample_rate_converter::configure(unsigned in_rate, unsigned out_rate) {
    // Unchanged rates keep the held samples and the filter state, so repeated calls do not break
    // the stream.
    if (batch_ != 0 && in_rate == in_rate_ && out_rate == out_rate_) return true;
    held_ = 0;
    if (!resampler_.init(in_rate, out_rate)) {
        batch_ = in_rate_ = out_rate_ = 0;
        return false;
    }
    batch_ = in_rate / 100;
    in_rate_ = in_rate;
    out_rate_ = out_rate;
    return true;
}

// At 48000 Hz a batch is 480: with 300 held and 1000 new samples, 180 complete the first batch,
// 480 make a second and 340 are held. out needs room for both.
unsigned sample_rate_converter::process(const short* in, unsigned n, short* out) {
    if (batch_ == 0) return 0;
    const unsigned out_batch = out_rate_ / 100;
    unsigned written = 0;
    if (held_ > 0) {
        const unsigned take = std::min(n, batch_ - held_);
        std::copy_n(in, take, hold_ + held_);
        held_ += take;
        in += take;
        n -= take;
        if (held_ < batch_) return 0;
        resampler_.process_batch(hold_, out);
        written += out_batch;
        held_ = 0;
    }
    for (; n >= batch_; n -= batch_, in += batch_, written += out_batch) {
        resampler_.process_batch(in, out + written);
    }
    std::copy_n(in, n, hold_);
    held_ = n;
    return written;
}

}  // namespace qelconf
