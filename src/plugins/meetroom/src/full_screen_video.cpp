/*
 * Moves a playing video and the speaker thumbnails onto a topmost window of screen size, and puts
 * them back on the panel afterwards. Show() makes the window or reuses the open one, and Take()
 * notes where the video came from before InitVideoRenderer() redirects it to this window's
 * renderer. Exit() reverses that from the noted values and then closes the window. The window owns
 * itself: a static pointer finds it while it is open, and its final message clears that pointer
 * and deletes the object. Video, manager and panel speakers are borrowed and must outlive their
 * use here.
 */
#include "full_screen_video.h"

#include <uilib/notify.h>
#include <uilib/picture.h>
#include <uilib/screen.h>

#include "conf_manager.h"
#include "interface/log_interface.h"
#include "media_use.h"
#include "meetroom_events.h"
#include "panel_video.h"
#include "rtmp_video_player.h"
#include "speaker_place.h"

namespace qel::meetroom {

namespace {

constexpr UiLib::DWORD full_screen_style = 0x90000000u;
// In logical pixels; Exit() scales it to the screen's DPI.
constexpr int margin = 2;

// Returns a reference so that Show() and OnFinalMessage() can set the pointer as well as read it.
FullScreenVideo*& open_window() {
    static FullScreenVideo* window = nullptr;
    return window;
}

}  // namespace

FullScreenVideo::FullScreenVideo(ConfManager& manager, UiLib::EventCenter& events)
    : manager_(manager),
      events_(events),
      conf_event_handler_([this](UiLib::EventArgs& args) {
          // Speakers joining or leaving change the thumbnails, so they are laid out anew.
          // speakers_ is null when no renderer could be made.
          if (static_cast<int32_t>(args.wParam) == qelconf::CONF_EVT_SPEAKERS_CHANGED)
              if (speakers_) speakers_->place(manager_, ClientRect());
      }) {}

FullScreenVideo* FullScreenVideo::Current() {
    return open_window();
}

void FullScreenVideo::Show(ConfManager& manager, UiLib::EventCenter& events,
                           speaker_panes& panel_speakers, rtmp_video_player* video, const UiLib::RECT& area) {
    FullScreenVideo* window = open_window();
    if (window) {
        window->Take(panel_speakers, video, area);
        window->InitVideoRenderer();
    } else {
        window = new FullScreenVideo(manager, events);
        // The video must be known before Create(), because InitWindow() already sets up the
        // renderer for it.
        window->Take(panel_speakers, video, area);
        // Recorded before Create(), since a failed creation ends in OnFinalMessage(), which clears
        // the pointer. Setting it afterwards would leave it at a deleted window.
        open_window() = window;
        if (!window->Create(nullptr, L"", full_screen_style, UiLib::WS_EX_TOOLWINDOW | UiLib::WS_EX_TOPMOST, 0, 0,
                            UiLib::GetSystemMetrics(UiLib::SM_CXSCREEN),
                            UiLib::GetSystemMetrics(UiLib::SM_CYSCREEN)))
            return;  // its final message deleted it
    }
    window->ShowWindow(true, true);
}

void FullScreenVideo::Take(speaker_panes& panel_speakers, rtmp_video_player* video, const UiLib::RECT& area) {
    panel_speakers_ = &panel_speakers;
    video_ = video;
    area_ = area;
    if (video_) {
        // Host and rectangle have to be read now, as InitVideoRenderer() is about to change the
        // host.
        panel_window_ = video_->host();
        video_rect_ = video_->rect();
    }
}

UiLib::RECT FullScreenVideo::ClientRect() {
    const UiLib::SIZE size = m_PaintManager.GetClientSize();
    return UiLib::RECT{0, 0, size.cx, size.cy};
}

void FullScreenVideo::InitWindow() {
    qelconf::if_media_factory* factory = media_factory();
    // A result of 0 means failure. The window then stays without renderer, speakers and event
    // handler.
    if (!factory || factory->new_video_renderer(GetHWND(), 0, &renderer_) == 0 || !renderer_) {
        renderer_ = nullptr;
        QEL_LOG_ERROR(L"FullScreenVideo::InitWindow(): new_video_renderer failed");
        return;
    }
    speakers_ = std::make_unique<speaker_panes>(renderer_);
    if (!handler_registered_) {
        events_.RegisterEvent(EVT_MR_CONF_EVENT, &conf_event_handler_);
        handler_registered_ = true;
    }
    InitVideoRenderer();
}

void FullScreenVideo::InitVideoRenderer() {
    if (!renderer_) {
        QEL_LOG_ERROR(L"FullScreenVideo::InitVideoRenderer(): video renderer null");
        return;
    }
    if (!video_) {
        QEL_LOG_ERROR(L"FullScreenVideo::InitVideoRenderer(): rtmp video null");
        return;
    }
    if (!video_->player()) {
        QEL_LOG_ERROR(L"FullScreenVideo::InitVideoRenderer(): rtmp player null");
        return;
    }
    video_->SetFullScreen(true);
    video_->SetHostWindow(GetHWND());
    qelconf::if_video_render_config* config = video_->player()->get_video_config();
    if (!config) {
        QEL_LOG_ERROR(L"FullScreenVideo::InitVideoRenderer(): get_video_config failed");
        return;
    }
    const UiLib::RECT client = ClientRect();
    config->set_rect(&client);
    config->set_layer(0);
    config->set_renderer(renderer_);
    // speakers_ needs no test here: InitWindow() makes it together with the renderer, which was
    // checked above.
    speakers_->place(manager_, client);
    speakers_->place_under_videos({client, std::nullopt});
}

void FullScreenVideo::Exit() {
    qelconf::if_video_renderer* panel_renderer = panel_speakers_ ? panel_speakers_->renderer() : nullptr;
    if (panel_renderer && video_ && video_->player()) {
        if (qelconf::if_video_render_config* config = video_->player()->get_video_config()) {
            // A lone video gets the whole panel area less the margin: an area of 0,0,800,600 at
            // 100% scaling gives 2,2,798,598. With a second video open it returns to the rectangle
            // it had before.
            if (manager_.RtmpVideoCount() == 1) {
                const int m = UiLib::CDpiAware::LogicalToDevice(margin);
                video_->SetHostWindow(panel_window_);
                video_->SetRect(UiLib::RECT{area_.left + m, area_.top + m, area_.right - m, area_.bottom - m});
            } else {
                config->set_rect(&video_rect_);
            }
            // The renderer is switched back after the rectangle is set, so the panel gets the
            // video with its position already right.
            config->set_renderer(panel_renderer);
        }
        video_->SetHostWindow(panel_window_);
        video_->SetFullScreen(false);
        panel_speakers_->place(manager_, area_);
    }
    // Stands outside the test above, so the window closes even if there is no panel or player to
    // return to.
    Close(1);
}

UiLib::LRESULT FullScreenVideo::HandleMessage(UiLib::UINT msg, UiLib::WPARAM wparam, UiLib::LPARAM lparam) {
    // The base class still handles the message after Exit(), so Exit() must not delete the window
    // on the spot.
    if ((msg == UiLib::WM_KEYDOWN && wparam == UiLib::VK_ESCAPE) || msg == UiLib::WM_LBUTTONDBLCLK) Exit();
    return WindowImplBase::HandleMessage(msg, wparam, lparam);
}

UiLib::LRESULT FullScreenVideo::OnDestroy(UiLib::UINT msg, UiLib::WPARAM wparam, UiLib::LPARAM lparam,
                                          bool& handled) {
    if (renderer_) renderer_->release();
    // Cleared so that a late InitVideoRenderer() stops at its first test and doesn't use a
    // released renderer.
    renderer_ = nullptr;
    return WindowImplBase::OnDestroy(msg, wparam, lparam, handled);
}

void FullScreenVideo::OnFinalMessage(UiLib::HWND hwnd) {
    open_window() = nullptr;
    // The handler is a member and captures `this`, so it must leave the event centre before the
    // object is deleted. Nothing may touch a member after that.
    if (handler_registered_) events_.RemoveEvent(EVT_MR_CONF_EVENT, &conf_event_handler_);
    WindowImplBase::OnFinalMessage(hwnd);
    delete this;
}

}  // namespace qel::meetroom
