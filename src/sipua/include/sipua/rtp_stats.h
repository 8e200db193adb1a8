#pragma once

#include <cstdint>

namespace sipua {

// The eight traffic counters of one RTP session, in the order of their rates in rtp_stat_info.
enum rtp_counter : int {
    rtp_bytes_sent,
    rtp_packets_sent,
    rtp_audio_bytes_sent,
    rtp_video_bytes_sent,
    rtp_bytes_received,
    rtp_packets_received,
    rtp_audio_bytes_received,
    rtp_video_bytes_received,
    rtp_counter_count
};

// What the call plug-in reads: per-second rates, loss in per mille and a quality level 0 to 5.
struct rtp_stat_info {
    uint32_t rates[rtp_counter_count];
    uint32_t audio_loss;
    uint32_t video_loss;
    uint32_t quality;
};

// Counts the session's traffic and turns it into rtp_stat_info. Used by the RTP worker only.
class rtp_stat_counter {
public:
    explicit rtp_stat_counter(rtp_stat_info& info) : info_(info) {}

    void add(rtp_counter counter, uint32_t amount) { live_[counter] += amount; }
    // Rates since the previous round; the first round only sets the time base, and rounds less
    // than 255 ms apart change nothing.
    void update_rates(uint64_t now_ms);
    // Stores the loss rates and steps the smoothed quality level by the audio loss.
    void update_quality(uint32_t audio_loss, uint32_t video_loss);

private:
    rtp_stat_info& info_;
    uint32_t smoothed_ = 4;
    bool started_ = false;
    uint64_t last_round_ = 0;
    uint32_t snapshot_[rtp_counter_count] = {};
    uint32_t live_[rtp_counter_count] = {};
};

}  // namespace sipua
