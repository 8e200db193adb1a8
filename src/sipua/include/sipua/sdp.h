#pragma once

#include <cstddef>
#include <cstdint>

#include "sipua/sdp_stream.h"
#include "sipua/text_span.h"

namespace sipua {

class sip_message;

constexpr size_t sdp_body_size = 4096;

// Writes the SDP body of a media pair into `buffer` (sdp_body_size bytes, zero-terminated);
// returns its length, 0 when neither stream has an address.
size_t sdp_write_session(const sip_media_pair& media, char* buffer, int32_t direction);
// Writes one m= section (medium 1 audio, 2 video) into `room` bytes; 0 without an address.
size_t sdp_write_media(const sip_sdp_stream& stream, int medium, char* at, size_t room, int32_t direction);

// Reads the body of a received message into its audio and video streams, its media pair and
// its direction.
void sdp_read_body(sip_message& message, text_span body);

// Compares two zero-terminated texts with A-Z folded onto a-z, strcmp-like.
int sip_strcasecmp(const char* a, const char* b);

}  // namespace sipua
