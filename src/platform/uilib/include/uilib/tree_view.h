#pragma once

#include <vector>

#include "uilib/list.h"

namespace UiLib {

class CTreeViewUI;

// How much deeper each level of a tree is indented (its dotted line's width).
inline constexpr int kTreeLevelIndent = 16;

// A row of a tree: a list row holding one horizontal layout with the dotted line (the indent),
// the folder button (selected = expanded), a check box and the item button (the text). Child
// nodes are rows of the same tree view, below their parent in its one flat row order; they are
// shown only while every node above them is expanded. Controls added that are not nodes go to
// the horizontal layout; nodes added become child nodes.
class UILIB_API CTreeNodeUI : public CListContainerElementUI {
public:
    CTreeNodeUI();
    // Child nodes that never joined a tree view are this node's to delete.
    ~CTreeNodeUI() override;
    LPCTSTR GetClass() const override;

    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    // Adds `node` as the last child; false when it cannot be.
    bool AddChildNode(CTreeNodeUI* node) { return AddAt(node, GetCountChild()); }

    CTreeNodeUI* GetParentNode() const { return m_pParentNode; }
    void SetParentNode(CTreeNodeUI* parent) { m_pParentNode = parent; }
    CTreeViewUI* GetTreeView() const { return m_pTreeView; }
    void SetTreeView(CTreeViewUI* view) { m_pTreeView = view; }
    int GetCountChild() const { return static_cast<int>(m_children.size()); }
    CTreeNodeUI* GetChildNode(int index) const;
    int GetChildIndex(CTreeNodeUI* node) const;
    // Depth below the top level (0 for a top-level node).
    int GetTreeLevel() const;
    // The last row of this node's subtree in the flat order (this node when it has no children).
    CTreeNodeUI* GetLastNode();

    CHorizontalLayoutUI* GetTreeNodeHorizontal() const { return m_pHoriz; }
    CLabelUI* GetDottedLine() const { return m_pDottedLine; }
    COptionUI* GetFolderButton() const { return m_pFolderButton; }
    CCheckBoxUI* GetCheckBox() const { return m_pCheckBox; }
    // The node whose check box `control` is (null for any other control): a tick's handler
    // reaches its row from the box at once, rather than up the row's parts, each a cache miss
    // on a row not touched since it was made.
    static CTreeNodeUI* OfCheckBox(const CControlUI* control);
    COptionUI* GetItemButton() const { return m_pItemButton; }
    void SetVisibleDottedLine(bool visible) { m_pDottedLine->SetVisible(visible); }
    void SetDottedLineWidth(int width) { m_pDottedLine->SetFixedWidth(width); }

    bool IsExpanded() const { return m_pFolderButton->IsSelected(); }
    // Ticks or unticks this node and its whole subtree, then settles the nodes above.
    void SetCheck(bool check);
    bool GetCheck() const { return m_pCheckBox->GetCheck(); }
    // Sets this node's check box from its children (all ticked: ticked; none ticked or partial:
    // unticked; else partial) and answers whether all are ticked. A node without children keeps
    // its state.
    bool IsAllChildChecked();

    CDuiString GetText() const override;
    void SetText(LPCTSTR text) override;
    void SetVisible(bool visible) override;
    void DoEvent(TEventUI& event) override;

    // Places a new child node: its dotted line shown 16 px wider than this node's, this node as
    // parent, the item button in this node's group, this node's tree view.
    virtual void CalLocation(CTreeNodeUI* node);

protected:
    friend class CTreeViewUI;
    class FolderButton;
    class NodeCheckBox;
    // The folder button changed: shows or hides the subtree and tells the tree view.
    void FolderChanged();
    // The check box was clicked: its state goes down to the subtree and up to the parents.
    void CheckClicked();
    void CheckSubtree(bool check);
    void SettleParents();
    // Sends `type` for this node (unless already sent) and hands it to the tree view's `hook`.
    void NotifyTree(LPCTSTR type, bool (CTreeViewUI::*hook)(void*), bool send = true);
    // Shows or hides the rows below this node as its expansion (and its own visibility) says.
    void ShowChildren();

    CTreeNodeUI* m_pParentNode = nullptr;
    CTreeViewUI* m_pTreeView = nullptr;
    std::vector<CTreeNodeUI*> m_children;
    CHorizontalLayoutUI* m_pHoriz = nullptr;
    CLabelUI* m_pDottedLine = nullptr;
    COptionUI* m_pFolderButton = nullptr;
    CCheckBoxUI* m_pCheckBox = nullptr;
    COptionUI* m_pItemButton = nullptr;
};

// A list whose rows are tree nodes. A node added at the top level (Add/AddAt) is inserted with
// its subtree at a flat row index; child nodes are added through their parent. Removing a node
// removes its subtree.
class UILIB_API CTreeViewUI : public CListUI {
public:
    LPCTSTR GetClass() const override;

    bool AddAt(CControlUI* control, int index) override;
    // Inserts a top-level `node` (with its subtree) at flat row `index`; answers the index, or -1.
    int AddAt(CTreeNodeUI* node, int index);
    bool Remove(CControlUI* control) override;
    // Moves a top-level node without children to flat row `index`, between two subtrees; false for
    // any other node or a place inside a subtree.
    bool SetItemIndex(CControlUI* control, int index) override;

    // Expands or collapses `node` (every top-level node when null).
    void SetItemExpand(bool expand, CTreeNodeUI* node = nullptr);

    // Hooks called with the notification (TNotifyUI*) after the tree sent it: a node's folder
    // changed ("itemexpand" / "itemcollapse"), a node was pressed ("itemclick"), double-clicked
    // ("itemdbclick"). The results are not used by the tree.
    virtual bool OnFolderChanged(void* param);
    virtual bool OnClickItem(void* param);
    virtual bool OnDBClickItem(void* param);

private:
    friend class CTreeNodeUI;
    // Puts `node` and its subtree into the rows from `index` on; answers the row after them.
    int InsertRows(CTreeNodeUI* node, int index);
};

}  // namespace UiLib
