#pragma once

#include <camera/camera_device.h>
#include <cstdint>
#include <optional>
#include <vector>

namespace qelconf {

// The distinct packed sizes (width << 16 | height) of the modes, in their first order.
std::vector<std::uint32_t> distinct_sizes(const std::vector<qelcam::video_mode>& modes);

// The offered size nearest to the wanted one: scanning from the end an exact match wins at once,
// else the smallest difference of areas (the first found on ties); 0 for an empty list.
std::uint32_t nearest_size(const std::vector<std::uint32_t>& sizes, std::uint32_t wanted);

// The mode a camera is connected in for a chosen size: MJPG when the height is at least 480,
// else by preference I420, YV12, YUY2, NV12, YVYU, UYVY, RGB32, RGB24; none when the size has no
// mode of a known format (the caller then keeps the device's current mode).
std::optional<qelcam::video_mode> choose_mode(const std::vector<qelcam::video_mode>& modes,
                                              std::uint32_t size);

}  // namespace qelconf
