#pragma once

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "sipua/codec_registry.h"
#include "sipua/net_address.h"
#include "sipua/rtp_queues.h"
#include "sipua/sip_clock.h"
#include "winport/clock.h"

namespace sipua {

inline const codec_record pcmu_record{0x50434D55, 0, "PCMU", 8000, nullptr, 1};
inline const codec_record h264_record{0x48323634, 96, "H264", 90000, "packetization-mode=1", 1};

// The process clock stands still until the test moves it; the RTP worker's clock follows.
struct manual_media_clock {
    manual_media_clock() { clock.update(); }
    void advance(std::chrono::milliseconds by) {
        manual.advance(by);
        clock.update();
    }
    uint64_t now() const { return clock.now(); }

    winport::ManualClock manual;
    winport::ScopedClock scope{manual};
    sip_clock clock;
};

// An IPv4 or IPv6 socket address from its text.
inline sock_address socket_address(const char* text, uint16_t port) {
    sock_address a;
    if (inet_pton(AF_INET, text, &a.v4.sin_addr) == 1) {
        a.v4.sin_family = AF_INET;
        a.v4.sin_port = htons(port);
    } else if (inet_pton(AF_INET6, text, &a.v6.sin6_addr) == 1) {
        a.v6.sin6_family = AF_INET6;
        a.v6.sin6_port = htons(port);
    }
    return a;
}

// A captured frame as the play library hands it to a send queue.
inline void push_sample(rtp_send_queue& queue, media_kind kind, const std::vector<uint8_t>& data,
                        uint64_t timestamp) {
    media_sample* sample =
        media_sample::create(kind, {}, data.data(), static_cast<uint32_t>(data.size()), timestamp, 0);
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(queue.push(sample));
    sample->release();
}

}  // namespace sipua
