/*
 * Shows an enterprise's departments and members as a tree of virtual rows and keeps its tick marks
 * in step with the chosen set. Departments are loaded when opened or ticked; until then a
 * department knows only its direct member ids. rows_ is the flat list of visible rows that the
 * tree control asks about by index, while the nodes below top_ hold the counts that give each
 * department its state. Changes in the chosen set reach member rows by key, climb to the
 * departments above through settle, and are collected in changes_ until show_changes redraws the
 * bound rows.
 */
#include "popkit/department_tree.h"

#include <algorithm>
#include <uilib/tree_view.h>
#include <vector>

#include "interface/directory_interface.h"
#include "popkit/check_boxes.h"
#include "popkit/choose_rows.h"
#include "popkit/choose_tree_controls.h"
#include "popkit/plugin_services.h"
#include "winport/tree_walk.h"

namespace qel::popkit {

namespace {

// The departments below one, as the tree walks take them.
std::vector<department_node*> sub_departments(department_node* department) {
    std::vector<department_node*> children;
    children.reserve(department->departments.size());
    for (const auto& child : department->departments) children.push_back(child.get());
    return children;
}

constexpr int kDepartmentRowHeight = 30;

// What the fixed members of the department's whole subtree show: ticked when all are fixed,
// partial when some are.
int fixed_state_of(const picker_options& options, uint32_t ent_id, const std::wstring& depart_id) {
    glb::ienterprise_mgr* directory = directory_manager();
    // Without fixed members the answer is already known, so the directory isn't locked or walked.
    if (!directory || options.fixed.size() == 0) return unchecked;
    directory->lock();
    kx::interface_lock hold(directory);
    glb::ienterprise_info* ent = directory->get_ent(ent_id, false);
    glb::idepart_info* depart = ent ? ent->get_dep_info(depart_id.c_str(), false) : nullptr;
    if (!depart) return unchecked;
    int fixed = 0, others = 0;
    std::vector<glb::idepart_info*> pending{depart};
    // A department reached twice is entered once, so the walk ends even if child ids form a loop.
    std::unordered_set<glb::idepart_info*> seen{depart};
    while (!pending.empty()) {
        glb::idepart_info* current = pending.back();
        pending.pop_back();
        for (uint32_t member : *current->member_ids->data())
            (options.is_fixed(std::to_wstring(member), kEntryOrdinary) ? fixed : others) += 1;
        for (const std::wstring& child_id : *current->child_ids->data()) {
            glb::idepart_info* child = ent->get_dep_info(child_id.c_str(), false);
            if (child && seen.insert(child).second) pending.push_back(child);
        }
    }
    // Three fixed and one other give partial, three fixed and no other give checked, and a subtree
    // with no fixed member, even an empty one, gives unchecked.
    return fixed == 0 ? unchecked : others > 0 ? partial : checked;
}

// Adds `delta` to the count of a department's loaded parent that its `state` belongs to.
void count_state(department_node& parent, int state, int delta) {
    if (state == checked) parent.checked_departments += delta;
    if (state == partial) parent.partial_departments += delta;
}

}  // namespace

department_node::~department_node() {
    winport::free_below(departments, &department_node::departments);
}

department_tree::department_tree(picker_options options, tree_links links, CTreeViewExUI& tree, uint32_t ent_id)
    : options_(std::move(options)), links_(links), tree_(tree), tree_alive_(tree.GetLifeToken()), ent_id_(ent_id) {
    top_.ent_id = ent_id;
    top_.loaded = true;
    top_.expanded = true;
    // Depth -1 puts the departments directly under top_ at depth 0, as make_department adds one to
    // the parent's depth.
    top_.depth = -1;
    tree_.set_rows(this);
    tree_.SetRowSource(this);
    links_.chosen.watch(*this);
    links_.faces.watch(*this);
}

department_tree::~department_tree() {
    links_.faces.unwatch(*this);
    links_.chosen.unwatch(*this);
    // The tree control may be gone before this object; the chosen set and the faces are unwatched
    // either way.
    if (tree_alive_.expired()) return;
    tree_.SetRowSource(nullptr);
    tree_.set_rows(nullptr);
}

std::unique_ptr<department_node> department_tree::make_department(department_copy copy, department_node* parent) {
    auto department = std::make_unique<department_node>();
    department->ent_id = ent_id_;
    department->parent = parent;
    department->depth = parent->depth + 1;
    auto node = std::make_shared<choose_node_info>();
    node->id = cut_text(copy.id, kNodeIdChars);
    node->name = cut_text(copy.name, kNodeNameChars);
    department->data = std::make_shared<choose_item_data>();
    department->data->kind = choose_kind::department;
    department->data->node = std::move(node);
    department->fixed_state = fixed_state_of(options_, ent_id_, copy.id);
    // Nothing chosen yet (a picker just opened): no member to look up.
    if (links_.chosen.size() > 0) {
        // Counts only the department's own members, by user id; those deeper down aren't known
        // until it is loaded.
        for (const uint32_t member : copy.member_ids) {
            if (!links_.chosen.has(std::to_wstring(member), kEntryOrdinary)) continue;
            ++department->ticked_direct;
            ticked_users_.insert(member);
        }
    }
    department->copy = std::move(copy);
    department->state = state_of(*department);
    // A new node isn't loaded yet, so the index of unloaded departments has to be built again
    // before its next use.
    unloaded_known_ = false;
    return department;
}

void department_tree::show_top(department_contents contents) {
    // Stable, so departments with equal orders keep the sequence they came in.
    std::stable_sort(contents.departments.begin(), contents.departments.end(),
                     [](const department_copy& a, const department_copy& b) { return a.orders < b.orders; });
    for (department_copy& copy : contents.departments)
        top_.departments.push_back(make_department(std::move(copy), &top_));
    add_member_rows(top_, std::move(contents.members));
    count_below(top_);
    std::vector<shown_row> rows;
    append_rows(top_, rows);
    rows_.assign(rows.begin(), rows.end());
    tree_.RowsChanged(-1);
}

void department_tree::show_department(department_copy department) {
    top_.departments.push_back(make_department(std::move(department), &top_));
    count_below(top_);
    rows_.clear();
    rows_.push_back({top_.departments.front().get(), -1});
    tree_.RowsChanged(-1);
    tree_.SelectItem(0);
    set_expanded(0, true);
}

void department_tree::add_member_rows(department_node& department, std::vector<member_copy> members) {
    const int rows = options_.rows_per_member();
    if (rows == 0) {
        // Telephone numbers and addresses make a row each, as many as the member has: read now.
        name_members(ent_id_, members);
    }
    department.members.reserve(members.size() * static_cast<size_t>(std::max(rows, 1)));
    for (member_copy& member : members) {
        // Only the user, entry number and type are set here; data_of looks up the name and record
        // when the row first needs them. With two rows per member, entry 0 is the ordinary one and
        // entry 1 the mobile one.
        if (rows > 0) {
            for (int entry = 0; entry < rows; ++entry)
                department.members.push_back({member.user, entry, {}, entry == 0 ? kEntryOrdinary : kEntryMobile, {}, false});
            continue;
        }
        std::vector<choose_user_info> entries = options_.member_entries(member.user, member.name.c_str());
        for (size_t entry = 0; entry < entries.size(); ++entry) {
            department_member_row row{member.user, static_cast<int>(entry), {}, entries[entry].type, {}, false};
            // An entry keyed by something other than the user id, such as a telephone number,
            // would lead each_row_of to the wrong user or to none, so user_of_key_ remembers whose
            // it is.
            if (entries[entry].value != std::to_wstring(member.user)) {
                row.own_key = entries[entry].value;
                user_of_key_.emplace(row.own_key, member.user);
            }
            row.data = std::make_shared<choose_item_data>();
            row.data->user = std::make_shared<choose_user_info>(std::move(entries[entry]));
            department.members.push_back(std::move(row));
        }
    }
    const bool any_chosen = links_.chosen.size() > 0;
    for (department_member_row& row : department.members) {
        row.ticked = any_chosen && entry_ticked(row);
        // These pointers go into department.members, so they are taken only once the vector has
        // its full size; a later push_back could leave them dangling.
        rows_of_user_.push_back({row.user, &department, &row});
    }
    rows_sorted_ = false;
}

std::wstring department_tree::key_of(const department_member_row& row) {
    return row.own_key.empty() ? std::to_wstring(row.user) : row.own_key;
}

template <class Visit>
void department_tree::each_row_of(const std::wstring& key, Visit visit) {
    uint32_t user = 0;
    // Own keys are tried first: a telephone number can be all digits too and would otherwise be
    // read as a user id.
    if (const auto own = user_of_key_.find(key); own != user_of_key_.end()) {
        user = own->second;
    } else {
        wchar_t* end = nullptr;
        user = static_cast<uint32_t>(wcstoul(key.c_str(), &end, 10));
        // Rejects an empty key and one with trailing text, such as 12a, for which wcstoul would
        // still return a number.
        if (key.empty() || *end != L'\0') return;
    }
    // Sorting waits until a lookup, so loading many departments in a row costs one sort.
    if (!rows_sorted_) {
        std::stable_sort(rows_of_user_.begin(), rows_of_user_.end());
        rows_sorted_ = true;
    }
    const user_row wanted{user, nullptr, nullptr};
    const auto [from, to] = std::equal_range(rows_of_user_.begin(), rows_of_user_.end(), wanted);
    // The range holds the user's rows from all loaded departments and for all of the user's
    // entries; comparing keys picks out the wanted ones.
    for (auto at = from; at != to; ++at)
        if (key_of(*at->row) == key) visit(*at->department, *at->row);
}

void department_tree::load(department_node& department) {
    if (department.loaded) return;
    department_contents contents = copy_contents(ent_id_, department.copy.id);
    // Loaded before its rows are made: a load asked again meanwhile adds nothing twice.
    department.loaded = true;
    for (department_copy& copy : contents.departments)
        department.departments.push_back(make_department(std::move(copy), &department));
    add_member_rows(department, std::move(contents.members));
    unloaded_known_ = false;
    // The state so far was an estimate from the direct member ids; counting the new rows can
    // change it, and settle then carries the change to the parents.
    count_below(department);
    settle(department);
}

void department_tree::count_below(department_node& department) {
    department.ticked_members = 0;
    department.checked_departments = 0;
    department.partial_departments = 0;
    for (const department_member_row& row : department.members) department.ticked_members += row.ticked ? 1 : 0;
    for (const auto& child : department.departments) count_state(department, child->state, 1);
}

int department_tree::state_of(const department_node& department) {
    // While unloaded, ticked members show at most partial, since the departments below are still
    // unknown. Three direct members, all ticked, give partial; after loading, with no departments
    // below, 3 of 3 gives checked.
    if (!department.loaded) {
        if (department.fixed_state == checked) return checked;
        return department.fixed_state == partial || department.ticked_direct > 0 ? partial : unchecked;
    }
    const size_t below = department.members.size() + department.departments.size();
    // A loaded department with nothing in it has no ticks to count and keeps what its fixed
    // members said.
    if (below == 0) return department.fixed_state;
    const size_t ticked = static_cast<size_t>(department.ticked_members + department.checked_departments);
    if (ticked == below) return checked;
    return ticked == 0 && department.partial_departments == 0 ? unchecked : partial;
}

void department_tree::settle(department_node& department) {
    for (department_node* at = &department; at->parent;) {
        const int now = state_of(*at);
        // The parent counts only this state, so when it stays the same nothing further up can
        // change.
        if (now == at->state) return;
        department_node& parent = *at->parent;
        // The parent must drop the old state before at->state is overwritten. Going from unchecked
        // to partial adds one to partial_departments; going from partial to checked takes one off
        // there and adds one to checked_departments.
        count_state(parent, at->state, -1);
        count_state(parent, now, 1);
        at->state = now;
        changes_.mark(*at);
        at = &parent;
    }
}

void department_tree::append_rows(department_node& department, std::vector<shown_row>& out) const {
    // A department's rows: its departments, each followed by its own rows when it is open, then
    // its members.
    winport::walk_below(
        &department, sub_departments,
        [&](department_node* child) {
            // Member index -1 marks the department's own row. Returning expanded keeps the rows of
            // a closed department out, while the flags deeper down stay as they are and count
            // again once it is reopened.
            out.push_back({child, -1});
            return child->expanded;
        },
        [&](department_node* at) {
            for (size_t i = 0; i < at->members.size(); ++i) out.push_back({at, static_cast<int>(i)});
        });
}

int department_tree::row_depth(const shown_row& row) const {
    // Members directly under top_ come out at depth 0, level with the top departments.
    return row.member < 0 ? row.department->depth : row.department->depth + 1;
}

department_member_row& department_tree::member_of(const shown_row& row) const {
    return row.department->members[static_cast<size_t>(row.member)];
}

department_node* department_tree::department_at(int index) const {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return nullptr;
    const shown_row& shown = rows_[static_cast<size_t>(index)];
    return shown.member < 0 ? shown.department : nullptr;
}

int department_tree::index_of(const std::wstring& id) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].member < 0 && rows_[i].department->copy.id == id) return static_cast<int>(i);
    return -1;
}

