#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qelconf {

// Where shared pictures come from: the X11 screen with its cursor in the product, a GStreamer
// test pattern when QEL_SCREEN_SOURCE is "gstreamer:WxH" (tests, sessions without X11).
class screen_source {
public:
    virtual ~screen_source() = default;
    // The picture size; false when the screen cannot be read (no X11 display, a Wayland session
    // without one).
    virtual bool open(int* width, int* height) = 0;
    // The next picture: 32-bit pixels (B, G, R, X), rows width x 4 bytes apart, top-down, valid
    // until the next grab; null when none could be taken.
    virtual const std::uint8_t* grab() = 0;
};

std::unique_ptr<screen_source> make_screen_source();

// A cursor as 32-bit premultiplied ARGB pixels (B, G, R, A in memory), with its hot spot.
struct cursor_image {
    int width = 0;
    int height = 0;
    int hot_x = 0;
    int hot_y = 0;
    std::vector<std::uint32_t> pixels;  // width x height
};

// Draws the cursor at the pointer (x, y) less the hot spot, each raised to at least 0, blending
// by its alpha; rows and columns beyond the picture are left out.
void draw_cursor(std::uint8_t* picture, int width, int height, const cursor_image& cursor, int x, int y);

}  // namespace qelconf
