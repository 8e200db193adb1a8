#include <QPainter>

#include "attributes.h"
#include "render.h"
#include "scroll_bar.h"
#include "uilib/container.h"
#include "uilib/scroll_bar.h"

namespace UiLib {

CScrollBarUI::CScrollBarUI(CContainerUI* owner, bool horizontal)
    : m_pOwner(owner), m_bHorizontal(horizontal) {}

LPCTSTR CScrollBarUI::GetClass() const {
    return L"ScrollBarUI";
}

int CScrollBarUI::GetScrollPos() const {
    const SIZE pos = m_pOwner->GetScrollPos();
    return m_bHorizontal ? pos.cx : pos.cy;
}

int CScrollBarUI::GetScrollRange() const {
    const SIZE range = m_pOwner->GetScrollRange();
    return m_bHorizontal ? range.cx : range.cy;
}

void CScrollBarUI::SetScrollPos(int pos) {
    SIZE both = m_pOwner->GetScrollPos();
    (m_bHorizontal ? both.cx : both.cy) = pos;
    m_pOwner->SetScrollPos(both);
}

void CScrollBarUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"thumbimage")) {
        m_sThumbImage = value;
    } else if (detail::same(name, L"railimage")) {
        m_sRailImage = value;
    } else {
        CControlUI::SetAttribute(name, value);
        return;
    }
    m_pOwner->Invalidate();
}

void CScrollBarUI::PaintBar(QPainter& painter, const RECT& track, const RECT& thumb) {
    // Images are drawn into this control's rectangle: the track, then the thumb.
    m_rcItem = track;
    if (m_sRailImage.IsEmpty() || !DrawImage(painter, m_sRailImage)) {
        painter.fillRect(detail::to_qrect(track), detail::to_qcolor(detail::kScrollTrackColor));
    }
    m_rcItem = thumb;
    if (m_sThumbImage.IsEmpty() || !DrawImage(painter, m_sThumbImage)) {
        painter.fillRect(detail::to_qrect(thumb), detail::to_qcolor(detail::kScrollThumbColor));
    }
    m_rcItem = track;
}

}  // namespace UiLib
