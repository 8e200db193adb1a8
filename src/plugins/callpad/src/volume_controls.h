#pragma once

#include <functional>
#include <memory>
#include <string>

#include "uilib/button.h"
#include "uilib/window_impl_base.h"

namespace qel::callpad {

class callpad_plugin;

// A speaker button (the voice page's, the video toolbar's): the mouse coming onto it (while enabled) sends "buttonhot",
// on which the page opens the volume slider.
class volume_button : public UiLib::CButtonUI {
public:
    UiLib::LPCTSTR GetClass() const override { return L"VolumeButtonUI"; }
    void DoEvent(UiLib::TEventUI& event) override;
};

// The speaker volume pop-up: a 0..100 slider that sets the sound-card service's speaker volume
// while dragged and on release, and a button that mutes the speaker (`mute`: the page that opened
// it swaps its own buttons too), only while that page lives (`owner`: a call's page may go with
// the call while the pop-up is open). It closes when the mouse leaves it and deletes itself.
class volume_slider : public UiLib::WindowImplBase {
public:
    volume_slider(callpad_plugin& plugin, std::wstring skin, std::weak_ptr<void> owner, std::function<void()> mute)
        : plugin_(plugin), skin_(std::move(skin)), owner_(std::move(owner)), mute_(std::move(mute)) {}
    // Opens it owned by `parent`, its left edge at x and its bottom edge at y (screen points).
    bool open(UiLib::HWND parent, UiLib::POINT bottom_left);
    // Opens one for the speaker button of a page: 6 pixels left of the button, at its bottom.
    static void open_at(callpad_plugin& plugin, UiLib::HWND window, const UiLib::CControlUI& button,
                        std::wstring skin, std::weak_ptr<void> owner, std::function<void()> mute);

    UiLib::LPCTSTR GetWindowClassName() const override { return L"SliderWindow"; }
    void InitWindow() override;
    void Notify(UiLib::TNotifyUI& msg) override;
    UiLib::LRESULT MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                  bool& bHandled) override;
    void OnFinalMessage(UiLib::HWND hWnd) override;

protected:
    UiLib::CDuiString GetSkinFile() override { return skin_.c_str(); }

private:
    ~volume_slider() override = default;

    callpad_plugin& plugin_;
    std::wstring skin_;
    std::weak_ptr<void> owner_;
    std::function<void()> mute_;
};

}  // namespace qel::callpad
