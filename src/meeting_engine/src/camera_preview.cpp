#include "meeting_engine/camera_preview.h"

#include <cstddef>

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
    const std::uint32_t size = format.width << 16 | (format.height & 0xFFFF);
    const std::size_t luma = std::size_t{format.width} * format.height;
    // The picture's own length bounds what the renderer reads.
    if (format.fourcc == fourcc_i420) {
        if (shown_->size() < luma + 2 * std::size_t{format.width / 2} * (format.height / 2)) return 0;
        const std::uint8_t* y = shown_->data();
        const std::uint8_t* u = y + luma;
        const std::uint8_t* v = u + std::size_t{format.width / 2} * (format.height / 2);
        out->kind = render_kind_i420;
        out->i420 = {y, u, v, format.width, format.width / 2, format.width / 2, size, shown_->timestamp()};
        return 1;
    }
    if (format.fourcc == fourcc_bgra) {
        if (shown_->size() < luma * 4) return 0;
        out->kind = render_kind_rgb32;
        out->rgb = {shown_->data(), size, shown_->timestamp()};
        return 1;
    }
    return 0;
}

}  // namespace qelconf