int department_tree::GetRowHeight(int index) {
    return rows_[static_cast<size_t>(index)].member < 0 ? kDepartmentRowHeight : kPickerRowHeight;
}

int department_tree::GetRowKind(int index) {
    const shown_row& shown = rows_[static_cast<size_t>(index)];
    if (shown.member < 0) return kDepartmentKind;
    if (!options_.phone_mode) return kUserKind;
    return member_of(shown).type == kEntryMobile ? kPhoneMobileKind : kPhoneUserKind;
}

UiLib::CControlUI* department_tree::CreateRow(int kind) {
    if (kind == kDepartmentKind) {
        auto* row = new choose_dep_item;
        row->init_dep_row();
        row->SetTreeView(&tree_);
        return row;
    }
    auto* row = new choose_tree_user_item;
    row->init_user_row(L"", L"", L"", kind != kUserKind, kind == kPhoneMobileKind);
    row->SetTreeView(&tree_);
    return row;
}

const std::shared_ptr<choose_item_data>& department_tree::data_of(department_node& department, department_member_row& row) {
    if (row.data) return row.data;
    std::vector<member_copy> named{{row.user, {}}};
    name_members(department.ent_id, named);
    const std::wstring name = named.empty() ? std::wstring() : named.front().name;
    std::vector<choose_user_info> entries = options_.member_entries(row.user, name.c_str());
    // The member may have fewer entries than rows were made for, or may not be found in the
    // directory; the row then gets a bare record built from its key.
    choose_user_info record = static_cast<size_t>(row.entry) < entries.size()
                                  ? std::move(entries[static_cast<size_t>(row.entry)])
                                  : choose_user_info::of_key(key_of(row), name, L"", row.type);
    row.data = std::make_shared<choose_item_data>();
    row.data->user = std::make_shared<choose_user_info>(std::move(record));
    return row.data;
}

