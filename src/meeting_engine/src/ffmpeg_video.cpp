#include "meeting_engine/ffmpeg_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace qelconf {
namespace {

decoding_context* create_context(AVCodecID id) {
    auto* record = new decoding_context;
    record->codec = avcodec_find_decoder(id);
    record->context = record->codec ? avcodec_alloc_context3(record->codec) : nullptr;
    if (!record->context || avcodec_open2(record->context, record->codec, nullptr) < 0 ||
        !(record->frame = av_frame_alloc())) {
        delete record;
        return nullptr;
    }
    return record;
}

}  // namespace

decoding_context::~decoding_context() {
    avcodec_free_context(&context);
    av_frame_free(&frame);
}

decoding_context* create_h264_context() {
    return create_context(AV_CODEC_ID_H264);
}

bool send_packet(decoding_context* context, const coded_packet& packet) {
    if (!context || !packet.data || packet.length <= 0) return false;
    AVPacket* p = av_packet_alloc();
    if (!p) return false;
    bool sent = false;
    // A padded copy: the decoder reads a little past the end of what it is given.
    if (av_new_packet(p, packet.length) == 0) {
        std::memcpy(p->data, packet.data, static_cast<std::size_t>(packet.length));
        p->pts = packet.timestamp;
        p->dts = AV_NOPTS_VALUE;
        sent = avcodec_send_packet(context->context, p) == 0;
    }
    av_packet_free(&p);
    return sent;
}

void copy_plane(std::uint8_t* destination, const std::uint8_t* source, int rows, int row_bytes,
                int source_stride) {
    if (source_stride == row_bytes) {
        std::memcpy(destination, source,
                    static_cast<std::size_t>(rows) * static_cast<std::size_t>(row_bytes));
        return;
    }
    for (int r = 0; r < rows; ++r) {
        std::memcpy(destination + static_cast<std::ptrdiff_t>(r) * row_bytes,
                    source + static_cast<std::ptrdiff_t>(r) * source_stride,
                    static_cast<std::size_t>(row_bytes));
    }
}

mjpeg_context::~mjpeg_context() {
    sws_freeContext(scaler);
}

mjpeg_context* create_mjpeg_context() {
    decoding_context* decoder = create_context(AV_CODEC_ID_MJPEG);
    if (!decoder) return nullptr;
    auto* record = new mjpeg_context;
    std::swap(record->decoder.codec, decoder->codec);
    std::swap(record->decoder.context, decoder->context);
    std::swap(record->decoder.frame, decoder->frame);
    delete decoder;
    return record;
}

bool decode_mjpeg_to_i420(mjpeg_context* context, const std::uint8_t* data, std::int32_t length,
                          const i420_planes& destination, int width, int height) {
    if (!context || !send_packet(&context->decoder, {data, length, AV_NOPTS_VALUE})) return false;
    AVFrame* frame = context->decoder.frame;
    if (avcodec_receive_frame(context->decoder.context, frame) < 0) return false;
    bool done = false;
    if (frame->width == width && frame->height == height) {
        if (frame->format == AV_PIX_FMT_YUV420P || frame->format == AV_PIX_FMT_YUVJ420P) {
            copy_plane(destination.y, frame->data[0], height, width, frame->linesize[0]);
            copy_plane(destination.u, frame->data[1], height / 2, width / 2, frame->linesize[1]);
            copy_plane(destination.v, frame->data[2], height / 2, width / 2, frame->linesize[2]);
            done = true;
        } else {
            if (!context->scaler || context->scaler_format != frame->format ||
                context->scaler_width != width || context->scaler_height != height) {
                sws_freeContext(context->scaler);
                context->scaler =
                    sws_getContext(width, height, static_cast<AVPixelFormat>(frame->format), width, height,
                                   AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
                context->scaler_format = frame->format;
                context->scaler_width = width;
                context->scaler_height = height;
            }
            std::uint8_t* planes[4] = {destination.y, destination.u, destination.v, nullptr};
            const int strides[4] = {width, width / 2, width / 2, 0};
            done = context->scaler && sws_scale(context->scaler, frame->data, frame->linesize, 0, height,
                                                planes, strides) == height;
        }
    }
    av_frame_unref(frame);
    return done;
}

h264_decoder::~h264_decoder() {
    delete context_;
}

bool h264_decoder::open(int width, int height) {
    if (!context_) context_ = create_h264_context();
    if (!context_) return false;
    size_ = static_cast<std::uint32_t>(width) << 16 | static_cast<std::uint32_t>(height & 0xFFFF);
    return true;
}

bool h264_decoder::decode(const std::uint8_t* data, std::int32_t length, std::int64_t timestamp) {
    return send_packet(context_, {data, length, timestamp});
}

bool h264_decoder::picture(decoded_picture* out) {
    if (!context_ || !out) return false;
    AVFrame* frame = context_->frame;
    av_frame_unref(frame);
    if (avcodec_receive_frame(context_->context, frame) < 0) return false;
    *out = {frame->data[0],     frame->data[1], frame->data[2], frame->linesize[0], frame->linesize[1],
            frame->linesize[2], frame->width,   frame->height,  fourcc_h264,        frame->pts};
    return true;
}

}  // namespace qelconf
