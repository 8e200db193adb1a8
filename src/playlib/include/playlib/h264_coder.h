#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "playlib/video_picture.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace playlib {

// H.264 by libx264 (through libavcodec's wrapper of it): Annex B access units with the parameter
// sets before every key frame, no B frames, one picture in and one access unit out.
class h264_encoder {
public:
    h264_encoder() = default;
    ~h264_encoder();
    h264_encoder(const h264_encoder&) = delete;
    h264_encoder& operator=(const h264_encoder&) = delete;

    // (Re)opens for pictures of that size; false for a size outside the library's bounds.
    bool open(int width, int height, int frames_per_second);
    int width() const { return width_; }
    int height() const { return height_; }
    // The access unit of `picture` (of the opened size) in `out`; false when the coder gave none.
    bool encode(const i420_picture& picture, std::vector<uint8_t>& out, bool& key);

private:
    void close();

    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int64_t next_pts_ = 0;
};

// A decoder of libavcodec (H.264 for the calls, Motion JPEG for cameras). What arrives from the
// wire is bounded before the decoder sees it: units over `max_unit_bytes` and pictures beyond the
// library's largest size are dropped.
class video_decoder {
public:
    static constexpr size_t max_unit_bytes = 2000000;  // the AVS stream's frame cap

    // `codec` is libavcodec's codec id (AV_CODEC_ID_H264 when 0).
    explicit video_decoder(int codec = 0);
    ~video_decoder();
    video_decoder(const video_decoder&) = delete;
    video_decoder& operator=(const video_decoder&) = delete;

    // The picture the unit completes, converted to I420; false for nothing (yet), a refused unit
    // or a broken one.
    bool decode(const uint8_t* data, size_t size, i420_picture& out);
    uint32_t refused() const { return refused_; }

private:
    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    uint32_t refused_ = 0;
};

}  // namespace playlib
