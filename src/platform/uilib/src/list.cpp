/*
 * Runs a list as a header above a scrolling body of rows and keeps one selected index in step with
 * what happens to them. The rows are either controls added by callers or come from a row source;
 * with a source, count and lookups go to the body, and adding, removing, moving or sorting rows
 * here is refused. Keys end in SelectItem, which moves the index, scrolls through EnsureVisible
 * and then notifies. The owner of a source calls RowsChanged, RowsInserted or RowsRemoved after
 * the source has changed, because the body reads the new count from it at once.
 */
#include "uilib/list.h"

#include <algorithm>
#include <vector>

#include "attributes.h"
#include "geometry.h"
#include "list_body.h"
#include "uilib/paint_manager.h"

namespace UiLib {

// Treats the move as a removal at `from` and then an insertion at `to`, so the second test works
// on the already lowered index. Moving row 1 to 3 takes index 2 to 1; moving row 3 to 1 takes
// index 1 to 2. A negative `from` leaves just the insertion, a negative `to` just the removal.
int RowIndexAfterMove(int index, int from, int to) {
    if (index < 0 || index == from) return index < 0 ? -1 : to;
    if (from >= 0 && from < index) --index;
    if (to >= 0 && to <= index) ++index;
    return index;
}

LPCTSTR CListHeaderItemUI::GetClass() const {
    return L"ListHeaderItemUI";
}

bool CListHeaderItemUI::Activate() {
    if (!IsEnabled() || !IsVisible() || !m_pManager) {
        return false;
    }
    m_pManager->SendNotify(this, L"headerclick");
    return true;
}

LPCTSTR CListHeaderUI::GetClass() const {
    return L"ListHeaderUI";
}

// A header without columns counts as hidden, so the list's layout gives it no room.
bool CListHeaderUI::IsVisible() const {
    return CHorizontalLayoutUI::IsVisible() && !m_items.empty();
}

SIZE CListHeaderUI::EstimateSize(SIZE available) {
    // As high as asked, else as its highest column title, else a row's default height.
    SIZE size = CHorizontalLayoutUI::EstimateSize(available);
    for (CControlUI* item : m_items) {
        size.cy = size.cy > 0 ? size.cy : std::max(size.cy, item->GetFixedHeight());
    }
    if (size.cy == 0) {
        size.cy = kListRowHeight;
    }
    return size;
}

CListUI::CListUI() : m_pHeader(new CListHeaderUI), m_pList(new detail::ListBody(*this)) {
    m_pBody = static_cast<detail::ListBody*>(m_pList);
    m_pList->EnableScrollBar(true, false);
    // The base class is named because this class's own AddAt sends rows to the body.
    CContainerUI::AddAt(m_pHeader, 0);
    CContainerUI::AddAt(m_pList, 1);
}

LPCTSTR CListUI::GetClass() const {
    return L"ListUI";
}

int CListUI::GetCount() const {
    return m_pBody->source() ? m_pBody->count() : m_pList->GetCount();
}

// With a source this is null for a valid row that has no control at the moment, so a checked index
// does not spare the null check.
CControlUI* CListUI::GetItemAt(int index) const {
    return m_pBody->source() ? m_pBody->shown(index) : m_pList->GetItemAt(index);
}

int CListUI::GetItemIndex(CControlUI* control) const {
    return m_pBody->source() ? m_pBody->index_of(control) : m_pList->GetItemIndex(control);
}

void CListUI::SetRowSource(IListRowSource* source) {
    m_iCurSel = -1;
    m_pBody->set_source(source);
}

IListRowSource* CListUI::GetRowSource() const {
    return m_pBody->source();
}

namespace {
IListItemUI* as_item(CControlUI* control) {
    return control ? control->GetListItem() : nullptr;
}
}  // namespace

void CListUI::RowsChanged(int selected, int first_changed, int end_changed) {
    if (!m_pBody->source()) return;
    const int previous = m_iCurSel;
    // The body takes the new count first, since TakeSelection checks `selected` against GetCount.
    m_pBody->rows_changed(first_changed, end_changed);
    TakeSelection(previous, selected);
}

void CListUI::RowsInserted(int selected, int at, int count) {
    if (!m_pBody->source()) return;
    const int previous = m_iCurSel;
    m_pBody->rows_inserted(at, count);
    TakeSelection(previous, selected);
}

void CListUI::RowsRemoved(int selected, int at, int count) {
    if (!m_pBody->source()) return;
    const int previous = m_iCurSel;
    m_pBody->rows_removed(at, count);
    TakeSelection(previous, selected);
}

// An index outside the new count becomes -1, and no notification is sent.
void CListUI::TakeSelection(int previous, int selected) {
    m_iCurSel = selected >= 0 && selected < GetCount() ? selected : -1;
    // Rows outside the changed ones are not bound again: the selection's look moves here.
    if (previous == m_iCurSel) return;
    if (IListItemUI* old = as_item(GetItemAt(previous))) old->Select(false);
    if (IListItemUI* now = as_item(GetItemAt(m_iCurSel))) now->Select(true);
}

void CListUI::RowChanged(int index) {
    if (m_pBody->source()) m_pBody->row_changed(index);
}

bool CListUI::AddAt(CControlUI* control, int index) {
    if (auto* header = dynamic_cast<CListHeaderUI*>(control)) {
        // A skin's header replaces the built-in empty one, in its place.
        if (header == m_pHeader || !CContainerUI::AddAt(header, 0)) {
            return false;
        }
        CContainerUI::Remove(m_pHeader);
        m_pHeader = header;
        return true;
    }
    if (m_pBody->source() || !m_pList->AddAt(control, index)) {
        return false;
    }
    if (IListItemUI* item = as_item(control)) {
        item->SetOwner(this);
    }
    // Rows from `index` on move down by one: with row 2 selected, adding at 2 makes the selection
    // 3, still the same control.
    if (m_iCurSel >= index) {
        ++m_iCurSel;
    }
    Reindex(index);
    return true;
}

bool CListUI::Remove(CControlUI* control) {
    const int index = m_pBody->source() ? -1 : GetItemIndex(control);
    if (index < 0) {
        return false;
    }
    if (index == m_iCurSel) {
        m_iCurSel = -1;
    } else if (index < m_iCurSel) {
        --m_iCurSel;
    }
    m_pList->Remove(control);
    Reindex(index);
    return true;
}

bool CListUI::SetItemIndex(CControlUI* control, int index) {
    const int from = m_pBody->source() ? -1 : GetItemIndex(control);
    if (from < 0 || index < 0 || index >= GetCount() || !m_pList->SetItemIndex(control, index)) {
        return false;
    }
    // The selection stays on its control. With row 2 selected, moving row 1 to 3 makes it 1, and
    // moving row 3 to 1 makes it 3.
    if (m_iCurSel == from) {
        m_iCurSel = index;
    } else if (from < m_iCurSel && m_iCurSel <= index) {
        --m_iCurSel;
    } else if (index <= m_iCurSel && m_iCurSel < from) {
        ++m_iCurSel;
    }
    for (int i = std::min(from, index); i <= std::max(from, index); ++i) {
        if (IListItemUI* item = as_item(GetItemAt(i))) {
            item->SetIndex(i);
        }
    }
    return true;
}

void CListUI::RemoveAll() {
    if (m_pBody->source()) return;
    m_iCurSel = -1;
    m_pList->RemoveAll();
}

void CListUI::Reindex(int from) {
    for (int i = std::max(0, from); i < GetCount(); ++i) {
        if (IListItemUI* item = as_item(GetItemAt(i))) {
            item->SetIndex(i);
        }
    }
}

// Returns false for a missing, disabled or hidden row, which lets the key handling try the next
// one. Selecting the current row again succeeds without a notification, but still takes the focus
// when asked.
bool CListUI::SelectItem(int index, bool takeFocus) {
    if (index == -1) {
        // No row: the selection is cleared, without a notification.
        if (IListItemUI* old = as_item(GetItemAt(m_iCurSel))) old->Select(false);
        m_iCurSel = -1;
        return true;
    }
    // A source's row out of view has no control yet: it is shown selected once in view.
    CControlUI* control = GetItemAt(index);
    IListItemUI* item = as_item(control);
    const bool exists = m_pBody->source() ? index >= 0 && index < GetCount() : item != nullptr;
    if (!exists || (control && (!control->IsEnabled() || !control->IsVisible()))) {
        return false;
    }
    if (takeFocus) {
        SetFocus();
    }
    if (index == m_iCurSel) {
        return true;
    }
    const int previous = m_iCurSel;
    if (IListItemUI* old = as_item(GetItemAt(previous))) {
        old->Select(false);
    }
    // Set before EnsureVisible: the layout run there may bind this row's control, and binding
    // compares the row's index with GetCurSel.
    m_iCurSel = index;
    if (item) {
        item->Select(true);
    }
    EnsureVisible(index);
    if (m_pManager) {
        m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(index),
                               static_cast<LPARAM>(previous));
    }
    return true;
}

