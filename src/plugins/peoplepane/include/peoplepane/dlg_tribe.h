#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <uilib/menu.h>
#include <uilib/virtual_window.h>

#include "framework/request_throttle.h"
#include "framework_ui/event_handlers.h"
#include "peoplepane/tree_rows.h"

namespace UiLib {
class CTabLayoutUI;
class CTreeViewUI;
}  // namespace UiLib

namespace qel::glb {
class itribe_info;
}

namespace qel::peoplepane {

class dlg_impl;

// The tribes page: the department tribes, the tribes the user created and those the user joined,
// each group sorted by the tribe manager's name order, kept in step with the bridge's tribe events.
class dlg_tribe : public UiLib::IVirtualWindow, public UiLib::IMenuEventCallback {
public:
    // Groups of the tree.
    enum group : int { group_depart = 0, group_created = 1, group_joined = 2 };
    // Pages of "tab_content".
    enum content_page : int { page_loading = 0, page_failed = 1, page_empty = 2, page_tree = 3 };
    // Refreshes of the list from the menu: at most one in this interval.
    static constexpr std::chrono::seconds kRefreshInterval{180};

    explicit dlg_tribe(dlg_impl* panel);
    ~dlg_tribe() override;

    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;
    const MessageMap* GetMessageMap() const override;
    void OnMenuItemInit(UiLib::CMenuElementUI* element) override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;

    // Shows the current row's page when the panel shows this page and the tree.
    void show_current();
    // Reloads the three groups.
    void init_tree();

    UiLib::CTreeViewUI* tree() const { return tree_; }
    tree_tribe_item* group_row(int group) const { return groups_[static_cast<size_t>(group)]; }
    // The tribe's row in any group; null when it has none.
    tree_tribe_item* row_of(const std::wstring& id) const;
    tree_tribe_item* current_row() const { return current_; }
    int shown_page() const;

private:
    void register_handlers();
    void update_content_page();
    void load_group(int group);
    void add_tribe(glb::itribe_info* tribe);
    tree_tribe_item* add_tribe_item(int group, const tree_item_info& info);
    void add_item_by_tribe_id(uint32_t tribe_id);
    void on_del_tribe(uint32_t tribe_id);
    void on_tribe_info_change(uint32_t tribe_id);
    void on_tribe_avatar_change(uint32_t tribe_id, const wchar_t* path);
    // The home view's page of a row (`open` 0) or its chat (1); no tag shows the initial page.
    void show_tribe_item(const tree_item_tag* tag, int open);
    // 2 for the owner; 0 when the manager knows no role.
    int32_t my_role(uint32_t tribe_id) const;
    void dissolve_tribe(const std::wstring& id);
    void exit_tribe(const std::wstring& id);
    void refresh_list();
    tree_tribe_item* selected_row() const;
    // The row the open menu was opened on, found again; null when it is gone.
    tree_tribe_item* menu_row() const;

    void on_item_select(UiLib::TNotifyUI& msg);
    void on_item_dbclick(UiLib::TNotifyUI& msg);
    void on_click(UiLib::TNotifyUI& msg);
    void on_menu(UiLib::TNotifyUI& msg);

    dlg_impl* panel_;
    UiLib::CTabLayoutUI* content_ = nullptr;
    UiLib::CTreeViewUI* tree_ = nullptr;
    std::array<tree_tribe_item*, 3> groups_{};
    tree_tribe_item* current_ = nullptr;
    // What the open menu was opened on: a tribe's id, or else a group (-1 for neither).
    std::wstring menu_tribe_;
    int menu_group_ = -1;
    std::map<int, std::map<std::wstring, tree_tribe_item*>> index_;
    kx::utility::request_throttle refresh_{kRefreshInterval};
    kx::event_handlers handlers_;
};

}  // namespace qel::peoplepane
