#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "playlib/audio_codec.h"
#include "playlib/audio_engine.h"
#include "playlib/pcm_convert.h"
#include "sipua/play.h"
#include "sipua/rtp_session.h"

namespace playlib {

// Sends the microphone to one call: each 20-ms block is encoded in the format the session's
// audio writer asks for and pushed as one sample; a full queue drops the frame.
class stream_sender_impl final : public sipua::if_stream_sender, private microphone_sink {
public:
    explicit stream_sender_impl(std::shared_ptr<audio_engine> engine) : engine_(std::move(engine)) {}

    void release() override;
    // False without a session or an audio writer, or when the microphone cannot be opened.
    bool run(sipua::if_rtp_session* session) override;
    void stop() override;
    // Cameras come with the video sender.
    bool set_camera(int, void*) override { return false; }
    void set_preview_render(void*) override {}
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
};

}  // namespace playlib
