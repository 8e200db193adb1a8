#pragma once

#include <cstdint>

#include "meeting_engine/codec_interfaces.h"

namespace qelconf {

// Makes every encoder and decoder of the engine, chosen by FOURCC. Each product belongs to the
// caller and is freed with its own release; an unknown FOURCC gives null.
class if_avcodec_factory {
public:
    virtual if_audio_encoder* new_audio_encoder(std::uint32_t fourcc) = 0;
    virtual if_audio_decoder* new_audio_decoder(std::uint32_t fourcc) = 0;

protected:
    virtual ~if_avcodec_factory() = default;
};

// The process-wide factory, made on first use; it owns nothing.
if_avcodec_factory* avcodec_factory();

}  // namespace qelconf
