#pragma once

#include <string>
#include <uilib/dialog_builder.h>
#include <uilib/menu.h>
#include <uilib/virtual_window.h>

#include "framework_ui/event_handlers.h"

namespace UiLib {
class CTabLayoutUI;
}

namespace qel::orgpane {

class CTreeEnterpriseUI;

// The directory tab's page: loading, load failed, no enterprise (create or join one) and the
// enterprise tree; the rows' menus and the events that remove enterprises or take the user offline.
class dlg_impl : public UiLib::IVirtualWindow,
                 public UiLib::IDialogBuilderCallback,
                 public UiLib::IMenuEventCallback {
public:
    enum page : int { page_loading = 0, page_failed = 1, page_empty = 2, page_tree = 3 };

    dlg_impl();
    ~dlg_impl() override;

    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;
    const MessageMap* GetMessageMap() const override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;
    void OnMenuItemInit(UiLib::CMenuElementUI* element) override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;

    int ShowPage(int page);
    int GetCurrentPage() const;
    // The URL of a service key in the main panel.
    void open_main_page(const wchar_t* key);
    CTreeEnterpriseUI* tree() const { return tree_; }

private:
    void create_or_join();
    void remove_enterprise(uint32_t ent_id);
    void on_notify_click(UiLib::TNotifyUI& msg);
    void on_context_menu(UiLib::TNotifyUI& msg);

    UiLib::CTabLayoutUI* pages_ = nullptr;
    CTreeEnterpriseUI* tree_ = nullptr;
    UiLib::CControlUI* empty_button_ = nullptr;
    std::wstring menu_user_;
    kx::event_handlers handlers_;
    kx::event_handlers global_handlers_;
};

}  // namespace qel::orgpane
