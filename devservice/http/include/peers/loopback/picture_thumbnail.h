#pragma once

#include <optional>
#include <string>

namespace peers::loopback {

// A picture as the file server keeps it: the format its bytes are in ("png", "jpeg", "gif" ...)
// and its thumbnail, a PNG at most thumbnail_edge pixels on its longer side (a smaller picture
// keeps its size).
struct picture_facts {
    static constexpr int thumbnail_edge = 200;
    std::string format;
    std::string thumbnail_png;
};

// Nothing when the bytes do not decode as a picture.
std::optional<picture_facts> read_picture(const std::string& bytes);

}  // namespace peers::loopback
