#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "sndio/sound_backend.h"
#include "sound_dev_info.h"

namespace qel::sound {

// The device test's audio: 8 kHz 16-bit mono in 10-ms blocks (80 samples, 160 bytes).
inline constexpr sndio::stream_format test_format{8000, 80};

// Level meter of one block, 0 (silence) to 163 (full scale), the range the audio page expects:
// the mean square of the 16-bit samples on the scale of their high bytes, divided by 100.
int32_t block_level(const int16_t* samples, size_t count);

// Recorded blocks on their way from the microphone to the speaker, in recording order.
class test_block_queue {
public:
    static constexpr size_t limit = 0x8000;
    // False (the block dropped) when the queue is full.
    bool push(std::vector<int16_t> block);
    bool pop(std::vector<int16_t>& block);

private:
    std::mutex lock_;
    std::deque<std::vector<int16_t>> blocks_;
};

// Records the microphone into the queue.
class sound_card_wave_in {
public:
    // Null when the microphone cannot be opened.
    static std::unique_ptr<sound_card_wave_in> start(sndio::sound_backend& backend, const sound_dev_info& mic,
                                                     std::shared_ptr<test_block_queue> queue);

private:
    std::unique_ptr<sndio::sound_stream> stream_;
};

// Plays the queued blocks on the speaker and reports each block's level on the playback thread.
class sound_card_wave_out {
public:
    using level_sink = std::function<void(int32_t level)>;
    static std::unique_ptr<sound_card_wave_out> start(sndio::sound_backend& backend,
                                                      const sound_dev_info& speaker,
                                                      std::shared_ptr<test_block_queue> queue,
                                                      level_sink levels);

private:
    std::unique_ptr<sndio::sound_stream> stream_;
};

}  // namespace qel::sound
