/*
 * Draws video renders into windows in software. Each render keeps its latest picture scaled to its
 * rectangle, and a process-wide canvas composes all renders of a window into one pixel buffer and
 * presents it. A new picture, placement or idle picture composes the whole window again. The
 * canvas lock covers the window lists and the renders' drawing state, since pictures and
 * placements may come from different threads. release takes a render off its window at once, while
 * the object lives until its last reference is dropped.
 */
#include "playlib/video_render_impl.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <uilib/video_layer.h>

#include "winport/resident_object.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace playlib {

namespace {

// Counts renders not yet released; one released but still referenced is no longer included.
std::atomic<int> g_live{0};

int width_of(const sipua::render_placement& p) {
    return p.rect[2] - p.rect[0];
}
int height_of(const sipua::render_placement& p) {
    return p.rect[3] - p.rect[1];
}

}  // namespace

// The renders of each window and the picture they compose; one lock for all windows (a call has
// at most four renders).
class video_canvas {
public:
    // Renders are counted references that the streams' threads may still drop while the process
    // ends: the canvas they reach stays for the process's life, and this library with it.
    static video_canvas& process() { return winport::resident_object<video_canvas>::get(); }
    // The callers hold it around add, remove and present, which do not lock themselves.
    std::mutex lock;

    void add(video_render_impl* render) { windows_[render->window_].push_back(render); }
    // Takes the render off its window, whose canvas is composed again (all black once the last
    // render went, so that no picture of it stays under the window's controls).
    void remove(video_render_impl* render) {
        auto it = windows_.find(render->window_);
        if (it == windows_.end()) return;
        std::erase(it->second, render);
        // Presented while the entry still exists, even if its list is empty: present ignores
        // windows that are not in the map, so erasing first would leave the last picture on
        // screen.
        present(render->window_);
        if (it->second.empty()) windows_.erase(it);
    }
    // Composes the window's renders and hands the picture to the window.
    void present(void* window) {
        auto it = windows_.find(window);
        UiLib::SIZE client{};
        if (it == windows_.end() || !UiLib::GetClientSize(UiLib::HWND(window), &client)) return;
        const int width = std::clamp(int(client.cx), 0, 8192);
        const int height = std::clamp(int(client.cy), 0, 8192);
        if (width == 0 || height == 0) return;
        pixels_.assign(size_t(width) * height, 0);
        // The first pass paints the main renders and the second the secondary ones, so that small
        // pictures lie on top whatever the order of creation.
        for (int pass = 0; pass < 2; ++pass) {
            for (video_render_impl* render : it->second)
                if ((render->placement_.secondary != 0) == (pass == 1))
                    render->paint(pixels_.data(), width, height, width);
        }
        // The stride is in bytes here, but in pixels for paint.
        UiLib::PresentVideoLayer(UiLib::HWND(window), pixels_.data(), width, height, width * 4);
    }

private:
    std::map<void*, std::vector<video_render_impl*>> windows_;
    std::vector<uint32_t> pixels_;
};

video_render_impl::video_render_impl(void* window) : window_(window) {
    ++g_live;
    video_canvas& canvas = video_canvas::process();
    std::lock_guard hold(canvas.lock);
    canvas.add(this);
}

video_render_impl::~video_render_impl() {
    sws_freeContext(scaler_);
}

void video_render_impl::drop() {
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    if (references_.fetch_sub(1) == 1) delete this;
}

int video_render_impl::live_count() {
    return g_live.load();
}

void video_render_impl::release() {
    video_canvas& canvas = video_canvas::process();
    {
        std::lock_guard hold(canvas.lock);
        // A stream that still holds a reference may call show later; the flag makes it return
        // without drawing.
        on_window_ = false;
        canvas.remove(this);
    }
    --g_live;
    drop();
}

void video_render_impl::background_colour(uint32_t colour) {
    video_canvas& canvas = video_canvas::process();
    std::lock_guard hold(canvas.lock);
    // Nothing is presented here; the colour appears when the window is next composed.
    background_ = colour;
}

void video_render_impl::idle_picture(const uint32_t* pixels, int width, int height) {
    video_canvas& canvas = video_canvas::process();
    std::lock_guard hold(canvas.lock);
    // A null pointer or a size outside 1 to 8192 removes the idle picture; otherwise the pixels
    // are copied.
    const bool given = pixels && width > 0 && height > 0 && width <= 8192 && height <= 8192;
    idle_.assign(given ? pixels : nullptr, given ? pixels + size_t(width) * height : nullptr);
    idle_width_ = given ? width : 0;
    idle_height_ = given ? height : 0;
    canvas.present(window_);
}

