#pragma once

#include <string>
#include <vector>

#include "playlib/camera_source.h"
#include "playlib/video_streams.h"
#include "sipua/play.h"

namespace playlib {

// The camera layer's devices by name, as they were when the list was made.
class camera_list_impl final : public sipua::if_camera_list {
public:
    camera_list_impl();
    void release() override { delete this; }
    int count() override { return int(names_.size()); }
    // Null outside the list.
    const char* name(int index) override;

private:
    std::vector<std::string> names_;
};

// A camera shown in a render (the settings page's preview).
class camera_capture_impl final : public sipua::if_camera_capture {
public:
    bool open(int index, int width, int height) override;
    void release() override { delete this; }
    void set_preview_render(sipua::if_video_render* render) override { preview_.set(render); }

private:
    ~camera_capture_impl() { camera_.close(); }

    render_slot preview_;
    camera_source camera_;
};

}  // namespace playlib
