/*
 * Holds which renderer shows a job and where, with the rectangle under its own lock.
 */
#include "meeting_engine/render_placement.h"

namespace qelconf {

void render_placement::set_renderer(if_video_renderer* renderer, if_video_renderer::JOB* job) {
    if_video_renderer* old = renderer_.load();
    if (old == renderer) return;
    // The old renderer lets go before the new one attaches.
    if (old) old->detach(job);
    renderer_ = renderer;
    if (renderer) renderer->attach(job);
}

void render_placement::renderer_gone(if_video_renderer* renderer) {
    // Clears the pointer only if it still names this renderer, so a late notice leaves a newer one
    // in place.
    renderer_.compare_exchange_strong(renderer, nullptr);
}

void render_placement::set_rect(const RECT* rect) {
    if (!rect) return;
    std::lock_guard<std::mutex> hold(rect_lock_);
    rect_ = *rect;
}

void render_placement::get_rect(RECT* out) const {
    if (!out) return;
    std::lock_guard<std::mutex> hold(rect_lock_);
    *out = rect_;
}

}  // namespace qelconf
