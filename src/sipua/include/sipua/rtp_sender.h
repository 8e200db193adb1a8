#pragma once

#include <cstddef>
#include <cstdint>

#include "sipua/audio_packetizer.h"
#include "sipua/codec_registry.h"
#include "sipua/h264_packetizer.h"
#include "sipua/net_packet.h"
#include "sipua/rtp_queues.h"
#include "sipua/rtp_stats.h"
#include "sipua/sip_clock.h"

namespace sipua {

// Where the sender's datagrams go: the RTP session's selected path of each medium. Returns the
// bytes sent, 0 without a path.
struct rtp_path;

class if_rtp_transfer {
public:
    virtual int send_audio(const uint8_t* data, size_t length) = 0;
    virtual int send_video(const uint8_t* data, size_t length) = 0;
    // The path video goes on (the reliable line's), null while none is selected.
    virtual rtp_path* selected_video_path() { return nullptr; }

protected:
    ~if_rtp_transfer() = default;
};

// Takes captured samples from the send queues, packetises them and spreads the packets over
// time. Used by the RTP worker only (but for the digits, which have their own lock).
class rtp_sender {
public:
    static constexpr size_t audio_backlog = 200;
    static constexpr size_t video_backlog = 20;

    rtp_sender(const sip_clock& clock, if_rtp_transfer& transfer, rtp_stat_counter& stats,
               rtp_send_queue& audio, rtp_send_queue& video);
    ~rtp_sender() { outgoing_.clear(); }

    // Enables the medium and tells the capture side the format to deliver.
    void set_audio_codec(const codec_record& codec);
    void set_video_codec(const codec_record& codec);
    size_t send_dtmf(const char* text, size_t length) { return audio_packetizer_.dtmf().queue(text, length); }
    // Packetises what waits, then sends at most one packet when the pacing allows.
    void pump();
    size_t backlog() const { return outgoing_.size(); }

private:
    void send_one();
    void adapt(uint64_t now, size_t backlog);

    const sip_clock& clock_;
    if_rtp_transfer& transfer_;
    rtp_stat_counter& stats_;
    rtp_send_queue& audio_;
    rtp_send_queue& video_;
    packet_queue outgoing_;
    audio_packetizer audio_packetizer_;
    h264_packetizer video_packetizer_;
    bool audio_enabled_ = false;
    bool video_enabled_ = false;
    uint32_t interval_ = 96;  // 1/16 ms
    uint64_t budget_ = 0;
    uint64_t window_start_ = 0;
    uint64_t last_send_ = 0;
};

}  // namespace sipua
