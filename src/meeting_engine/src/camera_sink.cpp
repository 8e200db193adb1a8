#include "meeting_engine/camera_sink.h"

#include <cstdlib>

#include "meeting_engine/ffmpeg_video.h"
#include "meeting_engine/trace.h"
#include "meeting_engine/video_sample_pool.h"

namespace qelconf {
namespace {

constexpr std::int64_t kResyncDistance = 769229;   // about 77 ms in 100-ns units
constexpr std::int64_t kPictureInterval = 322580;  // about 31 pictures a second

}  // namespace

CSinkPin::CSinkPin() : pool_(video_sample_pool::create()) {}

CSinkPin::~CSinkPin() {
    delete mjpeg_;
    if (pool_) pool_->release();
}

bool CSinkPin::configure(std::uint32_t subtype, int width, int height, if_camera::Callback* callback,
                         if_camera* camera) {
    pixel_converter converter = find_pixel_converter(subtype);
    if (!converter && subtype != camera_mjpg) return false;
    if (subtype == camera_mjpg && !mjpeg_) {
        mjpeg_ = create_mjpeg_context();
        if (!mjpeg_) return false;
    }
    converter_ = converter;
    subtype_ = subtype;
    width_ = width;
    height_ = height;
    callback_ = callback;
    camera_ = camera;
    next_time_ = 0;
    return true;
}

bool CSinkPin::check_media_type(const camera_media_type* type) const {
    return type && type->subtype == subtype_ && type->width == width_ && type->height == height_;
}

bool CSinkPin::convert(const std::uint8_t* data, std::size_t length, std::uint8_t* y) {
    const std::size_t luma = static_cast<std::size_t>(width_) * height_;
    const i420_planes planes{y, y + luma, y + luma + static_cast<std::size_t>(width_ / 2) * (height_ / 2)};
    if (subtype_ == camera_mjpg) {
        if (length > INT32_MAX ||
            !decode_mjpeg_to_i420(mjpeg_, data, static_cast<std::int32_t>(length), planes, width_, height_)) {
            trace("mjpeg_decoder_process() failed!\n");
            return false;
        }
        return true;
    }
    const std::size_t needed = source_bytes_needed(subtype_, width_, height_);
    if (length < needed) {
        ++short_pictures_;
        trace("CSinkPin.Receive() short picture: %zu of %zu bytes\n", length, needed);
        return false;
    }
    converter_(data, width_, height_, planes);
    return true;
}

void CSinkPin::receive(const std::uint8_t* data, std::size_t length, std::int64_t start_time) {
    if (!callback_ || !pool_) return;
    const auto low = [](std::int64_t t) { return static_cast<std::uint32_t>(t); };
    const std::int64_t distance = static_cast<std::int64_t>(low(next_time_)) - low(start_time);
    if (distance > kResyncDistance || distance < -kResyncDistance) {
        next_time_ = start_time;
    } else if (start_time < next_time_) {
        return;
    }
    if (!data) return;
    const std::size_t bytes = static_cast<std::size_t>(width_) * (height_ + height_ / 2);
    if (bytes == 0 || bytes > UINT32_MAX) return;
    video_sample* picture = pool_->take();
    if (!picture) return;
    if (!picture->resize(static_cast<unsigned>(bytes)) || !convert(data, length, picture->buffer())) {
        picture->release();
        return;
    }
    picture->set_picture(width_, height_, static_cast<std::uint64_t>(start_time / 10000));
    callback_->on_frame(camera_, picture);
    picture->release();
    next_time_ += kPictureInterval;
}

}  // namespace qelconf
