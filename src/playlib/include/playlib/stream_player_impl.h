#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

#include "playlib/audio_codec.h"
#include "playlib/audio_engine.h"
#include "playlib/pcm_convert.h"
#include "playlib/video_streams.h"
#include "sipua/play.h"
#include "sipua/rtp_session.h"

namespace playlib {

// Plays one call's received audio: on each speaker block it takes what the session's audio
// reader holds, decodes it and adds its next 20 ms to the mix. A short jitter store rides out
// late frames; after running dry it waits for two blocks again.
class stream_player_impl final : public sipua::if_stream_player, private speaker_source {
public:
    // Received audio kept at most (older samples are dropped).
    static constexpr size_t max_buffered = device_block * 10;

    explicit stream_player_impl(std::shared_ptr<audio_engine> engine) : engine_(std::move(engine)) {}

    void release() override;
    // The render of the session's video (the render a video render of this library made).
    void set_render(void* render) override { video_.set_render(render); }
    // False without a session, or when there is no video and the speaker refuses another call
    // or there is no audio reader.
    bool run(sipua::if_rtp_session* session) override;
    void stop() override;
    // Peak of the last played block, 0 to 100.
    int received_volume() override { return level_.load(std::memory_order_relaxed); }
    void* query(uint32_t id) override;
    // Received samples (48 kHz) mixed into the speaker so far: what tests wait on before they
    // listen to the speaker.
    uint64_t played() const { return played_.load(std::memory_order_relaxed); }

private:
    ~stream_player_impl() = default;
    bool mix(int32_t* mix, size_t count) override;

    std::shared_ptr<audio_engine> engine_;
    std::mutex control_;  // run and stop
    sipua::if_rtp_reader* reader_ = nullptr;
    bool running_ = false;
    // Touched by the speaker's thread only, while the player is on the speaker.
    audio_decoder decoder_;
    std::vector<int16_t> decoded_;
    std::deque<int16_t> buffered_;
    bool priming_ = true;
    uint32_t blocks_ = 0;
    uint32_t frames_ = 0;
    std::atomic<uint32_t> frame_rate_{0};
    std::atomic<int> level_{0};
    std::atomic<uint64_t> played_{0};
    sipua::stream_stats_player stats_{};
    video_receiver video_;
};

}  // namespace playlib