void department_tree::BindRow(UiLib::CControlUI* control, int index) {
    const row_binding_guard::hold binding(links_.binding);
    const shown_row& shown = rows_[static_cast<size_t>(index)];
    const int depth = row_depth(shown);
    auto* row = static_cast<CTreeNodeExUI*>(control);
    row->SetVisibleDottedLine(depth > 0);
    row->SetDottedLineWidth(depth * UiLib::kTreeLevelIndent);
    if (shown.member < 0) {
        // The casts here rely on GetRowKind and CreateRow agreeing on the control class for a row:
        // choose_dep_item for a department, choose_tree_user_item for a member.
        static_cast<choose_dep_item*>(row)->show(*this, *shown.department);
    } else {
        department_member_row& member = member_of(shown);
        const std::shared_ptr<choose_item_data>& data = data_of(*shown.department, member);
        const choose_user_info& record = *data->user;
        // Fixed and excluded rows are disabled: the excluded ones show unticked, the other fixed
        // ones ticked, as entry_ticked decides.
        const bool enabled = !options_.is_excluded(record.value, record.type) && !options_.is_fixed(record.value, record.type);
        row->set_item_data(data);
        static_cast<choose_tree_user_item*>(row)->show_user(record);
        row->SetEnabled(enabled);
        row->GetCheckBox()->SetEnabled(enabled);
        row->set_check_state(member.ticked ? checked : unchecked);
    }
}

