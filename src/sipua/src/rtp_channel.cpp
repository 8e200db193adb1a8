#include "sipua/rtp_channel.h"

namespace sipua {
namespace {

constexpr uint64_t statistics_interval_ms = 500;

}  // namespace

rtp_channel::rtp_channel(const sip_clock& clock, rtp_stat_counter& stats, if_rtp_transfer& transfer)
    : clock_(clock),
      stats_(stats),
      audio_stream_(audio_read_),
      audio_order_(clock, audio_stream_),
      video_sink_(video_read_),
      depacketizer_(video_sink_),
      video_order_(clock, depacketizer_),
      sender_(clock, transfer, stats, audio_send_, video_send_),
      avs_(transfer, clock, audio_send_, video_send_, audio_read_, video_read_, stats) {}

void rtp_channel::receive(net_packet& packet) {
    if (avs_mode_ && packet.length >= 12 && (packet.data[1] & 0x7F) == avs_payload_type) {
        avs_.input(packet.data, size_t(packet.length));
        return;
    }
    rtp_view view;
    if (packet.length <= 0 || packet.length > net_packet::capacity ||
        read_rtp(packet.data, static_cast<size_t>(packet.length), view) != rtp_fault::none) {
        ++malformed_;
        return;
    }
    const uint8_t payload_type = view.header.payload_type;
    const uint32_t length = static_cast<uint32_t>(packet.length);
    const codec_record* audio = audio_map_.find(payload_type);
    if (audio || payload_type == telephone_event_payload_type) {
        stats_.add(rtp_bytes_received, length);
        stats_.add(rtp_packets_received, 1);
        stats_.add(rtp_audio_bytes_received, length);
        if (audio) audio_stream_.set_stream(payload_type, audio->codec_id, audio->clock_rate);
        audio_order_.put(packet, view);
        return;
    }
    if (video_map_.find(payload_type)) {
        stats_.add(rtp_bytes_received, length);
        stats_.add(rtp_packets_received, 1);
        stats_.add(rtp_video_bytes_received, length);
        depacketizer_.set_payload_type(payload_type);
        video_order_.put(packet, view);
    }
}

void rtp_channel::periodic() {
    if (avs_mode_)
        avs_.pump();
    else
        sender_.pump();
    const uint64_t now = clock_.now();
    if (statistics_started_ && now - last_statistics_ < statistics_interval_ms) return;
    statistics_started_ = true;
    last_statistics_ = now;
    stats_.update_rates(now);
    stats_.update_quality(audio_order_.loss_rate(), video_order_.loss_rate());
}

}  // namespace sipua
