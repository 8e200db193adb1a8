// A stand-in for the play library: a factory whose codec enumerator offers PCMU and PCMA for audio
// and the AVS stream for video, and nothing else.

#include "sipua/play.h"

namespace {

using namespace sipua;

const codec_record pcmu{0x50434D55, 0, "PCMU", 8000, nullptr, 1};
const codec_record pcma{0x50434D41, 8, "PCMA", 8000, nullptr, 1};
const codec_record avs{avs_codec_id, avs_payload_type, "QEL-AVS", 90000, nullptr, 1};

class stub_enumerator final : public if_codec_enumerator {
public:
    int enumerate(int kind, const codec_record* out[100]) override {
        if (kind == codec_kind_audio) {
            out[0] = &pcmu;
            out[1] = &pcma;
            return 2;
        }
        if (kind == codec_kind_video) {
            out[0] = &avs;
            return 1;
        }
        return 0;
    }
};

class stub_factory final : public play_factory {
public:
    int init(int) override { return 0; }
    void shutdown() override {}
    void* object_by_id(uint32_t id) override { return id == codec_enumerator_id ? &enumerator_ : nullptr; }
    if_stream_player* new_stream_player() override { return nullptr; }
    if_stream_sender* new_stream_sender() override { return nullptr; }
    if_wave_player* new_wave_player() override { return nullptr; }
    if_video_render* new_video_render(void*) override { return nullptr; }
    if_video_window* new_video_window(const char*, void*, if_video_window::Callback*) override {
        return nullptr;
    }

private:
    stub_enumerator enumerator_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) sipua::play_factory* get_play_factory() {
    static stub_factory factory;
    return &factory;
}
