/*
 * Stores a producer's latest frame without row gaps and scales it into a 32-bit target. update
 * checks the frame, resizes the store when kind or size changes and copies the pixels; draw then
 * works from that copy alone, so the producer's memory is not needed after update returns. Nothing
 * here locks, so the two calls must not overlap on one surface.
 */
#include "render_surface.h"

#include <cstring>

extern "C" {
#include <libswscale/swscale.h>
}

#include "meeting_engine/ffmpeg_video.h"

namespace qelconf {
namespace {

constexpr int kSmallest = 16;
// 4096 x 4096 x 4 bytes = 64 MiB for one producer: more than any camera or stream of a meeting.
constexpr int kLargest = 4096;

// Rounds up, as the scaler expects for 4:2:0: a luma width of 17 has 9 chroma columns, while the
// frame delivers 8.
int chroma_size(int luma) {
    return (luma + 1) / 2;
}

// Repeats the last column and row of a (luma / 2)-sized chroma plane into the rounded-up plane
// the scaler reads for odd sizes.
void pad_chroma(std::uint8_t* plane, int width, int height) {
    const int stride = chroma_size(width);
    const int filled_width = width / 2, filled_height = height / 2;
    // Runs only for odd widths; at 17, column 8 repeats column 7.
    for (int row = 0; row < filled_height && filled_width < stride; ++row) {
        plane[row * stride + filled_width] = filled_width > 0 ? plane[row * stride + filled_width - 1] : 0;
    }
    // Done after the columns, so the repeated row already includes its padded last byte.
    if (filled_height < chroma_size(height)) {
        std::uint8_t* last = plane + static_cast<std::size_t>(filled_height) * stride;
        if (filled_height > 0) {
            std::memcpy(last, last - stride, static_cast<std::size_t>(stride));
        } else {
            std::memset(last, 0, static_cast<std::size_t>(stride));
        }
    }
}

}  // namespace

render_surface::~render_surface() {
    sws_freeContext(scaler_);
}

void render_surface::copy_i420(const render_frame& frame) {
    const std::size_t luma = static_cast<std::size_t>(width_) * height_;
    const std::size_t chroma = static_cast<std::size_t>(chroma_size(width_)) * chroma_size(height_);
    std::uint8_t* y = pixels_.data();
    std::uint8_t* u = y + luma;
    std::uint8_t* v = u + chroma;
    copy_plane(y, frame.i420.y, height_, width_, static_cast<int>(frame.i420.y_pitch));
    // Only the rounded-down part is read from the frame, which is all that the pitch checks in
    // update guarantee.
    const int rows = height_ / 2, row_bytes = width_ / 2;
    for (int row = 0; row < rows; ++row) {
        std::memcpy(u + static_cast<std::size_t>(row) * chroma_size(width_),
                    frame.i420.u + static_cast<std::size_t>(row) * frame.i420.u_pitch,
                    static_cast<std::size_t>(row_bytes));
        std::memcpy(v + static_cast<std::size_t>(row) * chroma_size(width_),
                    frame.i420.v + static_cast<std::size_t>(row) * frame.i420.v_pitch,
                    static_cast<std::size_t>(row_bytes));
    }
    pad_chroma(u, width_, height_);
    pad_chroma(v, width_, height_);
}

bool render_surface::update(const render_frame& frame) {
    const bool rgb = frame.kind == render_kind_rgb32;
    if (!rgb && frame.kind != render_kind_i420) return false;
    const std::uint32_t size = rgb ? frame.rgb.size : frame.i420.size;
    const int width = static_cast<int>(size >> 16), height = static_cast<int>(size & 0xFFFF);
    // Runs before anything is stored, so a rejected frame leaves the previous picture drawable.
    if (width < kSmallest || height < kSmallest || width > kLargest || height > kLargest) return false;
    // RGB frames carry no pitch: their rows must follow each other at exactly width * 4 bytes.
    if (rgb ? !frame.rgb.pixels
            : !frame.i420.y || !frame.i420.u || !frame.i420.v ||
                  frame.i420.y_pitch < static_cast<unsigned>(width) ||
                  frame.i420.u_pitch < static_cast<unsigned>(width / 2) ||
                  frame.i420.v_pitch < static_cast<unsigned>(width / 2)) {
        return false;
    }
    const std::uint64_t timestamp = rgb ? frame.rgb.timestamp : frame.i420.timestamp;
    const bool remade = frame.kind != kind_ || width != width_ || height != height_;
    if (remade) {
        kind_ = frame.kind;
        width_ = width;
        height_ = height;
        const std::size_t luma = static_cast<std::size_t>(width) * height;
        // Includes the padded chroma: 17 x 17 in I420 takes 289 + 2 * 81 = 451 bytes.
        pixels_.assign(
            rgb ? luma * 4 : luma + 2 * static_cast<std::size_t>(chroma_size(width)) * chroma_size(height),
            0);
        timestamp_ = ~std::uint64_t{0};
    }
    // New pixels under an unchanged timestamp are not picked up. Testing remade as well lets a
    // first frame through even if its timestamp equals the all-ones reset value.
    if (remade || timestamp != timestamp_) {
        if (rgb) {
            std::memcpy(pixels_.data(), frame.rgb.pixels, pixels_.size());
        } else {
            copy_i420(frame);
        }
        timestamp_ = timestamp;
    }
    return true;
}

bool render_surface::draw(std::uint8_t* target, int target_stride, const RECT& where) {
    const int width = where.right - where.left, height = where.bottom - where.top;
    // The store is empty until update has accepted a frame. Only an empty rectangle is refused
    // here, so the caller must have clipped it to the target.
    if (width <= 0 || height <= 0 || pixels_.empty()) return false;
    const bool rgb = kind_ == render_kind_rgb32;
    // Reuses the scaler while sizes and formats stay the same, otherwise frees it and returns a
    // new one or null. The result must replace scaler_ even on failure, or the destructor would
    // free the old one twice.
    scaler_ = sws_getCachedContext(scaler_, width_, height_, rgb ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_YUV420P,
                                   width, height, AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) return false;
    const std::size_t luma = static_cast<std::size_t>(width_) * height_;
    const std::uint8_t* source[4] = {pixels_.data(), nullptr, nullptr, nullptr};
    int source_stride[4] = {rgb ? width_ * 4 : width_, 0, 0, 0};
    if (!rgb) {
        const std::size_t chroma = static_cast<std::size_t>(chroma_size(width_)) * chroma_size(height_);
        source[1] = pixels_.data() + luma;
        source[2] = source[1] + chroma;
        // Both chroma strides are the padded width that copy_i420 wrote, not the pitches of the
        // frame.
        source_stride[1] = source_stride[2] = chroma_size(width_);
    }
    std::uint8_t* destination[4] = {target + static_cast<std::size_t>(where.top) * target_stride +
                                        static_cast<std::size_t>(where.left) * 4,
                                    nullptr, nullptr, nullptr};
    const int destination_stride[4] = {target_stride, 0, 0, 0};
    // sws_scale returns the rows it wrote, so a partial picture counts as failure.
    return sws_scale(scaler_, source, source_stride, 0, height_, destination, destination_stride) == height;
}

}  // namespace qelconf
