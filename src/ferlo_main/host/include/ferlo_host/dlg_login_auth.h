#pragma once

#include <cstdint>
#include <string>

#include "interface/interface_base.h"
#include "uilib/event_center.h"
#include "uilib/virtual_window.h"

namespace UiLib {
class CControlUI;
class CRichEditUI;
class CTabLayoutUI;
}  // namespace UiLib

namespace qel::pub {
class IImAuth;
}

namespace ferlo {

class dlg_login;

// The login window's device verification page: asks a code for the bound mobile number or
// e-mail address, counts 60 seconds down before another request and logs in with the code.
// Lives in the login window's layout_panel_auth; UI thread.
class dlg_login_auth : public UiLib::IVirtualWindow {
public:
    static constexpr UiLib::UINT timer_countdown = 30000;
    static constexpr int countdown_seconds = 60;

    dlg_login_auth(dlg_login* owner, uint32_t user, std::wstring mobile, std::wstring email);
    ~dlg_login_auth() override;
    dlg_login_auth(const dlg_login_auth&) = delete;
    dlg_login_auth& operator=(const dlg_login_auth&) = delete;

    UiLib::CDuiString GetSkinFile() override { return L"login\\dlg_login_auth.xml"; }
    void DoInitVirtualWnd() override { init(); }
    const MessageMap* GetMessageMap() const override;

    void init();
    // Stops the countdown; the page's controls are about to go.
    void stop_countdown();

private:
    void on_click(UiLib::TNotifyUI& msg);
    void on_timer(UiLib::TNotifyUI& msg);
    void on_code_setfocus(UiLib::TNotifyUI& msg);
    void on_code_killfocus(UiLib::TNotifyUI& msg);
    void on_code_changed(UiLib::TNotifyUI& msg);
    void on_code_sent(UiLib::EventArgs& args);
    void on_auth_result(UiLib::EventArgs& args);
    void request_code();
    void set_timer_text();
    UiLib::CControlUI* channel_button() const;

    dlg_login* owner_;
    uint32_t user_;
    std::wstring mobile_;
    std::wstring email_;
    int channel_ = 0;
    std::wstring identification_;
    int countdown_ = countdown_seconds;
    qel::kx::iface_holder<qel::pub::IImAuth> auth_;
    UiLib::EventHandler code_sent_;
    UiLib::EventHandler auth_result_;
    bool registered_ = false;

    UiLib::CTabLayoutUI* tab_layout_ = nullptr;
    UiLib::CControlUI* lbl_bind_mobile_ = nullptr;
    UiLib::CControlUI* lbl_bind_email_ = nullptr;
    UiLib::CControlUI* btn_mobile_auth_ = nullptr;
    UiLib::CControlUI* btn_email_auth_ = nullptr;
    UiLib::CRichEditUI* edit_code_ = nullptr;
    UiLib::CControlUI* lbl_code_icon_ = nullptr;
    UiLib::CControlUI* lbl_code_err_ = nullptr;
    UiLib::CControlUI* btn_get_code_ = nullptr;
    UiLib::CControlUI* lbl_tips_send_code_ = nullptr;
    UiLib::CControlUI* btn_ok_ = nullptr;
};

}  // namespace ferlo
