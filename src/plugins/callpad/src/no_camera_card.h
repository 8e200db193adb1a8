#pragma once

#include <cstdint>
#include <vector>

#include "sipua/play.h"

namespace qel::callpad {

// What a video pane shows while no picture comes (no camera at its end, the camera off, no picture
// yet): the card's colour over the pane and its text at the centre, never a bare black pane.
struct no_camera_card {
    static constexpr uint32_t colour = 0xFF2B3A4A;
    // The text "no_camera_picture" on the card's colour (32-bit pixels, rows `width` apart).
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;

    static const no_camera_card& picture();
    // Gives `render` the card: its background and its idle picture.
    void give(sipua::if_video_render* render) const;
};

}  // namespace qel::callpad
