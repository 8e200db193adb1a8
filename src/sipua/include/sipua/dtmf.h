#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace sipua {

// Digits waiting to go out as RFC 4733 telephone events. Queued from the call plug-in's threads,
// consumed by the RTP worker as audio packets pass: each digit borrows the audio packets of
// 960 timestamp units, then 440 more go out as audio before the next digit.
class dtmf_send_queue {
public:
    static constexpr size_t max_digits = 100;

    // Takes "0"-"9", "*" and "#" from the front of the text until another character or a full
    // queue; returns how many were taken.
    size_t queue(const char* text, size_t length);
    // Rewrites the RTP packet at `packet` (header and audio payload, `length` bytes) into an event
    // packet when a digit is due; true when it did.
    bool apply(uint8_t* packet, int32_t& length);

private:
    std::mutex lock_;
    size_t count_ = 0;
    uint8_t digits_[max_digits] = {};
    uint32_t packets_sent_ = 0;
    uint32_t start_ = 0;
};

// Digits received as telephone events, waiting for the call plug-in to read them. Repeated
// packets of one event (same code and timestamp) give one digit.
class dtmf_digit_buffer {
public:
    static constexpr size_t max_digits = 100;

    // One telephone-event payload; shorter than the 4-byte event record: ignored.
    void take_event(const uint8_t* payload, size_t length, uint32_t timestamp);
    // Moves up to `size` digits into `buffer`; with a null buffer only counts them.
    size_t read(char* buffer, size_t size);

private:
    std::mutex lock_;
    size_t count_ = 0;
    char digits_[max_digits] = {};
    uint8_t last_code_ = 255;
    uint32_t last_timestamp_ = 0;
};

}  // namespace sipua
