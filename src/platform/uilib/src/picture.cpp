#include "uilib/picture.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "attributes.h"
#include "render.h"

namespace UiLib {

LPCTSTR CPictureUI::GetClass() const {
    return L"PictureUI";
}

void CPictureUI::SetBorderRound(SIZE round) {
    m_szBorderRound = SIZE{std::max(0, round.cx), std::max(0, round.cy)};
    Invalidate();
}

void CPictureUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"borderround")) {
        SetBorderRound(detail::parse_size(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

void CPictureUI::DoPaint(QPainter& painter, const RECT& rcPaint) {
    if (m_szBorderRound.cx <= 0 && m_szBorderRound.cy <= 0) {
        CControlUI::DoPaint(painter, rcPaint);
        return;
    }
    painter.save();
    QPainterPath corners;
    corners.addRoundedRect(detail::to_qrect(m_rcItem), m_szBorderRound.cx, m_szBorderRound.cy);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(corners, Qt::IntersectClip);
    CControlUI::DoPaint(painter, rcPaint);
    painter.restore();
}

}  // namespace UiLib
