/*
 * Keeps a tree as a flat list of rows in which a node is followed directly by its subtree, depth
 * first. Adding and moving work to keep that order, and Remove relies on it to take a subtree out
 * as one run of rows. The hooks that nodes call here only return true.
 */
#include "uilib/tree_view.h"

#include <algorithm>

namespace UiLib {

LPCTSTR CTreeViewUI::GetClass() const {
    return L"TreeViewUI";
}

int CTreeViewUI::InsertRows(CTreeNodeUI* node, int index) {
    CListUI::AddAt(node, index);
    node->SetTreeView(this);
    // Returns the first row after the subtree: a node with two leaves inserted at 3 takes rows 3
    // to 5 and gives 6.
    int next = index + 1;
    for (CTreeNodeUI* child : node->m_children) {
        next = InsertRows(child, next);
    }
    return next;
}

int CTreeViewUI::AddAt(CTreeNodeUI* node, int index) {
    if (!node || node->GetParentNode() || node->GetTreeView() || index < 0 || index > GetCount()) {
        return -1;
    }
    InsertRows(node, index);
    node->ShowChildren();
    return index;
}

bool CTreeViewUI::AddAt(CControlUI* control, int index) {
    if (auto* node = dynamic_cast<CTreeNodeUI*>(control)) {
        return AddAt(node, index) >= 0;
    }
    return CListUI::AddAt(control, index);
}

bool CTreeViewUI::SetItemIndex(CControlUI* control, int index) {
    auto* node = dynamic_cast<CTreeNodeUI*>(control);
    const int from = node ? GetItemIndex(node) : -1;
    // Only a top-level node without children can move, as its single row is then its whole
    // subtree.
    if (from < 0 || node->GetParentNode() || node->GetCountChild() > 0) {
        return false;
    }
    // The row that will follow the node starts a subtree, or there is none.
    auto* follower = index == from ? nullptr : dynamic_cast<CTreeNodeUI*>(GetItemAt(index < from ? index : index + 1));
    // Moving row 1 to 3 checks row 4, and moving row 3 to 1 checks row 1; a child there means the
    // node would split a subtree.
    if (follower && follower->GetParentNode()) {
        return false;
    }
    return CListUI::SetItemIndex(control, index);
}

bool CTreeViewUI::Remove(CControlUI* control) {
    auto* node = dynamic_cast<CTreeNodeUI*>(control);
    if (!node || node->GetTreeView() != this || GetItemIndex(node) < 0) {
        return CListUI::Remove(control);
    }
    // Otherwise the parent's m_children would keep a pointer to a removed node.
    if (CTreeNodeUI* parent = node->GetParentNode()) {
        std::erase(parent->m_children, node);
    }
    // The subtree's rows follow the node: collect them before any is deleted.
    std::vector<CControlUI*> rows;
    const int first = GetItemIndex(node);
    const int last = GetItemIndex(node->GetLastNode());
    for (int i = first; i <= last; ++i) {
        rows.push_back(GetItemAt(i));
    }
    for (CControlUI* row : rows) {
        CListUI::Remove(row);
    }
    return true;
}

void CTreeViewUI::SetItemExpand(bool expand, CTreeNodeUI* node) {
    if (node) {
        node->GetFolderButton()->Selected(expand);
        return;
    }
    for (int i = 0; i < GetCount(); ++i) {
        auto* row = dynamic_cast<CTreeNodeUI*>(GetItemAt(i));
        // Without a given node only top-level nodes are switched; those below keep their own
        // state.
        if (row && !row->GetParentNode()) {
            row->GetFolderButton()->Selected(expand);
        }
    }
}

bool CTreeViewUI::OnFolderChanged(void*) {
    return true;
}

bool CTreeViewUI::OnClickItem(void*) {
    return true;
}

bool CTreeViewUI::OnDBClickItem(void*) {
    return true;
}

}  // namespace UiLib
