/*
 * Converts WAV sound to 16-bit mono at a wanted rate, and writes such sound back to a file.
 * Reading mixes the channels first and then resamples by linear interpolation. Writing starts with
 * a header that announces no data, appends blocks, and fills in the real sizes on close().
 */
#include "sndio/wav_io.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace sndio {

namespace {

// One sample of any of the file's sizes as a 16-bit value (8-bit WAV samples are unsigned).
int32_t sample16(const uint8_t* at, uint16_t bits) {
    switch (bits) {
        case 8:
            return (int32_t(at[0]) - 128) * 256;
        case 16:
            return int16_t(uint16_t(at[0] | at[1] << 8));
        case 24:
            return int16_t(uint16_t(at[1] | at[2] << 8));
        default:
            return int16_t(uint16_t(at[2] | at[3] << 8));
    }
}

// Writes the low byte first whatever the machine's own order: 0x1234 in two bytes gives 34 12.
void put_le(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char(value >> (8 * i) & 0xFF));
}

std::string header(uint32_t rate, uint32_t data_bytes) {
    std::string out = "RIFF";
    // The header is 44 bytes long, and this size leaves out the first 8: 320 bytes of data give
    // 356. The fixed length lets close() overwrite the header in place.
    put_le(out, 36 + data_bytes, 4);
    out += "WAVEfmt ";
    put_le(out, 16, 4);
    put_le(out, 1, 2);  // PCM
    put_le(out, 1, 2);  // mono
    put_le(out, rate, 4);
    put_le(out, rate * 2, 4);
    put_le(out, 2, 2);
    put_le(out, 16, 2);
    out += "data";
    put_le(out, data_bytes, 4);
    return out;
}

}  // namespace

std::vector<int16_t> mono16(const winport::WavSound& sound, uint32_t rate) {
    const size_t width = sound.bits / 8;
    const size_t frame = width * sound.channels;
    // Guards the divisions below; fewer than 8 bits per sample also makes the frame size zero.
    if (frame == 0 || sound.rate == 0 || rate == 0) return {};
    const size_t frames = sound.samples.size() / frame;
    std::vector<int16_t> mixed(frames);
    const auto* bytes = reinterpret_cast<const uint8_t*>(sound.samples.data());
    for (size_t f = 0; f < frames; ++f) {
        int32_t sum = 0;
        for (size_t c = 0; c < sound.channels; ++c)
            sum += sample16(bytes + f * frame + c * width, sound.bits);
        mixed[f] = int16_t(sum / int32_t(sound.channels));
    }
    // An empty sound must return here, because frames - 1 would wrap below.
    if (sound.rate == rate || frames == 0) return mixed;
    const size_t out_frames = size_t(uint64_t(frames) * rate / sound.rate);
    std::vector<int16_t> out(out_frames);
    for (size_t i = 0; i < out_frames; ++i) {
        // Going from 8000 to 16000, output 3 lies at 1.5, halfway between samples 1 and 2. Of 80
        // frames the last output lies at 79.5, where the clamped right neighbour repeats sample
        // 79.
        const double at = double(i) * sound.rate / rate;
        const size_t left = std::min(size_t(at), frames - 1);
        const size_t right = std::min(left + 1, frames - 1);
        const double part = at - double(left);
        out[i] = int16_t(mixed[left] + (mixed[right] - mixed[left]) * part);
    }
    return out;
}

std::optional<std::vector<int16_t>> read_mono16(const std::string& path, uint32_t rate) {
    const std::optional<winport::WavSound> sound = winport::read_wav(path);
    // No value means the file could not be read, while an empty vector is a valid result for a
    // sound without samples.
    if (!sound) return std::nullopt;
    return mono16(*sound, rate);
}

bool wav_writer::open(const std::string& path, uint32_t rate) {
    // Reopening finishes the previous file first, so its sizes are written before rate_ and
    // data_bytes_ are reset.
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    const std::string start = header(rate, 0);
    rate_ = rate;
    data_bytes_ = 0;
    if (std::fwrite(start.data(), 1, start.size(), file_) != start.size()) {
        close();
        return false;
    }
    return true;
}

bool wav_writer::write(const int16_t* samples, size_t count) {
    if (!file_) return false;
    // The RIFF sizes are 32 bits: a file that would pass them takes no more.
    if (count * 2 > std::numeric_limits<uint32_t>::max() - 36 - data_bytes_) return false;
    std::string bytes;
    bytes.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) put_le(bytes, uint16_t(samples[i]), 2);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return false;
    // Counted only after a full write, since close() puts this total into the header.
    data_bytes_ += uint32_t(bytes.size());
    return true;
}

void wav_writer::close() {
    if (!file_) return;
    // Until this point the header on disk still announces zero bytes of data. Clearing file_ at
    // the end makes a second close() do nothing.
    const std::string final_header = header(rate_, data_bytes_);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(final_header.data(), 1, final_header.size(), file_);
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace sndio
