/*
 * Runs the device test's sound path: the capture callback pushes recorded blocks into a shared
 * queue, and the playback callback pops one per call, plays it and reports its level. Both
 * callbacks hold the queue by shared_ptr, so it lives as long as either needs it.
 */
#include "sound_card_wave.h"

#include <algorithm>

namespace qel::sound {

int32_t block_level(const int16_t* samples, size_t count) {
    if (count == 0) return 0;
    uint64_t sum = 0;
    for (size_t i = 0; i < count; ++i) sum += static_cast<uint64_t>(int64_t{samples[i]} * samples[i]);
    // The division by count comes before the shift. A block of -32768 has mean square 2^30, which
    // gives 16384 and then 163; a steady 2560 gives 100 and then 1, and quieter steady blocks read
    // 0.
    return static_cast<int32_t>((sum / count >> 16) / 100);
}

bool test_block_queue::push(std::vector<int16_t> block) {
    std::lock_guard guard(lock_);
    // A full queue refuses the newest block and keeps the older ones, so the order stays intact.
    if (blocks_.size() >= limit) return false;
    blocks_.push_back(std::move(block));
    return true;
}

bool test_block_queue::pop(std::vector<int16_t>& block) {
    std::lock_guard guard(lock_);
    if (blocks_.empty()) return false;
    block = std::move(blocks_.front());
    blocks_.pop_front();
    return true;
}

std::unique_ptr<sound_card_wave_in> sound_card_wave_in::start(sndio::sound_backend& backend,
                                                              const sound_dev_info& mic,
                                                              std::shared_ptr<test_block_queue> queue) {
    auto wave = std::unique_ptr<sound_card_wave_in>(new sound_card_wave_in);
    wave->stream_ =
        backend.open_capture(mic.mixer_device, test_format, [queue](const int16_t* samples, size_t count) {
            // Copies the samples, so the queue does not depend on the backend's buffer after the
            // callback returns.
            queue->push(std::vector<int16_t>(samples, samples + count));
        });
    return wave->stream_ ? std::move(wave) : nullptr;
}

std::unique_ptr<sound_card_wave_out> sound_card_wave_out::start(sndio::sound_backend& backend,
                                                                const sound_dev_info& speaker,
                                                                std::shared_ptr<test_block_queue> queue,
                                                                level_sink levels) {
    auto wave = std::unique_ptr<sound_card_wave_out>(new sound_card_wave_out);
    wave->stream_ = backend.open_playback(speaker.mixer_device, test_format,
                                          [queue, levels = std::move(levels), block = std::vector<int16_t>()](
                                              int16_t* samples, size_t count) mutable {
                                              // pop does not wait: with nothing queued the
                                              // callback leaves the buffer untouched and reports
                                              // no level.
                                              if (!queue->pop(block) || block.empty()) return;
                                              // Bounds the copy by both sizes; a longer block
                                              // loses its tail, though the level below still
                                              // covers the whole block.
                                              const size_t played = std::min(count, block.size());
                                              std::copy_n(block.begin(), played, samples);
                                              if (levels) levels(block_level(block.data(), block.size()));
                                          });
    return wave->stream_ ? std::move(wave) : nullptr;
}

}  // namespace qel::sound
