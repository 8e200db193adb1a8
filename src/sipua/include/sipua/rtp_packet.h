#pragma once

#include <cstddef>
#include <cstdint>

#include "sipua/byte_order.h"
#include "sipua/net_packet.h"

namespace sipua {

constexpr int32_t rtp_header_size = 12;
constexpr uint8_t telephone_event_payload_type = 101;

// What an outgoing RTP packet carries; the sender picks the transfer call by it.
enum class media_kind : uint16_t { none = 0, audio = 1, video = 2 };

struct rtp_header {
    bool marker = false;
    uint8_t payload_type = 0;
    uint16_t sequence = 0;
    uint32_t timestamp = 0;
    uint32_t ssrc = 0;  // host order on the wire too: our peers read it so
};

// Version 2, no padding, extension or CSRC.
void write_rtp_header(uint8_t* at, const rtp_header& header);

// A fresh outgoing packet marked with its media kind (kept in the address's port word, which an
// outgoing packet does not otherwise use); null when memory is short.
net_packet* new_rtp_packet(media_kind kind);
media_kind packet_media_kind(const net_packet& packet);

// Sources of this process's streams: audio counts up from the tick count, video down from the
// time of day in seconds, one step per new stream.
uint32_t next_audio_ssrc();
uint32_t next_video_ssrc();

// Why a received datagram was refused.
enum class rtp_fault {
    none,
    too_short,
    bad_version,
    csrc_past_end,
    extension_past_end,
    padding_past_payload
};

// A received datagram's header and where its payload lies. Every length read from the datagram
// is checked against the datagram before it is used.
struct rtp_view {
    rtp_header header;
    const uint8_t* payload = nullptr;
    size_t payload_length = 0;
};
rtp_fault read_rtp(const uint8_t* data, size_t length, rtp_view& out);

}  // namespace sipua
