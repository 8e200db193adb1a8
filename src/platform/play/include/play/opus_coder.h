#pragma once

#include <cstddef>
#include <cstdint>

struct OpusEncoder;
struct OpusDecoder;

namespace play {

// Opus for calls (payload type 111, 48000/2 in SDP, useinbandfec=1): 16-bit mono frames at the
// capture rate (8000, 16000 or 48000), one packet per frame.
class opus_coder {
public:
    static constexpr size_t max_packet_bytes = 1276;

    opus_coder() = default;
    ~opus_coder();
    opus_coder(const opus_coder&) = delete;
    opus_coder& operator=(const opus_coder&) = delete;

    // False for an unsupported rate or when the library refuses.
    bool open(int sample_rate);
    // The packet's length, or -1.
    int encode(const int16_t* samples, int count, uint8_t* packet, size_t room);
    // Samples written (at most `room`), or -1; a null packet conceals one lost frame of `room`.
    int decode(const uint8_t* packet, size_t length, int16_t* samples, int room);

private:
    void close();

    OpusEncoder* encoder_ = nullptr;
    OpusDecoder* decoder_ = nullptr;
};

}  // namespace play
