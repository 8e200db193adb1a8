#include "player/file_speaker.h"

#include <algorithm>
#include <chrono>

#include "sndio/sound_backend.h"

namespace qel::player {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t speaker_rate = 48000;
constexpr size_t speaker_block = speaker_rate / 50;  // 20 ms
// How long prepare waits for the first decoded audio before it calls the file unplayable.
constexpr auto first_audio_limit = 10s;

}  // namespace

file_speaker::file_speaker(const std::string& path, std::function<void()> on_end)
    : source_(path, speaker_rate), on_end_(std::move(on_end)) {}

file_speaker::~file_speaker() = default;

bool file_speaker::prepare() {
    const auto deadline = std::chrono::steady_clock::now() + first_audio_limit;
    std::lock_guard guard(lock_);
    while (std::chrono::steady_clock::now() < deadline) {
        switch (source_.pull(pending_, 20ms)) {
        case gstaudio::audio_file_source::state::samples:
            return true;
        case gstaudio::audio_file_source::state::waiting:
            continue;
        case gstaudio::audio_file_source::state::ended:
        case gstaudio::audio_file_source::state::failed:
            return false;
        }
    }
    return false;
}

bool file_speaker::open_speaker() {
    if (speaker_) return true;
    if (!backend_) backend_ = sndio::open_sound_backend();
    speaker_ = backend_->open_playback("", {speaker_rate, speaker_block},
                                     [this](int16_t* samples, size_t count) { fill(samples, count); });
    return speaker_ != nullptr;
}

void file_speaker::close_speaker() { speaker_.reset(); }

void file_speaker::set_running(bool running) {
    running_ = running;
    std::lock_guard guard(lock_);
    source_.set_paused(!running);
}

void file_speaker::fill(int16_t* samples, size_t count) {
    if (!running_ || ended_) return;
    std::lock_guard guard(lock_);
    size_t filled = 0;
    while (filled < count) {
        if (taken_ == pending_.size()) {
            pending_.clear();
            taken_ = 0;
            const auto state = source_.pull(pending_, 0ms);
            if (state == gstaudio::audio_file_source::state::samples) continue;
            if (state == gstaudio::audio_file_source::state::waiting) return;
            ended_ = true;
            if (on_end_) on_end_();
            return;
        }
        const size_t take = std::min(count - filled, pending_.size() - taken_);
        std::copy_n(pending_.begin() + static_cast<std::ptrdiff_t>(taken_), take, samples + filled);
        filled += take;
        taken_ += take;
    }
}

}  // namespace qel::player
