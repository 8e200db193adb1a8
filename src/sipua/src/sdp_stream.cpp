/*
 * Fills two fixed arrays, one of media addresses and one of payload formats; entries are appended
 * until an array is full, after which a new one is refused with false.
 */
#include "sipua/sdp_stream.h"

#include <cstring>

namespace sipua {

bool sip_sdp_stream::add_address(int family, const char* text, uint16_t port, bool rtcp) {
    if (!text || std::strlen(text) < 7 || !std::strcmp(text, "0.0.0.0")) return false;
    if (rtcp) {
        // Searches newest first, so an RTCP port joins the latest entry with the same family and
        // text. Adding RTP port 4000 and then RTCP port 4001 for one address leaves one entry with
        // both ports.
        for (size_t i = address_count_; i-- > 0;) {
            if (addresses_[i].family == family && addresses_[i].text.compare(text) == 0) {
                addresses_[i].rtcp_port = port;
                return true;
            }
        }
    }
    if (address_count_ == max_addresses) return false;
    sdp_address& entry = addresses_[address_count_++];
    entry.family = family;
    entry.text.assign(text);
    // An RTCP port without a matching entry gets its own, with RTP port 0.
    entry.rtp_port = rtcp ? 0 : port;
    entry.rtcp_port = rtcp ? port : 0;
    return true;
}

sdp_format* sip_sdp_stream::format(uint32_t payload_type) {
    for (size_t i = 0; i < format_count_; ++i) {
        if (formats_[i].payload_type == payload_type) return &formats_[i];
    }
    return nullptr;
}

bool sip_sdp_stream::set_format(uint32_t payload_type, const char* name, uint32_t clock_rate,
                                const char* parameters) {
    // The payload type is the key: a known one is overwritten in place, even when the array is
    // full.
    sdp_format* entry = format(payload_type);
    if (!entry) {
        if (format_count_ == max_formats) return false;
        entry = &formats_[format_count_++];
    }
    entry->payload_type = payload_type;
    entry->name.assign(name);
    entry->clock_rate = clock_rate;
    entry->parameters.assign(parameters);
    return true;
}

}  // namespace sipua
