#pragma once

#include "meeting_engine/video_renderer.h"

namespace qelconf {

// A still picture shown through a video renderer (a panel's background image).
class if_image_player {
public:
    // PNG, JPEG, GIF or BMP into 32-bit pixels; false (with a trace line) when it cannot be read.
    // Loads before the player is attached to a renderer, or after it was detached.
    virtual bool load(const wchar_t* file) = 0;
    virtual if_video_render_config* render_config() = 0;
    // Detaches from the renderer and frees the player.
    virtual void release() = 0;

protected:
    ~if_image_player() = default;
};

if_image_player* new_image_player();

}  // namespace qelconf
