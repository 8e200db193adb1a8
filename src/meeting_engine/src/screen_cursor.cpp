/*
 * Blends a cursor image into a 32-bit picture in place, with the hot spot giving the cursor's
 * offset from x, y; rows and columns past the right and bottom edges are cropped.
 */
#include <algorithm>
#include <cstring>

#include "meeting_engine/screen_source.h"

namespace qelconf {

void draw_cursor(std::uint8_t* picture, int width, int height, const cursor_image& cursor, int x, int y) {
    // The pixel count is checked once here, which keeps the unchecked indexing below within the
    // cursor's data.
    if (!picture || cursor.pixels.size() < static_cast<std::size_t>(cursor.width) * cursor.height) return;
    const int left = std::max(x - cursor.hot_x, 0);
    const int top = std::max(y - cursor.hot_y, 0);
    for (int row = 0; row < cursor.height && top + row < height; ++row) {
        for (int col = 0; col < cursor.width && left + col < width; ++col) {
            const std::uint32_t argb = cursor.pixels[static_cast<std::size_t>(row) * cursor.width + col];
            const std::uint32_t alpha = argb >> 24;
            if (alpha == 0) continue;
            std::uint8_t* pixel = picture + (static_cast<std::size_t>(top + row) * width + left + col) * 4;
            for (int channel = 0; channel < 3; ++channel) {
                // Channel 0 is the lowest byte of the ARGB value, so the picture's bytes run blue,
                // green, red; the fourth is left alone.
                const std::uint32_t source = (argb >> (8 * channel)) & 0xFF;
                // The source is already multiplied by alpha, so only the picture is scaled: source
                // 64, alpha 128 over 200 gives 64 + 99 = 163. The clamp catches a source brighter
                // than its alpha allows.
                pixel[channel] = static_cast<std::uint8_t>(
                    std::min<std::uint32_t>(255, source + pixel[channel] * (255 - alpha) / 255));
            }
        }
    }
}

}  // namespace qelconf
