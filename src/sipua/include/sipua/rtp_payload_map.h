#pragma once

#include <cstddef>
#include <cstdint>

#include "sipua/codec_registry.h"

namespace sipua {

// The codecs of one medium under the payload types negotiated with the peer. Used by the RTP
// worker only.
class rtp_payload_map {
public:
    static constexpr size_t capacity = 20;

    // False when full; the record's texts must outlive the map (the registry's copies do).
    bool add(const codec_record& record);
    void clear();
    // The record of a payload type, or null; the last hit is looked at first.
    const codec_record* find(uint8_t payload_type);
    size_t size() const { return count_; }

private:
    codec_record records_[capacity] = {};
    size_t count_ = 0;
    const codec_record* cache_ = nullptr;
};

}  // namespace sipua
