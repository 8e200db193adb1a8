/*
 * Shows one child page at a time by making the others invisible. m_iCurSel is the selected page's
 * position among the children, or -1 for none; AddAt and Remove shift it as pages move, and
 * ShowSelected applies it. Only SelectItem sends "tabselect".
 */
#include "uilib/tab_layout.h"

#include <algorithm>

#include "attributes.h"
#include "uilib/paint_manager.h"

namespace UiLib {

LPCTSTR CTabLayoutUI::GetClass() const {
    return L"TabLayoutUI";
}

void CTabLayoutUI::ShowSelected() {
    for (int i = 0; i < GetCount(); ++i) {
        m_items[static_cast<size_t>(i)]->SetVisible(i == m_iCurSel);
    }
    NeedUpdate();
    Invalidate();
}

bool CTabLayoutUI::SelectItem(int index) {
    if (index < 0 || index >= GetCount()) {
        return false;
    }
    if (index == m_iCurSel) {
        return true;
    }
    const int previous = m_iCurSel;
    m_iCurSel = index;
    ShowSelected();
    if (m_pManager) {
        m_pManager->SendNotify(this, L"tabselect", static_cast<WPARAM>(index), static_cast<LPARAM>(previous));
    }
    return true;
}

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
    if (!CContainerUI::AddAt(control, index)) {
        return false;
    }
    // The first page becomes the selected one. A page inserted at or before the selected one
    // pushes it along: selection 1 becomes 2 after an insert at 0.
    if (m_iCurSel < 0 || index <= m_iCurSel) {
        m_iCurSel = m_iCurSel < 0 ? index : m_iCurSel + 1;
    }
    // A selection asked for before its page existed is applied once enough pages are there, then
    // cleared so that later additions do not repeat it.
    if (m_iInitialSel >= 0 && m_iInitialSel < GetCount()) {
        m_iCurSel = m_iInitialSel;
        m_iInitialSel = -1;
    }
    ShowSelected();
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* control) {
    // Must be read before the removal, which takes the control out of the list.
    const int index = GetItemIndex(control);
    if (!CContainerUI::Remove(control)) {
        return false;
    }
    // With three pages, removing page 0 while 1 is selected gives 0, and removing the selected
    // page 2 gives 1. Removing the last remaining page gives -1.
    if (index < m_iCurSel || m_iCurSel >= GetCount()) {
        --m_iCurSel;
    }
    // The removed page was the selected one: its neighbour shows (the one before at the end).
    ShowSelected();
    return true;
}

void CTabLayoutUI::RemoveAll() {
    CContainerUI::RemoveAll();
    m_iCurSel = -1;
}

void CTabLayoutUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"selectedid")) {
        const int index = detail::parse_int(value);
        if (index < GetCount()) {
            m_iCurSel = std::max(0, index);
            ShowSelected();
        } else {
            m_iInitialSel = index;
        }
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

}  // namespace UiLib
