/*
 * Implements one row of a tree: an indent, a folder button, a check box and a title in a
 * horizontal layout. Nodes are linked through m_children and m_pParentNode, while an attached
 * CTreeViewUI holds the same nodes as a flat list of rows; both must stay in step, so an attached
 * node adds and removes rows through the view. Expanding shows or hides the children, and a tick
 * runs down the subtree and then up the parents. Folder changes and clicks are passed to hooks of
 * the view.
 */
#include "uilib/paint_manager.h"
#include "uilib/tree_view.h"

#include <typeinfo>

namespace UiLib {

namespace {
// The width of the folder button and check box.
constexpr int kButtonWidth = 16;
}  // namespace

// The node's folder button: selected while the node is expanded.
class CTreeNodeUI::FolderButton : public COptionUI {
public:
    explicit FolderButton(CTreeNodeUI* node) : m_node(node) {}
    void Selected(bool selected) override {
        // Compared before the base call, which may change m_bSelected; setting the state the
        // button already has tells nobody.
        const bool changed = selected != m_bSelected;
        COptionUI::Selected(selected);
        if (changed) {
            m_node->FolderChanged();
        }
    }

private:
    CTreeNodeUI* m_node;
};

// The node's check box: a click carries its state down the subtree and settles the parents.
class CTreeNodeUI::NodeCheckBox : public CCheckBoxUI {
public:
    explicit NodeCheckBox(CTreeNodeUI* node) : m_node(node) {}
    bool Activate() override {
        // The base call comes first because CheckClicked passes on the state the box has after the
        // click.
        if (!CCheckBoxUI::Activate()) {
            return false;
        }
        m_node->CheckClicked();
        return true;
    }
    CTreeNodeUI* node() const { return m_node; }

private:
    CTreeNodeUI* m_node;
};

CTreeNodeUI* CTreeNodeUI::OfCheckBox(const CControlUI* control) {
    // Told by the box's own type, read from the box the tick touched already.
    if (!control || typeid(*control) != typeid(NodeCheckBox)) return nullptr;
    return static_cast<const NodeCheckBox*>(control)->node();
}

CTreeNodeUI::CTreeNodeUI()
    : m_pHoriz(new CHorizontalLayoutUI),
      m_pDottedLine(new CLabelUI),
      m_pFolderButton(new FolderButton(this)),
      m_pCheckBox(new NodeCheckBox(this)),
      m_pItemButton(new COptionUI) {
    // Presses on the text or the indent land on the row itself.
    m_pHoriz->SetMouseEnabled(false);
    m_pDottedLine->SetMouseEnabled(false);
    m_pItemButton->SetMouseEnabled(false);
    // A row's title starts beside its arrow, not centred in the row as a button's text would be.
    m_pItemButton->SetTextStyle(DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    m_pDottedLine->SetVisible(false);
    m_pFolderButton->SetFixedWidth(kButtonWidth);
    m_pCheckBox->SetFixedWidth(kButtonWidth);
    for (CControlUI* part :
         {static_cast<CControlUI*>(m_pDottedLine), static_cast<CControlUI*>(m_pFolderButton),
          static_cast<CControlUI*>(m_pCheckBox), static_cast<CControlUI*>(m_pItemButton)}) {
        m_pHoriz->Add(part);
    }
    // The base version is named because this class's own AddAt would try to put the layout into
    // itself.
    CContainerUI::AddAt(m_pHoriz, 0);
}

CTreeNodeUI::~CTreeNodeUI() {
    // A node outside a view owns its children. Inside a view they are rows of the list, which
    // removes them itself, so deleting them here would free them twice.
    if (!m_pTreeView) {
        for (CTreeNodeUI* child : m_children) {
            delete child;
        }
    }
}

LPCTSTR CTreeNodeUI::GetClass() const {
    return L"TreeNodeUI";
}

CTreeNodeUI* CTreeNodeUI::GetChildNode(int index) const {
    return index >= 0 && index < GetCountChild() ? m_children[static_cast<size_t>(index)] : nullptr;
}

int CTreeNodeUI::GetChildIndex(CTreeNodeUI* node) const {
    for (int i = 0; i < GetCountChild(); ++i) {
        if (m_children[static_cast<size_t>(i)] == node) {
            return i;
        }
    }
    return -1;
}

int CTreeNodeUI::GetTreeLevel() const {
    int level = 0;
    for (CTreeNodeUI* p = m_pParentNode; p; p = p->m_pParentNode) {
        ++level;
    }
    return level;
}

// Follows the last child down to a leaf, the node whose row ends this subtree; a node without
// children is its own last node.
CTreeNodeUI* CTreeNodeUI::GetLastNode() {
    return m_children.empty() ? this : m_children.back()->GetLastNode();
}

void CTreeNodeUI::CalLocation(CTreeNodeUI* node) {
    node->m_pDottedLine->SetVisible(true);
    // One step wider than this node's line: a parent with 2 steps of indent gives a child 3.
    node->m_pDottedLine->SetFixedWidth(m_pDottedLine->GetFixedWidth() + kTreeLevelIndent);
    node->SetParentNode(this);
    if (!m_pItemButton->GetGroup().IsEmpty()) {
        node->m_pItemButton->SetGroup(m_pItemButton->GetGroup());
    }
    node->SetTreeView(m_pTreeView);
}

bool CTreeNodeUI::AddAt(CControlUI* control, int index) {
    auto* node = dynamic_cast<CTreeNodeUI*>(control);
    if (!node) {
        return m_pHoriz->AddAt(control, index);
    }
    // A node that already has a parent or a view is refused, as it would end up linked in two
    // places. An index equal to the child count appends.
    if (index < 0 || index > GetCountChild() || node->m_pParentNode || node->m_pTreeView || node == this) {
        return false;
    }
    // Its rows go before the child now at `index`, else after this node's subtree.
    int row = -1;
    if (m_pTreeView) {
        // Found before the child is linked, since GetLastNode could then return the new node,
        // which has no row yet. With this node at row 3 and two leaves at 4 and 5, index 1 gives
        // row 5 and index 2 gives row 6.
        row = index < GetCountChild() ? m_pTreeView->GetItemIndex(m_children[static_cast<size_t>(index)])
                                      : m_pTreeView->GetItemIndex(GetLastNode()) + 1;
    }
    CalLocation(node);
    m_children.insert(m_children.begin() + index, node);
    if (m_pTreeView) {
        // Clears the view that CalLocation set; InsertRows sets it again once the row is in the
        // list.
        node->SetTreeView(nullptr);
        m_pTreeView->InsertRows(node, row);
    }
    // Reaches the whole added subtree, because SetVisible goes on to the children.
    node->SetVisible(IsVisible() && IsExpanded());
    return true;
}

bool CTreeNodeUI::Remove(CControlUI* control) {
    auto* node = dynamic_cast<CTreeNodeUI*>(control);
    if (!node) {
        return m_pHoriz->Remove(control);
    }
    if (GetChildIndex(node) < 0) {
        return false;
    }
    if (m_pTreeView) {
        // The view also takes the node out of m_children, so that is not done here.
        return m_pTreeView->Remove(node);
    }
    // Unlinked before the delete so that no dangling pointer stays behind; the node's destructor
    // frees its own children.
    std::erase(m_children, node);
    delete node;
    return true;
}

CDuiString CTreeNodeUI::GetText() const {
    return m_pItemButton->GetText();
}

void CTreeNodeUI::SetText(LPCTSTR text) {
    m_pItemButton->SetText(text);
}

void CTreeNodeUI::SetVisible(bool visible) {
    CListContainerElementUI::SetVisible(visible);
    ShowChildren();
}

// Works with SetVisible down the tree: a collapsed node hides everything below it, but the folder
// buttons there are not touched, so inner nodes reappear as expanded or collapsed as before.
void CTreeNodeUI::ShowChildren() {
    const bool shown = IsVisible() && IsExpanded();
    for (CTreeNodeUI* child : m_children) {
        child->SetVisible(shown);
    }
}

void CTreeNodeUI::NotifyTree(LPCTSTR type, bool (CTreeViewUI::*hook)(void*), bool send) {
    if (!m_pTreeView || !m_pManager) {
        return;
    }
    // A listener may delete this node during SendNotify. The token tells, and the hook is then
    // skipped because reading m_pTreeView would touch a deleted object.
    std::weak_ptr<void> alive = GetLifeToken();
    if (send) {
        m_pManager->SendNotify(this, type);
    }
    if (alive.expired()) {
        return;
    }
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = this;
    (m_pTreeView->*hook)(&msg);
}

void CTreeNodeUI::FolderChanged() {
    // The children are shown or hidden first, so listeners find the rows in their new state; a
    // listener may also delete this node.
    ShowChildren();
    NotifyTree(IsExpanded() ? L"itemexpand" : L"itemcollapse", &CTreeViewUI::OnFolderChanged);
}

// Leaves the parents alone, so that its callers settle them once, after the whole subtree is set.
void CTreeNodeUI::CheckSubtree(bool check) {
    m_pCheckBox->SetCheck(check);
    for (CTreeNodeUI* child : m_children) {
        child->CheckSubtree(check);
    }
}

void CTreeNodeUI::SettleParents() {
    // Goes from the nearest parent up to the root, as each one's state is worked out from the
    // children just settled below it.
    for (CTreeNodeUI* p = m_pParentNode; p; p = p->m_pParentNode) {
        p->IsAllChildChecked();
    }
}

void CTreeNodeUI::CheckClicked() {
    for (CTreeNodeUI* child : m_children) {
        child->CheckSubtree(GetCheck());
    }
    SettleParents();
}

void CTreeNodeUI::SetCheck(bool check) {
    CheckSubtree(check);
    SettleParents();
}

// Besides answering, sets this node's box from its direct children: of 3, all checked gives
// checked, 1 checked gives partial, none gives unchecked unless a child is partial, which makes
// this one partial too. A leaf only reports its own state.
bool CTreeNodeUI::IsAllChildChecked() {
    if (m_children.empty()) {
        return GetCheck();
    }
    int checked = 0;
    bool partial = false;
    for (CTreeNodeUI* child : m_children) {
        checked += child->GetCheck() ? 1 : 0;
        partial = partial || child->GetCheckBox()->IsPartial();
    }
    const bool all = checked == GetCountChild();
    if (all) {
        m_pCheckBox->SetCheck(true);
    } else if (checked == 0 && !partial) {
        m_pCheckBox->SetCheck(false);
    } else {
        m_pCheckBox->SetPartial();
    }
    return all;
}

void CTreeNodeUI::DoEvent(TEventUI& event) {
    // The base call may run handlers that delete this node, so the token is tested before any
    // member is used again.
    std::weak_ptr<void> alive = GetLifeToken();
    const int type = event.Type;
    CListContainerElementUI::DoEvent(event);
    if (alive.expired() || !IsEnabled()) {
        return;
    }
    if (type == UIEVENT_BUTTONDOWN) {
        NotifyTree(L"itemclick", &CTreeViewUI::OnClickItem, false);
    } else if (type == UIEVENT_DBLCLICK) {
        NotifyTree(L"itemdbclick", &CTreeViewUI::OnDBClickItem, false);
    }
}

}  // namespace UiLib
