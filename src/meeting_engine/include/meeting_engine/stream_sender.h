#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <winport/event.h>

#include "meeting_engine/audio_jobs.h"
#include "meeting_engine/camera.h"
#include "meeting_engine/codec_interfaces.h"
#include "meeting_engine/sample_ring.h"
#include "meeting_engine/video_codecs.h"

namespace qelconf {

class if_audio_manager;
class if_video_source;

// Takes the microphone from the audio manager and the camera from the video source while the
// user is in a room, encodes them (Opus while a speaker, H.264) and paces them against the
// meeting line's queue; the session sends what comes out.
class StreamSender final : public if_audio_capture_job, public if_video_capture_job {
public:
    // How the sender sends through the session, on the sender's thread (on_local_video on the
    // video source's thread).
    class Callback {
    public:
        virtual void send_level(float level) = 0;
        virtual void send_audio(const std::uint8_t* data, std::size_t length, std::uint32_t timestamp) = 0;
        virtual void send_video(const std::uint8_t* data, std::size_t length, std::uint32_t timestamp,
                                bool key_frame) = 0;
        virtual void send_video_config(const std::uint8_t* data, std::size_t length) = 0;
        virtual std::uint32_t queued_bytes() = 0;
        virtual void on_local_video(if_media_sample* sample) = 0;

    protected:
        ~Callback() = default;
    };

    static constexpr unsigned ring_capacity = 5003;
    static constexpr std::uint32_t congested_above = 512000;
    static constexpr std::uint32_t drained_at = 1024;
    static constexpr std::uint32_t video_below = 5120;

    StreamSender(if_audio_manager& audio, if_video_source* video) : audio_(audio), video_(video) {}
    // Stops the thread (stop).
    ~StreamSender();
    StreamSender(const StreamSender&) = delete;
    StreamSender& operator=(const StreamSender&) = delete;

    // Set before start; the thread reads it.
    void set_callback(Callback* callback) { callback_ = callback; }
    // Starts the sender thread unless it runs.
    void start();
    // Clears the run flag, wakes the thread and joins it without a limit (it never blocks for
    // long: its waits are at most 25 ms).
    void stop();
    bool running() const { return thread_.joinable(); }
    void set_speaker(bool speaker) { speaker_ = speaker; }
    void set_capture_size(std::uint32_t size) { capture_size_ = size; }

    // if_audio_capture_job (the audio manager's thread)
    void on_capture(const short* data, unsigned count, int rate, float level) override;
    // if_video_capture_job (the video source's thread)
    std::uint32_t wanted_size() override { return capture_size_; }
    void on_sample(if_media_sample* picture) override;

    // What the ring holds and how far it was consumed (for those who watch the pacing).
    unsigned buffered_samples();
    std::uint64_t consumed_samples();
    // How often the thread went round its loop (for those who wait on its work).
    std::uint64_t passes() const { return passes_; }

private:
    void run();
    void restart_audio();
    void pump();
    void send_audio_frame();
    void send_picture(if_media_sample* picture);
    void report_level();

    if_audio_manager& audio_;
    if_video_source* const video_;
    Callback* callback_ = nullptr;
    std::atomic<bool> speaker_{false};
    std::atomic<std::uint32_t> capture_size_{192u << 16 | 144u};
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::atomic<bool> sender_waits_{false};
    std::atomic<std::uint64_t> passes_{0};
    winport::Event wake_{winport::Event::Reset::automatic};

    std::atomic<float> latest_level_{0};
    std::atomic<int> rate_{0};
    std::mutex audio_lock_;
    sample_ring ring_{ring_capacity};
    std::uint64_t consumed_ = 0;

    std::mutex video_lock_;
    if_media_sample* pending_ = nullptr;

    // The sender thread's own.
    bool congested_ = false;
    float last_reported_ = -10.0f;
    float smoothed_ = 0;
    std::uint32_t audio_timestamp_ = 0;
    std::uint32_t report_timestamp_ = 0;
    bool force_key_frame_ = false;
    if_audio_encoder* opus_ = nullptr;
    if_video_encoder* h264_ = nullptr;
};

}  // namespace qelconf
