/*
 * Clips a rectangle to the buffer and, in mode 0, shrinks it around its centre to the picture's
 * proportions. On false, the output is left untouched.
 */
#include <algorithm>
#include <cstdint>

#include "meeting_engine/video_renderer.h"

namespace qelconf {

bool fit_picture(RECT rect, std::uint32_t picture_size, int fit_mode, int buffer_width, int buffer_height,
                 RECT* out) {
    if (fit_mode < 0 || !out) return false;
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = std::min(rect.right, buffer_width);
    rect.bottom = std::min(rect.bottom, buffer_height);
    // Widened first, because right minus left can overflow int for extreme rectangles.
    const std::int64_t width = std::int64_t{rect.right} - rect.left;
    const std::int64_t height = std::int64_t{rect.bottom} - rect.top;
    if (width <= 15 || height <= 15) return false;
    const std::int64_t picture_width = picture_size >> 16;
    const std::int64_t picture_height = picture_size & 0xFFFF;
    // Pictures under 2 pixels a side fill the rectangle, which also avoids dividing by zero.
    if (fit_mode == 0 && picture_width >= 2 && picture_height >= 2) {
        // A 1280 x 720 picture in 800 x 600 gets height 450 and moves down 75; in 800 x 400 it
        // gets width 711 and moves right 44.
        const std::int64_t fitted_height = width * picture_height / picture_width;
        if (fitted_height < height) {
            rect.top += static_cast<int>((height - fitted_height) / 2);
            rect.bottom = rect.top + static_cast<int>(fitted_height);
        } else if (fitted_height > height) {
            const std::int64_t fitted_width = picture_width * height / picture_height;
            if (fitted_width < width) {
                rect.left += static_cast<int>((width - fitted_width) / 2);
                rect.right = rect.left + static_cast<int>(fitted_width);
            }
        }
    }
    *out = rect;
    return true;
}

}  // namespace qelconf
