/*
 * Plays one voice message, decoded whole into memory by open() and then mixed into the audio
 * engine's blocks by mix(). control_ orders the calls that change state, but mix() runs without
 * it, so samples_ may change only while the object is off the engine.
 */
#include "playlib/vmsg_api_impl.h"

#include <algorithm>

#include "gstaudio/decode_file.h"
#include "playlib/pcm_convert.h"

namespace playlib {
namespace {

// Multiplies first, as dividing first would lose the part below a second.
int to_ms(size_t samples) { return static_cast<int>(samples * 1000 / device_rate); }

}  // namespace

vmsg_api_impl::vmsg_api_impl(play_factory_impl::backend_opener opener) : opener_(std::move(opener)) {}

vmsg_api_impl::~vmsg_api_impl() { take_off_speaker(); }

void vmsg_api_impl::take_off_speaker() {
    if (engine_) engine_->remove_source(this);
}

int vmsg_api_impl::open(const char* path) {
    std::lock_guard control(control_);
    take_off_speaker();
    samples_.clear();
    position_ = 0;
    if (!path) return -1;
    const size_t limit = static_cast<size_t>(max_length_ms) / 1000 * device_rate;
    std::optional<std::vector<int16_t>> samples = gstaudio::decode_file(path, device_rate, limit);
    if (!samples) return -1;
    samples_ = std::move(*samples);
    return 0;
}

void vmsg_api_impl::stop() {
    std::lock_guard control(control_);
    take_off_speaker();
    // A stopped message reports its full length as its position.
    position_ = samples_.size();
}

int vmsg_api_impl::length_ms() {
    std::lock_guard control(control_);
    return to_ms(samples_.size());
}

int vmsg_api_impl::position_ms() { return to_ms(position_.load()); }

int vmsg_api_impl::play() {
    std::lock_guard control(control_);
    take_off_speaker();
    if (samples_.empty()) return -1;
    // Set before the source is added, since mixing can start at once.
    position_ = 0;
    if (!engine_) engine_ = std::make_shared<audio_engine>(opener_());
    if (engine_->add_source(this, false)) return 0;
    position_ = samples_.size();
    return -1;
}

bool vmsg_api_impl::mix(int32_t* mix, size_t count) {
    size_t position = position_.load();
    // position_ never exceeds the size, or this would wrap. With 1000 samples at position 900, a
    // block of 160 takes 100 and ends playback.
    const size_t take = std::min(count, samples_.size() - position);
    for (size_t i = 0; i < take; ++i) mix[i] += samples_[position + i];
    position_ = position + take;
    return position + take < samples_.size();
}

}  // namespace playlib
