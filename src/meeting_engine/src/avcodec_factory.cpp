#include "meeting_engine/avcodec_factory.h"

#include "meeting_engine/aac_codecs.h"
#include "meeting_engine/opus_codecs.h"

namespace qelconf {
namespace {

class avcodec_factory_impl final : public if_avcodec_factory {
public:
    if_audio_encoder* new_audio_encoder(std::uint32_t fourcc) override {
        if (fourcc == fourcc_opus) return new opus_audio_encoder;
        if (fourcc == fourcc_aac) return new aac_audio_encoder;
        return nullptr;
    }
    if_audio_decoder* new_audio_decoder(std::uint32_t fourcc) override {
        if (fourcc == fourcc_opus) return new opus_audio_decoder;
        if (fourcc == fourcc_aac) return new aac_audio_decoder;
        return nullptr;
    }
};

}  // namespace

if_avcodec_factory* avcodec_factory() {
    static avcodec_factory_impl factory;
    return &factory;
}

}  // namespace qelconf
