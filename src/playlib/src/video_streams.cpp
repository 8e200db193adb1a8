/*
 * Moves H.264 video both ways between the local devices and a media session. Camera pictures reach
 * the transmitter's captured(), which previews them, encodes them at the size the writer asks for
 * and pushes the result. On the receiving side a thread pops samples, decodes them and shows the
 * pictures through a render_slot. The transmitter's lock_ guards the writer between the camera
 * callback and run() or stop(), while the receiver relies on joining its thread.
 */
#include "playlib/video_streams.h"

#include <chrono>
#include <winport/clock.h>

#include "sipua/media_sample.h"

namespace playlib {

namespace {

constexpr uint32_t h264_codec = 0x48323634;  // 'H264'

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               winport::clock().steady_now().time_since_epoch())
        .count();
}

uint32_t resolution_of(int width, int height) {
    // Width sits in the high 16 bits, height in the low: 640x480 gives 0x028001E0.
    return uint32_t(width) << 16 | uint32_t(height & 0xFFFF);
}

}  // namespace

void rate_counter::count() {
    const int64_t now = now_ms();
    if (second_start_ < 0) second_start_ = now;
    ++counted_;
    // The event that closes a window counts in it. With one every 40 ms the first window gives 26,
    // later ones 25.
    if (now - second_start_ >= 1000) {
        rate_ = counted_;
        counted_ = 0;
        second_start_ = now;
    }
}

void render_slot::set(void* render) {
    auto* made = static_cast<video_render_impl*>(static_cast<sipua::if_video_render*>(render));
    // Retained before the old render is dropped, so setting the same render again cannot free it.
    if (made) made->retain();
    std::lock_guard hold(lock_);
    if (render_) render_->drop();
    render_ = made;
}

void render_slot::show(const i420_picture& picture) {
    // Held while drawing, so set() cannot drop the render in the middle of a picture.
    std::lock_guard hold(lock_);
    if (render_) render_->show(picture);
}

bool video_transmitter::set_camera(int index, void* preview) {
    const bool opened = camera_.open(index, default_width, default_height,
                                     [this](const i420_picture& picture) { captured(picture); });
    if (opened) preview_.set(preview);
    return opened;
}

void video_transmitter::run(sipua::if_rtp_writer* writer) {
    std::lock_guard hold(lock_);
    writer_ = writer;
}

void video_transmitter::stop() {
    std::lock_guard hold(lock_);
    // Since captured() holds the lock while it uses the writer, no push is under way once this is
    // cleared.
    writer_ = nullptr;
}

void video_transmitter::close() {
    camera_.close();
    preview_.set(nullptr);
    stop();
}

sipua::stream_stats_sender video_transmitter::stats() const {
    return {captured_.rate(), 0, encoded_.rate(), resolution_.load()};
}

void video_transmitter::captured(const i420_picture& picture) {
    captured_.count();
    // Comes before the writer check, so the preview runs without a session.
    preview_.show(picture);
    std::lock_guard hold(lock_);
    if (!writer_) return;
    // The session sets the size to send (the peer's wish, in the AVS stream) once negotiated.
    sipua::media_format wanted{};
    sipua::format_buffer buffer{&wanted, sizeof wanted};
    if (!writer_->get_format(buffer) || buffer.size != sizeof wanted || wanted.codec_id != h264_codec) return;
    const int width = int(wanted.rate_or_width);
    const int height = int(wanted.channels_or_height);
    if (!i420_picture::size_fits(width, height)) return;
    if (picture.width != width || picture.height != height) {
        camera_.set_size(width, height);  // the next pictures come at the wanted size
        return;
    }
    // The encoder is reopened only when the size changes.
    if ((encoder_.width() != width || encoder_.height() != height) &&
        !encoder_.open(width, height, camera_.frames_per_second()))
        return;
    bool key = false;
    if (!encoder_.encode(picture, unit_, key)) return;
    const sipua::media_format format{h264_codec, uint32_t(width), uint32_t(height)};
    // RTP video runs on a 90 kHz clock: 40 ms are 3600 ticks.
    const uint64_t timestamp = uint64_t(now_ms()) * 90;
    sipua::media_sample* sample =
        sipua::media_sample::create(sipua::media_kind::video, format, unit_.data(), uint32_t(unit_.size()),
                                    timestamp, key ? sipua::sample_flag_key : 0);
    if (!sample) return;
    if (writer_->push(sample)) {
        encoded_.count();
        resolution_ = resolution_of(width, height);
    }
    sample->release();
}

bool video_receiver::run(sipua::if_rtp_reader* reader) {
    if (!reader) return false;
    // Assigning to a std::thread that is still joinable would end the program.
    stop();
    reader_ = reader;
    running_ = true;
    thread_ = std::thread([this, reader] { receive(reader); });
    return true;
}

void video_receiver::stop() {
    if (!thread_.joinable()) return;
    // Cleared before the wake, so the woken loop sees it and leaves instead of waiting again.
    running_ = false;
    reader_->wake();
    thread_.join();
    reader_ = nullptr;
}

void video_receiver::receive(sipua::if_rtp_reader* reader) {
    video_decoder decoder;
    i420_picture picture;
    while (running_) {
        sipua::if_media_sample* sample = reader->pop();
        if (!sample) {
            reader->wait(100);
            continue;
        }
        if (sample->codec_id() == h264_codec && decoder.decode(sample->data(), sample->size(), picture)) {
            decoded_.count();
            resolution_ = resolution_of(picture.width, picture.height);
            render_.show(picture);
        }
        // Samples of another codec or that fail to decode are released too.
        sample->release();
    }
}

}  // namespace playlib
