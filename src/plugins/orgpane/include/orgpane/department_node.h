#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qel::orgpane {

class enterprise_node;

// A member of a department as the tree holds it: what its row shows of the directory's record.
// Its presence, picture and signature are read when its row is shown.
struct member_entry {
    uint32_t user_id = 0;
    std::wstring name, position;
    int32_t sort_no = 0;
};

// A department of the directory tree as data: an enterprise's root department (its row is the
// enterprise's) or one below it, with its sub-departments and members once loaded, each list
// in the directory's child order (departments by sort order, members by sort number; an equal
// value goes before the one already there). The tree's row source shows the rows of the open
// departments; no control is made for a department or a member that is not in view.
struct department_node {
    department_node() = default;
    // Frees the departments below without a stack frame a level.
    ~department_node();
    department_node(const department_node&) = delete;
    department_node& operator=(const department_node&) = delete;

    enterprise_node* enterprise = nullptr;
    uint32_t ent_id = 0;
    std::wstring id;
    std::wstring name;
    int32_t count = 0;
    int32_t order = 0;
    department_node* parent = nullptr;
    // 0 for the root (the enterprise's row), one more a level down.
    int depth = 0;
    bool expanded = false;
    bool departments_loaded = false;
    bool members_loaded = false;
    std::vector<std::unique_ptr<department_node>> departments;
    std::vector<member_entry> members;

    bool is_root() const { return parent == nullptr; }
    // The row's text: "name (count)".
    std::wstring text() const;
    department_node* child_department(const std::wstring& depart_id) const;
    // The member's place among the members, or -1.
    int member_index(uint32_t user_id) const;

    // Loads the sub-departments and the members from the cache, each once.
    void load_children();
    // Drops the children and loads them again (the department was reordered).
    void reload();

    // A department below this one, at its place (the shown one when it is there already).
    department_node* add_department(const std::wstring& depart_id, const std::wstring& name, int32_t order,
                                    int32_t member_count);
    // A member at its place: the place, or -1 when it is there already.
    int add_member(member_entry member);
    // The place the member had, or -1 when it was not there.
    int remove_member(uint32_t user_id);
    bool remove_department(const department_node& department);

    // Reads the cached department's name and count; false (logged as a count update when
    // `counting`, else as an information update) when the enterprise or the department is missing.
    bool refresh_name_and_count(bool counting);

private:
    void load_departments();
    void load_members();
};

// Every department of the subtree of `top` (itself included), depth first.
template <class Visit>
void each_department(department_node& top, Visit visit) {
    std::vector<department_node*> pending{&top};
    while (!pending.empty()) {
        department_node* at = pending.back();
        pending.pop_back();
        visit(*at);
        for (auto it = at->departments.rbegin(); it != at->departments.rend(); ++it) pending.push_back(it->get());
    }
}

}  // namespace qel::orgpane
