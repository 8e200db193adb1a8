#include "sipua/codec_registry.h"

#include "sipua/play.h"

namespace sipua {

codec_registry& codec_registry::process() {
    static codec_registry registry;
    return registry;
}

bool codec_registry::filled() const {
    std::lock_guard guard(fill_lock_);
    return filled_;
}

size_t codec_registry::copy_records(if_codec_enumerator& enumerator, int kind, codec_record* into,
                                    size_t room) {
    const codec_record* found[max_per_kind] = {};
    const int count = enumerator.enumerate(kind, found);
    size_t copied = 0;
    for (int i = 0; i < count && size_t(i) < max_per_kind && copied < room; ++i) {
        if (!found[i]) continue;
        codec_record record = *found[i];
        record.name = texts_.emplace_back(found[i]->name ? found[i]->name : "").c_str();
        record.parameters =
            found[i]->parameters ? texts_.emplace_back(found[i]->parameters).c_str() : nullptr;
        into[copied++] = record;
    }
    return copied;
}

void codec_registry::fill(if_codec_enumerator& enumerator) {
    std::lock_guard guard(fill_lock_);
    if (filled_) return;
    video_[0] = codec_record{avs_codec_id, avs_payload_type, "QEL-AVS", 90000, nullptr, 1};
    const size_t video = 1 + copy_records(enumerator, codec_kind_video, video_ + 1, max_per_kind);
    const size_t audio = copy_records(enumerator, codec_kind_audio, audio_, max_per_kind);
    video_count_.store(video, std::memory_order_release);
    audio_count_.store(audio, std::memory_order_release);
    filled_ = true;
}

const codec_record* codec_registry::audio_by_payload_type(uint32_t payload_type) const {
    const size_t count = audio_count();
    for (size_t i = 0; i < count; ++i) {
        if (audio_[i].payload_type == payload_type) return &audio_[i];
    }
    return nullptr;
}

}  // namespace sipua
