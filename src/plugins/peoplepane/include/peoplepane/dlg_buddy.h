#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <uilib/menu.h>
#include <uilib/virtual_window.h>

#include "framework_ui/event_handlers.h"
#include "peoplepane/tree_rows.h"

namespace UiLib {
class CTreeViewUI;
}

namespace qel::peoplepane {

class dlg_impl;

// The friends page: my devices and customer service, then the friends, online ones first.
// Selecting a row shows its page in the main window's right-hand area; a double click opens its
// chat; the context menu deletes a friend, opens the chat or shows the card.
class dlg_buddy : public UiLib::IVirtualWindow, public UiLib::IMenuEventCallback {
public:
    explicit dlg_buddy(dlg_impl* panel);
    ~dlg_buddy() override;

    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;
    const MessageMap* GetMessageMap() const override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;

    // Rebuilds the tree from the friend list.
    void init_tree();
    // Shows the selected row's page again (the panel's tab 0 is shown).
    void reshow();

    UiLib::CTreeViewUI* tree() const { return tree_; }
    // The friend's row; null when the user has none.
    tree_buddy_item* row_of(uint32_t user_id) const;
    tree_buddy_item* selected_row() const { return selected_; }

private:
    void register_handlers();
    void add_my_device_row();
    void add_custom_service_row();
    // A friend row from the user's cached record (fetched when missing): false without one.
    bool add_friend_row(uint32_t user_id);
    void add_item(const tree_item_info& info);
    void change_user_status(uint32_t user_id);
    void on_add_buddy(uint32_t user_id);
    void on_ui_del_buddy(uint32_t user_id);
    void on_friend_info(uint32_t user_id);
    void on_user_face(uint32_t user_id, const wchar_t* path);
    void draw_all_offline();
    // Opens a row's page (`double_click` 0) or its chat (1); null is the initial page.
    void open_row(tree_buddy_item* row, int double_click);
    void open_custom_service();
    void confirm_delete(tree_buddy_item* row, uint32_t friend_id);
    // The row a right press opens the menu on: the selected one when it is a friend's.
    tree_buddy_item* menu_row() const;

    void on_item_select(UiLib::TNotifyUI& msg);
    void on_item_dbclick(UiLib::TNotifyUI& msg);
    void on_click(UiLib::TNotifyUI& msg);
    void on_menu(UiLib::TNotifyUI& msg);

    dlg_impl* panel_;
    UiLib::CTreeViewUI* tree_ = nullptr;
    tree_buddy_item* selected_ = nullptr;
    tree_buddy_item* my_device_ = nullptr;
    tree_buddy_item* custom_service_ = nullptr;
    int insert_index_ = 0;
    // The friend the open menu was opened on, whom its entries act on.
    uint32_t menu_friend_ = 0;
    std::map<uint32_t, tree_buddy_item*> rows_;
    kx::event_handlers handlers_;
};

}  // namespace qel::peoplepane
