/*
 * Plays a WAV file held in memory, once or in a loop, as a source of a shared audio engine that
 * calls mix() for each block.
 */
#include "playlib/wave_player_impl.h"

#include "playlib/pcm_convert.h"
#include "sndio/wav_io.h"

namespace playlib {

void wave_player_impl::release() {
    stop();
    delete this;
}

bool wave_player_impl::load(const char* path) {
    // stop() takes control_ itself, so it is called before the lock here.
    stop();
    std::lock_guard control(control_);
    samples_.clear();
    if (!path) return false;
    std::optional<std::vector<int16_t>> samples = sndio::read_mono16(path, device_rate);
    if (!samples || samples->empty()) return false;
    samples_ = std::move(*samples);
    return true;
}

bool wave_player_impl::play(int value) {
    std::lock_guard control(control_);
    engine_->remove_source(this);
    if (samples_.empty()) return false;
    position_ = 0;
    loop_ = value != 0;
    // Set before add_source, because mix() may clear it as soon as the source is in.
    playing_ = true;
    if (!engine_->add_source(this, false)) playing_ = false;
    return playing_;
}

void wave_player_impl::stop() {
    std::lock_guard control(control_);
    engine_->remove_source(this);
    playing_ = false;
}

bool wave_player_impl::mix(int32_t* mix, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // play() refuses empty samples, so wrapping to 0 finds one. Three looped samples fill a
        // block of 8 as 0 1 2 0 1 2 0 1.
        if (position_ == samples_.size()) {
            if (!loop_) break;
            position_ = 0;
        }
        mix[i] += samples_[position_++];
    }
    // The block that holds the file's end is its last.
    if (position_ == samples_.size() && !loop_) {
        playing_ = false;
        return false;
    }
    return true;
}

}  // namespace playlib
