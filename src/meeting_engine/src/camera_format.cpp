#include "meeting_engine/camera_format.h"

#include <algorithm>
#include <cstdlib>

#include "meeting_engine/pixel_converters.h"

namespace qelconf {
namespace {

std::uint32_t packed(const qelcam::video_mode& mode) {
    return static_cast<std::uint32_t>(mode.width) << 16 | static_cast<std::uint32_t>(mode.height & 0xFFFF);
}

std::int64_t area(std::uint32_t size) {
    return std::int64_t{size >> 16} * (size & 0xFFFF);
}

constexpr std::uint32_t kPreference[] = {camera_i420, camera_yv12, camera_yuy2,  camera_nv12,
                                         camera_yvyu, camera_uyvy, camera_rgb32, camera_rgb24};

}  // namespace

std::vector<std::uint32_t> distinct_sizes(const std::vector<qelcam::video_mode>& modes) {
    std::vector<std::uint32_t> sizes;
    for (const qelcam::video_mode& mode : modes) {
        const std::uint32_t size = packed(mode);
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
    }
    return sizes;
}

std::uint32_t nearest_size(const std::vector<std::uint32_t>& sizes, std::uint32_t wanted) {
    std::uint32_t best = 0;
    std::int64_t best_difference = -1;
    for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) {
        if (*it == wanted) return *it;
        const std::int64_t difference = std::llabs(area(*it) - area(wanted));
        if (best_difference < 0 || difference < best_difference) {
            best = *it;
            best_difference = difference;
        }
    }
    return best;
}

std::optional<qelcam::video_mode> choose_mode(const std::vector<qelcam::video_mode>& modes,
                                              std::uint32_t size) {
    if ((size & 0xFFFF) >= 480) {
        for (const qelcam::video_mode& mode : modes) {
            if (mode.format == camera_mjpg && packed(mode) == size) return mode;
        }
    }
    std::optional<qelcam::video_mode> best;
    std::size_t best_rank = std::size(kPreference);
    for (const qelcam::video_mode& mode : modes) {
        if (packed(mode) != size) continue;
        const auto rank = static_cast<std::size_t>(
            std::find(std::begin(kPreference), std::end(kPreference), mode.format) - std::begin(kPreference));
        if (rank < best_rank) {
            best = mode;
            best_rank = rank;
            if (rank == 0) break;
        }
    }
    return best;
}

}  // namespace qelconf
