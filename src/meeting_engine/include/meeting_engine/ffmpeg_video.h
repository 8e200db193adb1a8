#pragma once

#include <cstdint>
#include <vector>

#include "meeting_engine/codec_interfaces.h"
#include "meeting_engine/video_codecs.h"

struct AVCodec;
struct AVCodecContext;
struct AVFrame;
struct SwsContext;

namespace qelconf {

// An FFmpeg decoder with its frame; freed whole.
struct decoding_context {
    const AVCodec* codec = nullptr;
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    ~decoding_context();
};

struct coded_packet {
    const std::uint8_t* data;
    std::int32_t length;
    std::int64_t timestamp;
};

decoding_context* create_h264_context();
// One Annex-B access unit with the timestamp as pts and no dts; true when the decoder took it.
bool send_packet(decoding_context* context, const coded_packet& packet);

// The MJPEG decoder of a camera, with the scaling context it reuses for other pixel formats.
struct mjpeg_context {
    decoding_context decoder;
    SwsContext* scaler = nullptr;
    int scaler_format = -1;
    int scaler_width = 0;
    int scaler_height = 0;
    ~mjpeg_context();
};
mjpeg_context* create_mjpeg_context();
// Decodes one JPEG into planes of the expected size (strides width, width / 2, width / 2).
bool decode_mjpeg_to_i420(mjpeg_context* context, const std::uint8_t* data, std::int32_t length,
                          const i420_planes& destination, int width, int height);

// One copy when the source stride equals the row bytes, else row by row.
void copy_plane(std::uint8_t* destination, const std::uint8_t* source, int rows, int row_bytes,
                int source_stride);

class h264_decoder final : public if_video_decoder {
public:
    std::uint32_t fourcc() const override { return fourcc_h264; }
    void release() override { delete this; }
    bool open(int width, int height) override;
    bool decode(const std::uint8_t* data, std::int32_t length, std::int64_t timestamp) override;
    std::uint32_t size() const override { return size_; }
    bool picture(decoded_picture* out) override;

private:
    ~h264_decoder() override;

    decoding_context* context_ = nullptr;
    std::uint32_t size_ = 0;
};

}  // namespace qelconf
