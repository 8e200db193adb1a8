#pragma once

#include <cstddef>
#include <cstdint>

#include "sipua/counted_string.h"

namespace sipua {

// One address of a media stream: the first is the connection address, the others ICE candidates.
struct sdp_address {
    int family = 0;  // AF_INET or AF_INET6
    counted_string text;
    uint16_t rtp_port = 0;
    uint16_t rtcp_port = 0;
};

// One RTP format of a media stream.
struct sdp_format {
    uint32_t payload_type = 0;
    counted_string name;
    uint32_t clock_rate = 0;
    counted_string parameters;
};

// A media stream as SDP describes it: its addresses and its formats, both bounded.
class sip_sdp_stream {
public:
    static constexpr size_t max_addresses = 8;
    static constexpr size_t max_formats = 20;

    // An address text shorter than 7 characters or "0.0.0.0" is ignored. An RTCP port goes to the
    // latest entry of the same family and text when there is one; anything else is appended while
    // there is room. False when nothing was stored.
    bool add_address(int family, const char* text, uint16_t port, bool rtcp);
    // Replaces the format of the same payload type, else appends while fewer than 20 are held.
    bool set_format(uint32_t payload_type, const char* name, uint32_t clock_rate, const char* parameters);
    // The format of a payload type, or null.
    sdp_format* format(uint32_t payload_type);

    size_t address_count() const { return address_count_; }
    const sdp_address& address(size_t i) const { return addresses_[i]; }
    size_t format_count() const { return format_count_; }
    const sdp_format& format_at(size_t i) const { return formats_[i]; }

private:
    sdp_address addresses_[max_addresses];
    size_t address_count_ = 0;
    sdp_format formats_[max_formats];
    size_t format_count_ = 0;
};

// The media of a message or a local description: either may be absent.
struct sip_media_pair {
    const sip_sdp_stream* audio = nullptr;
    const sip_sdp_stream* video = nullptr;
};

// SDP direction codes.
enum sdp_direction : int32_t {
    SDP_RECVONLY = 1,
    SDP_SENDRECV = 2,
    SDP_SENDONLY = 3,
    SDP_INACTIVE = 4,
};

}  // namespace sipua
