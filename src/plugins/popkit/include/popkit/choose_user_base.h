#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <uilib/dialog_builder.h>
#include <uilib/event_center.h>
#include <uilib/list.h>
#include <uilib/notify.h>
#include <uilib/virtual_window.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "interface/containers.h"
#include "interface/event_ids.h"
#include "popkit/choose_records.h"
#include "popkit/chosen_list.h"
#include "popkit/chosen_set.h"
#include "popkit/face_changes.h"
#include "popkit/picker_options.h"

namespace UiLib {
class CComboUI;
class CContainerUI;
class CControlUI;
class CEditUI;
class CLabelUI;
class CListUI;
class COptionUI;
class CTabLayoutUI;
class CTreeNodeUI;
class CTreeViewUI;
class CButtonUI;
}  // namespace UiLib

namespace qel::glb {
class ienterprise_info;
class idepart_info;
class iperson_info;
}  // namespace qel::glb

namespace qel::popkit {

class CTreeNodeExUI;
class CTreeViewExUI;
class ipanel_search_result_interface;
class picker_host;
class department_tree;

// The member picker page: source trees (recent sessions, enterprises, tribes, friends) whose
// ticked entries go into a chosen list; on confirmation the host asks get_chosen_users for the
// result map. Hosted as a virtual window of a picker_host window; options are set before the
// page is added to its host. An entry is identified by its full key and its type (the row's
// cut id is only shown). The page may outlive its window: its search panel leaves the window as
// the window is destroyed, while the window's pump is still there. The chosen entries (one
// `chosen_set`, watched by the chosen list, the source trees' rows and every enterprise tree) are
// the chosen list's rows as data: only those in view have a row control.
class ChooseUserDlgBase : public UiLib::IVirtualWindow,
                          public UiLib::IDialogBuilderCallback,
                          public UiLib::IMessageFilterUI,
                          public UiLib::IListRowSource,
                          private chosen_watcher,
                          private face_watcher {
public:
    // Source-mask bits.
    static constexpr int32_t kSourceRecent = 1, kSourceEnt = 2, kSourceTribe = 4, kSourceBuddy = 8;
    // Entry-flag bits.
    static constexpr int32_t kEntryUserId = picker_options::kEntryUserId,
                             kEntryPhoneMode = picker_options::kEntryPhoneMode,
                             kEntryPhones = picker_options::kEntryPhones, kEntryEmails = picker_options::kEntryEmails;

    ChooseUserDlgBase();
    ~ChooseUserDlgBase() override;

    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;
    const MessageMap* GetMessageMap() const override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR class_name) override;
    // Takes no message; drops the search panel on the window's WM_DESTROY.
    UiLib::LRESULT MessageHandler(UiLib::UINT message, UiLib::WPARAM wparam, UiLib::LPARAM lparam,
                                  bool& handled) override;

    virtual void set_user(const wchar_t* user_id);
    virtual void set_department(const wchar_t* depart_id);
    virtual void set_tribe(int32_t tribe_id);
    // Adds the rows of user `user_id` (named `name`, else by the person record) under `parent`,
    // or at the top of `tree`.
    virtual void add_user(int32_t user_id, const wchar_t* name, UiLib::CTreeViewUI* tree,
                          UiLib::CTreeNodeUI* parent);

    void set_options(int32_t source_mask, int32_t entry_flags, int32_t max_count, kx::istr2str_map* prechosen,
                     kx::istr2str_map* fixed, kx::istr2str_map* excluded,
                     const std::vector<uint32_t>* ent_list, bool all_ents, bool include_fixed);
    void set_options_ex(kx::istr2str_map* fixed, int32_t source_mask, int32_t entry_flags, int32_t max_count,
                        bool include_fixed, uint32_t ent_id, bool all_ents);
    // The current enterprise when no enterprise list is given (0 none).
    void set_ent_id(uint32_t ent_id) { ent_id_ = ent_id; }

    // Writes the chosen entries into `map` (key -> name); false when there is no map, while a
    // mobile entry is still being fetched, or when no chosen phone-mode user has a mobile.
    bool get_chosen_users(kx::istr2str_map* map);
    int get_chosen_count() const;
    // The chosen entries in the list's order (each held on its own, so a removal moves pointers).
    const std::vector<std::unique_ptr<chosen_entry>>& chosen_entries() const { return chosen_.entries(); }
    chosen_set& chosen() { return chosen_; }
    // What the picker shows and allows, as set.
    const picker_options& options() const { return options_; }

    int GetRowCount() override { return chosen_.size(); }
    int GetRowHeight(int) override { return choose_list_item::row_height; }
    int GetUniformRowHeight() override { return choose_list_item::row_height; }
    UiLib::CControlUI* CreateRow(int) override { return new choose_list_item; }
    void BindRow(UiLib::CControlUI* row, int index) override;

