/*
 * Describes a media sample as a render_frame without copying pixels: the frame's pointers go into
 * the sample's own bytes, so it is usable only while the sample keeps them.
 */
#include "meeting_engine/sample_frame.h"

#include <cstddef>

namespace qelconf {

bool frame_of_sample(const if_media_sample& sample, const video_format& format, render_frame* out) {
    if (out == nullptr) return false;
    // Width goes in the high half and height in the low: 1280 x 720 becomes 0x050002D0.
    const std::uint32_t size = format.width << 16 | (format.height & 0xFFFF);
    const std::size_t luma = std::size_t{format.width} * format.height;
    if (format.fourcc == fourcc_i420) {
        const std::size_t chroma = std::size_t{format.width / 2} * (format.height / 2);
        // 1280 x 720 needs 921600 + 2 * 230400 = 1382400 bytes; a shorter sample is refused before
        // out is touched.
        if (sample.size() < luma + 2 * chroma) return false;
        const std::uint8_t* y = sample.data();
        out->kind = render_kind_i420;
        out->i420 = {y, y + luma, y + luma + chroma, format.width, format.width / 2, format.width / 2, size,
                     sample.timestamp()};
        return true;
    }
    if (format.fourcc == fourcc_bgra) {
        if (sample.size() < luma * 4) return false;
        out->kind = render_kind_rgb32;
        out->rgb = {sample.data(), size, sample.timestamp()};
        return true;
    }
    return false;
}

}  // namespace qelconf
