#pragma once

#include <string>
#include <uilib/event_center.h>
#include <uilib/window_impl_base.h>

namespace qel::homeview {

// The pop-up of a member tile's head (skin "homeview/dlg_user_view.xml"): the user's face, name
// and signature, the card, a call, a chat, or the friend search to add the user. It closes when
// another window becomes active and frees itself with its window.
class dlg_user_view : public UiLib::WindowImplBase {
public:
    dlg_user_view();
    ~dlg_user_view() override;

    UiLib::LPCTSTR GetWindowClassName() const override { return L"dlg_user_view"; }
    const MessageMap* GetMessageMap() const override;
    UiLib::LRESULT HandleMessage(UiLib::UINT msg, UiLib::WPARAM wparam, UiLib::LPARAM lparam) override;

    // Fills the window for the user (decimal id) under the name given.
    void set_user(const std::wstring& id, const std::wstring& name);

protected:
    UiLib::CDuiString GetSkinFile() override;
    void OnClick(UiLib::TNotifyUI& msg) override;
    void OnFinalMessage(UiLib::HWND window) override;

private:
    void OnWindowInit(UiLib::TNotifyUI& msg);
    void on_face_changed(UiLib::EventArgs& args);
    void set_face(const std::wstring& file);

    std::wstring id_;
    std::wstring name_;
    UiLib::EventHandler face_handler_;
};

// Opens the pop-up of a user at the mouse pointer.
void open_user_view(const std::wstring& id, const std::wstring& name);

}  // namespace qel::homeview
