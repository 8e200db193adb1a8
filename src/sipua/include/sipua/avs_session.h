#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sipua/codec_registry.h"
#include "sipua/rtp_queues.h"
#include "sipua/rtp_stats.h"
#include "sipua/utcp_line.h"

namespace sipua {

// The AVS byte stream's chunk types (top 4 bits of the 16-bit header; the low 12 the length).
enum avs_chunk : uint16_t {
    avs_audio_format = 0x1000,
    avs_audio_frame = 0x2000,
    avs_video_format = 0x4000,
    avs_whole_frame = 0x5000,
    avs_frame_part = 0x6000,
    avs_frame_start = 0x7000,
};

// The second way a session carries media, when the peer offers "QEL-AVS": whole audio and video
// frames as typed chunks of one byte stream over the reliable line, with the receiver's feedback
// (video queue fill, wanted picture size, received frame rate) limiting the frames in flight and
// stepping the capture resolution. Worker thread only; the queues are shared with the play
// library.
class avs_session_impl {
public:
    static constexpr uint32_t largest_frame = 2000000;
    static constexpr size_t largest_audio_sample = 4095;

    avs_session_impl(if_rtp_transfer& transfer, const sip_clock& clock, rtp_send_queue& audio_send,
                     rtp_send_queue& video_send, rtp_read_queue& audio_read, rtp_read_queue& video_read,
                     rtp_stat_counter& stats);
    ~avs_session_impl();
    avs_session_impl(const avs_session_impl&) = delete;
    avs_session_impl& operator=(const avs_session_impl&) = delete;

    const utcp_line_stats& line_stats() const { return line_->stats(); }
    // A datagram of payload type 122 with a matching CRC goes to the line; the stream it
    // completes becomes samples; the peer's feedback is applied.
    void input(const uint8_t* datagram, size_t length);
    // The writer, the receiver's feedback, then the line; the line's result.
    bool pump();
    bool set_audio_format(const codec_record& codec);
    bool set_video_format(const codec_record& codec);
    // A new line and everything back to its start.
    void reset();

    // 0, or negative once the received stream broke (until `reset`).
    int error() const { return error_; }
    uint32_t credits() const { return credits_; }
    uint32_t level() const { return level_; }
    uint32_t target_level() const { return target_level_; }
    // The level of a picture of `pixels` pixels (1 to 6).
    static uint32_t level_of(uint64_t pixels);

private:
    uint64_t now() const { return clock_.now(); }
    size_t unsent() const { return out_.size() - out_read_; }
    void add_chunk(uint16_t header, const uint8_t* prefix, size_t prefix_length, const uint8_t* data,
                   size_t length, bool audio);
    bool write_audio();
    bool write_video();
    void adapt(uint64_t elapsed);
    void apply_target_level();
    void on_feedback(const uint8_t* data, size_t length);
    void send_feedback();
    void read_chunks();
    void on_chunk(uint16_t type, const uint8_t* payload, size_t length);
    void emit_video(const uint8_t* data, size_t length);
    void break_stream(int code);
    void clear_writer();

    if_rtp_transfer& transfer_;
    const sip_clock& clock_;
    rtp_send_queue& audio_send_;
    rtp_send_queue& video_send_;
    rtp_read_queue& audio_read_;
    rtp_read_queue& video_read_;
    rtp_stat_counter& stats_;
    std::unique_ptr<utcp_line_impl> line_;

    // Writer.
    std::vector<uint8_t> out_;
    size_t out_read_ = 0;
    uint64_t last_adaptation_ = 0;
    bool audio_format_sent_ = false;
    codec_record audio_codec_{};
    uint32_t audio_clock_rate_ = 0;
    if_media_sample* video_sample_ = nullptr;
    uint32_t credits_ = 30;
    uint32_t frames_started_ = 0, frames_since_size_ = 0, frames_completed_ = 0, frames_at_round_ = 0;
    uint32_t bytes_written_ = 0;
    uint32_t current_size_ = 0;
    uint32_t level_ = 3, target_level_ = 3;
    uint64_t last_level_change_ = 0;
    bool size_requested_ = false;
    uint64_t high_since_ = 0, low_since_ = 0;
    uint64_t step_up_hold_ = 5000;
    uint64_t smoothed_rate_ = 40;  // frames per 4 s
    uint32_t receiver_rate_ = 0;
    uint32_t video_codec_ = 0;
    uint32_t best_rate_[7] = {};

    // Reader.
    bool header_read_ = false;
    uint16_t header_ = 0;
    std::vector<uint8_t> chunk_;
    uint32_t audio_codec_id_ = 0, audio_rate_ = 0;
    uint32_t video_codec_id_ = 0, video_width_ = 0, video_height_ = 0;
    uint64_t received_rate_ = 4;  // frames per 4 s
    uint32_t frames_received_ = 0, frames_at_report_ = 0;
    uint64_t last_report_ = 0;
    std::vector<uint8_t> frame_;
    uint32_t frame_announced_ = 0, frame_received_ = 0, frame_reuses_ = 0;
    bool frame_open_ = false;
    int error_ = 0;
};

}  // namespace sipua
