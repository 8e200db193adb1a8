/*
 * Composes the pictures of up to fifty jobs into one back buffer and presents it to a window from
 * a single render thread. Each tick that thread frees detached places, asks the jobs for frames
 * and, when the pace allows, redraws the buffer by layer. Other threads only add places or mark
 * them, under the lock the render thread holds for a whole pass. The renderer lives until release,
 * which joins the thread, tells the remaining jobs and deletes the object.
 */
#include "meeting_engine/video_renderer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <uilib/video_layer.h>
#include <vector>

#include "meeting_engine/engine_clock.h"
#include "meeting_engine/trace.h"
#include "render_surface.h"

namespace qelconf {
namespace {

using namespace std::chrono_literals;

constexpr int kPlaces = 50;
constexpr auto kTick = 5ms;  // the render thread's period (real time)
// In engine clock milliseconds, like the two paces below: the client size is looked at again after
// more than 200 ms, but on each pass until 20 frames have been drawn.
constexpr std::int64_t kCheckEvery = 200;
constexpr int kCheckEveryFrameUntil = 20;
constexpr std::int64_t kFramePace = 30;
constexpr std::int64_t kIdlePace = 300;
// The back buffer follows the client area up to this size (the window keeps its own limit).
constexpr int kLargestBuffer = 8192;

// A place starts as new and becomes active on the render thread. Removed is only a mark: the
// render thread frees the place at its next tick, unless attach revives it first.
enum place_state { place_new = 0, place_active = 1, place_removed = 2 };

struct render_place {
    int state = place_new;
    if_video_renderer::JOB* job = nullptr;
    std::unique_ptr<render_surface> surface;
    // Set while the fetched picture has not been drawn yet. has_picture stays set after drawing,
    // so a job without a new frame still takes part in the next redraw.
    bool frame_ready = false;
    bool has_picture = false;
};

// Lower layers first; two entries are swapped, longer lists put in order by selection sort (a
// later entry displaces the minimum only when strictly lower).
void order_by_layer(std::vector<render_place*>& list) {
    // Writing i + 1 < size keeps an empty list from wrapping below zero. Layers 3, 1, 2 become 1,
    // 3, 2 and then 1, 2, 3.
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        std::size_t lowest = i;
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            if (list[j]->job->get_layer() < list[lowest]->job->get_layer()) lowest = j;
        }
        if (lowest != i) std::swap(list[i], list[lowest]);
    }
}

// The software compositor: one 32-bit back buffer of the window's client size, into which every
// place's picture is scaled, then handed to the window. A change of the client size stands for
// Direct3D's lost device: buffer and surfaces are made again.
class video_renderer final : public if_video_renderer {
public:
    explicit video_renderer(HWND window) : window_(window) {}

    // The thread is not started in the constructor's initialiser list, because run uses members
    // declared after thread_ that would not be built yet.
    void start() {
        thread_ = std::thread([this] { run(); });
    }

    // Returns 1 when the job has a place, also if it had one already, and 0 for null, a stopped
    // renderer or a full table. Jobs must not call attach or detach from their own callbacks
    // during a pass, since lock_ is held there and is not recursive.
    int attach(JOB* job) override {
        if (!job || !running_) return 0;
        std::lock_guard<std::mutex> hold(lock_);
        for (auto& place : places_) {
            if (place && place->job == job) {
                // Going back to new cancels a pending removal and makes the next pass ask for a
                // fresh frame.
                place->state = place_new;
                return 1;
            }
        }
        for (auto& place : places_) {
            if (!place) {
                place = std::make_unique<render_place>();
                place->job = job;
                return 1;
            }
        }
        return 0;
    }

    // Waits for a running pass to end. Once it returns, the render thread makes no more calls to
    // this job, because marked places are dropped before the next list is built.
    void detach(JOB* job) override {
        if (!job) return;
        std::lock_guard<std::mutex> hold(lock_);
        for (auto& place : places_) {
            if (place && place->job == job) place->state = place_removed;
        }
    }

