#pragma once

#include <cstddef>
#include <cstdint>

#include "meeting_engine/video_codecs.h"

namespace qelconf {

// Pixel formats a camera may deliver, as four-character codes (first character in the most
// significant byte). RGB32 and RGB24 are uncompressed bottom-up bitmaps (B, G, R in memory).
inline constexpr std::uint32_t camera_mjpg = 0x4D4A5047;   // 'MJPG'
inline constexpr std::uint32_t camera_i420 = 0x49343230;   // 'I420'
inline constexpr std::uint32_t camera_yv12 = 0x59563132;   // 'YV12'
inline constexpr std::uint32_t camera_nv12 = 0x4E563132;   // 'NV12'
inline constexpr std::uint32_t camera_yuy2 = 0x59555932;   // 'YUY2'
inline constexpr std::uint32_t camera_yvyu = 0x59565955;   // 'YVYU'
inline constexpr std::uint32_t camera_uyvy = 0x55595659;   // 'UYVY'
inline constexpr std::uint32_t camera_rgb32 = 0x52474241;  // 'RGBA'
inline constexpr std::uint32_t camera_rgb24 = 0x52474220;  // 'RGB '

// Converts one picture of the source format into I420 planes of strides width, width / 2 and
// width / 2. The caller has checked the source against source_bytes_needed.
using pixel_converter = void (*)(const std::uint8_t* source, int width, int height, const i420_planes& out);

// The converter of an uncompressed format; null for MJPG and unknown formats.
pixel_converter find_pixel_converter(std::uint32_t subtype);

// Bytes one picture of the format takes in its buffer; 0 for MJPG (any length) and unknown formats.
std::size_t source_bytes_needed(std::uint32_t subtype, int width, int height);

}  // namespace qelconf