void department_tree::set_expanded(int index, bool expanded) {
    department_node* department = department_at(index);
    if (!department || department->expanded == expanded) return;
    const int depth = department->depth;
    const int first = index + 1;
    int count = 0;
    if (expanded) {
        // Loading comes before append_rows, which lists only departments and members already in
        // the node.
        load(*department);
        department->expanded = true;
        std::vector<shown_row> below;
        append_rows(*department, below);
        count = static_cast<int>(below.size());
        rows_.insert(rows_.begin() + first, below.begin(), below.end());
    } else {
        department->expanded = false;
        // The department's rows are those after it that lie deeper. For a department at depth 1,
        // following depths of 2, 3, 2, 1 stop the count at 3.
        while (first + count < static_cast<int>(rows_.size()) && row_depth(rows_[static_cast<size_t>(first + count)]) > depth)
            ++count;
        rows_.erase(rows_.begin() + first, rows_.begin() + first + count);
        count = -count;
    }
    // The tree asks for heights and kinds by index, so rows_ must already have its new shape when
    // the tree is told.
    if (count >= 0)
        tree_.RowsInserted(selected_after_insert(first, count), first, count);
    else
        tree_.RowsRemoved(selected_after_insert(first, count), first, -count);
    // The department's row shows its folder as it is now.
    changes_.mark(*department);
    show_changes();
}

