/*
 * Collects a phone number from the key buttons or the keyboard and posts it as a voice or video
 * call request. Clicks arrive through the message map and keystrokes through MessageHandler; both
 * end in dial, which checks the number before posting. The controls are looked up in
 * DoInitVirtualWnd and stay null when the skin lacks them, which is why the methods test them
 * before use.
 */
#include "dlg_dial_panel.h"

#include <cwchar>

#include "call_tones.h"
#include "callpad_events.h"
#include "callpad_plugin.h"
#include "interface/statebank_wrapper.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"
#include "uilib/window.h"
#include "uilib/window_impl_base.h"

namespace qel::callpad {
namespace {

constexpr UiLib::WPARAM key_return = 0x0D;

bool is_key(wchar_t c) {
    return (c >= L'0' && c <= L'9') || c == L'*' || c == L'#';
}

// The key of a key button: "dial_5" is "5".
std::wstring key_of(const std::wstring& name) {
    // Exactly one character may follow the five-character prefix, so dial_12 and dial_voice give
    // an empty string.
    return name.rfind(L"dial_", 0) == 0 && name.size() == 6 && is_key(name[5]) ? name.substr(5) : std::wstring();
}

}  // namespace

const UiLib::CNotifyPump::MessageMap* dlg_dial_panel::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &dlg_dial_panel::on_click),
                                 On(L"textchanged", nullptr, &dlg_dial_panel::on_text_changed)}};
    return &map;
}

UiLib::HWND dlg_dial_panel::host_window() const {
    return GetWindowBase() ? GetWindowBase()->GetHWND() : nullptr;
}

void dlg_dial_panel::DoInitVirtualWnd() {
    UiLib::CPaintManagerUI* manager = GetPaintManager();
    if (!manager) return;
    edit_ = dynamic_cast<UiLib::CRichEditUI*>(manager->FindControl(L"edit_dial"));
    delete_ = manager->FindControl(L"btn_dial_del");
    tip_ = manager->FindControl(L"lbl_err_tip");
    UiLib::SetTimer(host_window(), focus_timer_id, focus_ms);
}

void dlg_dial_panel::show_error_tip(const std::wstring& text) {
    if (!tip_) return;
    tip_->SetText(text.c_str());
    tip_->SetVisible(true);
}

void dlg_dial_panel::hide_error_tip() {
    if (tip_) tip_->SetVisible(false);
}

void dlg_dial_panel::focus_edit() {
    if (edit_) edit_->SetFocus();
}

UiLib::LRESULT dlg_dial_panel::MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM,
                                              bool& bHandled) {
    UiLib::CPaintManagerUI* manager = GetPaintManager();
    // Keys are filtered only while the number edit has the focus.
    if (!edit_ || !manager || manager->GetFocus() != edit_) return 0;
    if (uMsg == UiLib::WM_CHAR) {
        const auto c = static_cast<wchar_t>(wParam);
        // A valid character is left unhandled so that the edit still inserts it; other characters
        // are swallowed. Typing plays the tone but sends no DTMF, which press_key does.
        if (is_key(c))
            play_key_tone(plugin_.program_folder(), std::wstring(1, c));
        else
            bHandled = true;
    } else if (uMsg == UiLib::WM_KEYDOWN && wParam == key_return) {
        dial(false);
        bHandled = true;
    }
    return 0;
}

void dlg_dial_panel::on_click(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName().str();
    if (name == L"btn_dial_del")
        delete_back();
    else if (name == L"btn_dial_voice")
        dial(false);
    else if (name == L"btn_dial_video")
        dial(true);
    else if (const std::wstring key = key_of(name); !key.empty())
        press_key(key);
}

void dlg_dial_panel::on_text_changed(UiLib::TNotifyUI& msg) {
    // The map entry names no control, so text changes of other edits can arrive here too.
    if (msg.pSender != edit_ || !delete_) return;
    delete_->SetVisible(edit_->GetTextLength() > 0);
}

void dlg_dial_panel::delete_back() {
    if (!edit_) return;
    long start = 0;
    long end = 0;
    edit_->GetSel(start, end);
    if (start != end) {
        edit_->ReplaceSel(L"");
        edit_->SetSel(start, start);
    } else if (start > 0) {
        // With no selection, the character before the caret is selected and removed: in 123 with
        // the caret at 2, positions 1 to 2 go, leaving 13 and the caret at 1.
        edit_->SetSel(start - 1, end);
        edit_->ReplaceSel(L"");
        edit_->SetSel(start - 1, start - 1);
    }
    edit_->SetFocus();
}

void dlg_dial_panel::press_key(const std::wstring& key) {
    if (edit_) {
        long start = 0;
        long end = 0;
        edit_->GetSel(start, end);
        edit_->ReplaceSel(key.c_str());
        // The step of one relies on key being a single character: 9 typed over positions 1 to 3 of
        // 1234 gives 194 with the caret at 2.
        edit_->SetSel(start + 1, start + 1);
        edit_->SetFocus();
    }
    play_key_tone(plugin_.program_folder(), key);
    if (session_manager* sessions = plugin_.sessions()) sessions->send_dtmf(key);
}

void dlg_dial_panel::dial(bool video) {
    if (!edit_) return;
    const std::wstring number = edit_->GetText().str();
    const auto refuse = [&](const wchar_t* key) {
        show_error_tip(plugin_.language(L"callpad", key));
        UiLib::SetTimer(host_window(), tip_timer_id, tip_ms);
        edit_->SetFocus();
    };
    if (number.empty()) return refuse(L"edit_phone_isempty_tip");
    // The comparison is by value, so 0100 is refused for user number 100.
    if (std::wcstol(number.c_str(), nullptr, 10) == plugin_.globals().user_mgr.get_user_number())
        return refuse(L"edit_phone_is_me_tip");
    // number is already a copy, so the edit can be emptied here; a refused number stays in it for
    // correction.
    edit_->SetText(L"");
    edit_->SetFocus();
    plugin_.post_number(video ? EVT_PHONE_VIDEO_CALL : EVT_PHONE_VOICE_CALL, number.c_str());
}

}  // namespace qel::callpad
