#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "playlib/video_picture.h"
#include "sipua/play.h"

struct SwsContext;

namespace playlib {

// Draws pictures into a rectangle of a toolkit window (given by handle). The window shows one
// video layer, so every render of a window paints into the window's one canvas: its background
// over its rectangle (with its idle picture at the centre until the first picture), its last
// picture scaled to it, and a frame around a secondary render,
// secondary renders over the others. Pictures may come from any thread.
class video_render_impl final : public sipua::if_video_render {
public:
    explicit video_render_impl(void* window);

    void release() override;
    void background_colour(uint32_t colour) override;
    void idle_picture(const uint32_t* pixels, int width, int height) override;
    void place(const sipua::render_placement& placement) override;
    // Shows `picture` from now on.
    void show(const i420_picture& picture);
    // A player or sender keeps the render while it draws into it: `release` takes the render off
    // its window at once, the object goes with the last reference.
    void retain() { references_.fetch_add(1); }
    void drop();

    // Renders made and not yet released in the process.
    static int live_count();

private:
    friend class video_canvas;
    ~video_render_impl();
    // Paints into the canvas (rows `stride` pixels apart, `width` x `height`); under its lock.
    void paint(uint32_t* pixels, int width, int height, int stride);

    std::atomic<int> references_{1};
    void* window_;
    bool on_window_ = true;
    sipua::render_placement placement_{};
    uint32_t background_ = 0xff000000;
    std::vector<uint32_t> idle_;  // drawn centred while no picture came
    int idle_width_ = 0;
    int idle_height_ = 0;
    std::vector<uint32_t> scaled_;  // the last picture at the rectangle's size
    int scaled_width_ = 0;
    int scaled_height_ = 0;
    SwsContext* scaler_ = nullptr;
};

}  // namespace playlib
