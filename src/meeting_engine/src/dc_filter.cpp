#include "meeting_engine/dc_filter.h"

#include <algorithm>

namespace qelconf {
namespace {

double pole_for(unsigned rate) {
    if (rate < 12000) return 0.9;
    if (rate < 24000) return 0.982;
    return 0.992;
}

}  // namespace

dc_filter::dc_filter(unsigned rate) {
    const double c = pole_for(rate);
    k1_ = static_cast<std::int64_t>(c * 32768);
    k2_ = static_cast<std::int64_t>((0.7 * (1 - c) * (1 - c) + c * c) * 32768);
}

void dc_filter::process(std::int16_t* samples, unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        const std::int64_t x = std::int64_t{samples[i]} * 32768;
        const std::int64_t u = s1_ + x;
        const std::int64_t e = (u * k1_) >> 15;
        samples[i] = static_cast<std::int16_t>(std::clamp<std::int64_t>((e + 16384) >> 15, -32767, 32767));
        s1_ = s2_ + 2 * (e - x);
        s2_ = x - ((u * k2_) >> 15);
    }
}

}  // namespace qelconf
