#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace sipua {

// A codec the play library offers, as its enumerator hands it out.
struct codec_record {
    uint32_t codec_id;      // four characters, the first in the high byte ('H264' = 0x48323634)
    uint32_t payload_type;  // RTP payload type to offer (16 bits used)
    const char* name;       // encoding name in SDP
    uint32_t clock_rate;
    const char* parameters;  // format parameters, or null
    uint32_t enabled;
};

constexpr uint32_t avs_codec_id = 0x41565300;  // 'AVS' and a zero byte
constexpr uint32_t avs_payload_type = 122;

class if_codec_enumerator;

// The codecs the calls may offer: audio from the play library, video with the AVS stream first.
// Filled once (the first load of the play library), possibly while the SIP thread already reads
// offers: the counts publish the records, so a reader sees either no records or complete ones,
// without a lock. The records are copies, so they outlive the library they came from.
class codec_registry {
public:
    static constexpr size_t max_per_kind = 100;

    // The one registry of the process.
    static codec_registry& process();

    // Fills the registry from the enumerator, once; later calls change nothing.
    void fill(if_codec_enumerator& enumerator);
    bool filled() const;

    size_t audio_count() const { return audio_count_.load(std::memory_order_acquire); }
    const codec_record& audio(size_t i) const { return audio_[i]; }
    size_t video_count() const { return video_count_.load(std::memory_order_acquire); }
    const codec_record& video(size_t i) const { return video_[i]; }
    // The audio record of a payload type, or null.
    const codec_record* audio_by_payload_type(uint32_t payload_type) const;

private:
    size_t copy_records(if_codec_enumerator& enumerator, int kind, codec_record* into, size_t room);

    mutable std::mutex fill_lock_;
    bool filled_ = false;
    std::deque<std::string> texts_;
    codec_record audio_[max_per_kind] = {};
    std::atomic<size_t> audio_count_ = 0;
    codec_record video_[max_per_kind + 1] = {};
    std::atomic<size_t> video_count_ = 0;
};

}  // namespace sipua
