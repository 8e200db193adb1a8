/*
 * Gives label rows and container rows of a list one shared behaviour. Each row's DoEvent offers
 * the event to CListElementState::ListItemEvent first and falls back to its base class when that
 * returns false. ListItemEvent keeps the hot flag, asks the owning list to select the row and then
 * sends the row's notification. Painting reads the same state back: PaintBkColor and PaintText
 * take their colours from StateBkColor and StateTextColor, which choose from the list's
 * TListInfoUI by the disabled, selected and hot state.
 */
#include <QPainter>
#include <memory>

#include "attributes.h"
#include "render.h"
#include "uilib/list.h"
#include "uilib/paint_manager.h"

namespace UiLib {

namespace {

// Only a height of 0 or less is replaced: {120, 0} becomes {120, kListRowHeight}, while {120, 30}
// stays as it is.
SIZE row_size(SIZE estimated) {
    return SIZE{estimated.cx, estimated.cy > 0 ? estimated.cy : kListRowHeight};
}

// Colour 0 stands for no background: nothing is painted and what lies beneath stays visible.
void fill(QPainter& painter, const RECT& rc, DWORD colour) {
    if (colour != 0) {
        painter.fillRect(detail::to_qrect(rc), detail::to_qcolor(colour));
    }
}

}  // namespace

// Returns true when the event is used up here. A disabled row, or one without an owning list,
// returns false at once, so it neither turns hot nor selects and its base class gets the event.
bool CListElementState::ListItemEvent(CControlUI& self, TEventUI& event) {
    if (!self.IsEnabled() || !m_pOwner) {
        return false;
    }
    CPaintManagerUI* manager = self.GetManager();
    // The selection is told first; its handlers may delete the row or move it to another window
    // (a combo's drop-down closed in a box's loop gives its rows back): the row's own
    // notification then goes nowhere.
    const std::weak_ptr<void> life = self.GetLifeToken();
    // True only while the row still exists and is in the window it started in. The token is tested
    // first because `self` must not be touched once it has expired.
    const auto select = [&] {
        m_pOwner->SelectItem(m_iIndex, true);
        return !life.expired() && manager && self.GetManager() == manager;
    };
    switch (event.Type) {
        case UIEVENT_MOUSEENTER:
            m_bHot = true;
            self.Invalidate();
            return true;
        case UIEVENT_MOUSELEAVE:
            m_bHot = false;
            self.Invalidate();
            return true;
        case UIEVENT_BUTTONDOWN:
            if (select()) {
                manager->SendNotify(&self, L"itemclick");
            }
            return true;
        case UIEVENT_DBLCLICK:
            if (select()) {
                manager->SendNotify(&self, L"itemdbclick");
            }
            return true;
        case UIEVENT_RBUTTONDOWN:
            // The mouse position travels in the LPARAM, 16 bits for each coordinate.
            if (select()) {
                manager->SendNotify(&self, L"menu", 0, MAKELPARAM(event.ptMouse.x, event.ptMouse.y));
            }
            return true;
        case UIEVENT_KEYDOWN:
            // Keys pressed while a row has the focus move the list's selection.
            m_pOwner->DoEvent(event);
            return true;
        default:
            return false;
    }
}

// The first state that applies wins, so a selected row under the mouse has the selected colour,
// not the hot one. The row's own colour counts only in the normal state, and 0 there means unset.
DWORD CListElementState::StateBkColor(const CControlUI& self) const {
    if (!m_pOwner) {
        return self.GetBkColor();
    }
    const TListInfoUI& info = *m_pOwner->GetListInfo();
    return !self.IsEnabled()        ? info.dwDisabledBkColor
           : m_bSelected            ? info.dwSelectedBkColor
           : m_bHot                 ? info.dwHotBkColor
           : self.GetBkColor() != 0 ? self.GetBkColor()
                                    : info.dwBkColor;
}

// Same order as the background, except that a row with an owner never uses its own text colour.
DWORD CListElementState::StateTextColor(const CControlUI& self) const {
    if (!m_pOwner) {
        return self.GetTextColor();
    }
    const TListInfoUI& info = *m_pOwner->GetListInfo();
    return !self.IsEnabled() ? info.dwDisabledTextColor
           : m_bSelected     ? info.dwSelectedTextColor
           : m_bHot          ? info.dwHotTextColor
                             : info.dwTextColor;
}

LPCTSTR CListLabelElementUI::GetClass() const {
    return L"ListLabelElementUI";
}

// A disabled row refuses selection but accepts deselection, so one disabled while selected can
// still be cleared. Only the flag changes here; no notification is sent.
bool CListLabelElementUI::Select(bool select) {
    if (!IsEnabled() && select) {
        return false;
    }
    m_bSelected = select;
    Invalidate();
    return true;
}

void CListLabelElementUI::DoEvent(TEventUI& event) {
    if (!ListItemEvent(*this, event)) {
        CLabelUI::DoEvent(event);
    }
}

SIZE CListLabelElementUI::EstimateSize(SIZE available) {
    return row_size(CLabelUI::EstimateSize(available));
}

void CListLabelElementUI::PaintBkColor(QPainter& painter) {
    DrawItemBk(painter);
}

void CListLabelElementUI::DrawItemBk(QPainter& painter) {
    fill(painter, m_rcItem, StateBkColor(*this));
}

void CListLabelElementUI::PaintText(QPainter& painter) {
    DrawLabelText(painter, GetText(), StateTextColor(*this));
}

LPCTSTR CListContainerElementUI::GetClass() const {
    return L"ListContainerElementUI";
}

// Keeps the rule of the label row: disabled rows can be cleared but not selected.
bool CListContainerElementUI::Select(bool select) {
    if (!IsEnabled() && select) {
        return false;
    }
    m_bSelected = select;
    Invalidate();
    return true;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
    if (!ListItemEvent(*this, event)) {
        CHorizontalLayoutUI::DoEvent(event);
    }
}

SIZE CListContainerElementUI::EstimateSize(SIZE available) {
    return row_size(CHorizontalLayoutUI::EstimateSize(available));
}

void CListContainerElementUI::PaintBkColor(QPainter& painter) {
    DrawItemBk(painter);
}

void CListContainerElementUI::DrawItemBk(QPainter& painter) {
    fill(painter, m_rcItem, StateBkColor(*this));
}

}  // namespace UiLib
