#include "sipua/h264_packetizer.h"

#include <algorithm>
#include <cstring>

namespace sipua {
namespace {

constexpr size_t first_fragment_cap = 947;
constexpr size_t fragment_cap = 946;

}  // namespace

size_t h264_packetizer::packetize(const uint8_t* access_unit, size_t length, packet_queue& out) {
    nal_unit units[max_nal_units];
    const size_t count = split_annexb(access_unit, length, units, max_nal_units);
    if (count == 0) return 0;
    timestamp_ += frame_ticks;
    size_t sent = 0;
    for (size_t i = 0; i < count; ++i)
        sent += send_unit(units[i], i + 1 < count ? &units[i + 1] : nullptr, out);
    return sent;
}

size_t h264_packetizer::send_unit(const nal_unit& unit, const nal_unit* next, packet_queue& out) {
    const size_t room = max_rtp_bytes - rtp_header_size;
    if (unit.length <= room && next && unit.length + next->length + 17 < max_rtp_bytes) {
        // A small unit before another travels as a one-unit STAP-A.
        const uint8_t prefix[3] = {static_cast<uint8_t>(unit.nri | nal_type_stap_a),
                                   static_cast<uint8_t>(unit.length >> 8), static_cast<uint8_t>(unit.length)};
        return send(false, prefix, sizeof prefix, unit.start, unit.length, out) ? 1 : 0;
    }
    if (unit.length <= room) {
        const uint8_t header = unit.nri | unit.type;
        return send(unit.last, &header, 1, unit.start + 1, unit.length - 1, out) ? 1 : 0;
    }
    return send_fragments(unit, out);
}

size_t h264_packetizer::send_fragments(const nal_unit& unit, packet_queue& out) {
    const uint8_t indicator = unit.nri | nal_type_fu_a;
    const size_t first = std::min(unit.length / 2, first_fragment_cap);
    uint8_t prefix[2] = {indicator, static_cast<uint8_t>(unit.type | 0x80)};
    size_t sent = send(false, prefix, 2, unit.start + 1, first - 1, out) ? 1 : 0;
    size_t position = first;
    while (position < unit.length) {
        size_t take = unit.length - position;
        if (take > 2 * first_fragment_cap - 1) {
            take = fragment_cap;
        } else if (take >= first_fragment_cap) {
            take /= 2;
        }
        const bool end = position + take == unit.length;
        prefix[1] = static_cast<uint8_t>(unit.type | (end ? 0x40 : 0));
        if (send(end && unit.last, prefix, 2, unit.start + position, take, out)) ++sent;
        position += take;
    }
    return sent;
}

bool h264_packetizer::send(bool marker, const uint8_t* prefix, size_t prefix_length, const uint8_t* body,
                           size_t body_length, packet_queue& out) {
    net_packet* packet = new_rtp_packet(media_kind::video);
    if (!packet) return false;
    rtp_header header;
    header.marker = marker;
    header.payload_type = payload_type_;
    header.sequence = sequence_++;
    header.timestamp = timestamp_;
    header.ssrc = ssrc_;
    write_rtp_header(packet->data, header);
    std::memcpy(packet->data + rtp_header_size, prefix, prefix_length);
    std::memcpy(packet->data + rtp_header_size + prefix_length, body, body_length);
    packet->length = static_cast<int32_t>(rtp_header_size + prefix_length + body_length);
    out.push(packet);
    return true;
}

}  // namespace sipua
