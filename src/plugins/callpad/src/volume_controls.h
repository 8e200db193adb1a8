#pragma once

#include "uilib/button.h"
#include "uilib/window_impl_base.h"

namespace qel::callpad {

class callpad_plugin;
class voice_session_panel;

// The voice page's speaker button: the mouse coming onto it (while enabled) sends "buttonhot",
// on which the page opens the volume slider.
class volume_button : public UiLib::CButtonUI {
public:
    UiLib::LPCTSTR GetClass() const override { return L"VolumeButtonUI"; }
    void DoEvent(UiLib::TEventUI& event) override;
};

// The speaker volume pop-up: a 0..100 slider that sets the sound-card service's speaker volume
// while dragged and on release, and a button that mutes the speaker on the voice page. It closes
// when the mouse leaves it and deletes itself.
class volume_slider : public UiLib::WindowImplBase {
public:
    volume_slider(callpad_plugin& plugin, voice_session_panel& page) : plugin_(plugin), page_(page) {}
    // Opens it owned by `parent`, its left edge at x and its bottom edge at y (screen points).
    bool open(UiLib::HWND parent, UiLib::POINT bottom_left);

    UiLib::LPCTSTR GetWindowClassName() const override { return L"SliderWindow"; }
    void InitWindow() override;
    void Notify(UiLib::TNotifyUI& msg) override;
    UiLib::LRESULT MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                  bool& bHandled) override;
    void OnFinalMessage(UiLib::HWND hWnd) override;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"callpad/voice_volume_slider.xml"; }

private:
    ~volume_slider() override = default;

    callpad_plugin& plugin_;
    voice_session_panel& page_;
};

}  // namespace qel::callpad
