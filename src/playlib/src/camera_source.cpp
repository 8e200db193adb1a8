/*
 * Turns a camera's pictures into I420 of the size the caller wants. open picks the device mode
 * nearest in area, then starts the device, whose callback runs captured for each picture. There a
 * Motion JPEG picture is decoded and an uncompressed one is described by planes and strides, and
 * both go through one libswscale call into out_ and on to the sink. The wanted size is guarded by
 * size_lock_ and may change while the camera runs; format, mode size and sink are set before the
 * start.
 */
#include "playlib/camera_source.h"

#include <camera/camera_device.h>
#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

namespace playlib {

namespace {

using qelcam::fourcc;

constexpr uint32_t mjpg = fourcc('M', 'J', 'P', 'G');

// The pixel format of libswscale a camera format is read as, with the planes of YV12 swapped
// and RGB rows bottom-up; AV_PIX_FMT_NONE for those it cannot read.
AVPixelFormat pixel_format_of(uint32_t format) {
    switch (format) {
        case fourcc('I', '4', '2', '0'):
        case fourcc('Y', 'V', '1', '2'):
            return AV_PIX_FMT_YUV420P;
        case fourcc('N', 'V', '1', '2'):
            return AV_PIX_FMT_NV12;
        case fourcc('Y', 'U', 'Y', '2'):
            return AV_PIX_FMT_YUYV422;
        case fourcc('Y', 'V', 'Y', 'U'):
            return AV_PIX_FMT_YVYU422;
        case fourcc('U', 'Y', 'V', 'Y'):
            return AV_PIX_FMT_UYVY422;
        // The names say RGB, but the bytes in memory run blue, green, red.
        case fourcc('R', 'G', 'B', 'A'):
            return AV_PIX_FMT_BGR0;
        case fourcc('R', 'G', 'B', ' '):
            return AV_PIX_FMT_BGR24;
        default:
            return AV_PIX_FMT_NONE;
    }
}

// The bytes a picture of that format and size needs (RGB rows padded to 4 bytes); 0 unknown.
size_t picture_bytes(uint32_t format, int width, int height) {
    const size_t pixels = size_t(width) * height;
    switch (pixel_format_of(format)) {
        case AV_PIX_FMT_YUV420P:
        case AV_PIX_FMT_NV12:
            // 640 x 480 needs 307200 bytes of luma and two chroma planes of 76800, 460800 in all.
            return pixels + 2 * (size_t(width / 2) * (height / 2));
        case AV_PIX_FMT_YUYV422:
        case AV_PIX_FMT_YVYU422:
        case AV_PIX_FMT_UYVY422:
            return pixels * 2;
        case AV_PIX_FMT_BGR0:
            return pixels * 4;
        case AV_PIX_FMT_BGR24:
            // A row of 638 pixels has 1914 bytes and is padded to 1916.
            return size_t((width * 3 + 3) & ~3) * height;
        default:
            return 0;
    }
}

// Planes and strides of a camera picture in libswscale's terms.
void planes_of(uint32_t format, const uint8_t* data, int width, int height, const uint8_t* planes[4],
               int strides[4]) {
    planes[0] = planes[1] = planes[2] = planes[3] = nullptr;
    strides[0] = strides[1] = strides[2] = strides[3] = 0;
    const size_t luma = size_t(width) * height;
    const size_t chroma = size_t(width / 2) * (height / 2);
    switch (pixel_format_of(format)) {
        case AV_PIX_FMT_YUV420P: {
            const bool swapped = format == fourcc('Y', 'V', '1', '2');
            planes[0] = data;
            // YV12 stores V ahead of U. At 640 x 480 its U plane starts at 307200 + 76800 = 384000
            // and its V plane at 307200; I420 has them the other way round.
            planes[1] = data + luma + (swapped ? chroma : 0);
            planes[2] = data + luma + (swapped ? 0 : chroma);
            strides[0] = width;
            strides[1] = strides[2] = width / 2;
            break;
        }
        case AV_PIX_FMT_NV12:
            planes[0] = data;
            planes[1] = data + luma;
            strides[0] = strides[1] = width;
            break;
        case AV_PIX_FMT_BGR0:
        case AV_PIX_FMT_BGR24: {
            const int stride = format == fourcc('R', 'G', 'B', 'A') ? width * 4 : (width * 3 + 3) & ~3;
            // Bottom-up rows are read from the last one with a negative stride, which turns the
            // picture upright. For 640 x 480 at 24 bits the stride is 1920 and the start 1920 *
            // 479 = 919680.
            planes[0] = data + size_t(stride) * (height - 1);
            strides[0] = -stride;
            break;
        }
        default:
            // The packed 4:2:2 formats: one plane, two bytes per pixel.
            planes[0] = data;
            strides[0] = width * 2;
            break;
    }
}

// Nearest in area; an uncompressed mode wins over Motion JPEG of the same distance.
bool better_mode(const qelcam::video_mode& a, const qelcam::video_mode& b, int width, int height) {
    // For a wanted 640 x 480 (307200 pixels), 320 x 240 is 230400 away and 1280 x 720 is 614400
    // away, so the smaller mode wins. Of two equal modes neither is better, and open keeps the one
    // listed first.
    const long wanted = long(width) * height;
    const long da = std::labs(long(a.width) * a.height - wanted);
    const long db = std::labs(long(b.width) * b.height - wanted);
    if (da != db) return da < db;
    return a.format != mjpg && b.format == mjpg;
}

}  // namespace

camera_source::~camera_source() {
    close();
}

// Closes a camera already open, even when the new arguments are then refused.
bool camera_source::open(int index, int width, int height, sink to) {
    close();
    if (index < 0 || !i420_picture::size_fits(width, height)) return false;
    device_ = qelcam::backend().open(size_t(index));
    if (!device_) return false;
    const std::vector<qelcam::video_mode> modes = device_->modes();
    const qelcam::video_mode* chosen = nullptr;
    for (const qelcam::video_mode& mode : modes) {
        if (mode.format != mjpg && pixel_format_of(mode.format) == AV_PIX_FMT_NONE) continue;
        // Odd mode sizes are judged by the even size below them.
        if (!i420_picture::size_fits(mode.width & ~1, mode.height & ~1)) continue;
        if (!chosen || better_mode(mode, *chosen, width, height)) chosen = &mode;
    }
    if (!chosen) {
        device_.reset();
        return false;
    }
    // chosen points into the local modes, so what captured needs later is copied to members.
    format_ = chosen->format;
    mode_width_ = chosen->width;
    mode_height_ = chosen->height;
    frames_per_second_ = chosen->frames_per_second;
    if (format_ == mjpg) jpeg_ = std::make_unique<video_decoder>(AV_CODEC_ID_MJPEG);
    set_size(width, height);
    // Size, decoder and sink are in place before start, because pictures may arrive from then on.
    sink_ = std::move(to);
    if (!device_->start(*chosen, [this](const qelcam::camera_picture& picture) { captured(picture); })) {
        device_.reset();
        return false;
    }
    return true;
}

void camera_source::close() {
    // The device stops before the scaler and decoder are freed, as captured uses both.
    if (device_) device_->stop();
    device_.reset();
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    // captured takes a set jpeg_ to mean Motion JPEG, so one left over would be applied to the
    // next camera's uncompressed pictures.
    jpeg_.reset();
}

// A size that does not fit is ignored and the previous one stays. A new size counts from the next
// picture on.
void camera_source::set_size(int width, int height) {
    if (!i420_picture::size_fits(width, height)) return;
    std::lock_guard hold(size_lock_);
    width_ = width;
    height_ = height;
}

void camera_source::captured(const qelcam::camera_picture& picture) {
    int width = 0;
    int height = 0;
    {
        // The size is copied so that the lock is not held while decoding and scaling.
        std::lock_guard hold(size_lock_);
        width = width_;
        height = height_;
    }
    const uint8_t* planes[4];
    int strides[4];
    AVPixelFormat from = AV_PIX_FMT_YUV420P;
    int from_width = mode_width_;
    int from_height = mode_height_;
    if (jpeg_) {
        if (!jpeg_->decode(picture.data, picture.length, decoded_)) return;
        // A JPEG carries its own size, which need not be that of the mode; the decoder's output is
        // I420.
        from_width = decoded_.width;
        from_height = decoded_.height;
        planes_of(fourcc('I', '4', '2', '0'), decoded_.data.data(), from_width, from_height, planes, strides);
    } else {
        // planes_of only computes pointers, so a picture too short for its mode is dropped before
        // libswscale would read past its end.
        if (picture.length < picture_bytes(format_, mode_width_, mode_height_)) return;
        from = pixel_format_of(format_);
        planes_of(format_, picture.data, mode_width_, mode_height_, planes, strides);
    }
    // The context is reused while sizes and format stay the same and replaced when one changes.
    // The picture is stretched to the wanted size: 640 x 480 shown at 640 x 360 is squeezed in
    // height.
    scaler_ = sws_getCachedContext(scaler_, from_width, from_height, from, width, height, AV_PIX_FMT_YUV420P,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) return;
    out_.resize(width, height);
    uint8_t* to[4] = {out_.y(), out_.u(), out_.v(), nullptr};
    const int to_strides[4] = {width, width / 2, width / 2, 0};
    sws_scale(scaler_, planes, strides, 0, from_height, to, to_strides);
    // out_ is overwritten by the next picture, so a sink must copy what it wants to keep.
    sink_(out_);
}

}  // namespace playlib
