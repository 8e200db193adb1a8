#pragma once

#include <climits>
#include <functional>

#include "uilib/button.h"
#include "uilib/container.h"

namespace UiLib {

class CListUI;
namespace detail {
class ListBody;
}  // namespace detail

// Height of a row or header that asks none.
inline constexpr int kListRowHeight = 24;

// How a list's rows look: background and text colours per state (0: none / the control's own).
struct TListInfoUI {
    DWORD dwBkColor = 0;
    DWORD dwTextColor = 0xFF000000;
    DWORD dwHotBkColor = 0;
    DWORD dwHotTextColor = 0xFF000000;
    DWORD dwSelectedBkColor = 0;
    DWORD dwSelectedTextColor = 0xFF000000;
    DWORD dwDisabledBkColor = 0;
    DWORD dwDisabledTextColor = 0xFF808080;
};

// What a list asks of its rows. A row knows its list and its index among the list's rows.
class UILIB_API IListItemUI {
public:
    virtual ~IListItemUI() = default;
    virtual CListUI* GetOwner() const = 0;
    virtual void SetOwner(CListUI* owner) = 0;
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int index) = 0;
    virtual bool IsSelected() const = 0;
    // Shows the row (un)selected; the list keeps which row that is.
    virtual bool Select(bool select = true) = 0;
};

// The rows of a list that holds them as data (CListUI::SetRowSource): their count and heights,
// and row controls to show them in. The list makes controls only for the rows in its view (and
// one above and below) and hands the controls of rows leaving the view to rows of the same kind
// coming into it.
class UILIB_API IListRowSource {
public:
    virtual ~IListRowSource() = default;
    virtual int GetRowCount() = 0;
    virtual int GetRowHeight(int index) = 0;
    // Rows all of one height answer it: the list then reads no row's height and keeps no tops,
    // so a change costs the same at any length. 0: heights differ, each row is asked.
    virtual int GetUniformRowHeight() { return 0; }
    // Rows of one kind share their controls.
    virtual int GetRowKind(int index) {
        (void)index;
        return 0;
    }
    // A new control for rows of `kind`: a list row (GetListItem() answers), the list's from then on.
    virtual CControlUI* CreateRow(int kind) = 0;
    // Shows row `index` in `row`, a control made for its kind that may have shown another row.
    virtual void BindRow(CControlUI* row, int index) = 0;
};

// The index row `index` has once the row at `from` moved to `to` (its index then): the rows
// between the two places shift by one. `from` -1: the row came from outside the rows; `to` -1:
// it left them. -1 for `index` -1 or the row that left.
UILIB_API int RowIndexAfterMove(int index, int from, int to);

// A column title of a list's header: a button of fixed width (`width`; columns are not
// dragged wider) that sends "headerclick" when clicked.
class UILIB_API CListHeaderItemUI : public CButtonUI {
public:
    LPCTSTR GetClass() const override;
    bool Activate() override;
};

// The header row of a list: its items side by side at their fixed widths; shown only while it
// has any.
class UILIB_API CListHeaderUI : public CHorizontalLayoutUI {
public:
    LPCTSTR GetClass() const override;
    bool IsVisible() const override;
    SIZE EstimateSize(SIZE available) override;
};

// A list: an optional header above a scrolled column of rows. Items added (in a skin or with
// Add/AddAt) are rows, except a CListHeaderUI, which becomes the header; GetCount, GetItemAt
// and GetItemIndex count rows only. One row at a time is selected.
// With a row source the rows are the source's data: GetCount is the source's count, GetItemAt
// the control showing a row (null for a row out of view), GetItemIndex the row a control shows;
// rows are not added, removed or sorted through the list (the source changes and says so).
class UILIB_API CListUI : public CVerticalLayoutUI {
public:
    CListUI();
    LPCTSTR GetClass() const override;

    CListHeaderUI* GetHeader() const { return m_pHeader; }
    // The scrolled container holding the rows.
    CVerticalLayoutUI* GetList() const { return m_pList; }
    TListInfoUI* GetListInfo() { return &m_ListInfo; }

    int GetCount() const override;
    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    void RemoveAll() override;
    // Moves row `control` to row `index`: only the rows between the two places shift by one and
    // are renumbered; the selected row stays selected. False for no such row or place, or with a
    // row source.
    bool SetItemIndex(CControlUI* control, int index) override;

