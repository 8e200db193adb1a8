#include "sipua/avs_session.h"

#include <algorithm>
#include <cstring>

#include "sipua/byte_order.h"
#include "sipua/debug_print.h"
#include "sipua/media_sample.h"

namespace sipua {

namespace {

constexpr size_t out_limit = 4000;
constexpr size_t chunk_limit = 4000;
constexpr uint32_t initial_credits = 30;
constexpr uint64_t adaptation_ms = 501;
constexpr uint64_t feedback_ms = 155;
constexpr uint64_t level_hold_ms = 3000;
constexpr uint64_t adapt_hold_ms = 9999;
constexpr uint64_t low_hold_ms = 8000;
constexpr uint64_t longest_step_up_hold = 200000;
constexpr uint32_t reuse_limit = 201;
constexpr uint32_t codec_avs = 0x41565300;   // 'AVS' and a zero byte
constexpr uint32_t codec_h264 = 0x48323634;  // 'H264'
constexpr uint32_t codec_g722 = 0x47373232;  // 'G722'
constexpr uint8_t feedback_queue = 0x91;
constexpr uint8_t feedback_size = 0x92;
constexpr uint8_t feedback_rate = 0x93;

struct level_size {
    uint16_t width, height;
};
constexpr level_size level_sizes[7] = {{0, 0},     {192, 144},   {352, 288},  {640, 480},
                                       {1280, 720}, {1920, 1080}, {4096, 2160}};

// Frames per 4 s from `frames` in `elapsed` ms, smoothed into `previous` for short spans.
uint64_t smoothed_frames(uint64_t frames, uint64_t elapsed, uint64_t previous) {
    const uint64_t instant = frames * 4000 / elapsed;
    if (elapsed > 1023) return instant;
    const uint64_t weight = elapsed / 64;
    return (instant * weight + (16 - weight) * previous) / 16;
}

}  // namespace

uint32_t avs_session_impl::level_of(uint64_t pixels) {
    if (pixels > 5999999) return 6;
    if (pixels > 2073599) return 5;
    if (pixels > 921599) return 4;
    if (pixels >= 230400) return 3;
    if (pixels < 57600) return 1;
    return 2;
}

avs_session_impl::avs_session_impl(if_rtp_transfer& transfer, const sip_clock& clock, rtp_send_queue& audio_send,
                                   rtp_send_queue& video_send, rtp_read_queue& audio_read,
                                   rtp_read_queue& video_read, rtp_stat_counter& stats)
    : transfer_(transfer),
      clock_(clock),
      audio_send_(audio_send),
      video_send_(video_send),
      audio_read_(audio_read),
      video_read_(video_read),
      stats_(stats),
      line_(std::make_unique<utcp_line_impl>(transfer, clock)) {}

avs_session_impl::~avs_session_impl() {
    if (video_sample_) video_sample_->release();
}

void avs_session_impl::clear_writer() {
    if (video_sample_) video_sample_->release();
    video_sample_ = nullptr;
    credits_ = initial_credits;
    frames_started_ = frames_since_size_ = frames_completed_ = frames_at_round_ = 0;
    bytes_written_ = 0;
    current_size_ = 0;
    level_ = target_level_ = 3;
    last_level_change_ = 0;
    size_requested_ = false;
    high_since_ = low_since_ = 0;
    step_up_hold_ = 5000;
    smoothed_rate_ = 40;
    receiver_rate_ = 0;
    std::fill(std::begin(best_rate_), std::end(best_rate_), 0);
}

void avs_session_impl::reset() {
    line_ = std::make_unique<utcp_line_impl>(transfer_, clock_);
    header_read_ = false;
    error_ = 0;
    frame_open_ = false;
    frame_announced_ = frame_received_ = 0;
    clear_writer();
    out_.clear();
    out_read_ = 0;
    audio_format_sent_ = false;
    audio_codec_ = codec_record{};
}

bool avs_session_impl::set_audio_format(const codec_record& codec) {
    audio_codec_ = codec;
    audio_clock_rate_ = codec.clock_rate;
    audio_send_.set_format({codec.codec_id, codec.codec_id == codec_g722 ? 16000u : codec.clock_rate, 1});
    return true;
}

bool avs_session_impl::set_video_format(const codec_record& codec) {
    video_codec_ = codec.codec_id == codec_avs ? codec_h264 : codec.codec_id;
    apply_target_level();
    return true;
}

void avs_session_impl::apply_target_level() {
    if (video_codec_ == 0) return;
    level_ = target_level_;
    last_level_change_ = now();
    receiver_rate_ = 0;
    frames_since_size_ = 0;
    if (target_level_ < 1 || target_level_ > 6) return;
    const level_size size = level_sizes[target_level_];
    video_send_.set_format({video_codec_, size.width, size.height});
}

// --- writing ---

void avs_session_impl::add_chunk(uint16_t header, const uint8_t* prefix, size_t prefix_length,
                                 const uint8_t* data, size_t length, bool audio) {
    if (out_read_ == out_.size()) {
        out_.clear();
        out_read_ = 0;
    }
    uint8_t head[2];
    write_be16(head, header);
    out_.insert(out_.end(), head, head + 2);
    if (prefix_length) out_.insert(out_.end(), prefix, prefix + prefix_length);
    if (length) out_.insert(out_.end(), data, data + length);
    const uint32_t total = uint32_t(2 + prefix_length + length);
    stats_.add(rtp_bytes_sent, total);
    stats_.add(rtp_packets_sent, 1);
    stats_.add(audio ? rtp_audio_bytes_sent : rtp_video_bytes_sent, total);
}

bool avs_session_impl::write_audio() {
    if_media_sample* sample = audio_send_.pop();
    if (!sample) return false;
    // The 12-bit length cannot carry a longer frame: it is refused rather than sent with a
    // header that would name another chunk type.
    if (sample->size() > largest_audio_sample) {
        debug_print("avs_session: an audio frame of %u bytes is refused\n", unsigned(sample->size()));
        sample->release();
        return true;
    }
    if (!audio_format_sent_) {
        uint8_t format[6];
        write_be32(format, audio_codec_.codec_id);
        write_be16(format + 4, uint16_t(audio_clock_rate_));
        add_chunk(uint16_t(avs_audio_format | sizeof format), format, sizeof format, nullptr, 0, true);
        audio_format_sent_ = true;
    }
    add_chunk(uint16_t(avs_audio_frame | sample->size()), nullptr, 0, sample->data(), sample->size(), true);
    sample->release();
    return true;
}

bool avs_session_impl::write_video() {
    if (credits_ == 0 || unsent() > out_limit) return false;
    if (!video_sample_) {
        video_sample_ = video_send_.pop();
        if (!video_sample_) return false;
        if (video_sample_->size() > largest_frame) {
            debug_print("avs_session: a video frame of %u bytes is refused\n", unsigned(video_sample_->size()));
            video_sample_->release();
            video_sample_ = nullptr;
            return true;
        }
        bytes_written_ = 0;
        media_format format{};
        format_buffer buffer{&format, sizeof format};
        video_sample_->get_format(media_kind::video, buffer);
        const uint32_t size = format.rate_or_width << 16 | (format.channels_or_height & 0xFFFF);
        if (size != current_size_) {
            if (size < current_size_ && !size_requested_ && step_up_hold_ < longest_step_up_hold) step_up_hold_ *= 2;
            current_size_ = size;
            uint8_t announce[8];
            write_be32(announce, video_codec_);
            write_be16(announce + 4, uint16_t(format.rate_or_width));
            write_be16(announce + 6, uint16_t(format.channels_or_height));
            add_chunk(uint16_t(avs_video_format | sizeof announce), announce, sizeof announce, nullptr, 0, false);
            receiver_rate_ = 0;
            high_since_ = low_since_ = 0;
            frames_since_size_ = 0;
        }
        ++frames_started_;
        ++frames_since_size_;
    }
    const uint32_t total = video_sample_->size();
    const uint8_t* data = video_sample_->data() + bytes_written_;
    uint32_t c = total - bytes_written_;
    if (c > chunk_limit) c = std::min<uint32_t>(c / 2, chunk_limit);
    if (bytes_written_ == 0 && c == total) {
        add_chunk(uint16_t(avs_whole_frame | c), nullptr, 0, data, c, false);
    } else if (bytes_written_ == 0) {
        uint8_t length[4];
        write_be32(length, total);
        add_chunk(uint16_t(avs_frame_start | (c + 4)), length, sizeof length, data, c, false);
    } else {
        add_chunk(uint16_t(avs_frame_part | c), nullptr, 0, data, c, false);
    }
    bytes_written_ += c;
    if (bytes_written_ == total) {
        video_sample_->release();
        video_sample_ = nullptr;
        --credits_;
        ++frames_completed_;
        if (last_level_change_ == 0) last_level_change_ = now();
    }
    return true;
}

void avs_session_impl::adapt(uint64_t elapsed) {
    if (elapsed < 10) return;
    const uint64_t frames = frames_completed_ - frames_at_round_;
    frames_at_round_ = frames_completed_;
    smoothed_rate_ = elapsed >= 1024 ? frames * 4000 / elapsed : smoothed_frames(frames, elapsed, smoothed_rate_);
    const uint32_t current_level = level_of(uint64_t(current_size_ >> 16) * (current_size_ & 0xFFFF));
    if (size_requested_) {
        if (frames_since_size_ > 260)
            best_rate_[current_level] = std::max<uint32_t>(best_rate_[current_level], uint32_t((smoothed_rate_ + 2) / 4));
        return;
    }
    const uint64_t at = now();
    if (frames_completed_ == 0 || current_size_ == 0 || receiver_rate_ == 0 || at - last_level_change_ < adapt_hold_ms)
        return;
    const uint32_t f = std::min<uint32_t>(uint32_t((smoothed_rate_ + 2) / 4), receiver_rate_);
    if (f < 25)
        high_since_ = 0;
    else if (high_since_ == 0)
        high_since_ = at;
    if (f > 13)
        low_since_ = 0;
    else if (low_since_ == 0)
        low_since_ = at;
    best_rate_[current_level] = std::max(best_rate_[current_level], f);
    if (high_since_ && at - high_since_ > step_up_hold_ && current_level < 4) {
        const uint32_t next = current_level + 1;
        if (!(next >= 4 && best_rate_[next] != 0 && best_rate_[next] < 25)) target_level_ = next;
    } else if (low_since_ && at - low_since_ > low_hold_ms && current_level > 1) {
        target_level_ = current_level - 1;
    }
}

void avs_session_impl::on_feedback(const uint8_t* data, size_t length) {
    bool has_queue = false, has_size = false;
    uint32_t queue = 0, size = 0, rate = 0;
    for (size_t at = 0; at < length;) {
        const uint8_t item = data[at];
        const size_t value = item == feedback_size ? 4 : 2;
        if ((item != feedback_queue && item != feedback_size && item != feedback_rate) || length - at - 1 < value)
            break;
        if (item == feedback_queue) {
            has_queue = true;
            queue = read_be16(data + at + 1);
        } else if (item == feedback_size) {
            has_size = true;
            size = read_be32(data + at + 1);
        } else {
            rate = read_be16(data + at + 1);
        }
        at += 1 + value;
    }
    if (has_queue) credits_ = queue >= initial_credits ? 0 : initial_credits - queue;
    if (!has_size) return;
    if (size != 0) {
        size_requested_ = true;
        target_level_ = level_of(uint64_t(size >> 16) * (size & 0xFFFF));
    } else {
        size_requested_ = false;
        target_level_ = level_;
    }
    receiver_rate_ = rate;
    if (target_level_ != level_ && now() - last_level_change_ > level_hold_ms) apply_target_level();
}

void avs_session_impl::send_feedback() {
    const uint64_t at = now();
    if (at - last_report_ < feedback_ms) return;
    const uint64_t elapsed = at - last_report_;
    received_rate_ = smoothed_frames(frames_received_ - frames_at_report_, elapsed, received_rate_);
    frames_at_report_ = frames_received_;
    last_report_ = at;
    media_format wanted{};
    const uint32_t size =
        video_read_.stored_format(wanted) ? wanted.rate_or_width << 16 | (wanted.channels_or_height & 0xFFFF) : 0;
    uint8_t feedback[11];
    feedback[0] = feedback_queue;
    write_be16(feedback + 1, uint16_t(std::min<size_t>(video_read_.length(), 0xFFFF)));
    feedback[3] = feedback_size;
    write_be32(feedback + 4, size);
    feedback[8] = feedback_rate;
    write_be16(feedback + 9, uint16_t((received_rate_ + 2) / 4));
    line_->set_control(feedback, sizeof feedback);
}

bool avs_session_impl::pump() {
    while (unsent() < out_limit) {
        if (!write_audio() && !write_video()) break;
    }
    if (unsent() > 0) {
        out_read_ += line_->write(out_.data() + out_read_, unsent());
        if (out_read_ == out_.size()) {
            out_.clear();
            out_read_ = 0;
        }
    }
    const uint64_t at = now();
    if (at - last_adaptation_ >= adaptation_ms) {
        adapt(at - last_adaptation_);
        last_adaptation_ = at;
    }
    send_feedback();
    return line_->pump();
}

// --- reading ---

void avs_session_impl::input(const uint8_t* datagram, size_t length) {
    if (!utcp_datagram_intact(datagram, length)) return;
    line_->input(datagram, length);
    read_chunks();
    uint8_t control[1000];
    const size_t got = line_->get_control(control, sizeof control);
    if (got > 2) on_feedback(control, got);
}

void avs_session_impl::break_stream(int code) {
    error_ = code;
    debug_print("avs_session: the stream broke (%d)\n", code);
}

void avs_session_impl::read_chunks() {
    while (error_ == 0) {
        if (!header_read_) {
            uint8_t head[2];
            if (line_->read(head, 2, 1) == 0) return;
            header_ = read_be16(head);
            header_read_ = true;
        }
        const size_t length = header_ & 0x0FFF;
        if (chunk_.size() < length) chunk_.resize((length + 1023) & ~size_t(1023));
        if (length > 0 && line_->read(chunk_.data(), length, 1) == 0) return;
        header_read_ = false;
        const uint16_t type = header_ & 0xF000;
        stats_.add(rtp_bytes_received, uint32_t(length + 2));
        stats_.add(rtp_packets_received, 1);
        stats_.add(type == avs_audio_format || type == avs_audio_frame ? rtp_audio_bytes_received
                                                                        : rtp_video_bytes_received,
                   uint32_t(length + 2));
        on_chunk(type, chunk_.data(), length);
    }
}

void avs_session_impl::emit_video(const uint8_t* data, size_t length) {
    ++frames_received_;
    media_sample* sample = media_sample::create(media_kind::video, {video_codec_id_, video_width_, video_height_},
                                                data, uint32_t(length), 0, 0);
    if (sample) video_read_.push(sample);
}

void avs_session_impl::on_chunk(uint16_t type, const uint8_t* payload, size_t length) {
    switch (type) {
        case avs_audio_format:
            if (length >= 6) {
                audio_codec_id_ = read_be32(payload);
                audio_rate_ = read_be16(payload + 4);
            }
            return;
        case avs_audio_frame: {
            media_sample* sample = media_sample::create(media_kind::audio, {audio_codec_id_, audio_rate_, 1}, payload,
                                                        uint32_t(length), 0, 0);
            if (sample) audio_read_.push(sample);
            return;
        }
        case avs_video_format:
            if (length >= 8) {
                video_codec_id_ = read_be32(payload);
                video_width_ = read_be16(payload + 4);
                video_height_ = read_be16(payload + 6);
            }
            return;
        case avs_whole_frame:
            emit_video(payload, length);
            return;
        case avs_frame_start: {
            if (length < 5) return;
            const uint32_t announced = read_be32(payload);
            // Such a frame is never sent by a sound peer; a buffer is not sized by it.
            if (announced > largest_frame) return break_stream(-2);
            // The buffer grows with the bytes that arrive, never by what the peer announces; a
            // large one is kept for the next frames until it served 201 much smaller ones.
            frame_reuses_ = frame_.capacity() >= announced && announced < frame_.capacity() / 4 ? frame_reuses_ + 1 : 0;
            frame_.clear();
            frame_open_ = true;
            frame_announced_ = announced;
            frame_.insert(frame_.end(), payload + 4, payload + 4 + std::min<size_t>(length - 4, announced));
            frame_received_ = uint32_t(frame_.size());
            break;
        }
        case avs_frame_part: {
            // A continuation without its start: the stream is out of step.
            if (!frame_open_) return break_stream(-2);
            const uint32_t part = uint32_t(std::min<size_t>(length, frame_announced_ - frame_received_));
            frame_.insert(frame_.end(), payload, payload + part);
            frame_received_ += part;
            break;
        }
        default:
            return break_stream(-2);
    }
    if (frame_open_ && frame_received_ == frame_announced_) {
        emit_video(frame_.data(), frame_announced_);
        frame_open_ = false;
        frame_announced_ = frame_received_ = 0;
        if (frame_reuses_ >= reuse_limit) {
            frame_.clear();
            frame_.shrink_to_fit();
        }
    }
}

}  // namespace sipua
