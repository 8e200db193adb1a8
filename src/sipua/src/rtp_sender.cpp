/*
 * Turns queued audio and video samples into RTP packets and sends them at a pace that follows the
 * backlog. A call to pump() refills outgoing_ from the two queues and then sends at most one
 * packet, so it has to be called repeatedly. adapt() tunes interval_, counted in sixteenths of a
 * millisecond, and adds it to the budget_ that pump() compares with the time since window_start_.
 */
#include "sipua/rtp_sender.h"

namespace sipua {
namespace {

constexpr uint32_t g722_codec_id = 0x47373232;  // its RTP clock says 8000, its samples are 16000
constexpr uint32_t capture_width = 640;
constexpr uint32_t capture_height = 480;
constexpr uint64_t window_ms = 100;
constexpr uint64_t window_restart_ms = 500;
constexpr uint32_t interval_floor = 9;

}  // namespace

rtp_sender::rtp_sender(const sip_clock& clock, if_rtp_transfer& transfer, rtp_stat_counter& stats,
                       rtp_send_queue& audio, rtp_send_queue& video)
    : clock_(clock),
      transfer_(transfer),
      stats_(stats),
      audio_(audio),
      video_(video),
      audio_packetizer_(0, next_audio_ssrc()),
      video_packetizer_(0, next_video_ssrc()) {}

void rtp_sender::set_audio_codec(const codec_record& codec) {
    audio_packetizer_.set_payload_type(static_cast<uint8_t>(codec.payload_type));
    audio_.set_format({codec.codec_id, codec.codec_id == g722_codec_id ? 16000 : codec.clock_rate, 1});
    audio_enabled_ = true;
}

void rtp_sender::set_video_codec(const codec_record& codec) {
    video_packetizer_.set_payload_type(static_cast<uint8_t>(codec.payload_type));
    video_.set_format({codec.codec_id, capture_width, capture_height});
    video_enabled_ = true;
}

void rtp_sender::pump() {
    while (audio_enabled_ && outgoing_.size() < audio_backlog) {
        if_media_sample* sample = audio_.pop();
        if (!sample) break;
        audio_packetizer_.packetize(sample->data(), sample->size(), sample->timestamp(), outgoing_);
        sample->release();
    }
    if (video_enabled_ && outgoing_.size() < video_backlog) {
        if (if_media_sample* frame = video_.pop()) {
            video_packetizer_.packetize(frame->data(), frame->size(), outgoing_);
            frame->release();
        }
    }
    const size_t backlog = outgoing_.size();
    if (backlog == 0) return;
    const uint64_t now = clock_.now();
    const uint64_t elapsed = now - window_start_;
    // At a steady interval_ of 160, three sends make a budget_ of 480, so the fourth waits until
    // 30 ms into the window. From 100 ms on, the budget no longer holds a packet back.
    if (elapsed < window_ms && elapsed * 16 < budget_) return;
    send_one();
    adapt(now, backlog);
}

void rtp_sender::send_one() {
    net_packet* packet = outgoing_.pop();
    if (!packet) return;
    const bool audio = packet_media_kind(*packet) == media_kind::audio;
    const int sent = audio ? transfer_.send_audio(packet->data, static_cast<size_t>(packet->length))
                           : transfer_.send_video(packet->data, static_cast<size_t>(packet->length));
    if (sent > 0) {
        stats_.add(rtp_bytes_sent, static_cast<uint32_t>(sent));
        stats_.add(rtp_packets_sent, 1);
        stats_.add(audio ? rtp_audio_bytes_sent : rtp_video_bytes_sent, static_cast<uint32_t>(sent));
    }
    // Released whether or not the send worked, so a failed packet is neither retried nor counted.
    packet->release();
}

void rtp_sender::adapt(uint64_t now, size_t backlog) {
    // pump() returns early on an empty backlog, so this never divides by zero. Ten waiting packets
    // give 160, or 10 ms each, which would drain them in about 100 ms; an interval_ of 400 then
    // falls by a quarter of the difference, to 340.
    const uint32_t target = static_cast<uint32_t>(1600 / backlog);
    if (interval_ > target) {
        interval_ -= (interval_ - target) / 4;
    } else {
        const uint64_t gap = now - last_send_;
        if (gap * backlog >= 60) {
            if (interval_ > interval_floor) --interval_;
        } else if (interval_ < gap * 16) {
            ++interval_;
        }
    }
    if (now - window_start_ > window_restart_ms) {
        window_start_ = now;
        budget_ = 0;
    }
    budget_ += interval_;
    last_send_ = now;
}

}  // namespace sipua
