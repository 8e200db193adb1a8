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

// H.264 as RTP payload 96 in non-interleaved mode (the user agent offers the AVS stream first).
const sipua::codec_record video_codecs[] = {
    {0x48323634, 96, "H264", 90000, "packetization-mode=1", 1},
};

class enumerator final : public sipua::if_codec_enumerator {
public:
    int enumerate(int kind, const sipua::codec_record* out[100]) override {
        if (!out) return 0;
        int count = 0;
        if (kind == sipua::codec_kind_audio)
            for (const sipua::codec_record& codec : audio_codecs) out[count++] = &codec;
        if (kind == sipua::codec_kind_video)
            for (const sipua::codec_record& codec : video_codecs) out[count++] = &codec;
        return count;
    }
};

}  // namespace

sipua::if_codec_enumerator& codec_enumerator() {
    static enumerator process_enumerator;
    return process_enumerator;
}

}  // namespace playlib
