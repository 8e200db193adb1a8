#pragma once

#include <cstdint>
#include <uilib/no_picture_card.h>

#include "sipua/play.h"

namespace qel::callpad {

// What the plug-in's video surfaces (the call's panes, the full screen's, the camera settings'
// preview) show while no picture comes: the client's one card (uilib/no_picture_card.h) with the
// plug-in's words "no_camera_picture", never a bare black surface.
struct no_camera_card {
    static constexpr std::uint32_t colour = UiLib::NoPictureCard::colour;

    static const UiLib::NoPictureCard& picture();
    // Gives `render` the card: its background and its idle picture, shown until a picture comes.
    static void give(sipua::if_video_render* render);
};

}  // namespace qel::callpad
