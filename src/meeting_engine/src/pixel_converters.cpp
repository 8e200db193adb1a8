/*
 * Turns a camera frame in one of eight layouts into separate Y, U and V planes. A caller picks the
 * routine with find_pixel_converter and learns from source_bytes_needed how long the source has to
 * be. The converters get only a pointer and the dimensions, so the length must be compared before
 * they run. Both functions switch on the same subtypes, and a new layout needs a case in each.
 */
#include "meeting_engine/pixel_converters.h"

#include <cstring>

#include "meeting_engine/ffmpeg_video.h"

namespace qelconf {
namespace {

// Destination chroma rows are width / 2 bytes apart whatever the source's rounding: the picture
// buffer holds exactly w x h + 2 x (w / 2) x (h / 2) bytes, and its readers use those strides.
std::size_t chroma_width(int width) {
    return static_cast<std::size_t>(width / 2);
}

// Bytes in one chroma plane, with both sides rounded down: a 5 x 5 picture has 2 x 2 = 4.
std::size_t chroma_offset(int width, int height) {
    return chroma_width(width) * static_cast<std::size_t>(height / 2);
}

void copy_luma(const std::uint8_t* source, int width, int height, std::uint8_t* y) {
    copy_plane(y, source, height, width, width);
}

void from_i420(const std::uint8_t* source, int width, int height, const i420_planes& out) {
    const std::uint8_t* u = source + static_cast<std::size_t>(width) * height;
    const int cw = static_cast<int>(chroma_width(width));
    copy_luma(source, width, height, out.y);
    copy_plane(out.u, u, height / 2, cw, cw);
    copy_plane(out.v, u + chroma_offset(width, height), height / 2, cw, cw);
}

// YV12 stores V before U.
void from_yv12(const std::uint8_t* source, int width, int height, const i420_planes& out) {
    // Swapping the two outputs is enough: the first chroma plane in the source then lands in V and
    // the second in U.
    from_i420(source, width, height, {out.y, out.v, out.u});
}

void from_nv12(const std::uint8_t* source, int width, int height, const i420_planes& out) {
    copy_luma(source, width, height, out.y);
    // Source rows round the pair count up while output rows round down. At width 5 a source row is
    // 3 pairs, or 6 bytes, of which 2 pairs are kept; stepping by 2 * cw would skew every row
    // after the first.
    const std::size_t pairs = static_cast<std::size_t>(width + 1) / 2;
    const std::uint8_t* chroma = source + static_cast<std::size_t>(width) * height;
    const std::size_t cw = chroma_width(width);
    for (int row = 0; row < height / 2; ++row) {
        const std::uint8_t* line = chroma + 2 * pairs * static_cast<std::size_t>(row);
        std::uint8_t* u = out.u + cw * static_cast<std::size_t>(row);
        std::uint8_t* v = out.v + cw * static_cast<std::size_t>(row);
        for (std::size_t i = 0; i < cw; ++i) {
            u[i] = line[2 * i];
            v[i] = line[2 * i + 1];
        }
    }
}

// Packed 4:2:2: where Y0, Y1, U and V sit inside each 4-byte pair.
struct packed_layout {
    int y0, y1, u, v;
};

std::size_t packed_row_bytes(int width) {
    // An odd width still occupies a whole last pair: width 5 counts as 6 pixels, which is 12
    // bytes.
    return 2 * (static_cast<std::size_t>(width + 1) & ~std::size_t{1});
}

std::uint8_t average(std::uint8_t a, std::uint8_t b) {
    // The sum is computed as int, so 255 + 255 does not wrap, and halves round up: 1 and 2 give 2.
    return static_cast<std::uint8_t>((a + b + 1) / 2);
}

// The layout is a template argument, so each byte order becomes its own plain function that fits
// the pixel_converter type.
template <packed_layout L>
void from_packed(const std::uint8_t* source, int width, int height, const i420_planes& out) {
    const std::size_t row_bytes = packed_row_bytes(width);
    const std::size_t cw = chroma_width(width);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* line = source + row_bytes * static_cast<std::size_t>(row);
        std::uint8_t* y = out.y + static_cast<std::size_t>(width) * row;
        for (int col = 0; col < width; ++col) {
            // Two pixels share 4 bytes. With y1 = 2, column 5 reads byte 4 * 2 + 2 = 10.
            y[col] = line[4 * (col / 2) + (col % 2 == 0 ? L.y0 : L.y1)];
        }
    }
    // The source has chroma on every row and the output on every second one, so two rows are
    // averaged into one. The last row of an odd height gives luma only.
    for (int pair_row = 0; pair_row < height / 2; ++pair_row) {
        const std::uint8_t* top = source + row_bytes * static_cast<std::size_t>(2 * pair_row);
        const std::uint8_t* bottom = top + row_bytes;
        std::uint8_t* u = out.u + cw * static_cast<std::size_t>(pair_row);
        std::uint8_t* v = out.v + cw * static_cast<std::size_t>(pair_row);
        for (std::size_t i = 0; i < cw; ++i) {
            u[i] = average(top[4 * i + L.u], bottom[4 * i + L.u]);
            v[i] = average(top[4 * i + L.v], bottom[4 * i + L.v]);
        }
    }
}

void from_rgb32(const std::uint8_t* source, int width, int height, const i420_planes& out) {
    // Width goes in the upper 16 bits and height in the lower, so 1280 x 720 becomes 0x050002D0; a
    // height above 65535 would spill into the width. The final true says that the source starts
    // with the bottom row.
    rgb_to_i420(source, 32, static_cast<std::uint32_t>(width) << 16 | static_cast<std::uint32_t>(height),
                out.y, out.u, out.v, true);
}

void from_rgb24(const std::uint8_t* source, int width, int height, const i420_planes& out) {
    rgb_to_i420(source, 24, static_cast<std::uint32_t>(width) << 16 | static_cast<std::uint32_t>(height),
                out.y, out.u, out.v, true);
}

std::size_t rgb_row_bytes(int bits, int width) {
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 15 bytes and take 16. This has to agree
    // with the pitch that rgb_to_i420 computes.
    return (static_cast<std::size_t>(bits) * width + 31) / 32 * 4;
}

}  // namespace

