#include "player/file_speaker.h"

#include <algorithm>
#include <chrono>

#include "sndio/sound_backend.h"

namespace qel::player {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t speaker_rate = 48000;
constexpr size_t speaker_block = speaker_rate / 50;  // 20 ms
// A file whose first audio takes longer than this many of the speaker's blocks (10 s of its
// clock) plays nothing: its playback ends.
constexpr int first_audio_blocks = 500;

}  // namespace

file_speaker::file_speaker(const std::string& path, std::function<void()> on_end)
    : source_(path, speaker_rate), on_end_(std::move(on_end)) {}

file_speaker::~file_speaker() = default;

bool file_speaker::open_speaker() {
    if (speaker_) return true;
    // A file that could not even be opened fails here; one whose decoding fails later ends.
    if (!source_.opened()) return false;
    if (!backend_) backend_ = sndio::open_sound_backend();
    speaker_ = backend_->open_playback("", {speaker_rate, speaker_block},
                                     [this](int16_t* samples, size_t count) { fill(samples, count); });
    return speaker_ != nullptr;
}

void file_speaker::close_speaker() { speaker_.reset(); }

void file_speaker::set_running(bool running) {
    running_ = running;
    // Not under the lock: pausing the pipeline waits for its sink's render, which waits until
    // fill() pulls, and fill() takes the lock.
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
            // Silence while the decoder catches up; before the first audio only for so long.
            if (state == gstaudio::audio_file_source::state::waiting &&
                (started_ || ++silent_blocks_ <= first_audio_blocks))
                return;
            ended_ = true;
            if (on_end_) on_end_();
            return;
        }
        started_ = true;
        const size_t take = std::min(count - filled, pending_.size() - taken_);
        std::copy_n(pending_.begin() + static_cast<std::ptrdiff_t>(taken_), take, samples + filled);
        filled += take;
        taken_ += take;
    }
}

}  // namespace qel::player
