/*
 * Mixes the play jobs into one block, scaling each by its volume and the sum by an automatic gain.
 * The gain lives in the mixer and carries over between blocks: it can fall with every sample that
 * is too loud, but rises by at most one step a block.
 */
#include "meeting_engine/audio_mixer.h"

#include <algorithm>
#include <cstdlib>

namespace qelconf {
namespace {

constexpr int lowest_gain = 52;
constexpr int limit = 29490;
constexpr int loud = 3200;
constexpr unsigned loud_samples_to_raise = 96;

std::int16_t saturate(std::int64_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32767, 32767));
}

}  // namespace

bool audio_mixer::mix(if_audio_play_job* const* jobs, unsigned count, std::int16_t (&out)[block]) {
    std::int32_t sum[block] = {};
    short samples[block];
    unsigned sources = 0;
    for (unsigned j = 0; j < count; ++j) {
        if (jobs[j] == nullptr || jobs[j]->fill(samples, block, 48000) == 0) continue;
        // A muted job still counts as a source: its audio is consumed and the block is reported as
        // mixed.
        ++sources;
        const int volume = jobs[j]->get_volume();
        if (volume <= 0) continue;
        // Volume 50 gives 128, half of the full 256.
        const int scale = volume >= 100 ? 256 : volume * 256 / 100;
        for (unsigned i = 0; i < block; ++i) sum[i] += (samples[i] * scale) >> 8;
    }
    if (sources == 0) return false;
    if (sources == 1 && mix_gain_ == unity_gain) {
        for (unsigned i = 0; i < block; ++i) out[i] = saturate(sum[i]);
        return true;
    }
    unsigned loud_count = 0;
    bool lowered = false;
    for (unsigned i = 0; i < block; ++i) {
        if (std::abs(sum[i]) > loud) ++loud_count;
        out[i] = saturate((std::int64_t{sum[i]} * mix_gain_) >> 9);
        // The lower gain applies from the next sample on, so a loud passage is pulled down within
        // the block.
        if (std::abs(out[i]) > limit && mix_gain_ > lowest_gain) {
            --mix_gain_;
            lowered = true;
        }
    }
    // Quiet blocks leave the gain alone; more than 96 loud samples are needed, counted before the
    // gain is applied.
    if (!lowered && mix_gain_ < unity_gain && loud_count > loud_samples_to_raise) ++mix_gain_;
    return true;
}

}  // namespace qelconf
