#pragma once

// The play library (libplay.so, src/playlib, docs/play.md): media capture, coding and rendering.
// Only its entry points and the objects the SIP user agent, the call plug-in and the player use
// are declared here; their inner working is the library's.

#include <cstdint>

#include "sipua/codec_registry.h"

namespace sipua {

class if_rtp_session;
// Where a video render draws in its window (client coordinates), and how.
struct render_placement {
    int32_t rect[4];          // left, top, right, bottom
    int32_t secondary;        // 1 for the self view, the small or hidden picture, or the right half
    int32_t zero;             // always 0
    int32_t display_flag;     // 1 in the placements made when renders are created
    uint32_t frame_colour;    // ARGB; drawn only around a secondary render
};

// Entry point names, looked up with dlsym.
constexpr const char* play_factory_symbol = "get_play_factory";
constexpr const char* vmsg_api_symbol = "get_vmsg_api";

// Object ids of play_factory::object_by_id.
constexpr uint32_t codec_enumerator_id = 0x20181213;
constexpr uint32_t device_manager_id = 0x181022;
// Query ids of the statistics of the stream sender and player.
constexpr uint32_t sender_statistics_id = 0x20190107;
constexpr uint32_t player_statistics_id = 0x20190108;

// What the statistics queries answer (a record the caller copies; valid until the next query or
// the object's release). Resolutions carry the width in the high 16 bits, the height in the low.
struct stream_stats_player {
    uint32_t frame_rate;  // decoded frames per second
    uint32_t resolution;
};
struct stream_stats_sender {
    uint32_t captured_rate;  // captured frames per second
    uint32_t reserved;
    uint32_t encoded_rate;  // encoded frames per second
    uint32_t resolution;
};

// Kinds of the codec enumerator.
constexpr int codec_kind_audio = 1;
constexpr int codec_kind_video = 2;

class if_codec_enumerator {
public:
    // Fills up to 100 pointers of `kind`; the records stay valid while the library is loaded.
    virtual int enumerate(int kind, const codec_record* out[100]) = 0;

protected:
    ~if_codec_enumerator() = default;
};

class if_stream_player {
public:
    virtual void release() = 0;
    virtual void set_render(void* render) = 0;
    virtual bool run(if_rtp_session* session) = 0;
    virtual void stop() = 0;
    virtual int received_volume() = 0;
    virtual void* query(uint32_t id) = 0;

protected:
    ~if_stream_player() = default;
};

class if_stream_sender {
public:
    virtual void release() = 0;
    virtual bool run(if_rtp_session* session) = 0;
    virtual void stop() = 0;
    virtual bool set_camera(int index, void* preview_render) = 0;
    virtual void set_preview_render(void* render) = 0;
    virtual void* query(uint32_t id) = 0;

protected:
    ~if_stream_sender() = default;
};

class if_wave_player {
public:
    virtual void release() = 0;
    virtual bool load(const char* path) = 0;
    virtual bool play(int value) = 0;
    virtual void stop() = 0;

protected:
    ~if_wave_player() = default;
};

class if_video_render {
public:
    virtual void release() = 0;
    virtual void background_colour(uint32_t colour) = 0;
    // A picture (32-bit pixels, rows `width` apart; copied) drawn at the rectangle's centre over
    // the background while no video picture has come: what a pane without a camera at its end
    // shows instead of its bare background. None (null or empty): the background alone.
    virtual void idle_picture(const uint32_t* pixels, int width, int height) = 0;
    virtual void place(const render_placement& placement) = 0;

protected:
    ~if_video_render() = default;
};

class if_video_window {
public:
    class Callback {
    public:
        virtual void on_window_message(uint32_t message, uintptr_t first, intptr_t second) = 0;

    protected:
        ~Callback() = default;
    };
    virtual void* window_handle() = 0;
    virtual void release() = 0;
    virtual void show(bool visible) = 0;
    virtual void area(int x, int y, int width, int height) = 0;

protected:
    ~if_video_window() = default;
};

class if_camera_list {
public:
    virtual void release() = 0;
    virtual int count() = 0;
    virtual const char* name(int index) = 0;

protected:
    ~if_camera_list() = default;
};

class if_camera_capture {
public:
    virtual bool open(int index, int width, int height) = 0;
    virtual void release() = 0;
    virtual void set_preview_render(if_video_render* render) = 0;

protected:
    ~if_camera_capture() = default;
};

class if_device_manager {
public:
    virtual bool use_speaker(const char* name) = 0;
    virtual bool use_microphone(const char* name) = 0;
    virtual if_camera_list* camera_list() = 0;
    virtual if_camera_capture* new_camera_capture() = 0;

protected:
    ~if_device_manager() = default;
};

class play_factory {
public:
    // Negative on failure; the callers pass 257.
    virtual int init(int version) = 0;
    virtual void shutdown() = 0;
    virtual void* object_by_id(uint32_t id) = 0;
    virtual if_stream_player* new_stream_player() = 0;
    virtual if_stream_sender* new_stream_sender() = 0;
    virtual if_wave_player* new_wave_player() = 0;
    virtual if_video_render* new_video_render(void* window) = 0;
    virtual if_video_window* new_video_window(const char* class_name, void* parent,
                                              if_video_window::Callback* callback) = 0;

protected:
    ~play_factory() = default;
};

class if_vmsg_api {
public:
    virtual int open(const char* path) = 0;
    virtual void stop() = 0;
    virtual int length_ms() = 0;
    virtual int position_ms() = 0;
    virtual int play() = 0;

protected:
    ~if_vmsg_api() = default;
};

using get_play_factory_fn = play_factory* (*)();
using get_vmsg_api_fn = if_vmsg_api* (*)();

}  // namespace sipua
