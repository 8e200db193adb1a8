/*
 * Runs the thread that sends the local user's sound and pictures. The capture side puts samples in
 * a ring and the newest picture in pending_, each under its own lock, and the thread takes them
 * out. While the user is no speaker it reports only the sound level; as a speaker it encodes and
 * passes packets to callback_, holding back when the connection's queue grows. start and stop are
 * not guarded against each other, so the caller must keep them apart.
 */
#include "meeting_engine/stream_sender.h"

#include <chrono>
#include <cmath>

#include "meeting_engine/audio_manager.h"
#include "meeting_engine/avcodec_factory.h"
#include "meeting_engine/meeting_protocol.h"
#include "meeting_engine/video_source.h"

namespace qelconf {
namespace {

using namespace std::chrono_literals;

constexpr auto listener_pause = 25ms;
constexpr auto first_samples_wait = 9ms;
constexpr auto dry_wait = 10ms;
constexpr auto congested_pause = 5ms;
constexpr std::int32_t idr_period_hint = 50;

}  // namespace

StreamSender::~StreamSender() {
    stop();
}

void StreamSender::start() {
    if (thread_.joinable()) return;
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

// Must not be called on the sender thread, which cannot join itself. The flag is cleared before
// the wake, so a woken pass sees it and leaves the loop.
void StreamSender::stop() {
    if (!thread_.joinable()) return;
    running_ = false;
    wake_.set();
    thread_.join();
}

void StreamSender::on_capture(const short* data, unsigned count, int rate, float level) {
    latest_level_ = level;
    rate_ = rate;
    {
        std::lock_guard<std::mutex> guard(audio_lock_);
        ring_.write(data, count);
        const unsigned most = static_cast<unsigned>(rate) * 100 / 1000;
        // More than 100 ms waiting is cut to the newest 60 ms, which bounds the delay: at 48000,
        // above 4800 samples, down to 2880.
        if (ring_.count() > most) {
            const unsigned dropped =
                ring_.read(nullptr, ring_.count() - static_cast<unsigned>(rate) * 60 / 1000);
            // Dropped samples count as consumed, so later timestamps step over the gap instead of
            // sliding behind real time.
            consumed_ += dropped;
        }
    }
    if (sender_waits_) wake_.set();
}

void StreamSender::on_sample(if_media_sample* picture) {
    if (picture == nullptr) return;
    picture->add_ref();
    {
        std::lock_guard<std::mutex> guard(video_lock_);
        // Only the newest picture waits; one the sender had no time for is released here.
        if (pending_ != nullptr) pending_->release();
        pending_ = picture;
    }
    if (callback_ != nullptr) callback_->on_local_video(picture);
}

unsigned StreamSender::buffered_samples() {
    std::lock_guard<std::mutex> guard(audio_lock_);
    return ring_.count();
}

std::uint64_t StreamSender::consumed_samples() {
    std::lock_guard<std::mutex> guard(audio_lock_);
    return consumed_;
}

// The thread's body. If the capture job cannot be added it ends at once, yet thread_ stays
// joinable, so start has no effect until stop has joined it.
void StreamSender::run() {
    // Ten below the starting level, so the first pass of a listener exceeds the threshold of 3 and
    // reports at once.
    last_reported_ = -10.0f;
    smoothed_ = 0;
    latest_level_ = 0;
    audio_timestamp_ = report_timestamp_ = 0;
    rate_ = 0;
    force_key_frame_ = false;
    congested_ = false;
    if (!audio_.add_capture_job(this)) return;
    if (video_ != nullptr) video_->add_job(this);
    bool fresh = true;
    for (; running_; ++passes_) {
        if (!speaker_) {
            smoothed_ += (latest_level_ - smoothed_) * 0.5f;
            if (std::fabs(smoothed_ - last_reported_) > 3.0f) {
                last_reported_ = smoothed_;
                callback_->send_level(smoothed_);
            } else {
                // The slow drift makes even a steady level exceed the threshold in time: from
                // equal values, after about 300 passes.
                last_reported_ -= 0.01f;
            }
            wake_.wait_for(listener_pause);
            // Each new turn as a speaker has to go through restart_audio again, which drops sound
            // captured while listening.
            fresh = true;
            continue;
        }
        if (fresh) {
            // The rate is known only after the first capture, and the encoder cannot be opened
            // without it.
            if (rate_ == 0) {
                wake_.wait_for(first_samples_wait);
                continue;
            }
            restart_audio();
            fresh = false;
        }
        pump();
    }
    audio_.remove_capture_job(this);
    if (opus_ != nullptr) opus_->release();
    opus_ = nullptr;
    // Leaves the source before dropping pending_, so that a picture delivered up to then is
    // released too.
    if (video_ != nullptr) video_->remove_job(this);
    {
        std::lock_guard<std::mutex> guard(video_lock_);
        if (pending_ != nullptr) pending_->release();
        pending_ = nullptr;
    }
    if (h264_ != nullptr) h264_->release();
    h264_ = nullptr;
}

// Speaking starts with the newest 30 ms and a key frame.
void StreamSender::restart_audio() {
    const int rate = rate_;
    {
        std::lock_guard<std::mutex> guard(audio_lock_);
        const unsigned keep = static_cast<unsigned>(rate) * 30 / 1000;
        if (ring_.count() > keep) ring_.read(nullptr, ring_.count() - keep);
        // Timestamps derive from this count, so each speaking turn starts at zero.
        consumed_ = 0;
    }
    audio_timestamp_ = report_timestamp_ = 0;
    // The encoder is kept between turns. If it cannot be opened, opus_ stays null, audio is read
    // but not sent, and the next turn tries again.
    if (opus_ == nullptr) {
        opus_ = avcodec_factory()->new_audio_encoder(fourcc_opus);
        audio_codec_params params;
        params.channels = 1;
        params.sample_rate = rate;
        if (opus_ != nullptr && !opus_->open(&params)) {
            opus_->release();
            opus_ = nullptr;
        }
    }
    force_key_frame_ = true;
}

// The level rises at once but falls by 0.01 a pass. It is reported on a rise above 3, a fall above
// 5, or after 1000 ms of audio time.
void StreamSender::report_level() {
    const float latest = latest_level_;
    smoothed_ = std::max(smoothed_ - 0.01f, latest);
    if (smoothed_ - last_reported_ > 3.0f || smoothed_ - last_reported_ < -5.0f ||
        audio_timestamp_ - report_timestamp_ > 999) {
        last_reported_ = smoothed_;
        report_timestamp_ = audio_timestamp_;
        callback_->send_level(smoothed_);
    }
}

// One pass as a speaker. Two thresholds keep it from flickering: sending stops above
// congested_above and resumes only when the queue is down to drained_at.
void StreamSender::pump() {
    report_level();
    const std::uint32_t queued = callback_->queued_bytes();
    if (congested_) {
        if (queued > drained_at) {
            std::this_thread::sleep_for(congested_pause);
            return;
        }
        congested_ = false;
    } else if (queued > congested_above) {
        congested_ = true;
        return;
    }
    // Video needs a shorter queue than audio does, so pictures give way first. A skipped picture
    // stays in pending_ until a newer one replaces it.
    if (capture_size_ != 0 && queued < video_below) {
        if_media_sample* picture = nullptr;
        {
            std::lock_guard<std::mutex> guard(video_lock_);
            // Swapping moves the reference out under the lock, so encoding does not hold up
            // on_sample.
            std::swap(picture, pending_);
        }
        if (picture != nullptr) {
            send_picture(picture);
            picture->release();
        }
    }
    send_audio_frame();
}

void StreamSender::send_audio_frame() {
    const int rate = rate_;
    if (rate == 0) {
        smoothed_ = 0;
        return;
    }
    // Keeps 20 ms within frame: 48000 needs 960 samples, while 50050 would need 1001. The wider
    // type keeps the product from overflowing.
    if (std::int64_t{rate} * 20 >= 1001000) return;
    std::int16_t frame[1001];
    unsigned got = 0;
    std::uint64_t before = 0;
    {
        std::lock_guard<std::mutex> guard(audio_lock_);
        // Taken before the read, so the timestamp is that of the first sample in the frame: 4800
        // consumed at 48000 gives 100 ms.
        before = consumed_;
        got = ring_.read(frame, static_cast<unsigned>(rate) * 20 / 1000);
        consumed_ += got;
    }
    if (got == 0) {
        smoothed_ -= 0.1f;
        sender_waits_ = true;
        // The flag asks on_capture for a wake. A capture landing between the read and the flag
        // gives none, so the wait is limited.
        wake_.wait_for(dry_wait);
        sender_waits_ = false;
        return;
    }
    audio_timestamp_ = static_cast<std::uint32_t>(before * 1000 / static_cast<std::uint64_t>(rate));
    if (opus_ == nullptr) return;
    opus_->push(frame, got);
    // One push may yield no packet or several; those of one push share its timestamp.
    while (const audio_encoder_output* packet = opus_->encode())
        callback_->send_audio(packet->data, static_cast<std::size_t>(packet->bytes), audio_timestamp_);
}

void StreamSender::send_picture(if_media_sample* picture) {
    video_format format{};
    if (picture->get_attribute(attribute_video_format, &format, sizeof format) != sizeof format ||
        format.fourcc != fourcc_i420)
        return;
    const std::size_t luma = std::size_t{format.width} * format.height;
    const std::size_t chroma = std::size_t{format.width / 2} * (format.height / 2);
    // The planes lie one after another, so a short buffer would be read past its end. 640 by 480
    // needs 307200 + 2 * 76800 = 460800 bytes.
    if (luma == 0 || picture->size() < luma + 2 * chroma) return;
    if (h264_ == nullptr) h264_ = avcodec_factory()->new_video_encoder(fourcc_h264);
    if (h264_ == nullptr) return;
    const std::uint32_t size = format.width << 16 | (format.height & 0xFFFF);
    if (h264_->size() != size) {
        video_encoder_params params;
        params.width = static_cast<std::int32_t>(format.width);
        params.height = static_cast<std::int32_t>(format.height);
        params.content_mode = 0;
        params.annexb = 1;
        params.idr_period = idr_period_hint;
        if (!h264_->open(&params)) return;
        std::uint8_t record[meeting::VIDEO_FORMAT_RECORD_SIZE];
        meeting::write_video_format_record({h264_->fourcc(), format.width, format.height, format.reserved},
                                           record);
        // Sent ahead of the first picture of a new size, because the receiving side drops video
        // until it has a format record.
        callback_->send_video_config(record, sizeof record);
    }
    auto* y = const_cast<std::uint8_t*>(picture->data());
    const i420_planes planes{y, y + luma, y + luma + chroma};
    if (!h264_->encode(static_cast<std::int64_t>(picture->timestamp()), &planes, force_key_frame_)) return;
    // Cleared only after a successful encode, so a failed one leaves the key frame request
    // standing.
    force_key_frame_ = false;
    video_encoder_output out{};
    if (h264_->output(&out))
        callback_->send_video(out.data, static_cast<std::size_t>(out.bytes),
                              static_cast<std::uint32_t>(picture->timestamp()), out.key_frame != 0);
}

}  // namespace qelconf
