/*
 * Draws a container's scroll bar and steps it while an arrow button is held. It stores no
 * position: reads and writes go to the owning container through m_pOwner, which is used unchecked
 * and so must outlive the bar. PressArrow starts a repeat timer, DoEvent steps on its ticks, and
 * ReleaseArrow stops it.
 */
#include <QPainter>
#include <algorithm>
#include <string>

#include "attributes.h"
#include "render.h"
#include "scroll_bar.h"
#include "uilib/container.h"
#include "uilib/paint_manager.h"
#include "uilib/scroll_bar.h"

namespace UiLib {

namespace {

// How often a held arrow button steps again.
constexpr UINT kArrowRepeatMs = 50;

}  // namespace

CScrollBarUI::CScrollBarUI(CContainerUI* owner, bool horizontal)
    : m_pOwner(owner), m_bHorizontal(horizontal), m_uRepeatTimer(CPaintManagerUI::GetNewUniqueTimerId()) {}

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

// The owner takes both axes at once, so the other axis is read first and passed back unchanged.
void CScrollBarUI::SetScrollPos(int pos) {
    SIZE both = m_pOwner->GetScrollPos();
    (m_bHorizontal ? both.cx : both.cy) = pos;
    m_pOwner->SetScrollPos(both);
}

// The step size is stored in the owner, not in this bar, so it holds for whatever else scrolls by
// the owner's step. Other names go to the base class and return before the repaint below.
void CScrollBarUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"thumbimage")) {
        m_sThumbImage = value;
    } else if (detail::same(name, L"railimage")) {
        m_sRailImage = value;
    } else if (detail::same(name, L"scrollstepsize")) {
        m_pOwner->SetScrollStepSize(detail::parse_int(value));
    } else {
        CControlUI::SetAttribute(name, value);
        return;
    }
    m_pOwner->Invalidate();
}

// A null style counts as empty. Pairs are applied in the order they are written, so a later
// thumbimage replaces an earlier one.
void CScrollBarUI::ApplyStyle(LPCTSTR style) {
    const std::wstring text = style ? style : L"";
    size_t pos = 0;
    std::wstring name;
    std::wstring value;
    while (detail::read_pair(text, pos, name, value)) {
        SetAttribute(name.c_str(), value.c_str());
    }
}

void CScrollBarUI::StepLine(int direction) {
    SetScrollPos(GetScrollPos() + direction * m_pOwner->GetScrollStepSize());
}

// The first step comes at once and the next ones with the timer. Without a manager there is no
// timer, so a press gives a single step.
void CScrollBarUI::PressArrow(int direction) {
    m_nArrowHeld = direction;
    StepLine(direction);
    if (m_pManager) {
        m_pManager->SetTimer(this, m_uRepeatTimer, kArrowRepeatMs);
    }
}

// Clearing the held direction makes a second release harmless: the timer is killed only while an
// arrow counts as held.
void CScrollBarUI::ReleaseArrow() {
    if (m_nArrowHeld != 0 && m_pManager) {
        m_pManager->KillTimer(this, m_uRepeatTimer);
    }
    m_nArrowHeld = 0;
}

// Ticks are told apart by this bar's own timer id and end here; other events, including other
// timers, go to the base class.
void CScrollBarUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && event.wParam == m_uRepeatTimer) {
        // A press that lost the window's capture (focus gone before the release) ends here.
        if (m_pManager && !m_pManager->IsCaptured()) {
            ReleaseArrow();
        } else if (m_nArrowHeld != 0) {
            StepLine(m_nArrowHeld);
        }
        return;
    }
    CControlUI::DoEvent(event);
}

void CScrollBarUI::PaintArrow(QPainter& painter, const RECT& button, int direction) const {
    const QRect area = detail::to_qrect(button);
    painter.fillRect(area, detail::to_qcolor(detail::kScrollArrowColor));
    // A small triangle pointing the way the button scrolls.
    const QPointF c = QRectF(area).center();
    // Half the triangle's length and half its base, a quarter of the button's shorter side. For a
    // 10x10 button at the origin pointing right, the centre is (5, 5), r is 2.5, the tip is (7.5,
    // 5) and the back corners are (2.5, 7.5) and (2.5, 2.5).
    const qreal r = std::min(area.width(), area.height()) / 4.0;
    const QPointF tip =
        m_bHorizontal ? QPointF(c.x() + direction * r, c.y()) : QPointF(c.x(), c.y() + direction * r);
    const QPointF side = m_bHorizontal ? QPointF(0, r) : QPointF(r, 0);
    // The tip mirrored through the centre, which gives the middle of the triangle's base.
    const QPointF back = 2 * c - tip;
    const QPointF points[] = {tip, back + side, back - side};
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(detail::to_qcolor(detail::kScrollThumbColor));
    painter.drawPolygon(points, 3);
    painter.restore();
}

// The order matters: the rail covers the whole track, so the arrows and the thumb have to be
// painted after it. A missing image, or one DrawImage reports as not drawn, is replaced by a plain
// fill.
void CScrollBarUI::PaintBar(QPainter& painter, const RECT& track, const RECT& arrowBefore,
                            const RECT& arrowAfter, const RECT& thumb) {
    // Images are drawn into this control's rectangle: the track, then the thumb.
    m_rcItem = track;
    if (m_sRailImage.IsEmpty() || !DrawImage(painter, m_sRailImage)) {
        painter.fillRect(detail::to_qrect(track), detail::to_qcolor(detail::kScrollTrackColor));
    }
    PaintArrow(painter, arrowBefore, -1);
    PaintArrow(painter, arrowAfter, 1);
    m_rcItem = thumb;
    if (m_sThumbImage.IsEmpty() || !DrawImage(painter, m_sThumbImage)) {
        painter.fillRect(detail::to_qrect(thumb), detail::to_qcolor(detail::kScrollThumbColor));
    }
    // Put back so that between paints the control's rectangle is the whole bar and not just the
    // thumb.
    m_rcItem = track;
}

}  // namespace UiLib
