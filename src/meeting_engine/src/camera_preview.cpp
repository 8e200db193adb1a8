#include "meeting_engine/camera_preview.h"

#include "meeting_engine/sample_frame.h"

namespace qelconf {

camera_preview_impl::~camera_preview_impl() {
    stop();
}

void camera_preview_impl::start(int camera, if_video_renderer* renderer, const RECT* rect) {
    source_->set_camera(camera);
    source_->add_job(this);
    placement_.set_rect(rect);
    set_renderer(renderer);
}

void camera_preview_impl::stop() {
    source_->remove_job(this);
    placement_.leave(this);
    drop_pictures();
}

void camera_preview_impl::drop_pictures() {
    std::lock_guard<std::mutex> hold(lock_);
    for (if_media_sample** picture : {&newest_, &shown_}) {
        if (*picture) (*picture)->release();
        *picture = nullptr;
    }
}

void camera_preview_impl::on_sample(if_media_sample* picture) {
    if (picture) picture->add_ref();
    std::lock_guard<std::mutex> hold(lock_);
    if (newest_) newest_->release();
    newest_ = picture;
}

int camera_preview_impl::get_frame(render_frame* out) {
    std::lock_guard<std::mutex> hold(lock_);
    if (shown_) shown_->release();
    shown_ = newest_;
    if (!shown_) return 0;
    shown_->add_ref();
    video_format format{};
    if (!out || shown_->get_attribute(attribute_video_format, &format, sizeof format) != sizeof format)
        return 0;
    return frame_of_sample(*shown_, format, out) ? 1 : 0;
}

}  // namespace qelconf
