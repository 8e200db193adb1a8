#pragma once

#include <cstdint>
#include <functional>

#include "media_svc.h"
#include "sipua/play.h"

namespace sipua {
struct rtp_stat_info;
struct utcp_line_stats;
}  // namespace sipua

namespace qel::callpad {

// A rectangle: left, top, right, bottom.
struct video_rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The one video call's media: its video format, the renders of the self view and the peer in the
// phone window's video area, five layouts, a full-screen window, and the call's statistics.
class VideoManager : public MediaSvc, public sipua::if_video_window::Callback {
public:
    static constexpr uint32_t frame_colour = 0xff636363;

    // `client_area` gives a window's client rectangle, `screen` the screen's (the toolkit's).
    VideoManager(sipua::if_sip_api* sip, sipua::play_factory* play, std::function<video_rect(void*)> client_area,
                 std::function<video_rect()> screen)
        : MediaSvc(sip, play), client_area_(std::move(client_area)), screen_(std::move(screen)) {}
    ~VideoManager() { UninitAllRender(); }

    void InitRender(void* window);
    void UninitAllRender();
    void SetFullScreen();
    void set_layout(int32_t mode);
    void switch_layout() { set_layout(layout_mode_ == 4 ? 0 : layout_mode_ + 1); }
    void set_video_format(int32_t width, int32_t height);
    bool get_stream_stats(sipua::rtp_stat_info* out);
    bool get_line_stats(sipua::utcp_line_stats* out);
    bool get_codec_stats(sipua::stream_stats_player* player, sipua::stream_stats_sender* sender);
    int get_signal_level();
    int32_t layout_mode() const { return layout_mode_; }
    void set_camera_source(std::function<int32_t()> source) { camera_source_ = std::move(source); }

    // Escape or F11 in the full-screen window brings both streams back and hides it.
    void on_window_message(uint32_t message, uintptr_t first, intptr_t second) override;

    // The small picture of a rectangle: a quarter of its width and height, 10 px from its right
    // and bottom edges.
    static video_rect small_of(const video_rect& r);

private:
    video_rect area() const { return client_area_ ? client_area_(host_window_) : video_rect(); }
    void place(sipua::if_video_render* render, const video_rect& r, int32_t secondary, int32_t display_flag);
    void release_full_screen();

    std::function<video_rect(void*)> client_area_;
    std::function<video_rect()> screen_;
    std::function<int32_t()> camera_source_;
    sipua::if_video_render* local_render_ = nullptr;
    sipua::if_video_render* remote_render_ = nullptr;
    sipua::if_video_render* local_full_render_ = nullptr;
    sipua::if_video_render* remote_full_render_ = nullptr;
    sipua::if_video_window* full_window_ = nullptr;
    void* host_window_ = nullptr;
    int32_t layout_mode_ = 1;
};

}  // namespace qel::callpad