    void set_back_color(std::uint32_t color) override { back_color_ = color; }

    void release() override {
        {
            // The flag changes under wake_lock_, so it cannot slip in between the waiting thread's
            // test and its sleep, which would lose the wake-up.
            std::lock_guard<std::mutex> hold(wake_lock_);
            running_ = false;
        }
        wake_.notify_all();
        // Calling release from the render thread would make it join itself.
        thread_.join();
        // The thread has ended: producers still placed learn that the renderer is gone, once.
        for (auto& place : places_) {
            if (place && place->state != place_removed) place->job->on_renderer_gone(this);
            place.reset();
        }
        delete this;
    }

private:
    ~video_renderer() = default;

    void run() {
        while (running_) {
            {
                // Held while jobs are asked and drawn, but not while presenting, so attach and
                // detach do not wait for the window.
                std::lock_guard<std::mutex> hold(lock_);
                std::vector<render_place*> list;
                for (auto& place : places_) {
                    if (place && place->state == place_removed) {
                        place.reset();
                    } else if (place) {
                        list.push_back(place.get());
                    }
                }
                render_pass(engine_now_ms(), list);
            }
            // A drawn frame is presented once. If that fails the counters stay different, and the
            // same buffer is offered again at the next tick. The row stride comes from the
            // buffer's width, not the clipped one.
            if (frames_ != presented_ && UiLib::PresentVideoLayer(window_, back_.data(), clip_width_,
                                                                  clip_height_, buffer_width_ * 4)) {
                presented_ = frames_;
            }
            std::unique_lock<std::mutex> wait(wake_lock_);
            wake_.wait_for(wait, kTick, [this] { return !running_; });
        }
    }

    // 0: fine; 1: unusable now (the window is gone); 2: buffer made anew.
    int check_device() {
        UiLib::SIZE client{};
        if (!UiLib::GetClientSize(window_, &client)) return 1;
        client_width_ = client.cx;
        client_height_ = client.cy;
        // The client size is kept unclamped while the buffer is limited: a client 10000 wide gets
        // a buffer 8192 wide, and draw clips to that.
        const int width = std::clamp(client.cx, 0, kLargestBuffer);
        const int height = std::clamp(client.cy, 0, kLargestBuffer);
        if (!back_.empty() && width == buffer_width_ && height == buffer_height_) return 0;
        back_.assign(static_cast<std::size_t>(width) * height * 4, 0);
        buffer_width_ = width;
        buffer_height_ = height;
        // A client with no area leaves the buffer empty, which counts as unusable.
        return back_.empty() ? 1 : 2;
    }

    // Fetches at most one picture ahead of drawing. It also makes the surface if there is none, so
    // a place on the draw list has one even after the buffer was remade.
    void update_surface(render_place& place) {
        if (place.state == place_new) {
            place.state = place_active;
            place.frame_ready = false;
        } else if (place.state != place_active) {
            place.has_picture = false;
            return;
        }
        if (!place.surface) {
            place.surface = std::make_unique<render_surface>();
        } else if (place.frame_ready) {
            return;  // the picture waits to be drawn
        }
        render_frame frame{};
        // Without a new frame has_picture keeps its value, so the place stays on the draw list if
        // it was there.
        if (!place.job->get_frame(&frame) || !place.surface->update(frame)) return;
        place.frame_ready = true;
        place.has_picture = true;
    }