    bool is_fixed(const std::wstring& id, int32_t type) const { return options_.is_fixed(id, type); }
    bool has_fixed_users() const { return options_.fixed.size() > 0; }
    bool is_excluded(const std::wstring& id, int32_t type) const { return options_.is_excluded(id, type); }
    bool is_chosen(const std::wstring& id, int32_t type) const;
    bool phone_mode() const { return options_.phone_mode; }
    int chosen_size() const { return chosen_.size(); }
    // 0 or less: no maximum.
    int32_t max_count() const { return options_.max_count; }
    // True when one more phone-mode entry (or `adding` more) would pass a set maximum.
    bool over_limit(int adding) const;
    uint32_t ent_id() const { return ent_id_; }
    const std::vector<uint32_t>& ent_list() const { return ent_list_; }
    // The enterprises a search of colleagues searches: those listed, else the current one, else
    // those whose trees the picker shows.
    std::vector<uint32_t> searched_ents() const;
    bool all_ents() const { return all_ents_; }
    const std::wstring& depart_id() const { return depart_id_; }
    // What the embedded search searches: only the members of a department or a group, or
    // everyone of the picker's enterprises.
    struct search_scope {
        bool members = false;
        std::wstring depart_id;
        uint32_t tribe_id = 0;
    };
    virtual search_scope scope() const { return {depart_only_, depart_only_ ? depart_id_ : std::wstring(), 0}; }

    // The loaders and row builders of the source trees. The recent tree follows the recent
    // list while the picker is open.
    void init_recent();
    void init_buddies();
    void init_ent(uint32_t ent_id);
    void init_all_ents();
    void init_depart(const std::wstring& depart_id);
    void add_single_user(int32_t user_id);
    CTreeViewExUI* create_ent_tree(const wchar_t* skin);
    // The row goes at child `at` of `parent` (-1: after its children).
    void create_user_row(const choose_user_info& record, UiLib::CTreeViewUI* tree,
                         UiLib::CTreeNodeUI* parent, int at = -1);
    UiLib::CTreeNodeUI* create_folder_row(const choose_node_info& record, UiLib::CTreeViewUI* tree,
                                          UiLib::CTreeNodeUI* parent);
    void register_user_row(const std::wstring& id, CTreeNodeExUI* row);
    void show_limit_toast();
    // A tick (or tick-off) of a tree row showing `record`, as a click on its box makes it: refused
    // for a fixed entry and, in phone mode, past the maximum; the entry's other rows follow.
    // Answers whether the entry is ticked now.
    bool tick_entry(const std::shared_ptr<choose_user_info>& record, bool tick);
    // While an enterprise tree binds its rows, their boxes' notifications are no ticks.
    bool binding_rows() const { return rows_binding_.held(); }

    // The entry of `record` goes into the chosen list, which shares the record; answers whether
    // it was chosen before (then nothing changes). Every tree's rows of the entry follow.
    bool add_chosen(std::shared_ptr<const choose_user_info> record, bool interactive);
    void remove_chosen(const std::wstring& id, int32_t type);
    void update_count();

protected:
    void OnClick(UiLib::TNotifyUI& msg);
    void OnItemSelect(UiLib::TNotifyUI& msg);
    void OnSelectChanged(UiLib::TNotifyUI& msg);
    void OnTextChanged(UiLib::TNotifyUI& msg);
    void OnEventUserFaceChange(UiLib::EventArgs& args);
    // A department row says its tick was refused past the maximum.
    void OnTickRefused(UiLib::TNotifyUI& msg);

    void show_toast(const wchar_t* key);
    // Shows or hides the source option `name`; selects it (its page of sources comes up).
    void show_option(const wchar_t* name, bool visible);
    void select_option(const wchar_t* name);
    UiLib::CControlUI* find(const wchar_t* name) const;
    template <class Control>
    Control* find_as(const wchar_t* name) const {
        return dynamic_cast<Control*>(find(name));
    }

    int32_t source_mask_ = 0;
    picker_options options_;
    user_list prechosen_users_;
    std::vector<uint32_t> ent_list_;
    uint32_t ent_id_ = 0;
    bool all_ents_ = true;
    bool include_fixed_ = false;
    bool tribe_entries_ = false;
    bool depart_only_ = false;
    std::wstring depart_id_;

    // Takes every row out of `tree` and out of `user_rows_`.
    void empty_tree(UiLib::CTreeViewUI* tree);

