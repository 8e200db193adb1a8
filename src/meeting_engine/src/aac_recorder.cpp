/*
 * Encodes captured sound to AAC. on_capture opens the encoder when first needed, scales the
 * samples by the shared volume, pushes them and passes each finished frame with a time in
 * milliseconds to callback_. aac_recorder2 queues frames under a lock for a consumer that calls
 * pop(), and drops the oldest when that consumer falls behind.
 */
#include "meeting_engine/aac_recorder.h"

#include <new>

#include "meeting_engine/avcodec_factory.h"
#include "meeting_engine/trace.h"

namespace qelconf {
namespace {

std::atomic<int> g_shared_volume{100};
constexpr int kBitRate = 33;  // kbit/s
constexpr std::size_t kQueueLimit = 16;
constexpr std::size_t kQueueKeep = 15;

}  // namespace

void set_shared_sound_volume(int volume) {
    g_shared_volume = volume;
}

int shared_sound_volume() {
    return g_shared_volume;
}

// False means full volume with out untouched, so the caller goes on with its input. At 50 the gain
// is 128 and a sample of 1000 becomes 500; below 1 the gain is 1, not 0, and 1000 becomes 3.
bool scale_shared_sound(const std::int16_t* in, unsigned count, int volume, std::int16_t* out) {
    if (volume >= 100) return false;
    const int gain = volume < 1 ? 1 : volume * 256 / 100;
    for (unsigned i = 0; i < count; ++i) out[i] = static_cast<std::int16_t>((in[i] * gain) >> 8);
    return true;
}

aac_recorder::~aac_recorder() {
    if (encoder_) encoder_->release();
}

void aac_recorder::on_capture(const short* data, unsigned count, int rate, float) {
    // 0 is not opened yet, 1 open, and -1 a failed open, after which blocks are ignored. The rate
    // of the block that opens the encoder holds from then on.
    if (state_ == 0) {
        encoder_ = avcodec_factory()->new_audio_encoder(fourcc_aac);
        if (!encoder_) return;  // tried again on the next block
        audio_codec_params params;
        params.channels = 1;
        params.sample_rate = rate;
        params.bit_rate = kBitRate;
        if (encoder_->open(&params)) {
            params_ = params;
            state_ = 1;
        } else {
            state_ = -1;
        }
    }
    if (state_ != 1 || !data) return;
    const std::int16_t* samples = data;
    if (count * 2 <= sizeof scaled_ && scale_shared_sound(data, count, shared_sound_volume(), scaled_)) {
        samples = scaled_;
    }
    while (count > 0) {
        const unsigned taken = encoder_->push(samples, count);
        samples += taken;
        count -= taken;
        // Empties the encoder before more is pushed, as push may take just part of a block.
        while (const audio_encoder_output* frame = encoder_->encode()) {
            if (frame->bytes > 0 && params_.sample_rate > 0) {
                // encoded_ does not include this frame yet, so the time is the frame's start: at
                // 16000, frames of 1024 samples come at 0, 64 and 128 ms. Samples convert straight
                // to time because the encoder is opened as mono.
                callback_->on_frame(frame->data, static_cast<unsigned>(frame->bytes),
                                    encoded_ * 1000 / static_cast<std::uint64_t>(params_.sample_rate));
            }
            encoded_ += static_cast<std::uint64_t>(frame->samples);
        }
        // Nothing was taken even though the encoder has been drained, so the rest of the block is
        // dropped rather than looping for ever.
        if (taken == 0) break;
    }
}

void aac_recorder2::on_frame(const std::uint8_t* data, unsigned size, std::uint64_t timestamp) {
    // Copied before the lock is taken; running out of memory costs this one frame.
    aac_frame frame;
    try {
        frame = {timestamp, std::vector<std::uint8_t>(data, data + size)};
    } catch (const std::bad_alloc&) {
        trace("aac_recorder2 alloc frame_t(%u) failed: out of memory\n", size);
        return;
    }
    std::lock_guard<std::mutex> hold(lock_);
    frames_.push_back(std::move(frame));
    if (frames_.size() > kQueueLimit) {
        // A 17th frame makes it drop 2, which leaves 15.
        const auto dropped = static_cast<unsigned>(frames_.size() - kQueueKeep);
        frames_.erase(frames_.begin(), frames_.begin() + dropped);
        trace("aac_recorder2 discard %u frames\n", dropped);
    }
}

bool aac_recorder2::pop(aac_frame* out) {
    std::lock_guard<std::mutex> hold(lock_);
    if (frames_.empty()) return false;
    *out = std::move(frames_.front());
    frames_.pop_front();
    return true;
}

}  // namespace qelconf
