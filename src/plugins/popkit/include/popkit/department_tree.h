#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <uilib/devector.h>
#include <uilib/list.h>
#include <vector>

#include "popkit/choose_records.h"
#include "popkit/chosen_set.h"
#include "popkit/department_copies.h"
#include "popkit/face_changes.h"
#include "popkit/member_index.h"
#include "popkit/picker_options.h"
#include "popkit/tree_changes.h"

namespace qel::popkit {

class CTreeViewExUI;

// What the enterprise trees of one picker share with it and with each other: the chosen entries,
// the users' faces as they change and the one guard of row binding. Each outlives the trees.
struct tree_links {
    chosen_set& chosen;
    face_changes& faces;
    row_binding_guard& binding;
};

// One row of a member: one of the member's entries (the user id, or in phone mode its user-id
// and mobile entries). Its record (name and face) is read when the row is first shown or ticked.
struct department_member_row {
    uint32_t user = 0;
    // Which of the member's entries the row shows (0 the first).
    int entry = 0;
    // The entry's key when it is not the user id (a telephone number or an address).
    std::wstring own_key;
    int32_t type = kEntryOrdinary;
    std::shared_ptr<choose_item_data> data;
    bool ticked = false;
};

// A department of the tree as data: its rows below once loaded, and its check state kept from
// counts of what lies below, so a tick settles the departments above it, not their rows.
struct department_node {
    department_node() = default;
    // Frees the departments below without a stack frame a level (a chain may be deep).
    ~department_node();
    department_node(const department_node&) = delete;
    department_node& operator=(const department_node&) = delete;

    uint32_t ent_id = 0;
    department_copy copy;
    std::shared_ptr<choose_item_data> data;
    department_node* parent = nullptr;
    int depth = 0;
    bool loaded = false;
    bool expanded = false;
    std::vector<std::unique_ptr<department_node>> departments;
    std::vector<department_member_row> members;
    // What the fixed members of its whole subtree show (read once, when there are any).
    int fixed_state = 0;
    // Not loaded: its direct members ticked.
    int ticked_direct = 0;
    // Loaded: its member rows ticked, its departments ticked and partly ticked.
    int ticked_members = 0;
    int checked_departments = 0;
    int partial_departments = 0;
    int state = 0;
};

// An enterprise tree of the picker as the list's rows: departments (loaded at their first
// expansion or tick) and their members' rows. The tree list makes controls for the rows in view
// only and binds them to the rows as they scroll; a change of ticks binds again only the rows in
// view that show what changed. It watches the picker's chosen entries: a tick anywhere reaches
// its rows and departments, and its own department's tick is a change of the chosen entries
// alone, which every tree and the chosen list see alike. It holds the picker's options as a value,
// not the picker.
class department_tree : public UiLib::IListRowSource, private chosen_watcher, private face_watcher {
public:
    struct shown_row {
        department_node* department = nullptr;
        // The member row of the department, or -1 for the department's own row.
        int member = -1;
    };
    static constexpr int kDepartmentKind = 0, kUserKind = 1, kPhoneUserKind = 2, kPhoneMobileKind = 3;

    department_tree(picker_options options, tree_links links, CTreeViewExUI& tree, uint32_t ent_id);
    ~department_tree() override;
    department_tree(const department_tree&) = delete;
    department_tree& operator=(const department_tree&) = delete;

    uint32_t ent_id() const { return ent_id_; }
    // The enterprise's top: its departments by their order, then its members.
    void show_top(department_contents contents);
    // One department as the only top row, expanded.
    void show_department(department_copy department);

    int GetRowCount() override { return static_cast<int>(rows_.size()); }
    int GetRowHeight(int index) override;
    int GetRowKind(int index) override;
    UiLib::CControlUI* CreateRow(int kind) override;
    void BindRow(UiLib::CControlUI* row, int index) override;

