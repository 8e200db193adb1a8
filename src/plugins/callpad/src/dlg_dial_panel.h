#pragma once

#include <string>

#include "uilib/notify.h"
#include "uilib/virtual_window.h"

namespace UiLib {
class CRichEditUI;
class CControlUI;
}  // namespace UiLib

namespace qel::callpad {

class callpad_plugin;

// Page 0 of the phone window: the number edit, twelve keys with their tones (and DTMF on a
// talking voice call), delete, voice and video call, and the error tip line. Requests go out as
// 23933 and 23939 with the number as typed.
class dlg_dial_panel : public UiLib::IVirtualWindow, public UiLib::IMessageFilterUI {
public:
    static constexpr unsigned tip_timer_id = 102;
    static constexpr unsigned tip_ms = 3000;
    static constexpr unsigned focus_timer_id = 104;
    static constexpr unsigned focus_ms = 100;

    explicit dlg_dial_panel(callpad_plugin& plugin) : plugin_(plugin) {}

    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override { return L"callpad/dial_panel.xml"; }
    void DoInitVirtualWnd() override;
    UiLib::LRESULT MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                  bool& bHandled) override;

    // The tip and its 3-s timer on the host window.
    void show_error_tip(const std::wstring& text);
    void hide_error_tip();
    void focus_edit();
    void press_key(const std::wstring& key);

private:
    void on_click(UiLib::TNotifyUI& msg);
    void on_text_changed(UiLib::TNotifyUI& msg);
    void delete_back();
    void dial(bool video);
    UiLib::HWND host_window() const;

    callpad_plugin& plugin_;
    UiLib::CRichEditUI* edit_ = nullptr;
    UiLib::CControlUI* delete_ = nullptr;
    UiLib::CControlUI* tip_ = nullptr;
};

}  // namespace qel::callpad
