#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <uilib/menu.h>
#include <unordered_map>
#include <uilib/virtual_window.h>
#include <vector>

#include "framework_ui/event_handlers.h"
#include "interface/ipemo_op.h"
#include "message/tree_rows.h"

namespace UiLib {
class CTreeViewUI;
}

namespace qel::message {

class dlg_msg_contain;

// The service's identity of a row's session: what RecentSessionMaintain is given.
struct session_role {
    uint32_t id = 0;
    uint32_t type = 0;
};

// A pin that arrived before its session had a row.
struct MiniTopInfo {
    bool pinned = false;
    int64_t time = 0;
};

// The main list of the message tab: "my device" on top, then one row per recent chat, tribe,
// notice group and notice type, pinned rows first and newest first. It counts the unread total
// for the tab's button, opens pages and chats, and pins, unpins and removes sessions at the
// service. Pushed messages, notices and the service's session changes keep it current.
// The rows are data (the tree's row source): a push moves one row among them and the tree
// makes controls only for the rows in its view.
class dlg_msg_main : public UiLib::IVirtualWindow, public UiLib::IMenuEventCallback, public UiLib::IListRowSource {
public:
    static constexpr int pin_limit = 20;
    static constexpr UiLib::UINT unread_timer_id = 4015;
    static constexpr int row_height = 60;

    explicit dlg_msg_main(dlg_msg_contain* container);
    ~dlg_msg_main() override;

    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;
    const MessageMap* GetMessageMap() const override;
    void OnMenuItemInit(UiLib::CMenuElementUI* element) override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;

    int GetRowCount() override;
    int GetRowHeight(int index) override;
    int GetUniformRowHeight() override { return row_height; }
    int GetRowKind(int index) override;
    UiLib::CControlUI* CreateRow(int kind) override;
    void BindRow(UiLib::CControlUI* row, int index) override;

    // The container's and the interface's operations.
    bool IsSelectBusiItem(const wchar_t* type_code);
    void ShowNotice(const wchar_t* type_code);
    void RefreshBizInfo();
    void RefreshGroupUnread();
    // Brings the next row with unread messages into view; its index, -1 when there is none.
    int step_to_unread();
    void reactivate_selection(bool flag);

    // Pins, unpins and removes a session's row; from the user they go to the service as well.
    void set_top(int32_t kind, int32_t sub_kind, const std::wstring& id, bool from_service, int64_t time);
    void cancel_top(int32_t kind, int32_t sub_kind, const std::wstring& id, bool from_service);
    void del_recent_item(const std::wstring& id, int32_t kind, int32_t sub_kind, bool from_service, int64_t time);
    void saveDelSession(const std::wstring& id, int32_t kind, int32_t sub_kind, int64_t time);
    // -1 when the session was never reported removed.
    int64_t getDelSessionTime(const std::wstring& id, int32_t kind, int32_t sub_kind) const;
    bool getTopSessionB(const std::wstring& id, int32_t kind, int32_t sub_kind) const;

    // The service's session list arrived; an empty one may clear the service's badges.
    void on_session_list_empty();
    // Pinned rows first, then newest first; rows of equal rank keep their order.
    void sort_rows();
    // Puts one row (new, or its time changed) at its place among the others, which are in
    // order: behind the rows of its rank, as sort_rows would. Only that row moves.
    void place_row(tree_msg_item* row);
    // Sorts the list when a row's time changed without its place since the last sort.
    void keep_order();
    // A row's time changed while it kept its place: the next placing or keep_order sorts the list.
    void mark_unsorted();
    // Counts the unread total once the current burst of changes is over.
    void restart_unread_timer();
    // Shows a row in the list or keeps it out (a tribe waiting for its name).
    void show_row(tree_msg_item* row, bool ready);

    UiLib::CTreeViewUI* tree() const { return tree_; }
    // The ranked rows: those the tree shows in its order, then those waiting to be shown.
    std::vector<tree_msg_item*> rows() const;
    tree_msg_item* row_of(int32_t kind, int32_t sub_kind, const std::wstring& id) const;
    tree_msg_item* selected_row() const { return selected_; }
    // The row at `index` of the tree ("my device" first, then the ranked rows that are ready);
    // null for none.
    tree_msg_item* row_at(int index) const;
    // The row's index in the tree; -1 when it is not shown.
    int index_of(const tree_msg_item* row) const;
    // The row's place among all rows (the tree's first); -1 for none.
    int place_of(const tree_msg_item* row) const;
    dlg_msg_contain* container() const { return container_; }