    int GetCurSel() const { return m_iCurSel; }
    // Selects row `index` (unselecting the previous one), scrolls it into view, optionally
    // takes the keyboard focus, and sends "itemselect" (wParam: index, lParam: previous) when
    // the selection changed. False for no such row or a disabled one.
    virtual bool SelectItem(int index, bool takeFocus = false);
    // Sorts the rows stably by `compare` (negative: a before b); the selected row stays selected.
    bool SortItems(const std::function<int(CControlUI* a, CControlUI* b)>& compare);
    // Scrolls the rows so that row `index` is wholly in view.
    void EnsureVisible(int index);

    // Shows the rows of `source` (null: the rows added again, none yet); the source outlives the
    // list or is unset first. The selection is cleared.
    void SetRowSource(IListRowSource* source);
    IListRowSource* GetRowSource() const;
    // The source's rows changed (count, order or heights); `selected` is the selected row's index
    // now (-1: none), taken without a notification. Rows before `first_changed` are the same rows
    // at the same heights as before (appending rows changes none of them): they are neither
    // measured nor bound again. With the count unchanged, rows from `end_changed` on are the same
    // rows at the same places too (a row moved within the two): they are not bound again.
    void RowsChanged(int selected, int first_changed = 0, int end_changed = INT_MAX);
    // The source's rows [at, at + count) are new, or were taken out: the rows after them are the
    // rows that were there, moved (a tree's node opened or closed). Only the new rows' heights are
    // read, whatever the rows' count: a change near the top of a long list of rows of their own
    // heights does not read every row below it again. `selected` as for RowsChanged.
    void RowsInserted(int selected, int at, int count);
    void RowsRemoved(int selected, int at, int count);
    // Row `index` shows something else at the same height: shown again while in view.
    void RowChanged(int index);

    bool CanFocus() const override { return true; }
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    // Renumbers the rows from `from` on after an insertion, removal or sort.
    void Reindex(int from);
    // After the source's rows changed: `selected` is the selected row now, `previous` was.
    void TakeSelection(int previous, int selected);

    CListHeaderUI* m_pHeader = nullptr;
    CVerticalLayoutUI* m_pList = nullptr;
    detail::ListBody* m_pBody = nullptr;  // m_pList, which lays out a source's rows
    TListInfoUI m_ListInfo;
    int m_iCurSel = -1;
};

// Shared by the row classes: hot and selected state, events (a press selects, "itemclick";
// double click "itemdbclick"; right button "menu"), and the state background.
class UILIB_API CListElementState : public IListItemUI {
public:
    CListUI* GetOwner() const override { return m_pOwner; }
    void SetOwner(CListUI* owner) override { m_pOwner = owner; }
    int GetIndex() const override { return m_iIndex; }
    void SetIndex(int index) override { m_iIndex = index; }
    bool IsSelected() const override { return m_bSelected; }
    bool IsHot() const { return m_bHot; }

protected:
    // Handles the row's own events; false for those left to the control's base class.
    bool ListItemEvent(CControlUI& self, TEventUI& event);
    // The background colour and text colour of the current state (0: none).
    DWORD StateBkColor(const CControlUI& self) const;
    DWORD StateTextColor(const CControlUI& self) const;

    CListUI* m_pOwner = nullptr;
    int m_iIndex = -1;
    bool m_bSelected = false;
    bool m_bHot = false;
};

// A row of one text (a label): text, tag and tooltip.
class UILIB_API CListLabelElementUI : public CLabelUI, public CListElementState {
public:
    LPCTSTR GetClass() const override;
    IListItemUI* GetListItem() override { return this; }
    bool Select(bool select = true) override;
    void DoEvent(TEventUI& event) override;
    SIZE EstimateSize(SIZE available) override;

protected:
    void PaintBkColor(QPainter& painter) override;
    void PaintText(QPainter& painter) override;
    // Paints the state background (selected, hot, disabled or normal colour of the list).
    virtual void DrawItemBk(QPainter& painter);

private:
};

// A row holding controls, laid out side by side.
class UILIB_API CListContainerElementUI : public CHorizontalLayoutUI, public CListElementState {
public:
    LPCTSTR GetClass() const override;
    IListItemUI* GetListItem() override { return this; }
    bool Select(bool select = true) override;
    void DoEvent(TEventUI& event) override;
    SIZE EstimateSize(SIZE available) override;

protected:
    void PaintBkColor(QPainter& painter) override;
    virtual void DrawItemBk(QPainter& painter);
};

}  // namespace UiLib
