#include "uilib/container.h"

#include <QPainter>
#include <algorithm>

#include "attributes.h"
#include "geometry.h"
#include "render.h"
#include "uilib/paint_manager.h"

namespace UiLib {

CContainerUI::~CContainerUI() {
    RemoveAll();
}

LPCTSTR CContainerUI::GetClass() const {
    return L"ContainerUI";
}

CControlUI* CContainerUI::GetItemAt(int index) const {
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

int CContainerUI::GetItemIndex(CControlUI* control) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_items[static_cast<size_t>(i)] == control) {
            return i;
        }
    }
    return -1;
}

bool CContainerUI::Add(CControlUI* control) {
    return AddAt(control, GetCount());
}

bool CContainerUI::AddAt(CControlUI* control, int index) {
    if (!control || index < 0 || index > GetCount() || GetItemIndex(control) >= 0) {
        return false;
    }
    m_items.insert(m_items.begin() + index, control);
    control->SetManager(m_pManager, this);
    NeedParentUpdate();
    return true;
}

bool CContainerUI::Remove(CControlUI* control) {
    int index = GetItemIndex(control);
    if (index < 0) {
        return false;
    }
    m_items.erase(m_items.begin() + index);
    delete control;
    NeedParentUpdate();
    return true;
}

void CContainerUI::RemoveAll() {
    std::vector<CControlUI*> items;
    items.swap(m_items);
    for (CControlUI* item : items) {
        delete item;
    }
    NeedParentUpdate();
}

void CContainerUI::SetInset(RECT rc) {
    m_rcInset = rc;
    NeedParentUpdate();
}

void CContainerUI::SetChildPadding(int padding) {
    m_iChildPadding = padding;
    NeedParentUpdate();
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
    for (CControlUI* item : m_items) {
        item->SetManager(manager, this);
    }
    CControlUI::SetManager(manager, parent);
}

RECT CContainerUI::InnerRect() const {
    return detail::deflated(m_rcItem, m_rcInset);
}

void CContainerUI::SetFloatPos(CControlUI* child) {
    POINT xy = child->GetFixedXY();
    child->SetPos(detail::placed(int64_t{m_rcItem.left} + xy.x, int64_t{m_rcItem.top} + xy.y,
                                 child->GetFixedWidth(), child->GetFixedHeight()));
}

void CContainerUI::LayOutScrolled(const std::function<int64_t(RECT inner, int offset)>& layOut) {
    RECT inner = InnerRect();
    int64_t content = layOut(inner, m_bVScroll ? m_iScrollY : 0);
    if (!m_bVScroll) {
        m_iScrollY = 0;
        m_iScrollRange = 0;
        return;
    }
    m_iScrollRange = detail::to_coord(std::max<int64_t>(0, content - (int64_t{inner.bottom} - inner.top)));
    if (m_iScrollY > m_iScrollRange) {
        m_iScrollY = m_iScrollRange;
        layOut(inner, m_iScrollY);
    }
}

void CContainerUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    LayOutScrolled([this](RECT inner, int offset) {
        int64_t content = 0;
        for (CControlUI* item : m_items) {
            if (!item->IsVisible()) {
                continue;
            }
            if (item->IsFloat()) {
                SetFloatPos(item);
                continue;
            }
            const RECT& pad = item->GetPadding();
            RECT area = detail::deflated(inner, pad);
            SIZE space{std::max(0, area.right - area.left), std::max(0, area.bottom - area.top)};
            SIZE wanted = item->EstimateSize(space);
            int cx = std::clamp(wanted.cx > 0 ? wanted.cx : space.cx, item->GetMinWidth(),
                                std::max(item->GetMinWidth(), item->GetMaxWidth()));
            int cy = std::clamp(wanted.cy > 0 ? wanted.cy : space.cy, item->GetMinHeight(),
                                std::max(item->GetMinHeight(), item->GetMaxHeight()));
            item->SetPos(detail::placed(area.left, int64_t{area.top} - offset, cx, cy));
            content = std::max(content, int64_t{pad.top} + cy + pad.bottom);
        }
        return content;
    });
}

void CContainerUI::EnableScrollBar(bool vertical) {
    m_bVScroll = vertical;
    NeedUpdate();
}

void CContainerUI::SetScrollPos(SIZE pos) {
    int y = std::clamp(pos.cy, 0, m_iScrollRange);
    if (y != m_iScrollY) {
        m_iScrollY = y;
        NeedUpdate();
    }
}

namespace {
// Pixels one wheel notch or line step moves.
constexpr int kScrollLine = 20;
}  // namespace

void CContainerUI::LineUp() {
    SetScrollPos(SIZE{0, m_iScrollY - kScrollLine});
}

void CContainerUI::LineDown() {
    SetScrollPos(SIZE{0, m_iScrollY + kScrollLine});
}

void CContainerUI::EndDown() {
    SetScrollPos(SIZE{0, m_iScrollRange});
}

void CContainerUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_SCROLLWHEEL && m_bVScroll) {
        if (GET_WHEEL_DELTA_WPARAM(event.wParam) > 0) {
            LineUp();
        } else {
            LineDown();
        }
        return;
    }
    CControlUI::DoEvent(event);
}

CControlUI* CContainerUI::FindControl(LPCTSTR name) {
    if (CControlUI* self = CControlUI::FindControl(name)) {
        return self;
    }
    for (CControlUI* item : m_items) {
        if (CControlUI* found = item->FindControl(name)) {
            return found;
        }
    }
    return nullptr;
}

CControlUI* CContainerUI::FindControlAt(POINT pt) {
    if (!IsVisible()) {
        return nullptr;
    }
    // Later children are painted on top, so they are hit first; like their painting, a child is
    // hit only within the inner area (a floating one within the container's rectangle).
    if (m_bMouseChildEnabled) {
        const RECT inner = InnerRect();
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
            if (!detail::contains((*it)->IsFloat() ? m_rcItem : inner, pt)) {
                continue;
            }
            if (CControlUI* found = (*it)->FindControlAt(pt)) {
                return found;
            }
        }
    }
    return CControlUI::FindControlAt(pt);
}

void CContainerUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"inset")) {
        SetInset(detail::parse_rect(value));
    } else if (detail::same(name, L"childpadding")) {
        SetChildPadding(detail::parse_int(value));
    } else if (detail::same(name, L"mousechild")) {
        SetMouseChildEnabled(detail::parse_bool(value));
    } else if (detail::same(name, L"vscrollbar")) {
        EnableScrollBar(detail::parse_bool(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

void CContainerUI::PaintChildren(QPainter& painter, const RECT& rcPaint) {
    const RECT inner = InnerRect();
    for (CControlUI* item : m_items) {
        if (!item->IsVisible()) {
            continue;
        }
        const RECT& clip = item->IsFloat() ? m_rcItem : inner;
        if (!detail::intersects(clip, rcPaint)) {
            continue;
        }
        painter.save();
        painter.setClipRect(detail::to_qrect(clip), Qt::IntersectClip);
        item->DoPaint(painter, rcPaint);
        painter.restore();
    }
}

}  // namespace UiLib
