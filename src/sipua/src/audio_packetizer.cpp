#include "sipua/audio_packetizer.h"

#include <cstring>

#include "sipua/rtp_packet.h"

namespace sipua {

bool audio_packetizer::packetize(const uint8_t* frame, size_t length, uint64_t timestamp, packet_queue& out) {
    if (!frame || length == 0 || length > static_cast<size_t>(net_packet::capacity - rtp_header_size))
        return false;
    net_packet* packet = new_rtp_packet(media_kind::audio);
    if (!packet) return false;
    rtp_header header;
    header.payload_type = payload_type_;
    header.sequence = sequence_++;
    header.timestamp = static_cast<uint32_t>(timestamp);
    header.ssrc = ssrc_;
    write_rtp_header(packet->data, header);
    std::memcpy(packet->data + rtp_header_size, frame, length);
    packet->length = static_cast<int32_t>(rtp_header_size + length);
    dtmf_.apply(packet->data, packet->length);
    out.push(packet);
    return true;
}

}  // namespace sipua
