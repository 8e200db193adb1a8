/*
 * Flattens the tree of enterprises, departments and members into one list of rows for a tree view
 * that makes controls only for the rows near its view. The view asks for heights and kinds by
 * index, has a control made for a kind, and then has it filled for a row. A change of structure
 * edits rows_ first and then reports the changed range and the new selection to the view, while a
 * change of content only reports the row. A row's subtree is the run of deeper rows right after
 * it, and most index arithmetic here rests on that.
 */
#include "orgpane/directory_rows.h"

#include <algorithm>
#include <uilib/tree_view.h>

#include "interface/directory_interface.h"
#include "orgpane/department_node.h"
#include "orgpane/enterprise_node.h"
#include "orgpane/plugin_services.h"
#include "orgpane/row_controls.h"

namespace qel::orgpane {

namespace {

constexpr int kEnterpriseHeight = 34, kDepartmentHeight = 32, kMemberHeight = 60;

// What a row shows of a user's record.
struct shown_user {
    // Copies of the text, so a row can be filled after the record's lock is left.
    std::wstring signature, face_url;
    int32_t sex = 0;
};

// The user's fields, read in place under the user list's lock (the signed-in user's from the own
// record); false when the list lacks the user, who is then asked of the service when
// `ask_service`, after the lock is left.
bool read_user(uint32_t user_id, bool ask_service, shown_user& shown) {
    kx::statebank_wrapper* data = services().global_data;
    if (!data) return false;
    // When the own record holds no user yet, the search goes on in the user list like for anybody
    // else.
    if (user_id == own_user_id() && data->user_mgr) {
        glb::iuser_mgr* own = data->user_mgr.get();
        own->lock();
        kx::interface_lock hold(own);
        if (own->user) {
            shown = {kx::istr_text(own->user->signature), kx::istr_text(own->user->face_url), own->user->sex};
            return true;
        }
    }
    if (!data->user_lst_mgr) return false;
    glb::iuser_lst_mgr* users = data->user_lst_mgr.get();
    {
        users->lock();
        kx::interface_lock hold(users);
        if (glb::iuser_info* record = users->find_user(user_id, false, false)) {
            shown = {kx::istr_text(record->signature), kx::istr_text(record->face_url), record->sex};
            return true;
        }
    }
    if (ask_service) users->find_user(user_id, false, true);
    return false;
}

// Leaves both values as they were when no status is found, so the caller's defaults stand.
void read_presence(uint32_t user_id, int32_t& presence, int32_t& device) {
    kx::statebank_wrapper* data = services().global_data;
    glb::iuser_status_info* status = nullptr;
    if (!data || !data->user_status_mgr || !data->user_status_mgr->get_status_info(user_id, &status) || !status)
        return;
    presence = status->status;
    device = status->device;
    // Both fields are read before the reference is given back.
    status->release();
}

}  // namespace

directory_rows::directory_rows(UiLib::CTreeViewUI& tree) : tree_(tree), tree_alive_(tree.GetLifeToken()) {
    tree_.SetRowSource(this);
}

// An expired token means the tree went first, and tree_ is then a dangling reference that must not
// be touched.
directory_rows::~directory_rows() {
    if (!tree_alive_.expired()) tree_.SetRowSource(nullptr);
}

// Null for an index out of range, so a -1 from a search or from an empty selection can be passed
// in unchecked.
const directory_rows::shown_row* directory_rows::row(int index) const {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return nullptr;
    return &rows_[static_cast<size_t>(index)];
}

// The index is not checked here or in GetRowKind and BindRow: it must lie within rows_, which is
// why the view is told of each change of the list.
int directory_rows::GetRowHeight(int index) {
    ++work_.rows_read;
    const shown_row& shown = rows_[static_cast<size_t>(index)];
    if (shown.member >= 0) return kMemberHeight;
    return shown.node->is_root() ? kEnterpriseHeight : kDepartmentHeight;
}

int directory_rows::GetRowKind(int index) {
    ++work_.rows_read;
    const shown_row& shown = rows_[static_cast<size_t>(index)];
    if (shown.member >= 0) return kMemberKind;
    return shown.node->is_root() ? kEnterpriseKind : kDepartmentKind;
}

// Chooses by kind alone, since the control is not tied to an index until BindRow fills it.
UiLib::CControlUI* directory_rows::CreateRow(int kind) {
    ++work_.controls_made;
    UiLib::CTreeNodeUI* row = nullptr;
    if (kind == kEnterpriseKind)
        row = new enterprise_row;
    else if (kind == kDepartmentKind)
        row = new department_row;
    else
        row = new member_row;
    row->SetTreeView(&tree_);
    return row;
}

// The casts below are unchecked. They hold because GetRowKind sorts rows by the same tests, member
// first and then root, and CreateRow makes the matching class for each kind.
void directory_rows::BindRow(UiLib::CControlUI* control, int index) {
    ++work_.rows_bound;
    // The former value is put back instead of false, so a bind nested in another does not end the
    // outer one's mark.
    const bool was_binding = binding_;
    binding_ = true;
    const shown_row& shown = rows_[static_cast<size_t>(index)];
    if (shown.member >= 0) {
        bind_member(control, shown);
    } else if (shown.node->is_root()) {
        const enterprise_node& enterprise = *shown.node->enterprise;
        static_cast<enterprise_row*>(control)->show(enterprise.name(), enterprise.load_state(),
                                                    enterprise.highlighted(), shown.node->expanded);
    } else {
        static_cast<department_row*>(control)->show(*shown.node);
    }
    binding_ = was_binding;
}

void directory_rows::bind_member(UiLib::CControlUI* control, const shown_row& shown) {
    const member_entry& member = shown.node->members[static_cast<size_t>(shown.member)];
    shown_user record;
    // insert() reports true only for a user not yet in asked_, so binding the same user again, as
    // scrolling does, sends no second request.
    const bool known = read_user(member.user_id, asked_.insert(member.user_id).second, record);
    // These defaults are what the row shows when no status is read. While offline, only users
    // reported since then have theirs read.
    int32_t presence = 4, device = 1;
    if (!offline_ || reported_.count(member.user_id) > 0) read_presence(member.user_id, presence, device);
    // A face in faces_ wins over the record's. With neither, the path stays empty.
    std::wstring face;
    if (const auto changed = faces_.find(member.user_id); changed != faces_.end())
        face = changed->second;
    else if (known)
        face = user_face_file(member.user_id, record.face_url.c_str(), record.sex);
    // The key holds the enterprise too, so a new name in one enterprise leaves the same user's
    // rows in others alone.
    const auto renamed = names_.find({shown.node->ent_id, member.user_id});
    // look carries pointers to locals of this call and to the stored names, so all of them must
    // outlive show().
    member_look look;
    look.user_id = member.user_id;
    look.name = renamed != names_.end() ? &renamed->second : &member.name;
    look.second_line = show_headship() ? &member.position : &record.signature;
    look.face = &face;
    look.presence = presence;
    look.device = device;
    // The root's members by 11, those of a department one step deeper than the department.
    look.indent = shown.node->is_root() ? 11 : 1 + shown.node->depth * UiLib::kTreeLevelIndent;
    static_cast<member_row*>(control)->show(look);
}

// Adds what lies below the node, not the node's own row, and does not look at whether the node
// itself is open. Take a node with member a and an open department B holding member b: with
// members first the rows are a, B, b, otherwise B, b, a. A closed department adds just its own
// row.
void directory_rows::append_rows(const department_node& node, std::vector<shown_row>& out) const {
    // Depth first: each open department's own rows follow its row.
    struct level {
        const department_node* node;
        size_t next_department;
    };
    const bool members_first = is_member_front();
    // A member's row points to its department and holds its index there. Department rows have -1
    // as member instead.
    const auto add_members = [&](const department_node& at) {
        for (size_t i = 0; i < at.members.size(); ++i)
            out.push_back({const_cast<department_node*>(&at), static_cast<int>(i), at.depth + 1});
    };
    std::vector<level> pending{{&node, 0}};
    if (members_first) add_members(node);
    while (!pending.empty()) {
        level& at = pending.back();
        if (at.next_department < at.node->departments.size()) {
            department_node* child = at.node->departments[at.next_department++].get();
            out.push_back({child, -1, child->depth});
            if (child->expanded) {
                if (members_first) add_members(*child);
                // This may move the stack's storage, so the reference at must not be used after
                // it. Its next_department was already advanced above.
                pending.push_back({child, 0});
            }
            continue;
        }
        // Reached once the node's departments are used up, which puts its members after all of
        // their rows.
        if (!members_first) add_members(*at.node);
        pending.pop_back();
    }
}

// Counts the deeper rows that follow without a break. With depths 0, 1, 2, 1, 0 the row at 0 has 3
// rows below it and the row at 1 has 1.
int directory_rows::subtree_rows(int index) const {
    const int depth = rows_[static_cast<size_t>(index)].depth;
    int count = 0;
    while (index + 1 + count < static_cast<int>(rows_.size()) &&
           rows_[static_cast<size_t>(index + 1 + count)].depth > depth)
        ++count;
    return count;
}

// A node has a row when all its ancestors are open and its topmost one is in tops_. Whether the
// node itself is open does not matter.
bool directory_rows::shown(const department_node& node) const {
    const department_node* at = &node;
    while (at->parent) {
        if (!at->parent->expanded) return false;
        at = at->parent;
    }
    return std::find(tops_.begin(), tops_.end(), at) != tops_.end();
}

// The hint is checked against the node, so a stale one costs only the search. Hidden nodes are
// ruled out by walking up their parents before the whole list is scanned.
int directory_rows::index_of(const department_node& node, int hint) const {
    if (const shown_row* at = row(hint); at && at->member < 0 && at->node == &node) return hint;
    if (!shown(node)) return -1;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].member < 0 && rows_[i].node == &node) return static_cast<int>(i);
    return -1;
}

