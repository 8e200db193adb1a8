#pragma once

#include <cstdint>

namespace qelconf {

// Four-character content codes, first character in the most significant byte.
inline constexpr std::uint32_t fourcc_h264 = 0x48323634;  // 'H264'
inline constexpr std::uint32_t fourcc_i420 = 0x49343230;  // 'I420'
inline constexpr std::uint32_t fourcc_bgra = 0x42475241;  // 'BGRA'
inline constexpr std::uint32_t fourcc_aac = 0x41414300;   // 'A' 'A' 'C' 0

// Attribute types a sample can carry (one at a time).
inline constexpr int attribute_record12 = 17;      // a 12-byte record, carried unchanged
inline constexpr int attribute_video_format = 18;  // video_format

struct video_format {
    std::uint32_t fourcc;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t reserved;
};
static_assert(sizeof(video_format) == 16);

// The reference-counted block every part of the engine passes media in. Immutable after creation
// but for its attribute; samples cross threads freely.
class if_media_sample {
public:
    virtual long add_ref() = 0;
    virtual long release() = 0;
    virtual const std::uint8_t* data() const = 0;
    virtual unsigned size() const = 0;
    virtual std::uint64_t timestamp() const = 0;
    virtual std::uint32_t fourcc() const = 0;
    virtual int is_key_frame() const = 0;
    // Nonzero when stored: type 17 needs 12 bytes, type 18 16 bytes, and a non-null pointer.
    virtual int set_attribute(int type, const void* data, unsigned size) = 0;
    // The bytes copied (12 or 16); 0 when out is null, another type is stored or capacity is short.
    virtual unsigned get_attribute(int type, void* out, unsigned capacity) const = 0;

protected:
    ~if_media_sample() = default;
};

// A sample holding its own copy of the bytes (none when size is 0), with one reference; null when
// the copy cannot be had.
if_media_sample* make_sample(const void* bytes, unsigned size, unsigned timestamp, unsigned fourcc,
                             int key_frame);

class IBuffer;
// CSampleFromPacket: a sample whose bytes lie inside a received packet (data, size); it holds one
// reference on the packet until its own last release. Null for a null packet or without memory.
if_media_sample* make_sample_from_packet(IBuffer* packet, const std::uint8_t* data, unsigned size,
                                         unsigned timestamp, unsigned fourcc, int key_frame);

}  // namespace qelconf