    void render_pass(std::int64_t now, const std::vector<render_place*>& places) {
        if (now - last_check_ > kCheckEvery || drawn_ < kCheckEveryFrameUntil) {
            const int result = check_device();
            // last_check_ is not moved here, so an unusable window is tested again at the next
            // pass instead of 200 ms later.
            if (result == 1) return;
            if (result == 2) {
                for (render_place* place : places) {
                    place->surface.reset();
                    place->frame_ready = false;
                }
                // Puts the last draw far enough back to pass either pace, so the new, zeroed
                // buffer is filled in this same pass.
                last_draw_ = now - 1000;
            }
            last_check_ = now;
        }
        if (client_width_ <= 15 || client_height_ <= 15) return;
        std::vector<render_place*> draw_list;
        bool ready = false;
        for (render_place* place : places) {
            update_surface(*place);
            if (place->has_picture) {
                draw_list.push_back(place);
                ready = ready || place->frame_ready;
            }
        }
        const std::int64_t elapsed = now - last_draw_;
        // A waiting picture allows a redraw after 30 ms; otherwise the old pictures are redrawn
        // after 300 ms, which picks up moved rectangles, layers and colour.
        if (elapsed < (ready ? kFramePace : kIdlePace)) return;
        // Lateness beyond 32 ms is credited to the next frame, up to 16 ms. With 40 ms elapsed the
        // last draw is set 8 ms back, so the next may come after 22 ms; with 100 ms elapsed the
        // credit stops at 16 and the wait is 14 ms.
        last_draw_ = elapsed > 32 ? now - std::min<std::int64_t>(elapsed - 32, 16) : now;
        order_by_layer(draw_list);
        draw(draw_list);
    }

    void draw(const std::vector<render_place*>& list) {
        clip_width_ = std::min(buffer_width_, client_width_);
        clip_height_ = std::min(buffer_height_, client_height_);
        fill_background();
        for (render_place* place : list) {
            RECT rect{}, where{};
            place->job->get_rect(&rect);
            if (fit_picture(rect, place->surface->size(), place->job->get_fit_mode(), buffer_width_,
                            buffer_height_, &where)) {
                place->surface->draw(back_.data(), buffer_width_ * 4, where);
            }
        }
        for (render_place* place : list) {
            // The flag must be cleared first, or update_surface would return at once. Fetching now
            // means the next pass already has a picture waiting and can use the short pace.
            place->frame_ready = false;
            update_surface(*place);
        }
        ++frames_;
        ++drawn_;
    }

    void fill_background() {
        // The colour's low byte comes first in memory and its top byte is replaced: 0x00112233 is
        // stored as 33 22 11 FF.
        const std::uint32_t color = back_color_ & 0x00FFFFFF;
        std::uint8_t pixel[4] = {static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
                                 static_cast<std::uint8_t>(color >> 16), 0xFF};
        for (int row = 0; row < clip_height_; ++row) {
            std::uint8_t* line = back_.data() + static_cast<std::size_t>(row) * buffer_width_ * 4;
            for (int col = 0; col < clip_width_; ++col) std::memcpy(line + 4 * col, pixel, 4);
        }
    }

    const HWND window_;
    std::atomic<bool> running_{true};
    std::atomic<std::uint32_t> back_color_{0};
    std::thread thread_;
    std::mutex lock_;  // the places
    std::array<std::unique_ptr<render_place>, kPlaces> places_;
    std::mutex wake_lock_;
    std::condition_variable wake_;

    // The render thread's own.
    std::vector<std::uint8_t> back_;
    int buffer_width_ = 0, buffer_height_ = 0;
    int client_width_ = 0, client_height_ = 0;
    int clip_width_ = 0, clip_height_ = 0;
    std::int64_t last_check_ = 0;
    std::int64_t last_draw_ = 0;
    // presented_ holds the value of frames_ at the last successful present.
    std::uint64_t frames_ = 0, presented_ = 0;
    int drawn_ = 0;
};

}  // namespace

// Reading the client size serves only to reject an unusable window. On 0 the output is not
// written; on 1 the caller must end the renderer with release, as its destructor is private.
int new_video_renderer(HWND window, int /*adapter*/, if_video_renderer** out) {
    UiLib::SIZE client{};
    if (!window || !out || !UiLib::GetClientSize(window, &client)) return 0;
    auto* renderer = new video_renderer(window);
    renderer->start();
    *out = renderer;
    return 1;
}

}  // namespace qelconf