void video_render_impl::place(const sipua::render_placement& placement) {
    video_canvas& canvas = video_canvas::process();
    std::lock_guard hold(canvas.lock);
    placement_ = placement;
    // A picture scaled for another size no longer fits and is discarded, so background and idle
    // picture show until the next one arrives. A mere move keeps it.
    if (width_of(placement) != scaled_width_ || height_of(placement) != scaled_height_) scaled_.clear();
    canvas.present(window_);
}

void video_render_impl::show(const i420_picture& picture) {
    if (!i420_picture::size_fits(picture.width, picture.height)) return;
    video_canvas& canvas = video_canvas::process();
    std::lock_guard hold(canvas.lock);
    if (!on_window_) return;
    const int width = std::clamp(width_of(placement_), 0, 8192);
    const int height = std::clamp(height_of(placement_), 0, 8192);
    if (width < 2 || height < 2) return;
    // Scaled once per picture and not at each paint, so that another render's update only copies
    // pixels. BGRA bytes read as 32-bit values have alpha on top, as paint expects on a
    // little-endian machine.
    scaler_ = sws_getCachedContext(scaler_, picture.width, picture.height, AV_PIX_FMT_YUV420P, width, height,
                                   AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) return;
    scaled_.resize(size_t(width) * height);
    const uint8_t* planes[4] = {picture.y(), picture.u(), picture.v(), nullptr};
    const int strides[4] = {picture.width, picture.width / 2, picture.width / 2, 0};
    uint8_t* to[4] = {reinterpret_cast<uint8_t*>(scaled_.data()), nullptr, nullptr, nullptr};
    const int to_strides[4] = {width * 4, 0, 0, 0};
    sws_scale(scaler_, planes, strides, 0, picture.height, to, to_strides);
    scaled_width_ = width;
    scaled_height_ = height;
    canvas.present(window_);
}

// Clips the rectangle to the canvas. With left -20, right 300 and a canvas 200 wide, columns 0 to
// 199 are painted, and column 0 takes pixel 20 of the scaled row.
void video_render_impl::paint(uint32_t* pixels, int width, int height, int stride) {
    const int left = std::max(0, placement_.rect[0]);
    const int top = std::max(0, placement_.rect[1]);
    const int right = std::min(width, placement_.rect[2]);
    const int bottom = std::min(height, placement_.rect[3]);
    if (right <= left || bottom <= top) return;
    // The scaled size must equal the rectangle's, because the copy below indexes it by the
    // rectangle's offsets.
    const bool picture =
        !scaled_.empty() && scaled_width_ == width_of(placement_) && scaled_height_ == height_of(placement_);
    for (int y = top; y < bottom; ++y) {
        uint32_t* row = pixels + size_t(y) * stride;
        if (picture) {
            const uint32_t* from = scaled_.data() + size_t(y - placement_.rect[1]) * scaled_width_;
            for (int x = left; x < right; ++x) row[x] = from[x - placement_.rect[0]] | 0xff000000;
        } else {
            std::fill(row + left, row + right, background_);
        }
    }
    if (!picture && !idle_.empty()) {
        // Centred in the rectangle, cut to the part of it on the canvas.
        const int x0 = placement_.rect[0] + (width_of(placement_) - idle_width_) / 2;
        const int y0 = placement_.rect[1] + (height_of(placement_) - idle_height_) / 2;
        const int from_x = std::max(left, x0);
        const int to_x = std::min(right, x0 + idle_width_);
        for (int y = std::max(top, y0); y < std::min(bottom, y0 + idle_height_) && from_x < to_x; ++y) {
            const uint32_t* from = idle_.data() + size_t(y - y0) * idle_width_ + (from_x - x0);
            uint32_t* row = pixels + size_t(y) * stride;
            for (int x = from_x; x < to_x; ++x) row[x] = *from++ | 0xff000000;
        }
    }
    // Only secondary renders get the one-pixel frame. It follows the clipped edges, so it stays
    // closed when the rectangle reaches beyond the canvas.
    if (placement_.secondary == 0) return;
    const uint32_t frame = placement_.frame_colour;
    std::fill(pixels + size_t(top) * stride + left, pixels + size_t(top) * stride + right, frame);
    std::fill(pixels + size_t(bottom - 1) * stride + left, pixels + size_t(bottom - 1) * stride + right,
              frame);
    for (int y = top; y < bottom; ++y) {
        pixels[size_t(y) * stride + left] = frame;
        pixels[size_t(y) * stride + right - 1] = frame;
    }
}

}  // namespace playlib
