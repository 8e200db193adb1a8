// The FFmpeg and OpenH264 functions the calls' and conferences' coders use, each forwarding to
// the library mapped at the first call (winport::library_on_demand): the play library and the
// conference engine link this instead of the libraries, so a client that makes no video call maps
// none of their trees (libavcodec alone brings librsvg, x265, rav1e, dav1d, aom, SVT-AV1 and a
// dozen more). The names stay local to the library that links this (both export through a version
// script). A library that cannot be mapped makes every call fail as the library's own failures
// read: no codec, no context, an error code.
#include <cerrno>
#include <type_traits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}
#include <wels/codec_api.h>

#include "winport/library_on_demand.h"

namespace {

winport::library_on_demand avcodec(QEL_AVCODEC_SONAME);
winport::library_on_demand avutil(QEL_AVUTIL_SONAME);
winport::library_on_demand swscale(QEL_SWSCALE_SONAME);
winport::library_on_demand openh264(QEL_OPENH264_SONAME);

template <class Result>
Result unavailable() {
    if constexpr (std::is_void_v<Result>)
        return;
    else if constexpr (std::is_pointer_v<Result>)
        return nullptr;
    else
        return Result(AVERROR(ENOSYS));
}

// Calls the library's own `Own` (this file's function of that name gives only the type), looked
// up once.
template <auto Own, class... Args>
auto forward(winport::library_on_demand& library, const char* name, Args... args) {
    using pointer = decltype(Own);
    using result = std::invoke_result_t<pointer, Args...>;
    static const pointer real = reinterpret_cast<pointer>(library.symbol(name));
    if (!real) return unavailable<result>();
    return real(args...);
}

}  // namespace

#define QEL_FORWARD(library, function, ...) forward<&function>(library, #function __VA_OPT__(, ) __VA_ARGS__)

extern "C" {

AVPacket* av_packet_alloc(void) { return QEL_FORWARD(avcodec, av_packet_alloc); }
void av_packet_free(AVPacket** packet) { QEL_FORWARD(avcodec, av_packet_free, packet); }
void av_packet_unref(AVPacket* packet) { QEL_FORWARD(avcodec, av_packet_unref, packet); }
int av_new_packet(AVPacket* packet, int size) { return QEL_FORWARD(avcodec, av_new_packet, packet, size); }
AVCodecContext* avcodec_alloc_context3(const AVCodec* codec) {
    return QEL_FORWARD(avcodec, avcodec_alloc_context3, codec);
}
const AVCodec* avcodec_find_decoder(enum AVCodecID id) { return QEL_FORWARD(avcodec, avcodec_find_decoder, id); }
const AVCodec* avcodec_find_encoder(enum AVCodecID id) { return QEL_FORWARD(avcodec, avcodec_find_encoder, id); }
const AVCodec* avcodec_find_encoder_by_name(const char* name) {
    return QEL_FORWARD(avcodec, avcodec_find_encoder_by_name, name);
}
void avcodec_free_context(AVCodecContext** context) { QEL_FORWARD(avcodec, avcodec_free_context, context); }
int avcodec_open2(AVCodecContext* context, const AVCodec* codec, AVDictionary** options) {
    return QEL_FORWARD(avcodec, avcodec_open2, context, codec, options);
}
int avcodec_receive_frame(AVCodecContext* context, AVFrame* frame) {
    return QEL_FORWARD(avcodec, avcodec_receive_frame, context, frame);
}
int avcodec_receive_packet(AVCodecContext* context, AVPacket* packet) {
    return QEL_FORWARD(avcodec, avcodec_receive_packet, context, packet);
}
int avcodec_send_frame(AVCodecContext* context, const AVFrame* frame) {
    return QEL_FORWARD(avcodec, avcodec_send_frame, context, frame);
}
int avcodec_send_packet(AVCodecContext* context, const AVPacket* packet) {
    return QEL_FORWARD(avcodec, avcodec_send_packet, context, packet);
}

AVFrame* av_frame_alloc(void) { return QEL_FORWARD(avutil, av_frame_alloc); }
void av_frame_free(AVFrame** frame) { QEL_FORWARD(avutil, av_frame_free, frame); }
int av_frame_get_buffer(AVFrame* frame, int align) { return QEL_FORWARD(avutil, av_frame_get_buffer, frame, align); }
int av_frame_make_writable(AVFrame* frame) { return QEL_FORWARD(avutil, av_frame_make_writable, frame); }
void av_frame_unref(AVFrame* frame) { QEL_FORWARD(avutil, av_frame_unref, frame); }
void av_log_set_level(int level) { QEL_FORWARD(avutil, av_log_set_level, level); }
int av_opt_set(void* object, const char* name, const char* value, int search_flags) {
    return QEL_FORWARD(avutil, av_opt_set, object, name, value, search_flags);
}
int av_channel_layout_copy(AVChannelLayout* to, const AVChannelLayout* from) {
    return QEL_FORWARD(avutil, av_channel_layout_copy, to, from);
}
void av_channel_layout_default(AVChannelLayout* layout, int channels) {
    QEL_FORWARD(avutil, av_channel_layout_default, layout, channels);
}
// By hand: the allocator's attributes would be lost as a template argument's.
void* av_mallocz(size_t size) {
    using pointer = void* (*)(size_t);
    static const auto real = reinterpret_cast<pointer>(avutil.symbol("av_mallocz"));
    return real ? real(size) : nullptr;
}

void sws_freeContext(struct SwsContext* context) { QEL_FORWARD(swscale, sws_freeContext, context); }
struct SwsContext* sws_getCachedContext(struct SwsContext* context, int from_width, int from_height,
                                        enum AVPixelFormat from_format, int to_width, int to_height,
                                        enum AVPixelFormat to_format, int flags, SwsFilter* from_filter,
                                        SwsFilter* to_filter, const double* parameters) {
    return QEL_FORWARD(swscale, sws_getCachedContext, context, from_width, from_height, from_format, to_width,
                       to_height, to_format, flags, from_filter, to_filter, parameters);
}
struct SwsContext* sws_getContext(int from_width, int from_height, enum AVPixelFormat from_format, int to_width,
                                  int to_height, enum AVPixelFormat to_format, int flags, SwsFilter* from_filter,
                                  SwsFilter* to_filter, const double* parameters) {
    return QEL_FORWARD(swscale, sws_getContext, from_width, from_height, from_format, to_width, to_height,
                       to_format, flags, from_filter, to_filter, parameters);
}
int sws_scale(struct SwsContext* context, const uint8_t* const from[], const int from_strides[], int from_row,
              int rows, uint8_t* const to[], const int to_strides[]) {
    return QEL_FORWARD(swscale, sws_scale, context, from, from_strides, from_row, rows, to, to_strides);
}

int WelsCreateSVCEncoder(ISVCEncoder** encoder) { return QEL_FORWARD(openh264, WelsCreateSVCEncoder, encoder); }
void WelsDestroySVCEncoder(ISVCEncoder* encoder) { QEL_FORWARD(openh264, WelsDestroySVCEncoder, encoder); }

}  // extern "C"