int directory_rows::index_of_member(const department_node& node, uint32_t user_id) const {
    const int member = node.member_index(user_id);
    if (member < 0 || !node.expanded) return -1;
    const int at = index_of(node);
    if (at < 0) return -1;
    // The node is compared as well as the index, because nested departments in this range number
    // their own members from 0 too.
    for (int i = at + 1; i < static_cast<int>(rows_.size()) && rows_[static_cast<size_t>(i)].depth > node.depth;
         ++i)
        if (rows_[static_cast<size_t>(i)].node == &node && rows_[static_cast<size_t>(i)].member == member) return i;
    return -1;
}

// Gives the selection after a change at row at, with count above zero for rows put in and below
// zero for rows taken out. For at 5 and count -3, a selection of 6 becomes 4 and one of 9 becomes
// 6. For count 2, a selection of 5 becomes 7. No selection, -1, stays as it is.
int directory_rows::selected_after(int at, int count) const {
    const int selected = tree_.GetCurSel();
    if (selected < at) return selected;
    // A selected row that was closed away leaves the selection on the row above the change.
    if (count < 0 && selected < at - count) return at - 1;
    return selected + count;
}

void directory_rows::insert_top(department_node& root, int place) {
    place = std::clamp(place, 0, static_cast<int>(tops_.size()));
    // Looked up before tops_ changes: afterwards this place holds the new root, which has no row
    // yet.
    const int at = place < static_cast<int>(tops_.size()) ? index_of(*tops_[static_cast<size_t>(place)])
                                                           : static_cast<int>(rows_.size());
    tops_.insert(tops_.begin() + place, &root);
    std::vector<shown_row> added{{&root, -1, 0}};
    if (root.expanded) append_rows(root, added);
    // moved() is a running total, so the difference after the edit is what this edit added.
    const size_t moved = rows_.moved();
    rows_.insert(rows_.begin() + at, added.begin(), added.end());
    work_.rows_moved += rows_.moved() - moved;
    tree_.RowsInserted(selected_after(at, static_cast<int>(added.size())), at, static_cast<int>(added.size()));
}