int department_tree::selected_after_insert(int at, int count) const {
    // Closing three rows at 5 passes count -3: selection 4 stays, 6 falls back to the department
    // at 4, and 9 becomes 6.
    const int selected = tree_.GetCurSel();
    if (selected < at) return selected;
    // A selected row that was closed away leaves the selection on the department.
    if (count < 0 && selected < at - count) return at - 1;
    return selected + count;
}

bool department_tree::entry_ticked(const department_member_row& row) const {
    const std::wstring key = key_of(row);
    // Exclusion wins over both fixed and chosen.
    return !options_.is_excluded(key, row.type) && (options_.is_fixed(key, row.type) || links_.chosen.has(key, row.type));
}

void department_tree::set_ticked(department_node& department, department_member_row& row, bool ticked) {
    // Without this check a repeated notice would move ticked_members twice and the department's
    // state would be wrong.
    if (row.ticked == ticked) return;
    row.ticked = ticked;
    department.ticked_members += ticked ? 1 : -1;
    changes_.mark(row);
    settle(department);
}

void department_tree::entry_changed(const std::wstring& key, int32_t type) {
    each_row_of(key, [&](department_node& department, department_member_row& row) {
        if (row.type == type) set_ticked(department, row, entry_ticked(row));
    });
    // Member rows exist for loaded departments only; the others keep a direct count, and that
    // counts ordinary entries alone.
    if (type == kEntryOrdinary) {
        const auto user = static_cast<uint32_t>(wcstoul(key.c_str(), nullptr, 10));
        direct_member_changed(user, links_.chosen.has(key, kEntryOrdinary));
    }
    show_changes();
}

void department_tree::index_unloaded() {
    if (unloaded_known_) return;
    unloaded_known_ = true;
    std::vector<member_index::department_members> unloaded;
    // The walk goes down through loaded departments; an unloaded one has no nodes below it and is
    // listed with its direct member ids.
    std::vector<department_node*> pending{&top_};
    while (!pending.empty()) {
        department_node* department = pending.back();
        pending.pop_back();
        for (const auto& child : department->departments) {
            if (child->loaded)
                pending.push_back(child.get());
            else
                unloaded.push_back({child.get(), child->copy.member_ids});
        }
    }
    unloaded_.make(unloaded);
}

void department_tree::direct_member_changed(uint32_t user, bool ticked) {
    // Counted once per change: a user told twice is counted by the first.
    if (ticked ? !ticked_users_.insert(user).second : ticked_users_.erase(user) == 0) return;
    index_unloaded();
    unloaded_.find(user, holding_);
    for (department_node* department : holding_) {
        department->ticked_direct += ticked ? 1 : -1;
        settle(*department);
    }
}

// Rebuilds row ticks, direct counts and states from the chosen set as it stands, without going
// through set_ticked or settle, which adjust running counts one row at a time.
void department_tree::refresh() {
    std::vector<department_node*> pending{&top_};
    std::vector<department_node*> order;
    ticked_users_.clear();
    while (!pending.empty()) {
        department_node* department = pending.back();
        pending.pop_back();
        order.push_back(department);
        for (department_member_row& row : department->members) row.ticked = entry_ticked(row);
        for (const auto& child : department->departments) {
            if (child->loaded) {
                pending.push_back(child.get());
                continue;
            }
            child->ticked_direct = 0;
            for (const uint32_t member : child->copy.member_ids) {
                if (!links_.chosen.has(std::to_wstring(member), kEntryOrdinary)) continue;
                ++child->ticked_direct;
                ticked_users_.insert(member);
            }
            // Unloaded departments aren't put in order, so their state is set here, before the
            // parent's count reads it.
            child->state = state_of(*child);
        }
    }
    // Below before above: a department counts the states of its own departments.
    for (auto at = order.rbegin(); at != order.rend(); ++at) {
        count_below(**at);
        (*at)->state = state_of(**at);
    }
    if (tree_alive_.expired()) return;
    // Only rows that have a control are redrawn; the others read their state when they are bound.
    for (int i = 0; i < tree_.GetList()->GetCount(); ++i) {
        const int index = tree_.GetItemIndex(tree_.GetList()->GetItemAt(i));
        if (index >= 0 && index < static_cast<int>(rows_.size())) tree_.RowChanged(index);
    }
    changes_.clear();
}