    // One user row of each entry key; the key's other rows are in its ring (`next_of_key`).
    std::unordered_map<std::wstring, CTreeNodeExUI*> user_rows_;
    // Made before the trees that watch them, so they outlive them.
    chosen_set chosen_;
    face_changes faces_;
    row_binding_guard rows_binding_;
    // The enterprise trees' rows as data, one per tree.
    std::vector<std::unique_ptr<department_tree>> ent_trees_;
    // The enterprises of the trees built, in the combo's order.
    std::vector<uint32_t> tree_ents_;

private:
    void add_map_users(const user_list& users, bool fixed);
    // The recent tree shows the users of the recent list's one-to-one chats, in its order.
    void fill_recent();
    // An enterprise tree over `tree`, with the picker's options and what its trees share.
    department_tree& add_ent_tree(CTreeViewExUI& tree, uint32_t ent_id);
    // An enterprise's tree, made under the directory's lock and filled after it.
    struct ent_tree {
        uint32_t ent_id = 0;
        std::wstring name;
        CTreeViewExUI* tree = nullptr;
    };
    void build_ents(const std::vector<ent_tree>& trees);
    void build_ent(uint32_t ent_id, const std::wstring& name, CTreeViewExUI* tree);
    void request_binding_info(const std::wstring& user_id);
    void on_binding(UiLib::EventArgs& args, bool succeeded);
    // The chosen list's selected entry (-1: none).
    int chosen_selection() const;
    // The chosen list shows `chosen_` again from entry `first_changed` on, its selection on entry
    // `selected` (-1: none).
    void chosen_changed(int selected, int first_changed);
    void retry_failed_bindings();
    void clear_chosen();
    // The chosen list, the count and the source trees' rows follow the chosen entries.
    void entry_chosen(const chosen_entry& entry, int index) override;
    void entry_dropped(const std::wstring& key, int32_t type, int index) override;
    void entries_dropped(const std::vector<int>& moved_to) override;
    // Within a change of several entries the list and the count are shown once, at its end.
    void change_began() override;
    void change_ended() override;
    // The source trees' rows and the chosen entries of `key` show the new face.
    void face_changed(const std::wstring& key, const std::wstring& path) override;
    // Every source-tree row of entry (`id`, `type`) shows `tick`.
    void tick_rows(const std::wstring& id, int32_t type, bool tick);
    // The search-result panel in "search", with the search box's keys passed to it.
    void create_search_panel();
    // The search panel leaves its host and goes, and the host with it.
    void drop_search_panel();

    // The count's two texts ("member_count", "max_member_count"), read at the first count.
    std::wstring count_text_, max_count_text_;
    // The count's label text as last formatted.
    UiLib::CDuiString shown_count_;
    // What a count shows itself in, found at the first count once the skin is built.
    struct count_parts {
        bool found = false;
        UiLib::CTabLayoutUI* pages = nullptr;
        UiLib::CControlUI* clear = nullptr;
        UiLib::CControlUI* label = nullptr;
        picker_host* host = nullptr;
    } count_parts_;
    // A change of several chosen entries under way: the list's selection as it moves, the first
    // entry changed (-1: none yet).
    struct open_change {
        bool open = false;
        int selected = -1;
        int first = -1;
    } change_;
    UiLib::EventHandler on_face_change_;
    UiLib::EventHandler on_binding_found_;
    UiLib::EventHandler on_binding_failed_;
    bool binding_listened_ = false;
    // What the message centre announces as it takes a recent chat into the recent list.
    static constexpr UiLib::UINT kRecentListChanges[] = {kx::ui_events::EVT_SESSION_UNREAD_CLEARED,
                                                         kx::ui_events::EVT_CHAT_TRAY_NOTIFY,
                                                         kx::ui_events::EVT_CHAT_RECENT_NOTIFY};
    UiLib::EventHandler on_recent_change_;
    bool recent_followed_ = false;
    // The users the recent tree was last filled with.
    std::vector<int32_t> recent_users_;
    // The chosen list, whose row source this page is; it may go before the page.
    UiLib::CListUI* chosen_list_ = nullptr;
    std::weak_ptr<void> chosen_list_alive_;
    std::unique_ptr<UiLib::VirtualWindowBase> search_host_;
    ipanel_search_result_interface* search_panel_ = nullptr;
    // The skin's controls found by name, for the page's root they were found under.
    // Looked up by the name given, without making a string of it.
    struct name_hash {
        using is_transparent = void;
        size_t operator()(std::wstring_view name) const { return std::hash<std::wstring_view>{}(name); }
    };
    mutable std::unordered_map<std::wstring, UiLib::CControlUI*, name_hash, std::equal_to<>> named_;
    mutable UiLib::CControlUI* named_root_ = nullptr;
};

}  // namespace qel::popkit
