#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace playlib {

// The largest picture the library makes or takes: 4096 x 2160 (what the AVS stream's top level
// asks for).
constexpr int max_picture_width = 4096;
constexpr int max_picture_height = 2160;

// A planar 4:2:0 picture (Y, then U, then V, rows without padding); even sizes only.
struct i420_picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> data;

    static bool size_fits(int width, int height) {
        return width >= 16 && height >= 16 && width <= max_picture_width && height <= max_picture_height &&
               width % 2 == 0 && height % 2 == 0;
    }
    void resize(int w, int h) {
        width = w;
        height = h;
        data.resize(size_t(w) * h * 3 / 2);
    }
    uint8_t* y() { return data.data(); }
    uint8_t* u() { return data.data() + size_t(width) * height; }
    uint8_t* v() { return u() + size_t(width / 2) * (height / 2); }
    const uint8_t* y() const { return data.data(); }
    const uint8_t* u() const { return data.data() + size_t(width) * height; }
    const uint8_t* v() const { return u() + size_t(width / 2) * (height / 2); }
};

}  // namespace playlib
