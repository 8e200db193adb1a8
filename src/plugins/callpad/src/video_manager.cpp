/*
 * Connects the video call's sender and player to the renders that draw the local and remote
 * pictures. InitRender makes one pair in the call window; SetFullScreen makes a second pair in a
 * separate window and points both streams at it, and a key press there points them back.
 * UninitAllRender stops the streams and then frees both pairs. The stream, sender, player and
 * renders may each be null, and steps that need a missing one are skipped.
 */
#include "video_manager.h"

#include "no_camera_card.h"

#include "interface/ilog.h"
#include "interface/log_interface.h"
#include "sipua/media_sample.h"
#include "sipua/rtp_queues.h"
#include "sipua/rtp_session.h"

namespace qel::callpad {
namespace {

constexpr int32_t video_log = QEL_BUG | QEL_LM_INFO;
constexpr uint32_t key_down = 0x0100;  // WM_KEYDOWN
constexpr uintptr_t key_escape = 27;
constexpr uintptr_t key_f11 = 122;
constexpr uint32_t h264 = 0x48323634;

// Takes the pointer by reference so that the caller's member becomes null; a repeated release then
// does nothing and logs nothing.
void release(sipua::if_video_render*& render, const wchar_t* line) {
    if (!render) return;
    render->release();
    render = nullptr;
    QEL_LOG(video_log, L"%ls", line);
}

}  // namespace

// Gives a quarter of the width and height, set 10 in from the bottom right corner. For {0, 0,
// 1280, 720} the size is 320 x 180 and the result is {950, 530, 1270, 710}.
video_rect VideoManager::small_of(const video_rect& r) {
    const int32_t w = r.right - r.left;
    const int32_t h = r.bottom - r.top;
    return {r.right - 10 - (w >> 2), r.bottom - 10 - (h >> 2), r.right - 10, r.bottom - 10};
}

void VideoManager::place(sipua::if_video_render* render, const video_rect& r, int32_t secondary,
                         int32_t display_flag) {
    // This check lets set_layout and SetFullScreen place pictures without testing whether each
    // render was created.
    if (!render) return;
    const sipua::render_placement placement{{r.left, r.top, r.right, r.bottom}, secondary, 0, display_flag,
                                            frame_colour};
    render->place(placement);
}

// Overwrites both render pointers without releasing them, so UninitAllRender has to run before a
// repeated call; start_video_talk ensures this through destroy_video_talk. A local render that
// fails does not prevent the remote one from being created.
void VideoManager::InitRender(void* window) {
    QEL_TRACE_SCOPE(L"VideoManager::InitRender");
    host_window_ = window;
    if (!play_) {
        QEL_LOG(video_log, L"VideoManager::InitRender(): fail, play factory null");
        return;
    }
    if (stream_) set_video_format(1280, 720);
    const video_rect r = area();
    local_render_ = play_->new_video_render(window);
    QEL_LOG(video_log, L"VideoManager::InitRender(): create local render");
    if (local_render_) {
        no_camera_card::give(local_render_);
        // Both pictures start out on the whole area; set_layout divides it.
        place(local_render_, r, 1, 1);
        // The sender gets its camera and preview before it is started, and 0 is passed when no
        // camera source is set.
        if (sender_) sender_->set_camera(camera_source_ ? camera_source_() : 0, local_render_);
        StartSenderRtp();
    } else {
        QEL_LOG(video_log, L"VideoManager::InitRender(): create local render fail");
    }
    remote_render_ = play_->new_video_render(window);
    QEL_LOG(video_log, L"VideoManager::InitRender(): create remote render");
    if (remote_render_) {
        no_camera_card::give(remote_render_);
        place(remote_render_, r, 0, 1);
        if (player_) player_->set_render(remote_render_);
    } else {
        QEL_LOG(video_log, L"VideoManager::InitRender(): create remote render fail");
    }
}

void VideoManager::release_full_screen() {
    release(local_full_render_, L"VideoManager::UninitAllRender(): destroy local full render");
    release(remote_full_render_, L"VideoManager::UninitAllRender(): destroy remote full render");
}

void VideoManager::UninitAllRender() {
    QEL_TRACE_SCOPE(L"VideoManager::UninitAllRender");
    // The sender and player were handed these renders, so both are stopped before any render is
    // released. They are only stopped here, not released.
    if (sender_) {
        sender_->stop();
        QEL_LOG(video_log, L"VideoManager::UninitAllRender(): stop rtp sender");
    }
    if (player_) {
        player_->stop();
        QEL_LOG(video_log, L"VideoManager::UninitAllRender(): stop rtp player");
    }
    release(local_render_, L"VideoManager::UninitAllRender(): destroy local render");
    release(remote_render_, L"VideoManager::UninitAllRender(): destroy remote render");
    release_full_screen();
    if (full_window_) {
        full_window_->release();
        full_window_ = nullptr;
        QEL_LOG(video_log, L"VideoManager::UninitAllRender(): release full wnd");
    }
    layout_mode_ = 1;
    active_ = 0;
}

void VideoManager::SetFullScreen() {
    if (!play_) {
        QEL_LOG(video_log, L"VideoManager::SetFullScreen(): fail, play factory null");
        return;
    }
    // The window is created once and reused, since leaving full screen only hides it;
    // UninitAllRender releases it.
    if (!full_window_) {
        full_window_ = play_->new_video_window("QELVideo", nullptr, this);
        if (!full_window_) {
            QEL_LOG(video_log, L"VideoManager::SetFullScreen(): create video window fail");
            return;
        }
    }
    // A second entry makes a new pair: the first one goes first (it was kept and never released).
    release_full_screen();
    void* handle = full_window_->window_handle();
    local_full_render_ = play_->new_video_render(handle);
    remote_full_render_ = play_->new_video_render(handle);
    no_camera_card::give(local_full_render_);
    no_camera_card::give(remote_full_render_);
    const video_rect q = screen_ ? screen_() : video_rect();
    // area takes a position with width and height, while place takes edges. On a 1920 x 1080
    // screen at the origin the remote picture fills {0, 0, 1920, 1080} and the preview gets {1430,
    // 800, 1910, 1070}.
    full_window_->area(q.left, q.top, q.right - q.left, q.bottom - q.top);
    place(remote_full_render_, q, 0, 0);
    place(local_full_render_, small_of(q), 1, 1);
    // Both streams move to the new renders before the window appears.
    if (sender_) sender_->set_preview_render(local_full_render_);
    if (player_) player_->set_render(remote_full_render_);
    full_window_->show(true);
}

// Escape or F11 leaves full screen. The streams return to the call window's renders first, then
// the window is hidden; the full-screen pair stays allocated until the next entry or
// UninitAllRender.
void VideoManager::on_window_message(uint32_t message, uintptr_t first, intptr_t) {
    if (!full_window_ || message != key_down || (first != key_escape && first != key_f11)) return;
    if (sender_) sender_->set_preview_render(local_render_);
    if (player_) player_->set_render(remote_render_);
    full_window_->show(false);
}

// Modes 0 and 1 put one picture in the corner of the other, 2 and 3 give one picture the whole
// area and the other an empty rectangle, and 4 sets them side by side. An unknown mode is stored
// but moves nothing.
void VideoManager::set_layout(int32_t mode) {
    layout_mode_ = mode;
    const video_rect r = area();
    const int32_t half = (r.right - r.left) / 2;
    const video_rect none{};
    switch (mode) {
        case 0:
            place(local_render_, small_of(r), 1, 0);
            place(remote_render_, r, 0, 0);
            break;
        case 1:
            place(local_render_, r, 0, 0);
            place(remote_render_, small_of(r), 1, 0);
            break;
        case 2:
            place(local_render_, none, 1, 0);
            place(remote_render_, r, 0, 0);
            break;
        case 3:
            place(local_render_, r, 0, 0);
            place(remote_render_, none, 1, 0);
            break;
        case 4:
            // With an area of {0, 0, 1280, 720}, half is 640: the local picture gets {640, 0,
            // 1280, 720} and the remote one {0, 0, 635, 720}, which leaves a gap of 5 between
            // them.
            place(local_render_, {r.left + half, r.top, r.right, r.bottom}, 1, 0);
            place(remote_render_, {r.left, r.top, r.left + half - 5, r.bottom}, 0, 0);
            break;
        default:
            break;
    }
}

void VideoManager::set_video_format(int32_t width, int32_t height) {
    if (!stream_) return;
    sipua::media_format format{h264, uint32_t(width), uint32_t(height)};
    // The buffer points at the local format, so it is valid only until this method returns.
    const sipua::format_buffer buffer{&format, sizeof format};
    stream_->video_reader()->set_format(buffer);
}

bool VideoManager::get_stream_stats(sipua::rtp_stat_info* out) {
    auto* stats = stream_ ? static_cast<sipua::if_rtp_stat*>(stream_->query(sipua::rtp_stat_query_id)) : nullptr;
    return stats && stats->get_stat_info(out);
}

bool VideoManager::get_line_stats(sipua::utcp_line_stats* out) {
    auto* stats = stream_ ? static_cast<sipua::if_rtp_stat*>(stream_->query(sipua::rtp_stat_query_id)) : nullptr;
    return stats && stats->get_line_stats(out);
}

// Each side is filled on its own, so true means at least one was copied. An output without
// statistics is left untouched, which is why fill_video_stats can ignore the result and keep its
// zeros.
bool VideoManager::get_codec_stats(sipua::stream_stats_player* player, sipua::stream_stats_sender* sender) {
    bool filled = false;
    if (player_ && player) {
        if (auto* found = static_cast<sipua::stream_stats_player*>(player_->query(sipua::player_statistics_id))) {
            *player = *found;
            filled = true;
        }
    }
    if (sender_ && sender) {
        if (auto* found = static_cast<sipua::stream_stats_sender*>(sender_->query(sipua::sender_statistics_id))) {
            *sender = *found;
            filled = true;
        }
    }
    return filled;
}

int VideoManager::get_signal_level() {
    sipua::utcp_line_stats stats{};
    // A result of 0 can mean either that there are no line statistics or that the reported quality
    // is 0.
    return get_line_stats(&stats) ? int(stats.quality) : 0;
}

}  // namespace qel::callpad
