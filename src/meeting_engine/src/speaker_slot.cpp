/*
 * Holds the received audio and video of one speaker until the playing side asks for it. Samples
 * enter a locked queue from the receiving side; fill and get_frame take them out, decode them
 * outside the lock and hand over PCM or a picture. Queued samples are counted references owned by
 * the queue, so each way out of it ends in a release or passes the reference on. Decoder, ring and
 * current picture are used without the lock, so each stream needs a single consumer.
 */
#include "meeting_engine/speaker_slot.h"

#include <algorithm>

#include "meeting_engine/avcodec_factory.h"
#include "meeting_engine/sample_frame.h"

namespace qelconf {
namespace {

constexpr std::int32_t opus_rate = 48000;

void release_all(std::deque<if_media_sample*>& queue) {
    for (if_media_sample* sample : queue) sample->release();
    queue.clear();
}

}  // namespace

AudioStreamPlay::~AudioStreamPlay() {
    flush();
    release_decoder();
}

// Takes over the caller's reference only when it returns true; on false the queue is full and the
// caller still has to release the sample.
bool AudioStreamPlay::push(if_media_sample* sample) {
    std::lock_guard<std::mutex> guard(lock_);
    if (queue_.size() >= queue_limit) return false;
    queue_.push_back(sample);
    return true;
}

void AudioStreamPlay::flush() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        release_all(queue_);
    }
    // The ring belongs to fill, which runs without the lock, so flush leaves a mark and the next
    // fill empties the ring itself.
    reset_ = true;
}

std::size_t AudioStreamPlay::queued() {
    std::lock_guard<std::mutex> guard(lock_);
    return queue_.size();
}

// Does nothing when a decoder is already open. A failed open releases the new decoder, so decoder_
// is either null or ready for use.
bool AudioStreamPlay::open_decoder() {
    if (decoder_ != nullptr) return true;
    decoder_ = avcodec_factory()->new_audio_decoder(fourcc_opus);
    if (decoder_ == nullptr) return false;
    audio_codec_params params;
    params.channels = 1;
    params.sample_rate = opus_rate;
    if (!decoder_->open(&params)) {
        release_decoder();
        return false;
    }
    return true;
}

void AudioStreamPlay::release_decoder() {
    if (decoder_ != nullptr) decoder_->release();
    decoder_ = nullptr;
}

if_media_sample* AudioStreamPlay::pop() {
    std::lock_guard<std::mutex> guard(lock_);
    if (queue_.empty()) return nullptr;
    if_media_sample* sample = queue_.front();
    queue_.pop_front();
    return sample;
}

// Returns 1 with count samples in out, or 0 with nothing to play, in which case out is left
// unwritten.
int AudioStreamPlay::fill(short* out, unsigned count, int rate) {
    if (reset_.exchange(false)) {
        buffering_ = true;
        ring_.read(nullptr, ring_.count());
    }
    // Playing starts only once 40 ms more than one request is stored, which absorbs uneven
    // arrival. At 48000 with a count of 480 that is 480 + 1920 = 2400 samples.
    const unsigned enough = count + static_cast<unsigned>(rate) * 40 / 1000;
    // While buffering, packets are decoded until the reserve is passed; afterwards only until this
    // request is covered, which leaves the rest of the queue compressed.
    while (ring_.count() < count || buffering_) {
        if_media_sample* packet = pop();
        if (packet == nullptr) break;
        if (decoder_ != nullptr) {
            if (const audio_decoder_output* pcm =
                    decoder_->decode(packet->data(), static_cast<std::int32_t>(packet->size())))
                ring_.write(pcm->pcm, static_cast<unsigned>(std::max(pcm->samples, 0)));
        }
        packet->release();
        if (buffering_ && ring_.count() > enough) buffering_ = false;
    }
    // Samples decoded so far stay in the ring and count towards the reserve at the next call.
    if (buffering_) return 0;
    const unsigned got = ring_.read(reinterpret_cast<std::int16_t*>(out), count);
    played_.fetch_add(got, std::memory_order_relaxed);
    // The stream ran dry: what is left is played with silence behind it, and the reserve has to
    // build up again first.
    if (got < count) {
        buffering_ = true;
        if (got == 0) return 0;
        std::fill(out + got, out + count, short{0});
    }
    return 1;
}