void directory_rows::remove_top(department_node& root) {
    // Must come before the root leaves tops_, since shown() would then deny that it has a row.
    const int at = index_of(root);
    tops_.erase(std::remove(tops_.begin(), tops_.end(), &root), tops_.end());
    if (at < 0) return;
    const int count = 1 + subtree_rows(at);
    // For at 3 and 4 rows taken out, a selection of 5 becomes -1 and one of 8 becomes 4.
    const int selected = tree_.GetCurSel();
    const size_t moved = rows_.moved();
    rows_.erase(rows_.begin() + at, rows_.begin() + at + count);
    work_.rows_moved += rows_.moved() - moved;
    // A selected row taken out leaves no selection.
    const int now = selected < at ? selected : selected < at + count ? -1 : selected - count;
    tree_.RowsRemoved(now, at, count);
}

// hint is the row the caller believes the node to have.
void directory_rows::set_expanded(department_node& node, bool expanded, int hint) {
    if (node.expanded == expanded) return;
    const int at = index_of(node, hint);
    // Set even when the node has no row, so that it appears open or closed as asked once its
    // ancestors are opened.
    node.expanded = expanded;
    if (at < 0) return;
    const int first = at + 1;
    const size_t moved = rows_.moved();
    if (expanded) {
        std::vector<shown_row> below;
        append_rows(node, below);
        rows_.insert(rows_.begin() + first, below.begin(), below.end());
        work_.rows_moved += rows_.moved() - moved;
        const int count = static_cast<int>(below.size());
        tree_.RowsInserted(selected_after(first, count), first, count);
    } else {
        // Takes out nested open departments' rows too, but their expanded flags stay, so opening
        // this node again brings them back as they were.
        const int count = subtree_rows(at);
        rows_.erase(rows_.begin() + first, rows_.begin() + first + count);
        work_.rows_moved += rows_.moved() - moved;
        tree_.RowsRemoved(selected_after(first, -count), first, count);
    }
    // The row's folder shows it open or closed.
    tree_.RowChanged(at);
}

