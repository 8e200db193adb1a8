#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace winport {

// The PCM samples of a RIFF WAVE file (the notification sounds and the sound layer read them).
struct WavSound {
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;  // 8, 16, 24 or 32 bits per sample
    std::string samples;     // interleaved frames, little-endian
};

// Largest WAV file read (a notification sound is a few kilobytes).
constexpr std::uintmax_t kMaxWavBytes = 64u << 20;

// PCM only (format 1, or WAVE_FORMAT_EXTENSIBLE with PCM data); 1-8 channels, 8-192 kHz. A data
// chunk longer than the file is cut to what is there, and to whole frames. Nothing: not a
// playable WAV file.
std::optional<WavSound> parse_wav(const std::string& bytes);
std::optional<WavSound> read_wav(const std::string& path);

}  // namespace winport::detail
