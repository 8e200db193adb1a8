#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "winport/wav_file.h"

namespace sndio {

// A WAV sound as 16-bit mono samples at `rate`: channels mixed, sample sizes scaled, the rate
// converted by linear interpolation.
std::vector<int16_t> mono16(const winport::WavSound& sound, uint32_t rate);

// The same read from a file; nothing when it is not a playable WAV file.
std::optional<std::vector<int16_t>> read_mono16(const std::string& path, uint32_t rate);

// Writes a 16-bit mono WAV file as the samples come; the header's sizes are right once it is
// closed (or destroyed).
class wav_writer {
public:
    wav_writer() = default;
    ~wav_writer() { close(); }
    wav_writer(const wav_writer&) = delete;
    wav_writer& operator=(const wav_writer&) = delete;

    bool open(const std::string& path, uint32_t rate);
    bool write(const int16_t* samples, size_t count);
    void close();

private:
    std::FILE* file_ = nullptr;
    uint32_t rate_ = 0;
    uint32_t data_bytes_ = 0;
};

}  // namespace sndio
