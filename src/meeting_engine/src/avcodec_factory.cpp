/*
 * Creates audio and video codecs by four-character code behind one interface: Opus and AAC for
 * audio, H.264 for video. An unknown code gives null, and the factory keeps no record of what it
 * creates.
 */
#include "meeting_engine/avcodec_factory.h"

#include "meeting_engine/aac_codecs.h"
#include "meeting_engine/ffmpeg_video.h"
#include "meeting_engine/h264_encoder.h"
#include "meeting_engine/opus_codecs.h"

namespace qelconf {
namespace {

class avcodec_factory_impl final : public if_avcodec_factory {
public:
    if_audio_encoder* new_audio_encoder(std::uint32_t fourcc) override {
        // Plain new throws when memory runs out, so null from these methods stands for an unknown
        // code.
        if (fourcc == fourcc_opus) return new opus_audio_encoder;
        if (fourcc == fourcc_aac) return new aac_audio_encoder;
        return nullptr;
    }
    if_audio_decoder* new_audio_decoder(std::uint32_t fourcc) override {
        if (fourcc == fourcc_opus) return new opus_audio_decoder;
        if (fourcc == fourcc_aac) return new aac_audio_decoder;
        return nullptr;
    }
    if_video_encoder* new_video_encoder(std::uint32_t fourcc) override {
        return fourcc == fourcc_h264 ? new h264_encoder : nullptr;
    }
    if_video_decoder* new_video_decoder(std::uint32_t fourcc) override {
        return fourcc == fourcc_h264 ? new h264_decoder : nullptr;
    }
    bool rgb_to_i420(const std::uint8_t* source, int bits_per_pixel, std::uint32_t packed_size,
                     std::uint8_t* y, std::uint8_t* u, std::uint8_t* v, bool bottom_up) override {
        // The qualified name is needed: without it the call would find this member itself and
        // recurse.
        return qelconf::rgb_to_i420(source, bits_per_pixel, packed_size, y, u, v, bottom_up);
    }
};

}  // namespace

// The instance is built on the first call, once even if several threads call together. It is
// static, so callers must not delete it.
if_avcodec_factory* avcodec_factory() {
    static avcodec_factory_impl factory;
    return &factory;
}

}  // namespace qelconf
