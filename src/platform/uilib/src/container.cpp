#include "uilib/container.h"

#include <QPainter>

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

void CContainerUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    RECT inner = InnerRect();
    for (CControlUI* item : m_items) {
        if (!item->IsVisible()) {
            continue;
        }
        if (item->IsFloat()) {
            SetFloatPos(item);
            continue;
        }
        item->SetPos(detail::deflated(inner, item->GetPadding()));
    }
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
    // Later children are painted on top, so they are hit first; floating children may lie
    // outside the container's own rectangle.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (CControlUI* found = (*it)->FindControlAt(pt)) {
            return found;
        }
    }
    return CControlUI::FindControlAt(pt);
}

void CContainerUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"inset")) {
        SetInset(detail::parse_rect(value));
    } else if (detail::same(name, L"childpadding")) {
        SetChildPadding(detail::parse_int(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

void CContainerUI::DoPaint(QPainter& painter, const RECT& rcPaint) {
    CControlUI::DoPaint(painter, rcPaint);
    for (CControlUI* item : m_items) {
        if (item->IsVisible()) {
            item->DoPaint(painter, rcPaint);
        }
    }
}

}  // namespace UiLib
