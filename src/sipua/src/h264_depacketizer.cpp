#include "sipua/h264_depacketizer.h"

#include <algorithm>
#include <new>

#include "sipua/h264_annexb.h"

namespace sipua {
namespace {

constexpr uint8_t start_code[4] = {0, 0, 0, 1};
constexpr size_t initial_frame_bytes = 61440;

// Each aggregation unit's size must lie inside the packet; a fragment needs its two header bytes
// and at least one byte of data.
bool well_formed(const uint8_t* payload, size_t length) {
    if (length == 0) return false;
    const uint8_t type = payload[0] & 0x1F;
    if (type == nal_type_fu_a) return length >= 3;
    if (type != nal_type_stap_a) return true;
    if (length < 3) return false;
    for (size_t at = 1; at < length;) {
        if (at + 2 > length) return false;
        at += 2 + read_be16(payload + at);
        if (at > length) return false;
    }
    return true;
}

uint8_t effective_type(const uint8_t* payload, size_t length) {
    const uint8_t type = payload[0] & 0x1F;
    if (type == nal_type_stap_a) return length >= 5 ? payload[3] & 0x1F : 0;
    if (type == nal_type_fu_a) return (length > 3 && (payload[1] & 0x80)) ? payload[1] & 0x1F : 0;
    return type;
}

// The parameter set a packet carries alone or as its first aggregation unit, or null.
const uint8_t* parameter_set(const uint8_t* payload, size_t length, size_t& set_length) {
    const uint8_t type = payload[0] & 0x1F;
    if (type == nal_type_sps) {
        set_length = length;
        return payload;
    }
    if (type != nal_type_stap_a || length < 3) return nullptr;
    const size_t size = read_be16(payload + 1);
    if (size < 4 || 3 + size > length || (payload[3] & 0x1F) != nal_type_sps) return nullptr;
    set_length = size;
    return payload + 3;
}

bool is_key_start(uint8_t type) {
    return type == nal_type_idr || type == nal_type_sps || type == nal_type_pps;
}

}  // namespace

bool h264_depacketizer::accept_new_stream(const rtp_header& header, const uint8_t* payload, size_t length) {
    if (header.payload_type != payload_type_ || length == 0 || !well_formed(payload, length)) return false;
    size_t set_length = 0;
    const uint8_t* set = parameter_set(payload, length, set_length);
    picture_size ignored;
    return set && read_sps_size(set, set_length, ignored);
}

void h264_depacketizer::deliver(const uint8_t* payload, size_t length, uint16_t sequence, uint8_t,
                                uint32_t timestamp) {
    if (!payload || !well_formed(payload, length)) {
        ++counters_.malformed;
        break_frame();
        return;
    }
    const uint8_t type = effective_type(payload, length);
    size_t set_length = 0;
    const uint8_t* set = parameter_set(payload, length, set_length);
    bool sps = false;
    if (set) {
        sps = read_sps_size(set, set_length, size_);
        if (sps) {
            codec_id_ = h264_codec_id;
        } else {
            ++counters_.bad_parameter;
        }
    }
    if (waiting_key_) {
        if (sps || is_key_start(type)) start_frame(payload, length, sequence, timestamp, type);
        return;
    }
    if (sequence != static_cast<uint16_t>(last_sequence_ + 1)) {
        waiting_key_ = true;
        return;
    }
    last_sequence_ = sequence;
    if (timestamp == frame_timestamp_) {
        append(payload, length);
        return;
    }
    emit();
    start_frame(payload, length, sequence, timestamp, type);
}

void h264_depacketizer::start_frame(const uint8_t* payload, size_t length, uint16_t sequence,
                                    uint32_t timestamp, uint8_t type) {
    waiting_key_ = false;
    fragment_open_ = false;
    last_sequence_ = sequence;
    frame_timestamp_ = timestamp;
    frame_key_ = type == nal_type_idr || type == nal_type_sps;
    frame_.clear();
    append(payload, length);
}

void h264_depacketizer::append(const uint8_t* payload, size_t length) {
    const uint8_t type = payload[0] & 0x1F;
    if (type == nal_type_stap_a) {
        fragment_open_ = false;
        for (size_t at = 1; at + 2 <= length;) {
            const size_t size = read_be16(payload + at);
            if (size > 0 && !append_bytes(start_code, 4, payload + at + 2, size)) return;
            at += 2 + size;
        }
        return;
    }
    if (type != nal_type_fu_a) {
        fragment_open_ = false;
        append_bytes(start_code, 4, payload, length);
        return;
    }
    const bool first = (payload[1] & 0x80) != 0;
    const bool last = (payload[1] & 0x40) != 0;
    if (!first && !fragment_open_) {
        // A middle or end fragment whose start was never seen: the unit cannot be rebuilt.
        ++counters_.malformed;
        break_frame();
        return;
    }
    bool ok;
    if (first) {
        const uint8_t prefix[5] = {0, 0, 0, 1,
                                   static_cast<uint8_t>((payload[0] & 0x60) | (payload[1] & 0x1F))};
        ok = append_bytes(prefix, 5, payload + 2, length - 2);
    } else {
        ok = append_bytes(nullptr, 0, payload + 2, length - 2);
    }
    fragment_open_ = ok && !last;
}

bool h264_depacketizer::append_bytes(const uint8_t* prefix, size_t prefix_length, const uint8_t* body,
                                     size_t body_length) {
    const size_t needed = frame_.size() + prefix_length + body_length;
    if (needed > max_frame_bytes) {
        ++counters_.oversize;
        break_frame();
        return false;
    }
    try {
        if (needed > frame_.capacity()) {
            const size_t grown = frame_.capacity() + needed + 1027;
            frame_.reserve(std::max(initial_frame_bytes, grown - grown % 1024));
        }
        frame_.insert(frame_.end(), prefix, prefix + prefix_length);
        frame_.insert(frame_.end(), body, body + body_length);
    } catch (const std::bad_alloc&) {
        break_frame();
        return false;
    }
    return true;
}

void h264_depacketizer::emit() {
    if (frame_.empty()) return;
    const h264_frame frame{frame_.data(), frame_.size(), frame_timestamp_, codec_id_, size_, frame_key_};
    sink_.put_frame(frame);
    frame_.clear();
}

void h264_depacketizer::break_frame() {
    frame_.clear();
    fragment_open_ = false;
    waiting_key_ = true;
}

}  // namespace sipua
