#pragma once

#include <cstdint>
#include <string>
#include <uilib/menu.h>
#include <uilib/virtual_window.h>
#include <vector>

#include "framework_ui/event_handlers.h"
#include "message/tree_rows.h"

namespace UiLib {
class CTreeViewUI;
class CLabelUI;
}  // namespace UiLib

namespace qel::glb {
class itype_show_info;
}

namespace qel::message {

class dlg_msg_contain;

// Page 1 of the message tab: the notice types of one notice group, pinned first and newest
// first. Selecting a type opens its notices on the main panel and marks them read; the menu
// pins, unpins or removes the type's session at the service; "btn_back" returns to the main list.
class dlg_msg_sub : public UiLib::IVirtualWindow, public UiLib::IMenuEventCallback {
public:
    explicit dlg_msg_sub(dlg_msg_contain* container);
    ~dlg_msg_sub() override;

    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;
    const MessageMap* GetMessageMap() const override;
    void OnMenuItemInit(UiLib::CMenuElementUI* element) override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;

    // The container's operations.
    void Refresh(const wchar_t* group_code);
    void ShowSpecialType(const wchar_t* type_code);
    void Push(const wchar_t* type_code);
    void clear_type_unread(const wchar_t* type_code);
    void refresh_type_names();
    void open_selected();
    void jump_to_unread();
    void unselect_all();

    UiLib::CTreeViewUI* list() const { return list_; }
    const std::wstring& selected_type() const { return selected_type_; }
    const std::wstring& current_group() const { return current_group_; }
    const std::vector<tree_busi_type_item*>& rows() const { return rows_; }

    void setTop(const wchar_t* type_code);
    void cancelTop(const wchar_t* type_code);
    void removeItem(const wchar_t* type_code);
    void sort_items();

private:
    void register_handlers();
    void add_item(glb::itype_show_info* show);
    bool convertItemInfo(glb::itype_show_info* show, msg_item_info& info, int32_t& notice_kind);
    tree_busi_type_item* row_of(const wchar_t* type_code) const;
    tree_busi_type_item* selected_row() const;
    // Marks the type read at the notice centre, clears the row and announces EVT_NOTICE_TYPE_READ.
    void mark_read(tree_busi_type_item* row, const wchar_t* log_format);
    void open_type(const busi_row_tag& tag);
    void OnItemRClick(tree_busi_type_item* row, UiLib::POINT point);

    void OnClick(UiLib::TNotifyUI& msg);
    void OnItemSelect(UiLib::TNotifyUI& msg);
    void on_menu(UiLib::TNotifyUI& msg);

    dlg_msg_contain* container_;
    UiLib::CTreeViewUI* list_ = nullptr;
    UiLib::CControlUI* back_ = nullptr;
    UiLib::CControlUI* title_ = nullptr;
    std::wstring current_group_;
    std::wstring selected_type_;
    std::vector<tree_busi_type_item*> rows_;
    std::wstring menu_target_;
    bool menu_pinned_ = false;
    kx::event_handlers handlers_;
};

// Posts EVT_NOTICE_TYPE_READ for a type (wparam and the payload one new string).
void post_type_read(const std::wstring& type_code);

}  // namespace qel::message
