#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gstaudio {

// Decodes a whole local audio file (audio_file_source: AMR-NB, Opus, WAV...) to 16-bit mono
// at `rate`. The path is always a file name, never a URI. Nothing for a file that holds no
// decodable audio; decoding stops with nothing once the audio passes `max_samples`.
std::optional<std::vector<int16_t>> decode_file(const std::string& path, int rate, size_t max_samples);

}  // namespace gstaudio