// Rebuilds all rows below the node after its contents changed. A closed or hidden node needs
// nothing, as its rows are built from the node when it is opened.
void directory_rows::children_changed(department_node& node) {
    const int at = node.expanded ? index_of(node) : -1;
    if (at < 0) return;
    const int first = at + 1;
    const int count = subtree_rows(at);
    const int selected = tree_.GetCurSel();
    const size_t moved = rows_.moved();
    rows_.erase(rows_.begin() + first, rows_.begin() + first + count);
    // The removal is reported before the new rows go in, so the view hears of each step while
    // rows_ matches it. A selection among the old rows moves to the node's own row.
    tree_.RowsRemoved(selected < first ? selected : selected < first + count ? at : selected - count, first,
                      count);
    std::vector<shown_row> below;
    append_rows(node, below);
    rows_.insert(rows_.begin() + first, below.begin(), below.end());
    work_.rows_moved += rows_.moved() - moved;
    tree_.RowsInserted(selected_after(first, static_cast<int>(below.size())), first, static_cast<int>(below.size()));
}

// shown_members is the number of the node's member rows in the list now, which can differ from
// members.size() in the middle of a change. With members last, at 10, 6 rows below and 2 of them
// members, member 1 is at 10 + 1 + 6 - 2 + 1 = 16.
int directory_rows::member_place(int at, int member, size_t shown_members) const {
    // Members come right after the department's row when first, else after all its departments'
    // rows, at the end of its rows.
    if (is_member_front()) return at + 1 + member;
    return at + 1 + subtree_rows(at) - static_cast<int>(shown_members) + member;
}

// Shifts the stored indexes of the node's members from a row onwards, passing over nested
// departments' rows and stopping at the first row outside the node.
void directory_rows::renumber(const department_node& node, int from, int delta) {
    for (size_t i = static_cast<size_t>(from); i < rows_.size(); ++i) {
        shown_row& shown = rows_[i];
        if (shown.node == &node && shown.member >= 0) {
            shown.member += delta;
        } else if (shown.depth <= node.depth) {
            return;
        }
    }
}

