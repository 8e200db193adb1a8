/*
 * Keeps one department's sub-departments and members as sorted lists, without any controls. The
 * loads copy what they need from the directory cache under its lock, then sort and store it after
 * the lock is released. Single additions and removals change the lists in place, and the index
 * they return tells the caller where the change happened. A flag for each list makes its load run
 * once; a load that finds no cached department leaves its flag unset, so a later call tries again.
 */
#include "orgpane/department_node.h"

#include <algorithm>

#include "interface/directory_interface.h"
#include "interface/log_interface.h"
#include "orgpane/child_order.h"
#include "orgpane/plugin_services.h"
#include "winport/tree_walk.h"

namespace qel::orgpane {

namespace {

// The place of a new child of `value` among `children` (one kind, in ascending order).
template <class Children, class Tag>
size_t place_among(const Children& children, child_kind kind, int32_t value, Tag tag) {
    // The list holds one kind only, so each entry is given the kind of the new child and the sort
    // values alone decide the place. The list must already be ascending.
    const auto count = static_cast<int>(children.size());
    const int index = child_insert_index(
        count, [&](int i) { return child_entry{kind, tag(children[static_cast<size_t>(i)])}; }, kind, value,
        false);
    return static_cast<size_t>(index);
}

}  // namespace

department_node::~department_node() {
    // Left to the vector's own destruction, each level of sub-departments would nest another
    // destructor call; free_below gets the tree first.
    winport::free_below(departments, &department_node::departments);
}

std::wstring department_node::text() const {
    return name + L" (" + std::to_wstring(count) + L")";
}

// Looks at direct children only, not at the levels below them.
department_node* department_node::child_department(const std::wstring& depart_id) const {
    for (const auto& child : departments)
        if (child->id == depart_id) return child.get();
    return nullptr;
}

// A linear search by user id; -1 when the user has no entry in this department.
int department_node::member_index(uint32_t user_id) const {
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].user_id == user_id) return static_cast<int>(i);
    return -1;
}

void department_node::load_children() {
    load_departments();
    load_members();
}

// The flags must be reset, or both loads would return at once and leave the lists empty. Clearing
// destroys the nodes of the whole subtree, so pointers to them end here, and the new nodes start
// with their own children not loaded.
void department_node::reload() {
    departments.clear();
    members.clear();
    departments_loaded = false;
    members_loaded = false;
    load_children();
}

