#pragma once

#include <memory>
#include <string>

#include "interface/player_interface.h"
#include "player/video_graph.h"
#include "uilib/container.h"
#include "uilib/event_center.h"
#include "uilib/window_impl_base.h"
#include "winport/resident_object.h"

namespace qel::player {

class window_player_background;

// The video's area of the background window; its place moves the foreground window over it.
class CPlayerLayoutUI : public UiLib::CVerticalLayoutUI {
public:
    explicit CPlayerLayoutUI(window_player_background& owner) : owner_(owner) {}
    void SetPos(UiLib::RECT rc) override;

private:
    window_player_background& owner_;
};

// The pop-up kept over the video area with the skin's controls (the close button).
class window_player_foreground : public UiLib::WindowImplBase {
public:
    explicit window_player_foreground(window_player_background& owner) : owner_(owner) {}
    UiLib::LPCTSTR GetWindowClassName() const override { return L"window_player_foreground"; }
    UiLib::LRESULT HandleMessage(UiLib::UINT message, UiLib::WPARAM wparam, UiLib::LPARAM lparam) override;
    void OnClick(UiLib::TNotifyUI& msg) override;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"player\\window_player_foreground.xml"; }

private:
    window_player_background& owner_;
};

// The top-most video-message window: one process-wide object, a new window (and graph) for
// each show after the last one closed. Closes on Esc, its close button, a double click on its
// caption and the recall of the message it shows. UI thread only.
class window_player_background : public UiLib::WindowImplBase {
public:
    static window_player_background& instance();

    // False for an empty path (no window), or when the file cannot be opened (the window is
    // still shown, at its first size). The video plays once its first frame came, without the
    // call waiting for it; a file without video leaves the window at its first size. While a
    // window is open: true, the playing video goes on and the new id and loop apply to it.
    bool show(const wchar_t* message_id, const wchar_t* path, bool loop, IPlayEventCallback* end_callback);
    void place_video(UiLib::RECT rc);
    void close_window();
    // Times the video of the window last shown started from its start: once prerolled, then at
    // each loop (what tests look at behind an end).
    int plays() const { return plays_; }

    UiLib::LPCTSTR GetWindowClassName() const override { return L"window_player_background"; }
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR class_name) override;
    void InitWindow() override;
    UiLib::LRESULT HandleMessage(UiLib::UINT message, UiLib::WPARAM wparam, UiLib::LPARAM lparam) override;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"player\\window_player_background.xml"; }
    void OnFinalMessage(UiLib::HWND hwnd) override;

private:
    friend class winport::resident_object<window_player_background>;
    window_player_background();
    void on_recall(UiLib::EventArgs& args);
    void on_graph_notify(UiLib::WPARAM what, UiLib::LPARAM value);
    // The client's no-picture card over the window's video layer until the first frame, and for
    // good from a file without video (uilib/no_picture_card.h).
    void show_no_picture_card();

    CPlayerLayoutUI* layout_ = nullptr;
    std::unique_ptr<window_player_foreground> foreground_;
    std::unique_ptr<video_graph> graph_;
    bool loop_ = false;
    int plays_ = 0;
    std::wstring path_;
    std::wstring message_id_;
    IPlayEventCallback* end_callback_ = nullptr;
    UiLib::EventHandler recall_handler_;
};

}  // namespace qel::player
