#pragma once

#include <atomic>
#include <mutex>

#include "meeting_engine/video_renderer.h"

namespace qelconf {

// What every producer keeps for if_video_render_config and the placing half of its JOB: the
// renderer it is attached to, its rectangle, layer and fit mode. Set on the caller's thread,
// read on the render thread.
class render_placement {
public:
    // Detaches `job` from the current renderer and attaches it to `renderer` (nothing when equal).
    void set_renderer(if_video_renderer* renderer, if_video_renderer::JOB* job);
    // Detaches `job` and forgets the renderer.
    void leave(if_video_renderer::JOB* job) { set_renderer(nullptr, job); }
    // The renderer closed: forgotten when it is the one held.
    void renderer_gone(if_video_renderer* renderer);

    void set_rect(const RECT* rect);
    void get_rect(RECT* out) const;
    void set_layer(int layer) { layer_ = layer; }
    int layer() const { return layer_; }
    void set_fit_mode(int mode) { fit_mode_ = mode; }
    int fit_mode() const { return fit_mode_; }

private:
    std::atomic<if_video_renderer*> renderer_{nullptr};
    mutable std::mutex rect_lock_;
    RECT rect_{};
    std::atomic<int> layer_{0};
    std::atomic<int> fit_mode_{0};
};

}  // namespace qelconf
