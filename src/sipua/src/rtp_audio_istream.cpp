#include "sipua/rtp_audio_istream.h"

namespace sipua {

void rtp_audio_istream::set_stream(uint8_t payload_type, uint32_t codec_id, uint32_t clock_rate) {
    payload_type_ = payload_type;
    format_ = {codec_id, clock_rate, 1};
}

void rtp_audio_istream::deliver(const uint8_t* payload, size_t length, uint16_t, uint8_t payload_type,
                                uint32_t timestamp) {
    if (payload_type == telephone_event_payload_type) {
        digits_.take_event(payload, length, timestamp);
        return;
    }
    if (payload_type != payload_type_) return;
    media_sample* sample = media_sample::create(media_kind::audio, format_, payload,
                                                static_cast<uint32_t>(length), timestamp, 0);
    if (sample) queue_.push(sample);
}

}  // namespace sipua
