#pragma once

#include <cstdint>
#include <functional>

#include "sipua/play.h"
#include "sipua/rtp_session.h"
#include "sipua/utcp_line.h"
#include "uilib/event_center.h"
#include "uilib/window_impl_base.h"

namespace qel::callpad {

class callpad_plugin;

// The video call's statistics, filled by the session manager from the call's media.
struct video_call_stats {
    sipua::rtp_stat_info rtp{};
    sipua::utcp_line_stats line{};
    sipua::stream_stats_player player{};
    sipua::stream_stats_sender sender{};
};

// The statistics window of a video call (F12 in the video view, or the signal button): its
// eighteen labels every second (timer 103); it closes with Escape, its close box, or the end or
// hang-up of the video call (23942, 23943), once.
class dlg_video_line_info : public UiLib::WindowImplBase {
public:
    static constexpr UiLib::UINT_PTR refresh_timer_id = 103;
    // WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU.
    static constexpr UiLib::DWORD window_style = 0x96C80000;
    using stats_source = std::function<void(video_call_stats&)>;

    // `source` fills what it can; what it leaves prints as zeros.
    dlg_video_line_info(callpad_plugin& plugin, stats_source source);
    ~dlg_video_line_info() override;
    UiLib::LPCTSTR GetWindowClassName() const override { return L"callpad_video_line_info"; }
    void InitWindow() override;
    UiLib::LRESULT HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) override;
    void OnFinalMessage(UiLib::HWND hWnd) override;

    void refresh();
    // Opens it modal, 540 x 410, centred on `over` (screen rectangle), owned by `owner`.
    static void show_modal(callpad_plugin& plugin, stats_source source, UiLib::HWND owner,
                           const UiLib::RECT& over);

protected:
    UiLib::CDuiString GetSkinFile() override { return L"callpad/dlg_video_line_info.xml"; }

private:
    void close_once();

    callpad_plugin& plugin_;
    stats_source source_;
    bool closed_ = false;
    UiLib::EventHandler close_handler_;
};

}  // namespace qel::callpad
