#pragma once

#include <cstddef>
#include <cstdint>

#include "sipua/dtmf.h"
#include "sipua/rtp_order.h"
#include "sipua/rtp_queues.h"

namespace sipua {

// The received audio stream in order: frames of the negotiated payload type become samples on
// the audio read queue, telephone events become digits.
class rtp_audio_istream : public rtp_order::if_callback {
public:
    explicit rtp_audio_istream(rtp_read_queue& queue) : queue_(queue) {}

    // The payload map's entry for the stream's payload type (one channel).
    void set_stream(uint8_t payload_type, uint32_t codec_id, uint32_t clock_rate);
    void deliver(const uint8_t* payload, size_t length, uint16_t sequence, uint8_t payload_type,
                 uint32_t timestamp) override;
    // A new audio source is followed only after a run of packets, never on one packet's word.
    bool accept_new_stream(const rtp_header&, const uint8_t*, size_t) override { return false; }
    size_t read_dtmf(char* buffer, size_t size) { return digits_.read(buffer, size); }

private:
    rtp_read_queue& queue_;
    uint8_t payload_type_ = 0xFF;
    media_format format_;
    dtmf_digit_buffer digits_;
};

}  // namespace sipua
