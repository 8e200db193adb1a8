#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "playlib/camera_source.h"
#include "playlib/h264_coder.h"
#include "playlib/video_render_impl.h"
#include "sipua/play.h"
#include "sipua/rtp_queues.h"

namespace playlib {

// Frames a second, counted over seconds of the process clock.
class rate_counter {
public:
    // Counts one; true when a second ended (the rate was taken).
    void count();
    uint32_t rate() const { return rate_.load(); }

private:
    int64_t second_start_ = -1;
    uint32_t counted_ = 0;
    std::atomic<uint32_t> rate_{0};
};

// Holds one render for a stream: set from the control thread, drawn into from the media thread.
class render_slot {
public:
    ~render_slot() { set(nullptr); }
    void set(void* render);
    void show(const i420_picture& picture);
    bool has_render() {
        std::lock_guard hold(lock_);
        return render_ != nullptr;
    }

private:
    std::mutex lock_;
    video_render_impl* render_ = nullptr;
};

// The camera side of a call: the camera's pictures at the size the session's video writer asks
// for, shown in the preview and, while running, encoded to H.264 and pushed to the writer.
class video_transmitter {
public:
    static constexpr int default_width = 640;
    static constexpr int default_height = 480;

    ~video_transmitter() { close(); }
    // Opens camera `index` (the layer's list); false for no such camera (nothing changes).
    bool set_camera(int index, void* preview);
    void set_preview(void* render) { preview_.set(render); }
    bool has_camera() const { return camera_.is_open(); }
    void run(sipua::if_rtp_writer* writer);
    void stop();
    // Closes the camera; nothing is captured afterwards.
    void close();
    sipua::stream_stats_sender stats() const;

private:
    void captured(const i420_picture& picture);

    camera_source camera_;
    render_slot preview_;
    std::mutex lock_;
    sipua::if_rtp_writer* writer_ = nullptr;
    // The capture thread's.
    h264_encoder encoder_;
    std::vector<uint8_t> unit_;
    rate_counter captured_;
    rate_counter encoded_;
    std::atomic<uint32_t> resolution_{0};
};

// The far side of a call's video: a thread takes the session's video reader's units, decodes
// them and shows the pictures in the render.
class video_receiver {
public:
    ~video_receiver() { stop(); }
    void set_render(void* render) { render_.set(render); }
    bool has_render() { return render_.has_render(); }
    // False without a reader.
    bool run(sipua::if_rtp_reader* reader);
    void stop();
    sipua::stream_stats_player stats() const { return {decoded_.rate(), resolution_.load()}; }

private:
    void receive(sipua::if_rtp_reader* reader);

    render_slot render_;
    std::thread thread_;
    sipua::if_rtp_reader* reader_ = nullptr;
    std::atomic<bool> running_{false};
    rate_counter decoded_;
    std::atomic<uint32_t> resolution_{0};
};

}  // namespace playlib
