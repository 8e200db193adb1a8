#pragma once

#include <cstddef>
#include <cstdint>

#include "sipua/dtmf.h"
#include "sipua/net_packet.h"

namespace sipua {

// One RTP packet per captured audio frame, on the sender's outgoing queue; queued digits turn
// some of them into telephone events.
class audio_packetizer {
public:
    audio_packetizer(uint8_t payload_type, uint32_t ssrc) : payload_type_(payload_type), ssrc_(ssrc) {}

    void set_payload_type(uint8_t payload_type) { payload_type_ = payload_type; }
    // False when the frame does not fit one packet or memory is short: nothing is queued.
    bool packetize(const uint8_t* frame, size_t length, uint64_t timestamp, packet_queue& out);
    dtmf_send_queue& dtmf() { return dtmf_; }

private:
    uint8_t payload_type_;
    uint32_t ssrc_;
    uint16_t sequence_ = 0;
    dtmf_send_queue dtmf_;
};

}  // namespace sipua
