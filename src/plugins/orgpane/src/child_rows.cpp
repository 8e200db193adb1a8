/*
 * Builds department and member rows below a tree row, finds them again and removes them. Placing
 * stores the sort value as the row's tag, gets the index from child_places and adds the row to the
 * parent. A placed member row then enters the tree's index, which child_member searches first.
 */
#include "orgpane/child_rows.h"

#include "orgpane/child_order.h"
#include "orgpane/node_department.h"
#include "orgpane/node_user.h"
#include "orgpane/tree_enterprise.h"

namespace qel::orgpane {

namespace {

// Takes over the row: one the parent refuses is deleted here, and the caller must not touch it
// again.
bool place(UiLib::CTreeNodeUI& parent, UiLib::CTreeNodeUI* row, int index) {
    if (parent.AddAt(row, index)) return true;
    delete row;
    return false;
}

}  // namespace

CNodeDepartmentUI* place_department(child_places& places, CNodeEnterpriseUI* enterprise, uint32_t ent_id,
                                    const std::wstring& depart_id, const std::wstring& name, int32_t order,
                                    int32_t member_count, int& add_index) {
    auto* row = new CNodeDepartmentUI(enterprise, ent_id, depart_id, name, member_count);
    // Going through uint32_t keeps a negative order within 32 bits: -1 is stored as 4294967295 and
    // reads back as -1 when narrowed to int32_t.
    row->SetTag(static_cast<UiLib::UINT_PTR>(static_cast<uint32_t>(order)));
    add_index = places.place_of(child_kind::department, order);
    return place(places.parent(), row, add_index) ? row : nullptr;
}

CNodeUserItemUI* place_member(child_places& places, uint32_t ent_id, const std::wstring& depart_id,
                              uint32_t user_id, const std::wstring& name, int32_t sort_no,
                              const std::wstring& position, int& add_index) {
    auto* row = new CNodeUserItemUI(ent_id, depart_id, user_id, name, position);
    row->SetTag(static_cast<UiLib::UINT_PTR>(static_cast<uint32_t>(sort_no)));
    add_index = places.place_of(child_kind::member, sort_no);
    if (!place(places.parent(), row, add_index)) return nullptr;
    // Comes last because the tree is reached through the row's place in it, and a refused row is
    // already deleted.
    if (auto* tree = dynamic_cast<CTreeEnterpriseUI*>(row->GetTreeView())) tree->members().add(row);
    return row;
}

CNodeDepartmentUI* child_department(const UiLib::CTreeNodeUI& parent, const std::wstring& depart_id) {
    for (int i = 0; i < parent.GetCountChild(); ++i)
        if (auto* row = row_as<CNodeDepartmentUI>(parent.GetChildNode(i));
            row && row->depart_id() == depart_id)
            return row;
    return nullptr;
}

CNodeUserItemUI* child_member(const UiLib::CTreeNodeUI& parent, uint32_t user_id) {
    // The user's rows are few: looked up in the tree's index rather than among every child.
    if (auto* tree = dynamic_cast<CTreeEnterpriseUI*>(parent.GetTreeView())) {
        CNodeUserItemUI* found = nullptr;
        // A user in several departments has a row in each, so the parent decides which one is
        // meant.
        tree->members().for_user(user_id, [&](CNodeUserItemUI& row) {
            if (!found && row.GetParentNode() == &parent) found = &row;
        });
        return found;
    }
    for (int i = 0; i < parent.GetCountChild(); ++i)
        if (auto* row = row_as<CNodeUserItemUI>(parent.GetChildNode(i)); row && row->user_id() == user_id)
            return row;
    return nullptr;
}

void remove_child(UiLib::CTreeNodeUI& parent, UiLib::CTreeNodeUI* child) {
    if (child) parent.Remove(child);
}

// Works from the last child back, so the children that remain keep their index.
void remove_children(UiLib::CTreeNodeUI& parent) {
    while (parent.GetCountChild() > 0) remove_child(parent, parent.GetChildNode(parent.GetCountChild() - 1));
}

int tree_index(const UiLib::CTreeNodeUI& row) {
    return row.GetTreeView() ? row.GetIndex() : -1;
}

}  // namespace qel::orgpane
