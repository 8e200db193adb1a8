#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "playlib/audio_codec.h"
#include "playlib/audio_engine.h"
#include "playlib/pcm_convert.h"
#include "playlib/video_streams.h"
#include "sipua/play.h"
#include "sipua/rtp_session.h"

namespace playlib {

// Sends the microphone to one call: each 20-ms block is encoded in the format the session's
// audio writer asks for and pushed as one sample; a full queue drops the frame. With a camera set,
// its pictures go to the session's video writer as H.264.
class stream_sender_impl final : public sipua::if_stream_sender, private microphone_sink {
public:
    explicit stream_sender_impl(std::shared_ptr<audio_engine> engine) : engine_(std::move(engine)) {}

    void release() override;
    // False without a session, or when neither the microphone nor a camera can send.
    bool run(sipua::if_rtp_session* session) override;
    // Stops sending and closes the camera.
    void stop() override;
    // Opens camera `index` with its pictures shown in `preview_render`; false for no such camera.
    bool set_camera(int index, void* preview_render) override { return video_.set_camera(index, preview_render); }
    void set_preview_render(void* render) override { video_.set_preview(render); }
    void* query(uint32_t id) override;

private:
    ~stream_sender_impl() = default;
    void captured(const int16_t* samples, size_t count) override;

    std::shared_ptr<audio_engine> engine_;
    std::mutex control_;
    sipua::if_rtp_writer* writer_ = nullptr;
    bool running_ = false;
    // Touched by the microphone's thread only, while the sender is on the microphone.
    audio_encoder encoder_;
    std::vector<uint8_t> frame_;
    uint64_t timestamp_ = 0;
    uint32_t blocks_ = 0;
    uint32_t encoded_ = 0;
    std::atomic<uint32_t> captured_rate_{0};
    std::atomic<uint32_t> encoded_rate_{0};
    sipua::stream_stats_sender stats_{};
    video_transmitter video_;
};

}  // namespace playlib
