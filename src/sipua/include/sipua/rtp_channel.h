#pragma once

#include <cstddef>
#include <cstdint>

#include "sipua/avs_session.h"
#include "sipua/h264_depacketizer.h"
#include "sipua/h264_sample_sink.h"
#include "sipua/rtp_audio_istream.h"
#include "sipua/rtp_payload_map.h"
#include "sipua/rtp_queues.h"
#include "sipua/rtp_reorder_buffer.h"
#include "sipua/rtp_sender.h"
#include "sipua/rtp_stats.h"

namespace sipua {

// The media plumbing of one RTP session: the four sample queues the play library uses, the
// received streams' reordering and payloads, the paced sender and the statistics. Driven by the
// session's worker thread; the play library's threads touch only the queues.
class rtp_channel {
public:
    rtp_channel(const sip_clock& clock, rtp_stat_counter& stats, if_rtp_transfer& transfer);

    rtp_payload_map& audio_payloads() { return audio_map_; }
    rtp_payload_map& video_payloads() { return video_map_; }
    rtp_send_queue& audio_send_queue() { return audio_send_; }
    rtp_send_queue& video_send_queue() { return video_send_; }
    rtp_read_queue& audio_read_queue() { return audio_read_; }
    rtp_read_queue& video_read_queue() { return video_read_; }

    // One received datagram; the caller keeps its reference. In AVS mode the reliable line's
    // datagrams (payload type 122) go to the AVS session.
    void receive(net_packet& packet);
    // Sender pump (the AVS session's in AVS mode), then a statistics round at most every 500 ms.
    void periodic();
    // The codec choice reaches the RTP sender and the AVS session alike.
    void set_audio_codec(const codec_record& codec) {
        sender_.set_audio_codec(codec);
        avs_.set_audio_format(codec);
    }
    void set_video_codec(const codec_record& codec) {
        sender_.set_video_codec(codec);
        avs_.set_video_format(codec);
    }
    // All media whole over the AVS stream (the peer offered "QEL-AVS") or as RTP.
    void set_avs_mode(bool on) { avs_mode_ = on; }
    bool avs_mode() const { return avs_mode_; }
    // At every renegotiation, before the codecs are chosen again.
    void reset_avs() { avs_.reset(); }
    const avs_session_impl& avs() const { return avs_; }
    size_t send_dtmf(const char* text, size_t length) { return sender_.send_dtmf(text, length); }
    size_t read_dtmf(char* buffer, size_t size) { return audio_stream_.read_dtmf(buffer, size); }

    // Datagrams dropped for a header that does not hold together.
    uint32_t malformed() const { return malformed_; }
    const h264_depacketizer::counters& video_faults() const { return depacketizer_.faults(); }

private:
    const sip_clock& clock_;
    rtp_stat_counter& stats_;
    rtp_send_queue audio_send_;
    rtp_send_queue video_send_;
    rtp_read_queue audio_read_;
    rtp_read_queue video_read_;
    rtp_payload_map audio_map_;
    rtp_payload_map video_map_;
    rtp_audio_istream audio_stream_;
    rtp_reorder_buffer audio_order_;
    h264_sample_sink video_sink_;
    h264_depacketizer depacketizer_;
    rtp_reorder_buffer video_order_;
    rtp_sender sender_;
    avs_session_impl avs_;
    bool avs_mode_ = false;
    bool statistics_started_ = false;
    uint64_t last_statistics_ = 0;
    uint32_t malformed_ = 0;
};

}  // namespace sipua
