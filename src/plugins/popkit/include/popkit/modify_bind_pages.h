#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <uilib/virtual_window.h>
#include <vector>

#include "popkit/module_events.h"

namespace qel::popkit {

class dlg_modify_bind;

// 6 to 16 characters of U+0000 to U+007F, no blank.
bool is_valid_password(const std::wstring& text);

// A page of the account-security window: it finds its controls at its start and reaches the
// window through `owner`.
class modify_bind_page : public UiLib::IVirtualWindow {
public:
    explicit modify_bind_page(dlg_modify_bind& owner) : owner_(owner) {}

protected:
    UiLib::CControlUI* find(const wchar_t* name) const;
    std::wstring text_of(const wchar_t* name) const;
    void toast(const std::wstring& text) const;
    void subscribe(UiLib::UINT id, void (modify_bind_page::*handler)(UiLib::EventArgs&));

    dlg_modify_bind& owner_;
    std::vector<std::unique_ptr<module_subscription>> subscriptions_;
};

// Page 0: the current password, checked by the service for a commit key.
class panel_auth_pwd : public modify_bind_page {
public:
    using modify_bind_page::modify_bind_page;
    UiLib::CDuiString GetSkinFile() override { return L"popkit\\modify_bind\\panel_auth_pwd.xml"; }
    void DoInitVirtualWnd() override;
    const MessageMap* GetMessageMap() const override;

private:
    void OnClick(UiLib::TNotifyUI& msg);
    void OnTextChanged(UiLib::TNotifyUI& msg);
    void on_checked(UiLib::EventArgs& args);
    void on_refused(UiLib::EventArgs& args);
};

// Page 1: the new account and its verification code, with the 60-second wait for a new code.
class panel_modify : public modify_bind_page {
public:
    // The window timer of the countdown.
    static constexpr UiLib::UINT_PTR kCountdownTimer = 200;

    using modify_bind_page::modify_bind_page;
    UiLib::CDuiString GetSkinFile() override { return L"popkit\\modify_bind\\panel_modify.xml"; }
    void DoInitVirtualWnd() override;
    const MessageMap* GetMessageMap() const override;
    // A tick of the countdown (the window hands its timer here).
    void on_countdown();

private:
    void OnClick(UiLib::TNotifyUI& msg);
    void on_code_sent(UiLib::EventArgs& args);
    void on_code_refused(UiLib::EventArgs& args);
    void on_bound(UiLib::EventArgs& args);
    void show_wait(long long seconds);

    std::wstring account_;
    std::chrono::steady_clock::time_point started_{};
    bool counting_ = false;
};

// Page 2: the binding's result.
class panel_modify_success : public modify_bind_page {
public:
    using modify_bind_page::modify_bind_page;
    UiLib::CDuiString GetSkinFile() override { return L"popkit\\modify_bind\\panel_modify_success.xml"; }
    void DoInitVirtualWnd() override;
    const MessageMap* GetMessageMap() const override;
    void update_note();

private:
    void OnClick(UiLib::TNotifyUI& msg);
};

// Page 3: the password change, each field checked when it loses the focus and all at once on OK.
class panel_modify_password : public modify_bind_page {
public:
    using modify_bind_page::modify_bind_page;
    UiLib::CDuiString GetSkinFile() override { return L"popkit\\modify_bind\\panel_modify_pwd.xml"; }
    void DoInitVirtualWnd() override;
    const MessageMap* GetMessageMap() const override;
    void DoModifyPassword();
    // Checks field `edit` ("edit_old_pwd", "edit_new_pwd", "edit_new_pwd_check") and marks it
    // right or wrong; its verdict.
    bool check_field(const std::wstring& edit);

private:
    void OnClick(UiLib::TNotifyUI& msg);
    void OnSetFocus(UiLib::TNotifyUI& msg);
    void OnKillFocus(UiLib::TNotifyUI& msg);
    void on_changed(UiLib::EventArgs& args);
    void on_refused(UiLib::EventArgs& args);
    void reset_marks(const std::wstring& edit);
};

}  // namespace qel::popkit
