#include "playlib/audio_codec.h"
#include "playlib/play_factory_impl.h"

namespace playlib {

namespace {

// Opus' RTP clock is 48000 whatever rate it codes (its SDP names two channels; we send one).
const sipua::codec_record audio_codecs[] = {
    {pcmu_codec_id, 0, "PCMU", 8000, nullptr, 1},
    {pcma_codec_id, 8, "PCMA", 8000, nullptr, 1},
    {opus_codec_id, 111, "OPUS", 48000, "useinbandfec=1", 1},
};

class enumerator final : public sipua::if_codec_enumerator {
public:
    int enumerate(int kind, const sipua::codec_record* out[100]) override {
        if (kind != sipua::codec_kind_audio || !out) return 0;
        int count = 0;
        for (const sipua::codec_record& codec : audio_codecs) out[count++] = &codec;
        return count;
    }
};

}  // namespace

sipua::if_codec_enumerator& codec_enumerator() {
    static enumerator process_enumerator;
    return process_enumerator;
}

}  // namespace playlib
