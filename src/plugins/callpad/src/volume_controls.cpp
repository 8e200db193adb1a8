/*
 * Turns the mouse entering a speaker button into a notification and runs the pop-up that shows and
 * sets the sound service's volume. `open_at` turns the button's corner into screen points,
 * allocates the pop-up and passes it to `open`. From then on the pop-up belongs to its own window,
 * whose final message frees it, so it must come from `new`.
 */
#include "volume_controls.h"

#include "callpad_plugin.h"
#include "interface/sound_card_interface.h"
#include "uilib/slider.h"
#include "uilib/window_geometry.h"

namespace qel::callpad {

void volume_button::DoEvent(UiLib::TEventUI& event) {
    if (event.Type == UiLib::UIEVENT_MOUSEENTER) {
        // Returns before the base class as well, so a disabled button never handles the enter
        // event.
        if (!IsEnabled()) return;
        if (UiLib::CPaintManagerUI* manager = GetManager())
            manager->SendNotify(this, L"buttonhot", event.wParam, event.lParam);
        Invalidate();
    }
    CButtonUI::DoEvent(event);
}

bool volume_slider::open(UiLib::HWND parent, UiLib::POINT bottom_left) {
    // Owned pop-up, visible, clipping; a tool window.
    constexpr UiLib::DWORD style = 0x96C80000;
    if (!Create(parent, L"", style, UiLib::WS_EX_TOOLWINDOW)) return false;
    const UiLib::SIZE size = m_PaintManager.GetClientSize();
    // The height is read after creation and subtracted to keep the bottom edge in place: y 500
    // with height 120 puts the top at 380.
    UiLib::MoveWindow(GetHWND(), bottom_left.x, bottom_left.y - size.cy, 0, 0);
    return true;
}

void volume_slider::open_at(callpad_plugin& plugin, UiLib::HWND window, const UiLib::CControlUI& button,
                            std::wstring skin, std::weak_ptr<void> owner, std::function<void()> mute) {
    const UiLib::RECT box = button.GetPos();
    UiLib::POINT at{box.left - 6, box.bottom};
    UiLib::ClientToScreen(window, &at);
    auto* slider = new volume_slider(plugin, std::move(skin), std::move(owner), std::move(mute));
    // A failed creation's final message took the object.
    slider->open(window, at);
}

void volume_slider::InitWindow() {
    auto* slider = dynamic_cast<UiLib::CSliderUI*>(m_PaintManager.FindControl(L"VolumeSlider"));
    if (!slider) return;
    slider->SetMinValue(0);
    slider->SetMaxValue(100);
    if (sound::isound_card_svc* sound = plugin_.sound()) {
        const int32_t volume = sound->get_volume_b(1);
        // -1 is not taken as a volume; the slider then keeps its position.
        if (volume != -1) slider->SetValue(volume);
    }
}

void volume_slider::Notify(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName().str();
    if ((msg.sType == L"valuechanged" || msg.sType == L"movevaluechanged") && name == L"VolumeSlider") {
        if (sound::isound_card_svc* sound = plugin_.sound()) sound->set_volume_b(int32_t(msg.wParam));
    } else if (msg.sType == L"click" && name == L"btn_sld_speaker") {
        // The callback may use the opening page, so an expired owner, or an empty one, makes the
        // click do nothing.
        if (mute_ && !owner_.expired()) mute_();
    }
}

UiLib::LRESULT volume_slider::MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                             bool& bHandled) {
    if (uMsg == UiLib::WM_MOUSELEAVE) {
        Close(0);
        bHandled = true;
        return 0;
    }
    return WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

void volume_slider::OnFinalMessage(UiLib::HWND) {
    // No member may be touched after this.
    delete this;
}

}  // namespace qel::callpad
