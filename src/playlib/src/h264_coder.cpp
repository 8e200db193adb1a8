/*
 * Encodes I420 pictures to H.264 with libx264 and decodes H.264, or another libavcodec format,
 * back to I420. The encoder is opened for one size and rate and gives at most one packet per
 * picture. The decoder is set up in its constructor and reports a failed setup only by decode
 * returning false. It takes whole units, limits both their bytes and the size of the pictures, and
 * converts other pixel formats with libswscale.
 */
#include "playlib/h264_coder.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace playlib {

namespace {

// Goes row by row because libavcodec's rows may be padded: the strides can exceed the width.
void copy_plane(uint8_t* to, int to_stride, const uint8_t* from, int from_stride, int width, int height) {
    for (int row = 0; row < height; ++row)
        std::memcpy(to + size_t(row) * to_stride, from + size_t(row) * from_stride, size_t(width));
}

// Bits per second for a picture size: two bits per pixel and second (about 600 kbit/s at
// 640 x 480, 1.8 Mbit/s at 1280 x 720), at least 100 kbit/s.
int64_t bit_rate_of(int width, int height) {
    // 160 x 120 would give 38400, which the lower limit raises to 100000.
    return std::max<int64_t>(100000, int64_t(width) * height * 2);
}

}  // namespace

h264_encoder::~h264_encoder() {
    close();
}

// The free functions accept null and reset the pointers, so open can call this at any stage of a
// failed setup. A null context_ then makes encode refuse.
void h264_encoder::close() {
    avcodec_free_context(&context_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    width_ = height_ = 0;
}

bool h264_encoder::open(int width, int height, int frames_per_second) {
    close();
    if (!i420_picture::size_fits(width, height)) return false;
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) return false;
    context_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!context_ || !frame_ || !packet_) {
        close();
        return false;
    }
    // A rate of 0 becomes 1, which keeps the time base a valid fraction. At 30 pictures per second
    // the group below is 60 pictures, a key frame at least every two seconds.
    const int rate = std::clamp(frames_per_second, 1, 60);
    context_->width = width;
    context_->height = height;
    context_->pix_fmt = AV_PIX_FMT_YUV420P;
    context_->time_base = AVRational{1, rate};
    context_->framerate = AVRational{rate, 1};
    context_->gop_size = rate * 2;
    // Without B-frames no picture waits for a later one; with the zerolatency tuning, encode can
    // expect the packet right after sending its frame.
    context_->max_b_frames = 0;
    context_->bit_rate = bit_rate_of(width, height);
    context_->thread_count = 1;
    av_log_set_level(AV_LOG_ERROR);  // no statistics on stderr at every close
    av_opt_set(context_->priv_data, "preset", "ultrafast", 0);
    av_opt_set(context_->priv_data, "tune", "zerolatency", 0);
    // Parameter sets in the stream before each key frame: a peer that joins late or lost a frame
    // starts again at the next one.
    av_opt_set(context_->priv_data, "x264-params", "repeat-headers=1", 0);
    if (avcodec_open2(context_, codec, nullptr) < 0) {
        close();
        return false;
    }
    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = width;
    frame_->height = height;
    // The buffers are sized from the format, width and height set just above.
    if (av_frame_get_buffer(frame_, 0) < 0) {
        close();
        return false;
    }
    width_ = width;
    height_ = height;
    next_pts_ = 0;
    return true;
}

// out and key are meaningful only on true. A picture of another size is refused; the encoder has
// to be opened again for it.
bool h264_encoder::encode(const i420_picture& picture, std::vector<uint8_t>& out, bool& key) {
    if (!context_ || picture.width != width_ || picture.height != height_) return false;
    // The encoder may still hold a reference to the last picture's buffers; in that case the frame
    // gets new ones instead of being overwritten under it.
    if (av_frame_make_writable(frame_) < 0) return false;
    copy_plane(frame_->data[0], frame_->linesize[0], picture.y(), width_, width_, height_);
    copy_plane(frame_->data[1], frame_->linesize[1], picture.u(), width_ / 2, width_ / 2, height_ / 2);
    copy_plane(frame_->data[2], frame_->linesize[2], picture.v(), width_ / 2, width_ / 2, height_ / 2);
    // Counted in units of the time base, one per picture, since libx264 wants rising time stamps.
    frame_->pts = next_pts_++;
    if (avcodec_send_frame(context_, frame_) < 0) return false;
    if (avcodec_receive_packet(context_, packet_) < 0) return false;
    out.assign(packet_->data, packet_->data + packet_->size);
    key = (packet_->flags & AV_PKT_FLAG_KEY) != 0;
    av_packet_unref(packet_);
    return !out.empty();
}

// A codec_id of 0 selects H.264.
video_decoder::video_decoder(int codec_id) {
    const AVCodec* codec = avcodec_find_decoder(codec_id ? AVCodecID(codec_id) : AV_CODEC_ID_H264);
    if (!codec) return;
    context_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!context_ || !frame_ || !packet_) return;
    context_->thread_count = 1;
    // A sequence parameter set from the wire never sizes a picture beyond the library's largest.
    context_->max_pixels = int64_t(max_picture_width) * max_picture_height;
    // Freeing sets context_ to null, which decode tests first.
    if (avcodec_open2(context_, codec, nullptr) < 0) avcodec_free_context(&context_);
}

video_decoder::~video_decoder() {
    sws_freeContext(scaler_);
    avcodec_free_context(&context_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
}

// False covers errors as well as a unit that yields no picture yet. If a unit yields several
// pictures, out holds the last.
bool video_decoder::decode(const uint8_t* data, size_t size, i420_picture& out) {
    if (!context_ || !packet_ || !data || size == 0) return false;
    // Checked ahead of the narrowing to int below.
    if (size > max_unit_bytes) {
        ++refused_;
        return false;
    }
    // The packet only borrows the caller's bytes: with no buffer reference set, libavcodec copies
    // what it needs, and the pointer is cleared right after sending.
    packet_->data = const_cast<uint8_t*>(data);
    packet_->size = int(size);
    const int sent = avcodec_send_packet(context_, packet_);
    packet_->data = nullptr;
    packet_->size = 0;
    if (sent < 0) return false;
    bool got = false;
    while (avcodec_receive_frame(context_, frame_) == 0) {
        // I420 halves both sides, so odd sizes lose a column or row: 641 becomes 640.
        const int width = frame_->width & ~1;
        const int height = frame_->height & ~1;
        if (!i420_picture::size_fits(width, height)) {
            ++refused_;
            av_frame_unref(frame_);
            continue;
        }
        out.resize(width, height);
        if (frame_->format == AV_PIX_FMT_YUV420P || frame_->format == AV_PIX_FMT_YUVJ420P) {
            copy_plane(out.y(), width, frame_->data[0], frame_->linesize[0], width, height);
            copy_plane(out.u(), width / 2, frame_->data[1], frame_->linesize[1], width / 2, height / 2);
            copy_plane(out.v(), width / 2, frame_->data[2], frame_->linesize[2], width / 2, height / 2);
        } else {
            // Other layouts, such as the 4:2:2 common in Motion JPEG, are converted to 4:2:0.
            scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height,
                                           AVPixelFormat(frame_->format), width, height, AV_PIX_FMT_YUV420P,
                                           SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!scaler_) {
                av_frame_unref(frame_);
                continue;
            }
            uint8_t* planes[4] = {out.y(), out.u(), out.v(), nullptr};
            const int strides[4] = {width, width / 2, width / 2, 0};
            sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, planes, strides);
        }
        av_frame_unref(frame_);
        got = true;
    }
    return got;
}

}  // namespace playlib
