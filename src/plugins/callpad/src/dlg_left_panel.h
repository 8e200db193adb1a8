#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interface/history_tables_interface.h"
#include "phone_panels.h"
#include "recent_call_list_item.h"
#include "uilib/dialog_builder.h"
#include "uilib/event_center.h"
#include "uilib/list.h"
#include "uilib/virtual_window.h"

namespace UiLib {
class COptionUI;
class CTabLayoutUI;
}  // namespace UiLib

namespace qel::callpad {

class callpad_plugin;

// The call list's control: a list whose selection can also be cleared.
class call_list_ui : public UiLib::CListUI {
public:
    void clear_selection();
    // Every row repeats the same control names, so a lookup by name stops at the list itself
    // instead of walking its rows (rows are reached through the list's entries).
    UiLib::CControlUI* FindControl(UiLib::LPCTSTR name) override { return UiLib::CControlUI::FindControl(name); }
};

// The left column of the phone window: the dial and record options, the call to several chosen
// users, and the call list (calls in progress on top, then the newest stored call of every
// number). A page of the window in its container "left_panel". The entries are the list's rows
// as data: only those in view have a row control, and a stored number's entry is made (its call
// read) when it is first shown or asked for.
class dlg_left_panel : public UiLib::IVirtualWindow,
                       public UiLib::IDialogBuilderCallback,
                       public UiLib::IListRowSource,
                       public left_panel_view {
public:
    explicit dlg_left_panel(callpad_plugin& plugin) : plugin_(plugin) {}
    ~dlg_left_panel() override;

    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override { return L"callpad/dlg_left_panel.xml"; }
    void DoInitVirtualWnd() override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR pstrClass) override;

    bool has_window() const override { return list_ != nullptr; }
    call_entry_view* find_or_add_call_entry(int kind) override;
    call_entry_view* find_call_entry(int kind) override;
    void remove_call_entry(int kind) override;
    void select_first_entry() override;
    void select_option(int index) override { set_option(index, true); }
    void set_option(int index, bool selected);
    void clear_selection() override;
    void load_recent_calls() override;
    // The multi-call button.
    void choose_and_call();

    // Every entry, each with its stored call read.
    std::vector<recent_call_list_item*> entries();
    call_list_ui* list() const { return list_; }
    // The row control showing `entry`; null while it is out of view.
    UiLib::CControlUI* shown_row(const recent_call_list_item* entry) const;

    int GetRowCount() override { return int(entries_.size() + stored_entries_.size()); }
    int GetRowHeight(int) override;
    // Every row is one height: a load or a call put on top reads no row's height.
    int GetUniformRowHeight() override;
    UiLib::CControlUI* CreateRow(int kind) override;
    void BindRow(UiLib::CControlUI* row, int index) override;

private:
    void on_click(UiLib::TNotifyUI& msg);
    void on_item_select(UiLib::TNotifyUI& msg);
    void on_select_changed(UiLib::TNotifyUI& msg);
    void on_user_face_changed(UiLib::EventArgs& args);
    recent_call_list_item* entry_of(int kind);
    int index_of(const recent_call_list_item* entry) const;
    // The entry of row `index`, a stored number's made now if it was not yet; `made_entry_at`
    // makes none.
    recent_call_list_item* entry_at(int index);
    recent_call_list_item* made_entry_at(int index) const;
    std::unique_ptr<recent_call_list_item> new_entry(int kind);
    // The entries of stored numbers from `from` on, up to the rows a view holds, from one read of
    // their newest calls (those made already are kept).
    void make_stored_entries(size_t from);
    // The numbers past the first read, once a row shows one of them.
    void read_remaining_phones();
    void fill_from_call(recent_call_list_item& entry, data::icall_record_info& call);
    UiLib::HWND owner() const;

    callpad_plugin& plugin_;
    UiLib::COptionUI* dial_ = nullptr;
    UiLib::COptionUI* record_ = nullptr;
    call_list_ui* list_ = nullptr;
    std::weak_ptr<void> list_alive_;  // the list may go before the page, or after it
    UiLib::CTabLayoutUI* pages_ = nullptr;
    // The calls in progress (the top rows), then the stored numbers, newest call first, with
    // their entries once made. A load reads how many numbers there are and the first of them
    // (`first_read_phones`); the rest are read when the list first shows one.
    std::vector<std::unique_ptr<recent_call_list_item>> entries_;
    kx::text_list stored_phones_;
    bool all_phones_read_ = true;
    // More rows than a view of the list shows.
    static constexpr int32_t first_read_phones = 64;
    std::vector<std::unique_ptr<recent_call_list_item>> stored_entries_;
    UiLib::EventHandler face_handler_;
    bool first_load_ = true;
    std::wstring changed_option_;  // the option whose state changed just before its click
};

}  // namespace qel::callpad
