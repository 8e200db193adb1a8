#pragma once

#include <cstdint>

namespace qelconf {

struct video_encoder_params {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t content_mode = 0;  // 1 = screen content, else camera
    // 1: every NAL unit starts with a 4-byte start code; 0: with its 4-byte big-endian length.
    std::int32_t annexb = 1;
    std::int32_t idr_period = 0;  // 0 = the library's default
    std::int32_t bit_rate = 0;    // out: kbit/s
};

// Strides are width, width / 2, width / 2.
struct i420_planes {
    std::uint8_t* y;
    std::uint8_t* u;
    std::uint8_t* v;
};

struct video_encoder_output {
    const std::uint8_t* data;  // inside the encoder
    std::int32_t bytes;
    std::int32_t key_frame;
    std::int64_t pts;
    std::int64_t dts;
};

struct decoded_picture {
    const std::uint8_t* y;
    const std::uint8_t* u;
    const std::uint8_t* v;
    std::int32_t y_stride, u_stride, v_stride;
    std::int32_t width, height;
    std::uint32_t fourcc;
    std::int64_t timestamp;
};

class if_video_encoder {
public:
    virtual std::uint32_t fourcc() const = 0;
    virtual void release() = 0;
    virtual bool open(video_encoder_params* params) = 0;
    // True when a frame came out.
    virtual bool encode(std::int64_t timestamp, const i420_planes* picture, bool force_key_frame) = 0;
    // width << 16 | height of the last open.
    virtual std::uint32_t size() const = 0;
    // True once per encoded frame.
    virtual bool output(video_encoder_output* out) = 0;

protected:
    virtual ~if_video_encoder() = default;
};

class if_video_decoder {
public:
    virtual std::uint32_t fourcc() const = 0;
    virtual void release() = 0;
    virtual bool open(int width, int height) = 0;
    // One Annex-B access unit; true when the decoder took it.
    virtual bool decode(const std::uint8_t* data, std::int32_t length, std::int64_t timestamp) = 0;
    virtual std::uint32_t size() const = 0;
    virtual bool picture(decoded_picture* out) = 0;

protected:
    virtual ~if_video_decoder() = default;
};

// BT.601 studio range; rows counted from the bottom when bottom_up. Bits per pixel 24 or 32
// (B, G, R in memory); false for other depths or a null plane.
bool rgb_to_i420(const std::uint8_t* source, int bits_per_pixel, std::uint32_t packed_size, std::uint8_t* y,
                 std::uint8_t* u, std::uint8_t* v, bool bottom_up);

}  // namespace qelconf
