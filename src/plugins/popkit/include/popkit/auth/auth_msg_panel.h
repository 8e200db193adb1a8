#pragma once

#include <memory>
#include <string>
#include <uilib/container.h>
#include <uilib/dialog_builder.h>
#include <uilib/notify.h>
#include <uilib/virtual_window.h>
#include <vector>

#include "interface/popkit_interface.h"
#include "popkit/module_events.h"

namespace qel::data {
class IEventNoticeInfo;
}  // namespace qel::data

namespace qel::popkit {

class auth_info_base;
class auth_item_base;
class UIAuthItem;

// The window message the request list posts to its window when it is scrolled to its end.
inline constexpr UiLib::UINT WM_AUTH_LIST_SCROLL_END = 21286;

// The request list ("layout_auth_list"): a vertical layout that asks for the next page when a
// scroll reaches its end.
class ver_auth_layout : public UiLib::CVerticalLayoutUI {
public:
    void set_window(UiLib::HWND window) { window_ = window; }
    void SetScrollPos(UiLib::SIZE pos) override;

private:
    UiLib::HWND window_ = nullptr;
};

// The authorisation request panel of one business type ("friend", "group", "enter"): the notice
// centre's requests, newest first, one row each, paged in as the list is scrolled to its end,
// following the notice centre's pushes. Empty until the first `ShowCurrSel`.
class dlg_auth_msg_panel : public UiLib::IVirtualWindow,
                           public UiLib::IDialogBuilderCallback,
                           public UiLib::IMessageFilterUI {
public:
    dlg_auth_msg_panel();
    ~dlg_auth_msg_panel() override;
    UiLib::CDuiString GetSkinFile() override { return L"popkit\\auth\\auth_msg_panel.xml"; }
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;
    void DoInitVirtualWnd() override;
    UiLib::LRESULT MessageHandler(UiLib::UINT message, UiLib::WPARAM wparam, UiLib::LPARAM lparam,
                                  bool& handled) override;

    void ShowCurrSel(const wchar_t* type_code);
    void add_auth_item();
    void add_item(data::IEventNoticeInfo* notice);
    void remove_item(UIAuthItem* item);
    void remove_item(const std::wstring& msg_id);
    const std::wstring& type_code() const { return type_code_; }
    ver_auth_layout* list() const { return list_; }
    // The records of the rows shown, top first.
    std::vector<std::shared_ptr<auth_info_base>> records() const;

private:
    void OnRecvAuthMsg(UiLib::EventArgs& args);
    void OnRecvAuthMsgs(UiLib::EventArgs& args);
    void OnDelAuthMsg(UiLib::EventArgs& args);
    void remove_all();

    std::wstring type_code_;
    ver_auth_layout* list_ = nullptr;
    std::vector<std::unique_ptr<auth_item_base>> rows_;
    std::vector<std::unique_ptr<module_subscription>> subscriptions_;
};

// "panel_auth_msg_interface": a new object per query (the caller's reference). It keeps the last
// panel it made and takes it out of its host when it goes (the toolkit's hosts own no pages).
class panel_auth_msg_impl : public panel_auth_msg_interface {
public:
    ~panel_auth_msg_impl() override;
    const wchar_t* name() override { return interface_name; }
    bool query_interface(void**, const wchar_t*) override { return false; }
    UiLib::CControlUI* create_panel(const wchar_t* container, UiLib::VirtualWindowBase* host) override;
    void show_curr_sel(const wchar_t* type_code) override;

private:
    std::unique_ptr<dlg_auth_msg_panel> panel_;
    UiLib::VirtualWindowBase* host_ = nullptr;
};

// "auth_msg_interface": one object per process; its one operation does nothing.
class auth_msg_impl : public auth_msg_interface {
public:
    static auth_msg_impl& instance();
    void release() override {}
    const wchar_t* name() override { return interface_name; }
    bool query_interface(void**, const wchar_t*) override { return false; }
    void reserved(intptr_t) override {}
};

}  // namespace qel::popkit
