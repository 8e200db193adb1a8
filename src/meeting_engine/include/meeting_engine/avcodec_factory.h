#pragma once

#include <cstdint>

#include "meeting_engine/codec_interfaces.h"
#include "meeting_engine/video_codecs.h"

namespace qelconf {

// Makes every encoder and decoder of the engine, chosen by FOURCC. Each product belongs to the
// caller and is freed with its own release; an unknown FOURCC gives null.
class if_avcodec_factory {
public:
    virtual if_audio_encoder* new_audio_encoder(std::uint32_t fourcc) = 0;
    virtual if_audio_decoder* new_audio_decoder(std::uint32_t fourcc) = 0;
    virtual if_video_encoder* new_video_encoder(std::uint32_t fourcc) = 0;
    virtual if_video_decoder* new_video_decoder(std::uint32_t fourcc) = 0;
    virtual bool rgb_to_i420(const std::uint8_t* source, int bits_per_pixel, std::uint32_t packed_size,
                             std::uint8_t* y, std::uint8_t* u, std::uint8_t* v, bool bottom_up) = 0;

protected:
    virtual ~if_avcodec_factory() = default;
};

// The process-wide factory, made on first use; it owns nothing.
if_avcodec_factory* avcodec_factory();

}  // namespace qelconf