void department_node::load_departments() {
    if (departments_loaded) return;
    struct child {
        std::wstring id, name;
        int32_t order, members;
    };
    // Filled with copies, because the cached records may only be read while the lock in the block
    // below is held.
    std::vector<child> children;
    {
        directory_lock directory;
        glb::ienterprise_info* ent = directory.enterprise(ent_id);
        glb::idepart_info* record = ent ? ent->get_dep_info(id.c_str(), false) : nullptr;
        if (!record) return;
        // A department without a list of children still counts as loaded, with nothing added.
        if (kx::ivec_str* ids = record->child_ids) {
            for (ids->move_first(); !ids->is_end(); ids->move_next()) {
                const wchar_t* child_id = ids->get();
                glb::idepart_info* found = child_id ? ent->get_dep_info(child_id, false) : nullptr;
                // An id whose department is not in the cache is passed over.
                if (!found) continue;
                children.push_back({child_id, found->get_name() ? found->get_name() : L"", found->get_orders(),
                                    ent->get_member_count_in_depart(child_id, false)});
            }
        }
    }
    // Stable, so departments of equal order stay in the sequence the cache lists them.
    std::stable_sort(children.begin(), children.end(),
                     [](const child& a, const child& b) { return a.order < b.order; });
    // A department an event added before the load keeps its place; the others go in at theirs.
    const bool placed_one = !departments.empty();
    departments.reserve(departments.size() + children.size());
    for (child& each : children) {
        if (placed_one && child_department(each.id)) continue;
        auto node = std::make_unique<department_node>();
        node->enterprise = enterprise;
        node->ent_id = ent_id;
        node->id = std::move(each.id);
        node->name = std::move(each.name);
        node->order = each.order;
        node->count = each.members;
        node->parent = this;
        node->depth = depth + 1;
        // With an order 20 already shown, loaded orders 10 and 30 go in at 0 and 2. Into an empty
        // list the sorted children are simply appended, which needs no search.
        const size_t at = placed_one ? place_among(departments, child_kind::department, node->order,
                                                   [](const std::unique_ptr<department_node>& shown) {
                                                       return shown->order;
                                                   })
                                     : departments.size();
        departments.insert(departments.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
    }
    departments_loaded = true;
}

void department_node::load_members() {
    if (members_loaded) return;
    std::vector<member_entry> read;
    {
        directory_lock directory;
        glb::ienterprise_info* ent = directory.enterprise(ent_id);
        glb::idepart_info* record = ent ? ent->get_dep_info(id.c_str(), false) : nullptr;
        if (!record) return;
        if (kx::ivec_uint32* ids = record->member_ids) {
            read.reserve(ids->size());
            // The cached records are read in place under the lock: a copy of each of thousands of
            // records was a tenth of opening a large department.
            for (ids->move_first(); !ids->is_end(); ids->move_next()) {
                glb::iemployee_info* employee = ent->get_employee(ids->get(), false);
                if (!employee) continue;
                // Position and sort number are asked for this department, since the same user may
                // have others elsewhere.
                read.push_back({ids->get(), kx::istr_text(employee->get_real_name()),
                                employee->GetPosition(id.c_str()), employee->GetSortNo(id.c_str())});
            }
        }
    }
    std::stable_sort(read.begin(), read.end(),
                     [](const member_entry& a, const member_entry& b) { return a.sort_no < b.sort_no; });
    // Replaces the whole list, including a member added before the load, whereas load_departments
    // merges.
    members = std::move(read);
    members_loaded = true;
    QEL_LOG_INFO(L"department_node::load_members(): ent[%u], dep[%ls], name[%ls], member count[%d]", ent_id,
                 id.c_str(), name.c_str(), static_cast<int32_t>(members.size()));
}

department_node* department_node::add_department(const std::wstring& depart_id, const std::wstring& text,
                                                 int32_t sort_order, int32_t member_count) {
    // A department already here is returned as it is: the name, order and count passed in are not
    // applied to it.
    if (department_node* shown = child_department(depart_id)) {
        QEL_LOG_INFO(L"department_node::add_department(): ent[%u], curDep[%ls], dep[%ls] is exist", ent_id,
                     id.c_str(), depart_id.c_str());
        return shown;
    }
    auto node = std::make_unique<department_node>();
    node->enterprise = enterprise;
    node->ent_id = ent_id;
    node->id = depart_id;
    node->name = text;
    node->order = sort_order;
    node->count = member_count;
    node->parent = this;
    node->depth = depth + 1;
    const size_t at = place_among(departments, child_kind::department, sort_order,
                                  [](const std::unique_ptr<department_node>& each) { return each->order; });
    // Taken before the move, which leaves node null. The pointer stays valid when the vector
    // grows, because only the owning pointers move, not the nodes.
    department_node* added = node.get();
    departments.insert(departments.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
    QEL_LOG_INFO(L"department_node::add_department(): ent[%u], dep[%ls], name[%ls], members[%d], add index[%d]",
                 ent_id, depart_id.c_str(), text.c_str(), member_count, static_cast<int32_t>(at));
    return added;
}

// Adds a user once: a second entry is refused with -1. Among sort numbers 1, 3 and 5, a 4 goes in
// at index 2, and that index is returned.
int department_node::add_member(member_entry member) {
    if (member_index(member.user_id) >= 0) return -1;
    const size_t at = place_among(members, child_kind::member, member.sort_no,
                                  [](const member_entry& each) { return each.sort_no; });
    // Logged before the insertion, which moves the name out of member.
    QEL_LOG_INFO(L"department_node::add_member(): ent[%u], dep[%ls], member[%d], name[%ls], add index[%d]", ent_id,
                 id.c_str(), static_cast<int32_t>(member.user_id), member.name.c_str(), static_cast<int32_t>(at));
    members.insert(members.begin() + static_cast<std::ptrdiff_t>(at), std::move(member));
    return static_cast<int>(at);
}

// Returns the index the member had before it was erased, or -1 when there was none.
int department_node::remove_member(uint32_t user_id) {
    const int at = member_index(user_id);
    if (at >= 0) members.erase(members.begin() + at);
    return at;
}

// Compares addresses, not ids, so only this very node matches. Erasing destroys it with everything
// below it, and the caller's reference is dead once true is returned.
bool department_node::remove_department(const department_node& department) {
    for (auto it = departments.begin(); it != departments.end(); ++it) {
        if (it->get() != &department) continue;
        departments.erase(it);
        return true;
    }
    return false;
}

// The counting argument only chooses the log text; the result is the same either way.
bool department_node::refresh_name_and_count(bool counting) {
    std::wstring read_name;
    int32_t read_count = 0;
    {
        directory_lock directory;
        glb::ienterprise_info* ent = directory.enterprise(ent_id);
        glb::idepart_info* record = ent ? ent->get_dep_info(id.c_str(), false) : nullptr;
        if (!ent && counting) {
            QEL_LOG_INFO(L"department_node::refresh_name_and_count(): ent[%u] is not exist", ent_id);
        } else if (!ent) {
            QEL_LOG_INFO(L"department_node::refresh_name_and_count() pEntInfo[%u] is null!", ent_id);
        } else if (!record && counting) {
            QEL_LOG_INFO(L"department_node::refresh_name_and_count(): ent[%u], dep[%ls] is not exist", ent_id,
                         id.c_str());
        } else if (!record) {
            QEL_LOG_INFO(L"department_node::refresh_name_and_count() ent[%u], pDepInfo[%ls] is null!", ent_id,
                         id.c_str());
        }
        // The record is also null when the enterprise is missing, so this one check covers both
        // and ent can be used below.
        if (!record) return false;
        read_name = record->get_name() ? record->get_name() : L"";
        read_count = ent->get_member_count_in_depart(id.c_str(), false);
    }
    // Assigned only after both values were read, so a false return leaves the name and count shown
    // so far.
    name = std::move(read_name);
    count = read_count;
    return true;
}

}  // namespace qel::orgpane
