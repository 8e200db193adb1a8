/*
 * Turns running counters into smoothed per-second rates, and audio loss with the received packet
 * rate into a quality from 0 to 5; update_quality() uses the rates that update_rates() last left.
 */
#include "sipua/rtp_stats.h"

namespace sipua {
namespace {

constexpr uint64_t min_round_ms = 255;
constexpr uint64_t full_weight_ms = 1024;

uint32_t quality_step(uint32_t packets_per_second, uint32_t audio_loss) {
    if (packets_per_second == 0) return 0;
    if (audio_loss == 0) return 5;
    if (audio_loss < 5) return 4;
    if (audio_loss < 15) return 3;
    if (audio_loss < 35) return 2;
    if (audio_loss < 100) return 1;
    return 0;
}

}  // namespace

void rtp_stat_counter::update_rates(uint64_t now_ms) {
    if (!started_) {
        started_ = true;
        last_round_ = now_ms;
        for (int i = 0; i < rtp_counter_count; ++i) snapshot_[i] = live_[i];
        return;
    }
    const uint64_t elapsed = now_ms - last_round_;
    // The snapshot stays as it is, so a short round simply grows until the next call.
    if (elapsed < min_round_ms) return;
    for (int i = 0; i < rtp_counter_count; ++i) {
        const uint64_t per_second = uint64_t{live_[i] - snapshot_[i]} * 1000 / elapsed;
        if (elapsed >= full_weight_ms) {
            info_.rates[i] = static_cast<uint32_t>(per_second);
        } else {
            // At most 1023 / 4 = 255, so 256 - weight stays positive. A round of 512 ms weighs the
            // new and the old rate equally.
            const uint64_t weight = elapsed / 4;
            info_.rates[i] = static_cast<uint32_t>(
                (per_second * weight + uint64_t{info_.rates[i]} * (256 - weight)) / 256);
        }
        snapshot_[i] = live_[i];
    }
    last_round_ = now_ms;
}

void rtp_stat_counter::update_quality(uint32_t audio_loss, uint32_t video_loss) {
    info_.audio_loss = audio_loss;
    info_.video_loss = video_loss;
    // smoothed_ counts quarters. The added 1 lets it climb from 19 to 20, and so to quality 5: (19
    // + 20 + 1) / 2 = 20.
    smoothed_ = (smoothed_ + 4 * quality_step(info_.rates[rtp_packets_received], audio_loss) + 1) / 2;
    info_.quality = smoothed_ / 4;
}

}  // namespace sipua