bool CListUI::SortItems(const std::function<int(CControlUI* a, CControlUI* b)>& compare) {
    if (!compare || m_pBody->source()) {
        return false;
    }
    CControlUI* selected = GetItemAt(m_iCurSel);
    std::vector<CControlUI*> rows;
    for (int i = 0; i < GetCount(); ++i) {
        rows.push_back(GetItemAt(i));
    }
    // Rows that compare equal keep their order, so an earlier sort by another column survives
    // within them.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](CControlUI* a, CControlUI* b) { return compare(a, b) < 0; });
    // The rows take their new order in one step; only those from the first moved one are renumbered.
    int first_moved = 0;
    // Rows A, B, D, C sorted to A, B, C, D stop this at 2, so rows 0 and 1 keep their numbers
    // untouched.
    while (first_moved < static_cast<int>(rows.size()) &&
           GetItemAt(first_moved) == rows[static_cast<size_t>(first_moved)]) {
        ++first_moved;
    }
    if (first_moved < static_cast<int>(rows.size())) {
        m_pList->SetItemOrder(rows);
        Reindex(first_moved);
    }
    // Sorted rows are laid out and drawn again, moved or not, as callers have always seen.
    m_pList->NeedUpdate();
    m_pList->Invalidate();
    // The selection follows the control to its new index, without a notification.
    m_iCurSel = selected ? GetItemIndex(selected) : -1;
    return true;
}