VideoStreamPlay::~VideoStreamPlay() {
    placement_.leave(this);
    flush();
    release_current();
    if (decoder_ != nullptr) decoder_->release();
}

// Takes over the caller's reference. A key frame decodes without its predecessors, so the newest
// waiting frames beyond key_frame_keeps are dropped to catch up.
void VideoStreamPlay::push_encoded(if_media_sample* sample) {
    std::lock_guard<std::mutex> guard(lock_);
    if (sample->is_key_frame()) {
        while (queue_.size() > key_frame_keeps) {
            queue_.back()->release();
            queue_.pop_back();
        }
    }
    queue_.push_back(sample);
}

// Adds its own reference, so the caller keeps and releases its own. At most two pictures wait:
// with two queued the oldest goes before the new one enters.
void VideoStreamPlay::push_local(if_media_sample* sample) {
    sample->add_ref();
    std::lock_guard<std::mutex> guard(lock_);
    if (queue_.size() > 1) {
        queue_.front()->release();
        queue_.pop_front();
    }
    queue_.push_back(sample);
}

void VideoStreamPlay::flush() {
    std::lock_guard<std::mutex> guard(lock_);
    release_all(queue_);
}

std::size_t VideoStreamPlay::queued() {
    std::lock_guard<std::mutex> guard(lock_);
    return queue_.size();
}

void VideoStreamPlay::release_current() {
    if (current_ != nullptr) current_->release();
    current_ = nullptr;
}

// Returns 1 when out describes a picture. The sample behind it is held in current_ until the next
// call, so a raw picture's planes must not be used after that.
int VideoStreamPlay::get_frame(render_frame* out) {
    release_current();
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (queue_.empty()) return 0;
        current_ = queue_.front();
        queue_.pop_front();
    }
    video_format format{};
    if (current_->get_attribute(attribute_video_format, &format, sizeof format) != sizeof format) return 0;
    if (format.fourcc == fourcc_i420 || format.fourcc == fourcc_bgra)
        return frame_of_sample(*current_, format, out) ? 1 : 0;
    if (out == nullptr) return 0;
    // A decoder serves one codec, so a sample of another codec replaces it.
    if (decoder_ != nullptr && decoder_->fourcc() != current_->fourcc()) {
        decoder_->release();
        decoder_ = nullptr;
    }
    if (decoder_ == nullptr) decoder_ = avcodec_factory()->new_video_decoder(current_->fourcc());
    if (decoder_ == nullptr) return 0;
    // Width in the high half, height in the low: 640 by 480 is 0x028001E0. The decoder is reopened
    // only when this differs from its own size.
    const std::uint32_t size = format.width << 16 | (format.height & 0xFFFF);
    if (decoder_->size() != size &&
        !decoder_->open(static_cast<int>(format.width), static_cast<int>(format.height)))
        return 0;
    decoded_picture picture{};
    if (!decoder_->decode(current_->data(), static_cast<std::int32_t>(current_->size()),
                          static_cast<std::int64_t>(current_->timestamp())) ||
        !decoder_->picture(&picture))
        return 0;
    out->kind = render_kind_i420;
    out->i420 = {picture.y,
                 picture.u,
                 picture.v,
                 static_cast<std::uint32_t>(picture.y_stride),
                 static_cast<std::uint32_t>(picture.u_stride),
                 static_cast<std::uint32_t>(picture.v_stride),
                 static_cast<std::uint32_t>(picture.width) << 16 | static_cast<std::uint32_t>(picture.height),
                 static_cast<std::uint64_t>(picture.timestamp)};
    return 1;
}

}  // namespace qelconf
