#pragma once

#include <cstdint>
#include <string>

namespace UiLib {
class CTreeNodeUI;
}

namespace qel::orgpane {

class CNodeDepartmentUI;
class child_places;
class CNodeEnterpriseUI;
class CNodeUserItemUI;

// What enterprise and department rows do alike with their direct children.

// A new department row tagged with its sort order, at its place among the children of
// `places.parent()`; `add_index` receives that place. Null when the row could not be added.
CNodeDepartmentUI* place_department(child_places& places, CNodeEnterpriseUI* enterprise, uint32_t ent_id,
                                    const std::wstring& depart_id, const std::wstring& name, int32_t order,
                                    int32_t member_count, int& add_index);
// A new member row tagged with its sort number, at its place among the children of
// `places.parent()` and in the tree's index of member rows.
CNodeUserItemUI* place_member(child_places& places, uint32_t ent_id, const std::wstring& depart_id,
                              uint32_t user_id, const std::wstring& name, int32_t sort_no,
                              const std::wstring& position, int& add_index);

CNodeDepartmentUI* child_department(const UiLib::CTreeNodeUI& parent, const std::wstring& depart_id);
CNodeUserItemUI* child_member(const UiLib::CTreeNodeUI& parent, uint32_t user_id);

// Removes one child with its subtree, or every child.
void remove_child(UiLib::CTreeNodeUI& parent, UiLib::CTreeNodeUI* child);
void remove_children(UiLib::CTreeNodeUI& parent);

// The row's place in its tree view's flat row order (-1 outside one).
int tree_index(const UiLib::CTreeNodeUI& row);

}  // namespace qel::orgpane
