#pragma once

#include <cstdint>
#include <vector>

#include "media_test_support.h"
#include "peers/udp_shim.h"
#include "sipua/ice_paths.h"
#include "sipua/rtp_sender.h"

namespace sipua {

// One side's way out in the reliable-line tests: its video datagrams go into the shim towards
// the other side (and are kept as sent); its video path is a connected one.
struct shim_transfer final : if_rtp_transfer {
    shim_transfer(peers::udp_shim& out, const manual_media_clock& clock) : out(out), clock(clock) {
        path.state = rtp_path::working;
    }
    int send_audio(const uint8_t*, size_t) override { return 0; }
    int send_video(const uint8_t* data, size_t length) override {
        wire.emplace_back(data, data + length);
        out.send(data, length, clock.now());
        return int(length);
    }
    rtp_path* selected_video_path() override { return &path; }

    peers::udp_shim& out;
    const manual_media_clock& clock;
    rtp_path path;
    std::vector<std::vector<uint8_t>> wire;
};

}  // namespace sipua
