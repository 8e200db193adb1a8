#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sipua/h264_sps.h"
#include "sipua/rtp_order.h"

namespace sipua {

constexpr uint32_t h264_codec_id = 0x48323634;  // 'H264'

// One rebuilt access unit with four-byte start codes; the data lives until the call returns.
struct h264_frame {
    const uint8_t* data;
    size_t length;
    uint32_t timestamp;
    uint32_t codec_id;  // 'H264' once a sequence parameter set was read, else 0
    picture_size size;
    bool key;
};

class if_h264_frame_sink {
public:
    virtual ~if_h264_frame_sink() = default;
    virtual void put_frame(const h264_frame& frame) = 0;
};

// Rebuilds Annex B access units from RFC 6184 packets (mode 1). A frame is closed by the first
// packet of the next one; after a gap or a damaged packet nothing is taken until the next key
// frame or parameter set.
class h264_depacketizer : public rtp_order::if_callback {
public:
    static constexpr size_t max_frame_bytes = 8u << 20;

    struct counters {
        uint32_t malformed = 0;      // packets whose own lengths or fragment order do not hold
        uint32_t oversize = 0;       // frames dropped at max_frame_bytes
        uint32_t bad_parameter = 0;  // parameter sets that could not be read
    };

    explicit h264_depacketizer(if_h264_frame_sink& sink) : sink_(sink) {}

    void set_payload_type(uint8_t payload_type) { payload_type_ = payload_type; }
    void deliver(const uint8_t* payload, size_t length, uint16_t sequence, uint8_t payload_type,
                 uint32_t timestamp) override;
    bool accept_new_stream(const rtp_header& header, const uint8_t* payload, size_t length) override;

    const counters& faults() const { return counters_; }
    picture_size size() const { return size_; }

private:
    void start_frame(const uint8_t* payload, size_t length, uint16_t sequence, uint32_t timestamp,
                     uint8_t type);
    void append(const uint8_t* payload, size_t length);
    bool append_bytes(const uint8_t* prefix, size_t prefix_length, const uint8_t* body, size_t body_length);
    void emit();
    // Drops the frame being built and waits for the next key frame.
    void break_frame();

    if_h264_frame_sink& sink_;
    uint8_t payload_type_ = 0;
    uint16_t last_sequence_ = 0;
    bool waiting_key_ = true;
    bool fragment_open_ = false;
    uint32_t frame_timestamp_ = 0;
    bool frame_key_ = false;
    uint32_t codec_id_ = 0;
    picture_size size_;
    std::vector<uint8_t> frame_;
    counters counters_;
};

}  // namespace sipua