namespace {

// Whether the places of `rows` and its children are those the next layout gives: neither it nor a
// control above it waits for a layout, and the window's root has the client area.
bool places_current(CPaintManagerUI& manager, const CControlUI* rows) {
    const CControlUI* root = manager.GetRoot();
    const SIZE client = manager.GetClientSize();
    for (const CControlUI* c = rows; c; c = c->GetParent()) {
        if (c->IsUpdateNeeded()) return false;
        if (c == root) return root->GetPos() == RECT{0, 0, client.cx, client.cy};
    }
    // The walk ended without meeting the root, so nothing vouches for these places.
    return false;
}

}  // namespace

void CListUI::EnsureVisible(int index) {
    if (index < 0 || index >= GetCount() || (!m_pBody->source() && !GetItemAt(index))) {
        return;
    }
    // Row and view positions are of the current scroll position, current unless the rows' view
    // or a container above it waits for a layout (marks inside rows leave them as they are).
    if (m_pManager && !places_current(*m_pManager, m_pList)) {
        m_pManager->UpdateLayout();
    }
    const RECT view = m_pList->GetPos();
    SIZE pos = m_pList->GetScrollPos();
    const int viewHeight = view.bottom - view.top - m_pList->GetInset().top - m_pList->GetInset().bottom;
    int64_t top = 0;
    int64_t height = 0;
    if (m_pBody->source()) {
        // top_of measures from the start of the content, so the scroll position is taken off; the
        // position of a placed control, used below, already has it taken off.
        top = m_pBody->top_of(index) - pos.cy;
        height = m_pBody->height_of(index);
    } else {
        const RECT& rc = GetItemAt(index)->GetPos();
        top = rc.top - (view.top + m_pList->GetInset().top);
        height = rc.bottom - rc.top;
    }
    if (top < 0) {
        pos.cy = detail::to_coord(pos.cy + top);
    } else if (top + height > viewHeight) {
        // In a view 100 high, a row at 90 that is 20 high scrolls by 10, which puts its lower edge
        // on the view's.
        pos.cy = detail::to_coord(pos.cy + top + height - viewHeight);
    } else {
        return;
    }
    m_pList->SetScrollPos(pos);
    if (m_pManager) {
        m_pManager->UpdateLayout();
    }
}

void CListUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_KEYDOWN && GetCount() > 0) {
        // Moves to the nearest enabled row in the key's direction.
        auto move = [&](int from, int step) {
            // The lower bound also keeps -1 away from SelectItem, which would clear the selection
            // and report success.
            for (int i = from; i >= 0 && i < GetCount(); i += step) {
                if (SelectItem(i, true)) {
                    return;
                }
            }
        };
        switch (event.chKey) {
            case VK_UP:
                // With nothing selected, Up and Down both start at row 0: max(0, -2) and -1 + 1.
                move(std::max(0, m_iCurSel - 1), -1);
                return;
            case VK_DOWN:
                move(m_iCurSel + 1, 1);
                return;
            case VK_HOME:
                move(0, 1);
                return;
            case VK_END:
                move(GetCount() - 1, -1);
                return;
            default:
                break;
        }
    }
    CVerticalLayoutUI::DoEvent(event);
}

void CListUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    struct Colour {
        LPCTSTR name;
        DWORD TListInfoUI::*member;
    };
    static const Colour colours[] = {
        {L"itembkcolor", &TListInfoUI::dwBkColor},
        {L"itemtextcolor", &TListInfoUI::dwTextColor},
        {L"itemhotbkcolor", &TListInfoUI::dwHotBkColor},
        {L"itemhottextcolor", &TListInfoUI::dwHotTextColor},
        {L"itemselectedbkcolor", &TListInfoUI::dwSelectedBkColor},
        {L"itemselectedtextcolor", &TListInfoUI::dwSelectedTextColor},
        {L"itemdisabledbkcolor", &TListInfoUI::dwDisabledBkColor},
        {L"itemdisabledtextcolor", &TListInfoUI::dwDisabledTextColor},
    };
    for (const Colour& colour : colours) {
        if (detail::same(name, colour.name)) {
            m_ListInfo.*colour.member = detail::parse_color(value);
            Invalidate();
            return;
        }
    }
    if (detail::same(name, L"vscrollbar")) {
        // The body scrolls the rows, so the bar is switched there; its horizontal setting is
        // passed back unchanged.
        m_pList->EnableScrollBar(detail::parse_bool(value), m_pList->IsHScrollBarEnabled());
    } else {
        CVerticalLayoutUI::SetAttribute(name, value);
    }
}

}  // namespace UiLib
