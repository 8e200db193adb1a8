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
class IImUser;
}

namespace ferlo {

class dlg_login;

// The two-step page behind registration and password reset, shown by the login window in place
// of its login form: an account (mobile number or e-mail address) gets a code, the checked code
// gives a commit key, and the new password goes to the service; on success the login window
// signs in with it. UI thread.
class dlg_register_base : public UiLib::IVirtualWindow {
public:
    enum page_mode { registration = 0, password_reset = 1 };
    static constexpr UiLib::UINT timer_countdown = 30000;
    static constexpr int countdown_seconds = 60;

    dlg_register_base(dlg_login* owner, page_mode mode);
    ~dlg_register_base() override;
    dlg_register_base(const dlg_register_base&) = delete;
    dlg_register_base& operator=(const dlg_register_base&) = delete;

    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override { init(); }
    const MessageMap* GetMessageMap() const override;

    // Enter while the page is shown.
    virtual void on_return_key() = 0;
    // Stops the countdown; the page's controls are about to go.
    void stop_countdown();

    page_mode mode() const { return mode_; }

protected:
    // The result events of one kind of page, success and failure of each step.
    struct step_events {
        int32_t code_sent, code_not_sent, code_checked, code_refused, password_set, password_refused;
    };

    virtual void init();
    virtual void on_click(UiLib::TNotifyUI& msg);
    virtual void send_code();
    virtual void check_code();
    void on_set_focus(UiLib::TNotifyUI& msg);
    void on_kill_focus(UiLib::TNotifyUI& msg);
    void on_text_changed(UiLib::TNotifyUI& msg);
    void on_timer(UiLib::TNotifyUI& msg);
    void set_password();
    void register_events(const step_events& events);
    void focus(UiLib::CControlUI* control);
    // Enter on the code step: the next step, or the errors of the two fields.
    void return_on_code_step();
    bool on_code_step() const;
    UiLib::CControlUI* find(const wchar_t* name) const;
    // The field error: the error frame, the error icon and the text of `key`.
    void show_field_error(UiLib::CControlUI* field, UiLib::CControlUI* icon, UiLib::CControlUI* label,
                          const wchar_t* key);
    void show_field_ok(UiLib::CControlUI* icon);
    void reset_field_look(UiLib::CControlUI* field, UiLib::CControlUI* icon, UiLib::CControlUI* label);

    UiLib::CControlUI* edit_name_ = nullptr;
    UiLib::CControlUI* lbl_name_icon_ = nullptr;
    UiLib::CControlUI* lbl_name_err_ = nullptr;
    UiLib::CRichEditUI* edit_pwd_ = nullptr;
    UiLib::CControlUI* btn_set_ = nullptr;

private:
    void on_code_sent(UiLib::EventArgs& args);
    void on_code_checked(UiLib::EventArgs& args);
    void on_password_set(UiLib::EventArgs& args);
    void load_sub_page(const wchar_t* container, const wchar_t* skin);
    bool is_account_valid(const std::wstring& account) const;
    bool is_mobile_number(const std::wstring& account) const;
    // 0 valid; else the number of the last rule broken. `mark` shows the result on the hints.
    int check_password(const std::wstring& password, bool mark);
    std::wstring typed_account() const;
    void set_timer_text();
    void show_account_label();
    void show_password_text(bool shown);
    void request_new_code();
    void remove_events();

    dlg_login* owner_;
    page_mode mode_;
    int countdown_ = countdown_seconds;
    std::wstring account_;
    std::wstring identification_;
    std::wstring commit_key_;
    uint32_t user_number_ = 0;
    std::wstring password_;
    qel::kx::iface_holder<qel::pub::IImUser> user_;
    step_events events_{};
    UiLib::EventHandler code_sent_;
    UiLib::EventHandler code_checked_;
    UiLib::EventHandler password_set_;
    bool registered_ = false;

    UiLib::CTabLayoutUI* tab_layout_ = nullptr;
    UiLib::CRichEditUI* edit_mobile_ = nullptr;
    UiLib::CControlUI* lbl_mobile_icon_ = nullptr;
    UiLib::CControlUI* lbl_mobile_err_ = nullptr;
    UiLib::CRichEditUI* edit_code_ = nullptr;
    UiLib::CControlUI* lbl_code_icon_ = nullptr;
    UiLib::CControlUI* lbl_code_err_ = nullptr;
    UiLib::CControlUI* btn_get_code_ = nullptr;
    UiLib::CControlUI* btn_next_ = nullptr;
    UiLib::CControlUI* lbl_mobile_ = nullptr;
    UiLib::CControlUI* hint_length_ = nullptr;
    UiLib::CControlUI* hint_space_ = nullptr;
    UiLib::CControlUI* hint_character_ = nullptr;
    UiLib::CControlUI* btn_show_pwd_ = nullptr;
    UiLib::CControlUI* btn_hide_pwd_ = nullptr;
};

}  // namespace ferlo
