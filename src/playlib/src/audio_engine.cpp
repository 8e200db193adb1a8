/*
 * Shares one playback stream and one capture stream among several sources and sinks. The streams'
 * callbacks run play_block, which sums the sources, and capture_block, which hands each microphone
 * block to the sinks. control_ serialises the calls that open, close or switch streams; lists_
 * guards the two lists the callbacks also use. control_ is taken before lists_, and lists_ is
 * released before a stream is opened or closed, so that a callback waiting for it can finish.
 */
#include "playlib/audio_engine.h"

#include <algorithm>

#include "playlib/pcm_convert.h"

namespace playlib {

audio_engine::audio_engine(std::unique_ptr<sndio::sound_backend> backend) : backend_(std::move(backend)) {}

audio_engine::~audio_engine() {
    // The streams go first, while the lists and mix_ their callbacks use still exist.
    std::lock_guard control(control_);
    speaker_.reset();
    microphone_.reset();
}

// An empty choice yields an empty name without asking for the devices; a choice that matches no
// device yields nullopt, which the callers report as false.
std::optional<std::string> audio_engine::resolve(sndio::device_kind kind, const std::string& choice) {
    if (choice.empty()) return std::string();
    const std::vector<sndio::device_info> devices = backend_->devices(kind);
    if (const sndio::device_info* found = sndio::find_device(devices, choice)) return found->name;
    return std::nullopt;
}

std::unique_ptr<sndio::sound_stream> audio_engine::open_speaker() {
    return backend_->open_playback(speaker_name_, {device_rate, device_block},
                                   [this](int16_t* samples, size_t count) { play_block(samples, count); });
}

std::unique_ptr<sndio::sound_stream> audio_engine::open_microphone() {
    return backend_->open_capture(
        microphone_name_, {device_rate, device_block},
        [this](const int16_t* samples, size_t count) { capture_block(samples, count); });
}

bool audio_engine::use_speaker(const std::string& name) {
    std::lock_guard control(control_);
    std::optional<std::string> device = resolve(sndio::device_kind::playback, name);
    if (!device) return false;
    speaker_name_ = std::move(*device);
    // The name is kept even with no stream open, for the next open_speaker. A running stream is
    // closed before its successor opens, and the sources stay listed across the change.
    if (speaker_) {
        speaker_.reset();
        speaker_ = open_speaker();
    }
    return true;
}

bool audio_engine::use_microphone(const std::string& name) {
    std::lock_guard control(control_);
    std::optional<std::string> device = resolve(sndio::device_kind::capture, name);
    if (!device) return false;
    microphone_name_ = std::move(*device);
    if (microphone_) {
        microphone_.reset();
        microphone_ = open_microphone();
    }
    return true;
}

// Adding a source twice succeeds and leaves one entry. False means the call limit is reached or no
// stream opened, and the list is then unchanged.
bool audio_engine::add_source(speaker_source* source, bool call) {
    std::lock_guard control(control_);
    {
        std::lock_guard lists(lists_);
        if (std::any_of(sources_.begin(), sources_.end(),
                        [&](const source_entry& e) { return e.source == source; }))
            return true;
        const auto calls =
            std::count_if(sources_.begin(), sources_.end(), [](const source_entry& e) { return e.call; });
        if (call && size_t(calls) >= max_calls) return false;
    }
    // The stream of a list that emptied itself (every tone ended) is still open: keep it.
    if (!speaker_) speaker_ = open_speaker();
    if (!speaker_) return false;
    // control_ has been held since the checks, so no other add can have come between; play_block
    // can only have taken entries away.
    std::lock_guard lists(lists_);
    sources_.push_back({source, call});
    return true;
}

// Once this returns, play_block no longer calls the source, because it mixes with lists_ held.
void audio_engine::remove_source(speaker_source* source) {
    std::lock_guard control(control_);
    bool empty = false;
    {
        std::lock_guard lists(lists_);
        std::erase_if(sources_, [&](const source_entry& e) { return e.source == source; });
        empty = sources_.empty();
    }
    if (empty) speaker_.reset();
}

bool audio_engine::add_sink(microphone_sink* sink) {
    std::lock_guard control(control_);
    {
        std::lock_guard lists(lists_);
        if (std::find(sinks_.begin(), sinks_.end(), sink) != sinks_.end()) return true;
    }
    if (!microphone_) microphone_ = open_microphone();
    if (!microphone_) return false;
    std::lock_guard lists(lists_);
    sinks_.push_back(sink);
    return true;
}

void audio_engine::remove_sink(microphone_sink* sink) {
    std::lock_guard control(control_);
    bool empty = false;
    {
        std::lock_guard lists(lists_);
        std::erase(sinks_, sink);
        empty = sinks_.empty();
    }
    if (empty) microphone_.reset();
}

void audio_engine::play_block(int16_t* samples, size_t count) {
    std::lock_guard lists(lists_);
    mix_.assign(count, 0);
    // A source that returns false is dropped, though what it added to this block is still heard.
    std::erase_if(sources_, [&](const source_entry& e) { return !e.source->mix(mix_.data(), count); });
    // The sum is 32 bits wide and is cut only here: 30000 + 10000 gives 40000 and is played as
    // 32767 instead of wrapping to a negative sample.
    for (size_t i = 0; i < count; ++i)
        samples[i] = int16_t(std::clamp<int32_t>(mix_[i], INT16_MIN, INT16_MAX));
}

void audio_engine::capture_block(const int16_t* samples, size_t count) {
    std::lock_guard lists(lists_);
    // Sinks run with lists_ held, so a slow one delays the others and any remove_sink.
    for (microphone_sink* sink : sinks_) sink->captured(samples, count);
}

}  // namespace playlib