void department_tree::face_changed(const std::wstring& key, const std::wstring& path) {
    each_row_of(key, [&](department_node&, department_member_row& row) {
        if (!row.data || !row.data->user) return;
        // The record may be the one a chosen entry holds, since check_all hands over this same
        // pointer, so the new path is seen there too.
        row.data->user->face = path;
        changes_.mark(row);
    });
    show_changes();
}

void department_tree::load_subtree(department_node& department) {
    // Each department is loaded before its departments are asked for: loading makes them.
    load(department);
    winport::walk_below(&department, sub_departments, [&](department_node* child) {
        load(*child);
        return true;
    });
}

template <class Visit>
void department_tree::each_member_row(department_node& department, Visit visit) {
    const auto visit_members = [&](department_node* at) {
        for (department_member_row& row : at->members) visit(*at, row);
    };
    visit_members(&department);
    winport::walk_below(&department, sub_departments, [&](department_node* child) {
        visit_members(child);
        return true;
    });
}

bool department_tree::check_all(department_node& department) {
    // Decided before loading, which can itself change the state. An unchecked or partial
    // department gets its rows ticked, a checked one gets them cleared.
    const bool tick = department.state != checked;
    load_subtree(department);
    int unticked = 0;
    each_member_row(department, [&](department_node&, department_member_row& row) { unticked += row.ticked ? 0 : 1; });
    if (options_.phone_mode && tick && options_.over_limit(links_.chosen.size(), unticked)) {
        // Nothing is chosen when the whole department would pass the limit; marking it has its row
        // drawn again with the state it still has.
        changes_.mark(department);
        show_changes();
        return false;
    }
    std::weak_ptr<void> alive = tree_.GetLifeToken();
    // One change: every tree, the chosen list and the count show its end.
    const chosen_set::change change(links_.chosen);
    each_member_row(department, [&](department_node& holder, department_member_row& row) {
        // The chosen set tells its watchers at each step; if the tree goes away meanwhile, the
        // rows left are passed over.
        if (alive.expired() || row.ticked == tick) return;
        const std::shared_ptr<choose_item_data>& data = data_of(holder, row);
        const choose_user_info& record = *data->user;
        if (options_.is_fixed(record.value, record.type) || options_.is_excluded(record.value, record.type)) return;
        // When ticking in phone mode the limit is asked again for each entry, as the set grows
        // with every successful choose.
        if (!tick) {
            links_.chosen.remove(record.value, record.type);
        } else if (!options_.phone_mode || !options_.over_limit(links_.chosen.size(), 1)) {
            links_.chosen.choose(data->user, true, options_.phone_mode);
        }
    });
    return true;
}

void department_tree::change_ended() {
    // Must come first: show_changes does nothing while changes_ is held.
    changes_.let_go();
    show_changes();
}

void department_tree::show_changes() {
    if (changes_.held() || changes_.empty() || tree_alive_.expired()) return;
    // Indexes are gathered and the marks cleared before any redraw, so a mark set during
    // RowChanged is left for the next call.
    std::vector<int> shown;
    UiLib::CContainerUI* body = tree_.GetList();
    for (int i = 0; i < body->GetCount(); ++i) {
        // A control's row is the one it was bound to; after rows moved, those from the change on
        // are bound again at the next layout anyway.
        const int index = tree_.GetItemIndex(body->GetItemAt(i));
        if (index < 0 || index >= static_cast<int>(rows_.size())) continue;
        const shown_row& row = rows_[static_cast<size_t>(index)];
        if (row.member < 0 ? changes_.marked(*row.department) : changes_.marked(member_of(row))) shown.push_back(index);
    }
    changes_.clear();
    for (const int index : shown) tree_.RowChanged(index);
}

}  // namespace qel::popkit
