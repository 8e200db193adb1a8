#pragma once

#include "sipua/h264_depacketizer.h"
#include "sipua/rtp_queues.h"

namespace sipua {

// Hands rebuilt H.264 frames to the video read queue as samples (key frames flagged).
class h264_sample_sink : public if_h264_frame_sink {
public:
    explicit h264_sample_sink(rtp_read_queue& queue) : queue_(queue) {}
    void put_frame(const h264_frame& frame) override;

private:
    rtp_read_queue& queue_;
};

}  // namespace sipua
