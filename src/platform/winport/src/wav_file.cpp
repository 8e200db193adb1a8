/*
 * Turns the bytes of a RIFF/WAVE file into a sound: channel count, rate, bit depth and raw sample
 * bytes. read_wav checks the file's size, loads it whole and hands it to parse_wav, which walks
 * the chunks until it meets the samples. The format chunk has to come before the data chunk, and a
 * failure at either stage gives nullopt.
 */
#include "winport/wav_file.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace winport {

namespace {

// Each char goes through uint8_t first: where char is signed, a byte such as 0x80 would otherwise
// spread its sign over the higher bits.
std::uint32_t le32(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

std::uint16_t le16(const std::string& b, std::size_t at) {
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

std::optional<WavSound> parse_wav(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return std::nullopt;
    }
    WavSound sound;
    bool have_format = false;
    std::size_t at = 12;
    // `at` never passes the end, so the subtraction cannot wrap.
    while (bytes.size() - at >= 8) {
        const std::string id = bytes.substr(at, 4);
        const std::uint64_t size = le32(bytes, at + 4);
        const std::size_t body = at + 8;
        const std::size_t left = bytes.size() - body;
        if (id == "fmt ") {
            if (size < 16 || left < 16) {
                return std::nullopt;
            }
            std::uint16_t format = le16(bytes, body);
            if (format == kFormatExtensible && size >= 26 && left >= 26) {
                format = le16(bytes, body + 24);  // the first two bytes of the sub-format GUID
            }
            sound.channels = le16(bytes, body + 2);
            sound.rate = le32(bytes, body + 4);
            sound.bits = le16(bytes, body + 14);
            const bool bits_ok = sound.bits == 8 || sound.bits == 16 || sound.bits == 24 || sound.bits == 32;
            if (format != kFormatPcm || !bits_ok || sound.channels < 1 || sound.channels > 8 ||
                sound.rate < 8000 || sound.rate > 192000) {
                return std::nullopt;
            }
            have_format = true;
        } else if (id == "data") {
            if (!have_format) {
                return std::nullopt;
            }
            // Not zero here: the format check let through at least one channel and 8 bits.
            const std::size_t frame = std::size_t(sound.channels) * (sound.bits / 8);
            // A data chunk that announces more than the file holds is cut to what is there, then
            // to whole frames: 4099 bytes of 16-bit stereo (frame 4) give 4096.
            std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
            length -= length % frame;
            sound.samples = bytes.substr(body, length);
            return sound;
        }
        // Chunks are padded to an even size.
        const std::uint64_t next = body + size + (size & 1);
        if (next > bytes.size()) {
            break;
        }
        at = static_cast<std::size_t>(next);
    }
    return std::nullopt;
}

std::optional<WavSound> read_wav(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Checked before the buffer is allocated, so the limit also bounds the memory taken.
    if (error || size > kMaxWavBytes) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        return std::nullopt;
    }
    return parse_wav(bytes);
}

}  // namespace winport
