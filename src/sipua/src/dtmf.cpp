#include "sipua/dtmf.h"

#include <cstring>

#include "sipua/rtp_packet.h"

namespace sipua {
namespace {

constexpr uint32_t event_span = 960;   // timestamp units a digit's events cover
constexpr uint32_t digit_span = 1400;  // the event and the gap after it
constexpr uint32_t end_after = 800;
constexpr uint8_t event_volume = 0x0A;
constexpr uint16_t event_duration = 800;
constexpr char received_digits[] = "0123456789*#ABCD";

int digit_code(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c == '*') return 10;
    if (c == '#') return 11;
    return -1;
}

}  // namespace

size_t dtmf_send_queue::queue(const char* text, size_t length) {
    std::lock_guard guard(lock_);
    size_t taken = 0;
    for (; text && taken < length && count_ < max_digits; ++taken) {
        const int code = digit_code(text[taken]);
        if (code < 0) break;
        if (count_ == 0) packets_sent_ = 0;
        digits_[count_++] = static_cast<uint8_t>(code);
    }
    return taken;
}

bool dtmf_send_queue::apply(uint8_t* packet, int32_t& length) {
    std::lock_guard guard(lock_);
    if (count_ == 0 || length < rtp_header_size) return false;
    const uint32_t now = static_cast<uint32_t>(packet[4]) << 24 | static_cast<uint32_t>(packet[5]) << 16 |
                         static_cast<uint32_t>(packet[6]) << 8 | packet[7];
    if (packets_sent_ == 0) start_ = now;
    uint32_t elapsed = now - start_;
    if (elapsed > digit_span) {
        if (count_ == 1) {
            count_ = 0;
            return false;
        }
        std::memmove(digits_, digits_ + 1, --count_);
        packets_sent_ = 0;
        start_ = now;
        elapsed = 0;
    }
    if (elapsed > event_span) return false;
    packet[1] = static_cast<uint8_t>((packet[1] & 0x80) | telephone_event_payload_type);
    packet[4] = static_cast<uint8_t>(start_ >> 24);
    packet[5] = static_cast<uint8_t>(start_ >> 16);
    packet[6] = static_cast<uint8_t>(start_ >> 8);
    packet[7] = static_cast<uint8_t>(start_);
    uint8_t* event = packet + rtp_header_size;
    event[0] = digits_[0];
    event[1] = elapsed >= end_after ? 0x80 | event_volume : event_volume;
    event[2] = static_cast<uint8_t>(event_duration >> 8);
    event[3] = static_cast<uint8_t>(event_duration);
    length = rtp_header_size + 4;
    ++packets_sent_;
    return true;
}

void dtmf_digit_buffer::take_event(const uint8_t* payload, size_t length, uint32_t timestamp) {
    if (!payload || length < 4) return;
    std::lock_guard guard(lock_);
    const uint8_t code = payload[0];
    if (code == last_code_ && timestamp == last_timestamp_) return;
    last_code_ = code;
    last_timestamp_ = timestamp;
    if (count_ < max_digits) digits_[count_++] = code < 16 ? received_digits[code] : '\0';
}

size_t dtmf_digit_buffer::read(char* buffer, size_t size) {
    std::lock_guard guard(lock_);
    if (!buffer) return count_;
    const size_t taken = size < count_ ? size : count_;
    std::memcpy(buffer, digits_, taken);
    std::memmove(digits_, digits_ + taken, count_ - taken);
    count_ -= taken;
    return taken;
}

}  // namespace sipua
