#pragma once

#include <cstdint>

#include "meeting_engine/video_renderer.h"

namespace qelconf {

class audio_manager;

// Shows and plays one live RTMP stream: H.264 for a video renderer, AAC for the speaker mix.
class if_rtmp_player {
public:
    // True when a stream runs for the URL (the same URL in another letter case keeps it); a null,
    // blank or invalid URL stops playing and gives false.
    virtual bool play(const char* url) = 0;
    virtual if_video_render_config* get_video_config() = 0;
    virtual void set_volume(int volume) = 0;
    virtual void stop() = 0;
    virtual void release() = 0;
    // The packed size of the last decoded picture, 0 before the first.
    virtual std::uint32_t get_video_size() = 0;
    // The receive stream's state (2 playing), 0 without one.
    virtual int get_state() = 0;

protected:
    ~if_rtmp_player() = default;
};

// A player whose sound goes to the manager's speaker mix while it plays.
if_rtmp_player* new_rtmp_player(audio_manager* audio);

// Mixes `pairs` stereo samples into mono sums scaled by gain / 512 (Q9): a clipped sum lowers the
// gain by one (not below 52); a frame without clipping whose loud sums (|s| > 3300) outnumber
// samples_per_frame / 5 raises it by one towards 512. The new gain.
int downmix_stereo(const std::int16_t* stereo, unsigned pairs, int gain, unsigned samples_per_frame,
                   std::int16_t* mono);

}  // namespace qelconf
