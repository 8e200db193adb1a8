/*
 * Converts samples between the device rate and lower rates that divide it exactly; a factor of 0
 * marks a rate that does not.
 */
#include "playlib/pcm_convert.h"

namespace playlib {

int rate_factor(uint32_t rate) {
    return rate != 0 && device_rate % rate == 0 ? int(device_rate / rate) : 0;
}

// Appends to out. From previous 0 to 300 with factor 3 it adds 100, 200, 300; previous carries the
// slope into the next block.
void upsample(const int16_t* in, size_t count, int factor, int16_t& previous, std::vector<int16_t>& out) {
    for (size_t i = 0; i < count; ++i) {
        const int32_t from = previous;
        const int32_t to = in[i];
        for (int k = 1; k <= factor; ++k) out.push_back(int16_t(from + (to - from) * k / factor));
        previous = in[i];
    }
}

// Averages each group; samples short of a full group are dropped.
void downsample(const int16_t* in, size_t count, int factor, std::vector<int16_t>& out) {
    out.clear();
    for (size_t i = 0; i + size_t(factor) <= count; i += size_t(factor)) {
        int32_t sum = 0;
        for (int k = 0; k < factor; ++k) sum += in[i + size_t(k)];
        out.push_back(int16_t(sum / factor));
    }
}

}  // namespace playlib
