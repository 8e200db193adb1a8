#pragma once

#include <memory>
#include <string>
#include <vector>
#include <uilib/virtual_window.h>
#include <uilib/window_impl_base.h>

namespace UiLib {
class CLabelUI;
class CTabLayoutUI;
}  // namespace UiLib

namespace qel::popkit {

class modify_bind_page;
class panel_modify;
class panel_modify_success;

// The modal window that binds the account's mobile number (mode 0) or e-mail address (mode 1),
// or changes its password (mode 2). Its four pages (password check, new account and code, result,
// new password) sit in the tab "tab_modify_bind" and ask it to switch; they share three texts.
class dlg_modify_bind : public UiLib::WindowImplBase, public UiLib::VirtualWindowBase {
public:
    enum page : int { page_auth_pwd = 0, page_modify = 1, page_success = 2, page_password = 3 };
    // Slot 1: the commit text of the password check; 2: the code's identification text; 3: the
    // account being bound.
    enum slot : int { slot_commit = 1, slot_identification = 2, slot_account = 3 };

    explicit dlg_modify_bind(int mode);

    ~dlg_modify_bind() override;

    UiLib::LPCTSTR GetWindowClassName() const override { return L"dlg_modify_bind"; }
    void InitWindow() override;
    const MessageMap* GetMessageMap() const override;
    UiLib::LRESULT HandleCustomMessage(UiLib::UINT msg, UiLib::WPARAM wparam, UiLib::LPARAM lparam,
                                       bool& handled) override;

    int mode() const { return mode_; }
    void switch_page(int index);
    const std::wstring& text(int slot) const;
    void set_text(int slot, std::wstring value);

protected:
    UiLib::CDuiString GetSkinFile() override;

private:
    void OnClick(UiLib::TNotifyUI& msg);

    int mode_;
    std::wstring texts_[3];
    UiLib::CTabLayoutUI* tabs_ = nullptr;
    UiLib::CLabelUI* title_ = nullptr;
    // The four pages, made with the window.
    std::vector<std::shared_ptr<modify_bind_page>> pages_;
    panel_modify* modify_ = nullptr;
    panel_modify_success* success_ = nullptr;
};

}  // namespace qel::popkit
