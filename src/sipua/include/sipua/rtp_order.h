#pragma once

#include <cstddef>
#include <cstdint>

#include "sipua/rtp_packet.h"

namespace sipua::rtp_order {

// Where a reorder buffer hands received packets, in sequence order, and whom it asks before it
// follows a new stream.
class if_callback {
public:
    virtual ~if_callback() = default;
    virtual void deliver(const uint8_t* payload, size_t length, uint16_t sequence, uint8_t payload_type,
                         uint32_t timestamp) = 0;
    virtual bool accept_new_stream(const rtp_header& header, const uint8_t* payload, size_t length) = 0;
};

}  // namespace sipua::rtp_order
