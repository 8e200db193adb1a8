#pragma once

#include <memory>
#include <uilib/event_center.h>
#include <uilib/window_impl_base.h>

#include "meeting_engine/qelconf.h"
#include "speaker_place.h"

namespace qel::meetroom {

class ConfManager;
class rtmp_video_player;

// The room's shared video over the whole primary screen, one window per process: the video and
// the speaker thumbnails move onto its own renderer and back to the panel on Esc or a double
// click.
class FullScreenVideo final : public UiLib::WindowImplBase {
public:
    // `area`: the panel's video area (the host window's client coordinates) the video returns to,
    // with the speakers, which go back to `panel_speakers`.
    static void Show(ConfManager& manager, UiLib::EventCenter& events, speaker_panes& panel_speakers,
                     rtmp_video_player* video, const UiLib::RECT& area);
    // The open window, or null.
    static FullScreenVideo* Current();

    void Exit();
    // The conference window whose video it shows.
    UiLib::HWND panel_window() const { return panel_window_; }

    UiLib::LPCTSTR GetWindowClassName() const override { return L"FullScreenVideo"; }
    void InitWindow() override;
    UiLib::LRESULT HandleMessage(UiLib::UINT msg, UiLib::WPARAM wparam, UiLib::LPARAM lparam) override;
    void OnFinalMessage(UiLib::HWND hwnd) override;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"meetroom/FullScreenVideo.xml"; }
    UiLib::LRESULT OnDestroy(UiLib::UINT msg, UiLib::WPARAM wparam, UiLib::LPARAM lparam, bool& handled) override;

private:
    FullScreenVideo(ConfManager& manager, UiLib::EventCenter& events);
    void Take(speaker_panes& panel_speakers, rtmp_video_player* video, const UiLib::RECT& area);
    void InitVideoRenderer();
    UiLib::RECT ClientRect();

    ConfManager& manager_;
    UiLib::EventCenter& events_;
    qelconf::if_video_renderer* renderer_ = nullptr;
    std::unique_ptr<speaker_panes> speakers_;  // on this window's renderer
    speaker_panes* panel_speakers_ = nullptr;
    rtmp_video_player* video_ = nullptr;
    UiLib::HWND panel_window_ = nullptr;
    UiLib::RECT area_{};
    UiLib::RECT video_rect_{};
    bool handler_registered_ = false;
    UiLib::EventHandler conf_event_handler_;
};

}  // namespace qel::meetroom