// Call it after the member is in node.members: the list still has one member row fewer, hence
// size() - 1.
void directory_rows::member_inserted(department_node& node, int member) {
    const int at = node.expanded && member >= 0 ? index_of(node) : -1;
    if (at < 0) return;
    const int place = member_place(at, member, node.members.size() - 1);
    // Done before the new row goes in, or that row would be shifted as well. Putting one in at 1
    // turns members 1 and 2 into 2 and 3.
    renumber(node, place, 1);
    const size_t moved = rows_.moved();
    rows_.insert(rows_.begin() + place, shown_row{&node, member, node.depth + 1});
    work_.rows_moved += rows_.moved() - moved;
    tree_.RowsInserted(selected_after(place, 1), place, 1);
}

// Call it after the member has left node.members: its row is still in the list, hence size() + 1.
void directory_rows::member_removed(department_node& node, int member) {
    const int at = node.expanded && member >= 0 ? index_of(node) : -1;
    if (at < 0) return;
    const int place = member_place(at, member, node.members.size() + 1);
    const int selected = tree_.GetCurSel();
    const size_t moved = rows_.moved();
    rows_.erase(rows_.begin() + place);
    work_.rows_moved += rows_.moved() - moved;
    // Runs after the erase, when place holds the row that followed the removed one.
    renumber(node, place, -1);
    // A selected member taken out leaves the selection on its department.
    tree_.RowsRemoved(selected < place ? selected : selected == place ? at : selected - 1, place, 1);
}

void directory_rows::row_changed(const department_node& node) {
    const int at = index_of(node);
    if (at >= 0) tree_.RowChanged(at);
}

// Reports the member rows in view whose user passes the test. Rows out of view need nothing, since
// they read current data when they are bound. The indexes are collected first, so that RowChanged
// is not called while the controls are being walked.
template <class Changed>
void directory_rows::rebind_members(Changed changed) {
    if (tree_alive_.expired()) return;
    // Only the controls of the rows in view (and one above and below) exist: the rows they show
    // are the ones looked at.
    UiLib::CContainerUI* body = tree_.GetList();
    std::vector<int> shown_rows;
    for (int i = 0; i < body->GetCount(); ++i) {
        const int index = tree_.GetItemIndex(body->GetItemAt(i));
        const shown_row* at = row(index);
        if (!at || at->member < 0) continue;
        if (changed(at->node->members[static_cast<size_t>(at->member)].user_id)) shown_rows.push_back(index);
    }
    for (const int index : shown_rows) tree_.RowChanged(index);
}

// A user_id of 0 stands for every user.
void directory_rows::user_changed(uint32_t user_id) {
    rebind_members([user_id](uint32_t user) { return user_id == 0 || user == user_id; });
}

void directory_rows::users_changed(const std::vector<uint32_t>& users) {
    if (users.empty()) return;
    // Sorted once here, because binary_search needs order and runs for each member row in view.
    std::vector<uint32_t> sorted = users;
    std::sort(sorted.begin(), sorted.end());
    rebind_members([&sorted](uint32_t user) { return std::binary_search(sorted.begin(), sorted.end(), user); });
}

// The flag and the cleared set must come before the rows are bound again, as bind_member reads
// both to fall back to its default presence.
void directory_rows::all_offline() {
    offline_ = true;
    reported_.clear();
    user_changed(0);
}

// Reports no row itself: rows bound from now on read their presence again.
void directory_rows::presence_known() {
    offline_ = false;
    reported_.clear();
}

// Needed only while offline, as otherwise every user's status is read anyway. The row changes when
// it is next bound.
void directory_rows::presence_reported(uint32_t user_id) {
    if (offline_) reported_.insert(user_id);
}

directory_rows::work directory_rows::counted() const {
    return work_;
}

}  // namespace qel::orgpane
