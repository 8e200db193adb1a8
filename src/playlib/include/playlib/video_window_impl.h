#pragma once

#include <memory>

#include "sipua/play.h"

namespace playlib {

// A top-level toolkit window for full-screen video: renders draw into it by its handle, and every
// window message it gets goes to the callback first. UI thread only.
class video_window_impl final : public sipua::if_video_window {
public:
    // Null when the window cannot be made.
    static video_window_impl* create(const char* class_name, void* parent, Callback* callback);

    void* window_handle() override;
    void release() override;
    void show(bool visible) override;
    void area(int x, int y, int width, int height) override;

private:
    class window;
    explicit video_window_impl(std::unique_ptr<window> made);
    ~video_window_impl();

    std::unique_ptr<window> window_;
};

}  // namespace playlib