    const shown_row& row(int index) const { return rows_[static_cast<size_t>(index)]; }
    // The department row `index` shows (null for a member row).
    department_node* department_at(int index) const;
    // The row of department `id` among the rows (-1: not shown).
    int index_of(const std::wstring& id) const;
    // Opens or closes the department of row `index`, loading it at its first opening.
    void set_expanded(int index, bool expanded);
    void load(department_node& department);
    // The department's tick: every member below is ticked, or unticked when all were, as one
    // change of the chosen entries; in phone mode a tick past the maximum is refused and changes
    // nothing (false).
    bool check_all(department_node& department);
    // While the picker's rows are bound their boxes' and folders' notifications are no clicks.
    bool binding() const { return links_.binding.held(); }

private:
    // The user's rows show the face at `path`.
    void face_changed(const std::wstring& key, const std::wstring& path) override;
    void change_began() override { changes_.hold(); }
    void change_ended() override;
    void entry_chosen(const chosen_entry& entry, int) override { entry_changed(entry.key(), entry.type); }
    void entry_dropped(const std::wstring& key, int32_t type, int) override { entry_changed(key, type); }
    void entries_dropped(const std::vector<int>&) override { refresh(); }
    // The entry (`key`, `type`) was ticked or unticked: its rows and the departments that hold it
    // show it.
    void entry_changed(const std::wstring& key, int32_t type);
    // Every row and department reads its state again (chosen entries were dropped).
    void refresh();
    std::unique_ptr<department_node> make_department(department_copy copy, department_node* parent);
    void add_member_rows(department_node& department, std::vector<member_copy> members);
    // The rows of `department`'s open subtree, in order, into `out`.
    void append_rows(department_node& department, std::vector<shown_row>& out) const;
    int row_depth(const shown_row& row) const;
    department_member_row& member_of(const shown_row& row) const;
    // The member row's record, read once.
    const std::shared_ptr<choose_item_data>& data_of(department_node& department, department_member_row& row);
    bool entry_ticked(const department_member_row& row) const;
    void set_ticked(department_node& department, department_member_row& row, bool ticked);
    // A department's counts changed: its state and those of the departments above it follow.
    void settle(department_node& department);
    static int state_of(const department_node& department);
    // Counts of a loaded department from its rows and departments.
    void count_below(department_node& department);
    void direct_member_changed(uint32_t user, bool ticked);
    void index_unloaded();
    void load_subtree(department_node& department);
    // Each member row below `department`, with its department.
    template <class Visit>
    void each_member_row(department_node& department, Visit visit);
    // The rows in view that show something marked changed are bound again.
    void show_changes();
    int selected_after_insert(int at, int count) const;

    const picker_options options_;
    tree_links links_;
    CTreeViewExUI& tree_;
    std::weak_ptr<void> tree_alive_;
    uint32_t ent_id_;
    // The enterprise's top holds the top rows; it has no row of its own.
    department_node top_;
    // Room at both ends: a node opened near the top of a long tree moves the rows above it.
    UiLib::Devector<shown_row> rows_;
    // Every member row by its user, sorted at the first look-up after rows were added (a table of
    // thousands of entries made at an expansion cost more than the tree's rows themselves).
    struct user_row {
        uint32_t user;
        department_node* department;
        department_member_row* row;
        bool operator<(const user_row& other) const { return user < other.user; }
    };
    std::vector<user_row> rows_of_user_;
    bool rows_sorted_ = true;
    // The users of the rows whose keys are not user ids.
    std::unordered_map<std::wstring, uint32_t> user_of_key_;
    static std::wstring key_of(const department_member_row& row);
    // The member rows of entry `key`.
    template <class Visit>
    void each_row_of(const std::wstring& key, Visit visit);
    // The departments not loaded by their direct members, made again after a load.
    member_index unloaded_;
    bool unloaded_known_ = false;
    std::vector<department_node*> holding_;
    // The users counted in the departments not loaded as ticked.
    std::unordered_set<uint32_t> ticked_users_;
    tree_changes changes_;
};

}  // namespace qel::popkit
