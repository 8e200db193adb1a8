#include "sipua/rtp_packet.h"

#include <atomic>
#include <chrono>
#include <cstring>

#include "sipua/sip_clock.h"
#include "winport/clock.h"

namespace sipua {

void write_rtp_header(uint8_t* at, const rtp_header& header) {
    at[0] = 0x80;
    at[1] = static_cast<uint8_t>((header.marker ? 0x80 : 0) | (header.payload_type & 0x7F));
    at[2] = static_cast<uint8_t>(header.sequence >> 8);
    at[3] = static_cast<uint8_t>(header.sequence);
    at[4] = static_cast<uint8_t>(header.timestamp >> 24);
    at[5] = static_cast<uint8_t>(header.timestamp >> 16);
    at[6] = static_cast<uint8_t>(header.timestamp >> 8);
    at[7] = static_cast<uint8_t>(header.timestamp);
    std::memcpy(at + 8, &header.ssrc, 4);
}

net_packet* new_rtp_packet(media_kind kind) {
    net_packet* packet = net_packet::create();
    if (packet) packet->source.v4.sin_port = static_cast<uint16_t>(kind);
    return packet;
}

media_kind packet_media_kind(const net_packet& packet) {
    return static_cast<media_kind>(packet.source.v4.sin_port);
}

uint32_t next_audio_ssrc() {
    static std::atomic<uint32_t> next{tick_count()};
    return next.fetch_add(1, std::memory_order_relaxed);
}

uint32_t next_video_ssrc() {
    static std::atomic<uint32_t> next{static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(winport::clock().wall_now().time_since_epoch())
            .count())};
    return next.fetch_sub(1, std::memory_order_relaxed);
}

rtp_fault read_rtp(const uint8_t* data, size_t length, rtp_view& out) {
    if (length <= static_cast<size_t>(rtp_header_size)) return rtp_fault::too_short;
    if ((data[0] & 0xC0) != 0x80) return rtp_fault::bad_version;
    size_t offset = rtp_header_size + 4u * (data[0] & 0x0F);
    if (offset > length) return rtp_fault::csrc_past_end;
    if (data[0] & 0x10) {
        if (offset + 4 > length) return rtp_fault::extension_past_end;
        offset += 4 + 4u * read_be16(data + offset + 2);
        if (offset > length) return rtp_fault::extension_past_end;
    }
    size_t end = length;
    if (data[0] & 0x20) {
        const uint8_t padding = data[length - 1];
        if (padding == 0 || padding > end - offset) return rtp_fault::padding_past_payload;
        end -= padding;
    }
    out.header.marker = (data[1] & 0x80) != 0;
    out.header.payload_type = data[1] & 0x7F;
    out.header.sequence = read_be16(data + 2);
    out.header.timestamp = static_cast<uint32_t>(data[4]) << 24 | static_cast<uint32_t>(data[5]) << 16 |
                           static_cast<uint32_t>(data[6]) << 8 | data[7];
    std::memcpy(&out.header.ssrc, data + 8, 4);
    out.payload = data + offset;
    out.payload_length = end - offset;
    return rtp_fault::none;
}

}  // namespace sipua
