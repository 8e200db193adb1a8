#pragma once

#include <cstdint>

#include "meeting_engine/codec_interfaces.h"
#include "meeting_engine/video_codecs.h"

class ISVCEncoder;

namespace qelconf {

// H.264 on OpenH264: one spatial and temporal layer, single slice, rate control by bit rate.
class h264_encoder final : public if_video_encoder {
public:
    // ⌊m × max(0.2, 3600 / (m + 3600)) × 1000⌋ + 1000 bit/s for m macroblocks.
    static int target_bit_rate(int width, int height);

    std::uint32_t fourcc() const override { return fourcc_h264; }
    void release() override { delete this; }
    bool open(video_encoder_params* params) override;
    bool encode(std::int64_t timestamp, const i420_planes* picture, bool force_key_frame) override;
    std::uint32_t size() const override;
    bool output(video_encoder_output* out) override;

private:
    ~h264_encoder() override;
    void destroy();

    ISVCEncoder* encoder_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool annexb_ = true;
    video_encoder_output pending_{};
};

}  // namespace qelconf
