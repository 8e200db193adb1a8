/*
 * Sends microphone audio to a session's writer and runs the video part beside it. run registers
 * the sender as a sink, and the engine calls captured for each block, which encodes it and pushes
 * one sample. captured does not take control_, so the sink is removed before writer_ changes.
 */
#include "playlib/stream_sender_impl.h"

#include <cstring>

namespace playlib {

void stream_sender_impl::release() {
    stop();
    delete this;
}

bool stream_sender_impl::run(sipua::if_rtp_session* session) {
    if (!session) return false;
    sipua::if_rtp_writer* writer = session->audio_writer();
    std::lock_guard control(control_);
    if (running_) engine_->remove_sink(this);
    running_ = false;
    writer_ = writer;
    if (writer) running_ = engine_->add_sink(this);
    // A video call's camera was set before; a voice call has none.
    const bool video = video_.has_camera() && session->video_writer();
    if (video) video_.run(session->video_writer());
    // One working medium is enough for success.
    return running_ || video;
}

void stream_sender_impl::stop() {
    video_.close();
    std::lock_guard control(control_);
    if (running_) engine_->remove_sink(this);
    running_ = false;
    writer_ = nullptr;
}

void* stream_sender_impl::query(uint32_t id) {
    if (id != sipua::sender_statistics_id) return nullptr;
    // The result lives in stats_ and is overwritten by the next query.
    const sipua::stream_stats_sender video = video_.stats();
    // A video call reports its pictures; a voice call its microphone blocks.
    stats_ = video.resolution != 0 || video.captured_rate != 0
                 ? video
                 : sipua::stream_stats_sender{captured_rate_.load(), 0, encoded_rate_.load(), 0};
    return &stats_;
}

void stream_sender_impl::captured(const int16_t* samples, size_t count) {
    // Seconds are counted in blocks, not by a clock; the rates published here cover the blocks
    // before this one.
    if (++blocks_ == blocks_per_second) {
        captured_rate_ = blocks_;
        encoded_rate_ = encoded_;
        blocks_ = 0;
        encoded_ = 0;
    }
    // The session sets (and may change) the format once the codecs are negotiated.
    sipua::media_format wanted{};
    sipua::format_buffer buffer{&wanted, sizeof wanted};
    if (!writer_->get_format(buffer) || buffer.size != sizeof wanted) return;
    // The encoder is set up again only when the negotiated format differs from its own, so its
    // state carries on from block to block.
    if (std::memcmp(&wanted, &encoder_.format(), sizeof wanted) != 0 && !encoder_.set_format(wanted)) return;
    if (!encoder_.encode(samples, count, frame_)) return;
    sipua::media_sample* sample = sipua::media_sample::create(
        sipua::media_kind::audio, encoder_.format(), frame_.data(), uint32_t(frame_.size()), timestamp_, 0);
    // Advances even if the sample cannot be created or is refused, so the receiver sees a gap and
    // not shifted audio.
    timestamp_ += encoder_.timestamp_step(count);
    if (!sample) return;
    if (writer_->push(sample)) ++encoded_;
    // Released whether or not the writer took it.
    sample->release();
}

}  // namespace playlib
