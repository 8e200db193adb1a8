/*
 * Writes and reads a fixed video format record: the marker bytes, then codec, width, height and
 * extra at offsets 4, 8, 12 and 16, most significant byte first whatever the machine's own order.
 */
#include <cstring>

#include "meeting_engine/meeting_protocol.h"

namespace qelconf::meeting {
namespace {

void put32(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value >> 24);
    out[1] = static_cast<std::uint8_t>(value >> 16);
    out[2] = static_cast<std::uint8_t>(value >> 8);
    out[3] = static_cast<std::uint8_t>(value);
}

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 as an int
// would reach the sign bit.
std::uint32_t get32(const std::uint8_t* in) {
    return std::uint32_t{in[0]} << 24 | std::uint32_t{in[1]} << 16 | std::uint32_t{in[2]} << 8 | in[3];
}

}  // namespace

void write_video_format_record(const video_format_record& record,
                               std::uint8_t out[VIDEO_FORMAT_RECORD_SIZE]) {
    std::memcpy(out, VIDEO_FORMAT_MARKER, sizeof VIDEO_FORMAT_MARKER);
    put32(out + 4, record.codec);
    put32(out + 8, record.width);
    put32(out + 12, record.height);
    put32(out + 16, record.extra);
}

// Bytes after the record are ignored; on failure out keeps its old values.
bool read_video_format_record(const std::uint8_t* data, std::size_t length, video_format_record& out) {
    if (data == nullptr || length < VIDEO_FORMAT_RECORD_SIZE ||
        std::memcmp(data, VIDEO_FORMAT_MARKER, sizeof VIDEO_FORMAT_MARKER) != 0)
        return false;
    out = {get32(data + 4), get32(data + 8), get32(data + 12), get32(data + 16)};
    return true;
}

}  // namespace qelconf::meeting
