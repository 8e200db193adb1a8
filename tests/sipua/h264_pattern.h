#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sipua {

// The same access unit with every start code four bytes long, as the receiver writes them.
std::vector<uint8_t> with_long_start_codes(const std::vector<std::vector<uint8_t>>& units);

// Access units of a moving test pattern that Debian's ffmpeg encodes with libx264 (high profile,
// a key frame every 10, no B frames) into `folder`: each ends with its one slice.
std::vector<std::vector<uint8_t>> encoded_pattern(const std::filesystem::path& folder,
                                                  const std::string& size, int frames);

}  // namespace sipua
