#pragma once

#include <cstddef>
#include <cstdint>

#include "sipua/h264_annexb.h"
#include "sipua/net_packet.h"
#include "sipua/rtp_packet.h"

namespace sipua {

// Turns captured Annex B access units into RTP packets (single NAL unit, one-unit STAP-A and FU-A
// packets of at most 960 bytes) on the sender's outgoing queue.
class h264_packetizer {
public:
    static constexpr size_t max_rtp_bytes = 960;
    static constexpr uint32_t frame_ticks = 3000;  // 90 kHz at 30 frames per second

    h264_packetizer(uint8_t payload_type, uint32_t ssrc) : payload_type_(payload_type), ssrc_(ssrc) {}

    // Queues the packets of one access unit; returns how many. Nothing without a start code.
    size_t packetize(const uint8_t* access_unit, size_t length, packet_queue& out);
    uint32_t timestamp() const { return timestamp_; }
    void set_payload_type(uint8_t payload_type) { payload_type_ = payload_type; }

private:
    size_t send_unit(const nal_unit& unit, const nal_unit* next, packet_queue& out);
    size_t send_fragments(const nal_unit& unit, packet_queue& out);
    // The header, then prefix and body; false when memory is short.
    bool send(bool marker, const uint8_t* prefix, size_t prefix_length, const uint8_t* body,
              size_t body_length, packet_queue& out);

    uint8_t payload_type_;
    uint32_t ssrc_;
    uint16_t sequence_ = 0;
    uint32_t timestamp_ = 0;
};

}  // namespace sipua
