#pragma once

#include <cstdint>

#include "meeting_engine/silk_resampler.h"

namespace qelconf {

// Converts 16-bit mono sound between two rates in batches of 10 ms of input; an incomplete batch
// is held for the next call. One thread at a time; no allocation per call.
class sample_rate_converter {
public:
    // Unchanged rates keep every state (filter memories, held samples). Otherwise the held samples
    // are dropped and the resampler set up for the pair; an unsupported pair leaves the converter
    // unconfigured and returns false.
    bool configure(unsigned in_rate, unsigned out_rate);

    // Converts what completes batches and holds the rest; the number of samples written to out,
    // which must have room for ((held + n) / batch) x (out_rate / 100) samples. 0 when unconfigured.
    unsigned process(const short* in, unsigned n, short* out);

    unsigned held() const { return held_; }

private:
    silk_resampler resampler_;
    unsigned batch_ = 0;
    unsigned in_rate_ = 0;
    unsigned out_rate_ = 0;
    unsigned held_ = 0;
    std::int16_t hold_[silk_resampler::max_batch];
};

}  // namespace qelconf