// Returns null for a subtype that has no converter, so test the result before calling it.
pixel_converter find_pixel_converter(std::uint32_t subtype) {
    switch (subtype) {
        case camera_i420:
            return from_i420;
        case camera_yv12:
            return from_yv12;
        case camera_nv12:
            return from_nv12;
        case camera_yuy2:
            return from_packed<packed_layout{0, 2, 1, 3}>;
        case camera_yvyu:
            return from_packed<packed_layout{0, 2, 3, 1}>;
        case camera_uyvy:
            return from_packed<packed_layout{1, 3, 0, 2}>;
        case camera_rgb32:
            return from_rgb32;
        case camera_rgb24:
            return from_rgb24;
        default:
            return nullptr;
    }
}

// Zero means that the size or subtype cannot be converted, not that an empty buffer will do.
std::size_t source_bytes_needed(std::uint32_t subtype, int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(height);
    switch (subtype) {
        case camera_i420:
        case camera_yv12:
            return w * h + 2 * chroma_offset(width, height);
        case camera_nv12:
            // Counts the rounded-up pairs that from_nv12 steps over: 5 x 5 needs 25 + 2 * 3 * 2 =
            // 37 bytes, against 33 for I420.
            return w * h + 2 * ((w + 1) / 2) * (h / 2);
        case camera_yuy2:
        case camera_yvyu:
        case camera_uyvy:
            return packed_row_bytes(width) * h;
        case camera_rgb32:
            return rgb_row_bytes(32, width) * h;
        case camera_rgb24:
            return rgb_row_bytes(24, width) * h;
        default:
            return 0;
    }
}

}  // namespace qelconf
