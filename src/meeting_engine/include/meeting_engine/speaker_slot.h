#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

#include "meeting_engine/audio_jobs.h"
#include "meeting_engine/buffer.h"
#include "meeting_engine/codec_interfaces.h"
#include "meeting_engine/media_sample.h"
#include "meeting_engine/meeting_protocol.h"
#include "meeting_engine/render_placement.h"
#include "meeting_engine/sample_ring.h"
#include "meeting_engine/video_codecs.h"
#include "meeting_engine/video_renderer.h"

namespace qelconf {

// A speaker's sound: Opus packets queued as they came (pointing into the received packets),
// decoded into a ring when the audio manager pulls.
class AudioStreamPlay final : public if_audio_play_job {
public:
    static constexpr std::size_t queue_limit = 31;
    static constexpr unsigned ring_capacity = 4003;

    AudioStreamPlay() = default;
    ~AudioStreamPlay();
    AudioStreamPlay(const AudioStreamPlay&) = delete;
    AudioStreamPlay& operator=(const AudioStreamPlay&) = delete;

    int fill(short* out, unsigned count, int rate) override;
    int get_volume() override { return 100; }

    // Takes the sample (its reference) when fewer than 31 wait; false (sample untouched) otherwise.
    bool push(if_media_sample* sample);
    // Releases every queued packet; the next pull starts buffering again.
    void flush();
    // The decoder is made and released by the session while the player is not registered with
    // the audio manager (no pull runs).
    bool open_decoder();
    void release_decoder();
    bool has_decoder() const { return decoder_ != nullptr; }
    std::size_t queued();
    // Samples of the speaker's sound handed to the audio manager so far (what tests wait on
    // before they listen to a speaker).
    std::uint64_t played() const { return played_.load(std::memory_order_relaxed); }

private:
    if_media_sample* pop();

    std::mutex lock_;
    std::deque<if_media_sample*> queue_;
    std::atomic<bool> reset_{false};
    std::atomic<std::uint64_t> played_{0};
    // The pulling thread's own.
    bool buffering_ = true;
    if_audio_decoder* decoder_ = nullptr;
    sample_ring ring_{ring_capacity};
};

// A speaker's pictures for a renderer: encoded frames decoded on the render thread, or the local
// camera's pictures (self-view).
class VideoStreamPlay final : public if_video_renderer::JOB, public if_video_render_config {
public:
    static constexpr std::size_t key_frame_keeps = 5;

    VideoStreamPlay() = default;
    // Detaches from its renderer and releases what it holds.
    ~VideoStreamPlay();
    VideoStreamPlay(const VideoStreamPlay&) = delete;
    VideoStreamPlay& operator=(const VideoStreamPlay&) = delete;

    // if_video_renderer::JOB
    int get_frame(render_frame* out) override;
    void get_rect(RECT* out) override { placement_.get_rect(out); }
    int get_layer() override { return placement_.layer(); }
    int get_fit_mode() override { return shown_ ? placement_.fit_mode() : -1; }
    void on_renderer_gone(if_video_renderer* renderer) override { placement_.renderer_gone(renderer); }
    // if_video_render_config
    void set_renderer(if_video_renderer* renderer) override { placement_.set_renderer(renderer, this); }
    void set_rect(const RECT* rect) override { placement_.set_rect(rect); }
    void set_layer(int layer) override { placement_.set_layer(layer); }
    void set_fit_mode(int mode) override { placement_.set_fit_mode(mode); }

    // A received frame (its reference taken); a key frame first cuts the queue to 5.
    void push_encoded(if_media_sample* sample);
    // A local picture (a reference added); at most two wait.
    void push_local(if_media_sample* sample);
    void flush();
    void set_shown(bool shown) { shown_ = shown; }
    std::size_t queued();

private:
    void release_current();

    render_placement placement_;
    std::atomic<bool> shown_{true};
    std::mutex lock_;
    std::deque<if_media_sample*> queue_;
    // The render thread's own.
    if_media_sample* current_ = nullptr;
    if_video_decoder* decoder_ = nullptr;
};

// One of the four speaker positions. Its user, format and flags are changed under the session's
// speaker lock.
struct speaker_slot {
    std::int32_t user = 0;
    meeting::video_format_record format{};  // codec 0: unknown
    bool waiting_for_key_frame = true;
    bool camera = true;
    AudioStreamPlay audio;
    VideoStreamPlay video;

    // Shows the picture exactly when the camera is on and the position has a user.
    void update_shown() { video.set_shown(camera && user != 0); }
};

}  // namespace qelconf