    // The name and picture a session's row shows; false when the session is not known (yet).
    bool GetNameAndIcon(int32_t kind, int32_t sub_kind, const std::wstring& id, std::wstring& name,
                        std::wstring& picture, std::wstring* icon_url = nullptr);
    // A new row for the record (ready or not), not yet among the ranked rows nor in the tree.
    tree_msg_item* add_item(msg_item_info& info, bool visible);
    // A row hidden or about to go is no longer the selected one.
    void forget_selection(const tree_msg_item* row);
    // The row leaves the ranked rows, the selection and the tree, and is deleted.
    void remove_row(tree_msg_item* row);

private:
    void add_device_row();
    void init_from_recent(glb::irecent_chat_info_list* list);
    void addItemInit(data::irecent_chat_info* entry);
    void count_unread();
    void activate_row(tree_msg_item* row, bool double_click);
    void open_notice_type(tree_msg_item* row);
    bool role_of(const tree_msg_item* row, const wchar_t* operation, session_role& role) const;
    void saveTopSession(const std::wstring& key, int64_t time);
    // A new row, not yet indexed, among the waiting rows.
    tree_msg_item* make_row(msg_item_info& info, bool visible);
    void index_row(tree_msg_item* row);
    void unindex_row(tree_msg_item* row);
    // Moves the row at place `from` to place `to` (places among all rows, `to` once it is taken
    // out), among the tree's rows there when `shown`, and tells the tree from the first row that
    // moved, its selection kept on its row.
    void move_row(int from, int to, bool shown);
    // The place a ranked row of rank `rank` takes among the shown rows: behind those of its rank.
    int ranked_place(const row_rank& rank) const;
    // The row a control of the tree shows; null for another control.
    tree_msg_item* row_of_control(UiLib::CControlUI* control) const;
    void clear_service_badges();

    void on_item_select(UiLib::TNotifyUI& msg);
    void on_item_click(UiLib::TNotifyUI& msg);
    void on_item_dbclick(UiLib::TNotifyUI& msg);
    void on_menu(UiLib::TNotifyUI& msg);
    void on_timer(UiLib::TNotifyUI& msg);
    void on_click(UiLib::TNotifyUI&) {}

    dlg_msg_contain* container_;
    UiLib::CTreeViewUI* tree_ = nullptr;
    std::weak_ptr<void> tree_alive_;
    // Every row: the fixed rows ("my device"), the ranked rows the tree shows in their order (the
    // tree's rows are the first `shown_rows_`), then the ranked rows waiting to be shown, in no
    // order. A shown ranked row is found by the rank it was placed under, a waiting one by a walk
    // of the few waiting.
    std::vector<std::unique_ptr<tree_msg_item>> rows_;
    int fixed_rows_ = 0;
    int shown_rows_ = 0;
    // The ranked rows by createSessionKey of their kind, sub kind and id: a push finds its row
    // without walking the list.
    std::unordered_map<std::wstring, tree_msg_item*> rows_by_key_;
    // False while a row's time changed without its place (place_row then sorts the list).
    bool rows_in_order_ = true;
    tree_msg_item* selected_ = nullptr;
    std::map<std::wstring, int64_t> removal_times_;
    std::map<std::wstring, std::shared_ptr<MiniTopInfo>> remembered_pins_;
    int32_t menu_category_ = 0;
    std::wstring menu_id_;
    bool menu_pinned_ = false;
    bool no_unread_ = false;
    bool empty_list_ = false;
    std::unique_ptr<class main_list_updates> updates_;
    kx::event_handlers handlers_;
    kx::event_handlers global_handlers_;
};

// The text "kind-sub kind-id" under which removal times and pins are remembered; empty (and
// logged) for a null id.
std::wstring createSessionKey(int32_t kind, int32_t sub_kind, const wchar_t* id);

}  // namespace qel::message
