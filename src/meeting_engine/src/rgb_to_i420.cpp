/*
 * Converts packed B, G, R rows to I420 in studio range, where luma runs from 16 to 235.
 */
#include <cstddef>

#include "meeting_engine/video_codecs.h"

namespace qelconf {

// Our own loop rather than libswscale: chroma is taken from one pixel (odd row, odd column), not
// averaged over the 2 x 2 block as the scaler does.
bool rgb_to_i420(const std::uint8_t* source, int bits_per_pixel, std::uint32_t packed_size, std::uint8_t* y,
                 std::uint8_t* u, std::uint8_t* v, bool bottom_up) {
    if (!source || !y || !u || !v || (bits_per_pixel != 24 && bits_per_pixel != 32)) return false;
    const int width = static_cast<int>(packed_size >> 16);
    const int height = static_cast<int>(packed_size & 0xFFFF);
    const std::size_t pitch = (static_cast<std::size_t>(bits_per_pixel) * width + 31) / 32 * 4;
    const int step = bits_per_pixel / 8;
    for (int row = 0; row < height; ++row) {
        // Bottom-up sources are read from the last row backwards, so the output is always
        // top-down.
        const std::uint8_t* line =
            source + pitch * static_cast<std::size_t>(bottom_up ? height - 1 - row : row);
        for (int col = 0; col < width; ++col) {
            const int b = line[col * step], g = line[col * step + 1], r = line[col * step + 2];
            // White gives (220 * 255 + 128) >> 8 = 219, plus 16 is 235; black gives 16.
            y[static_cast<std::size_t>(row) * width + col] =
                static_cast<std::uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
            // Exactly width / 2 by height / 2 samples are written: at width 5, columns 1 and 3
            // fill places 0 and 1, and column 4 gives none.
            if (row % 2 == 1 && col % 2 == 1) {
                const std::size_t at = static_cast<std::size_t>(row / 2) * (width / 2) + col / 2;
                // The weights sum to zero, so any grey comes out as 128.
                u[at] = static_cast<std::uint8_t>(((112 * b - 74 * g - 38 * r + 128) >> 8) + 128);
                v[at] = static_cast<std::uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
            }
        }
    }
    return true;
}

}  // namespace qelconf
