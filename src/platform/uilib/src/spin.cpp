/*
 * An edit box for an integer in a range, with up and down arrows painted at its right edge. The
 * value and the shown text are separate state: SetValue writes both, typing changes the text and
 * FollowText derives the value from it, and arrows, keys and wheel go through StepBy, which
 * changes the value and then rewrites the text. ChangeValue sends "valuechanged", only on a real
 * change; SetValue sends nothing. Text and value may differ while the user types, and losing focus
 * brings them together.
 */
#include "uilib/spin.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdint>
#include <string>

#include "attributes.h"
#include "render.h"
#include "uilib/paint_manager.h"

namespace UiLib {

namespace {

constexpr int kArrowWidth = 16;
constexpr DWORD kArrowColor = 0xFF606060;

// The number a typed text reads as: its leading digits with an optional '-', 0 for none;
// beyond the int range it saturates.
int64_t read_number(const std::wstring& text) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == L'-';
    i = negative ? 1 : 0;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        // The cap at each digit keeps the product from overflowing however long the text is. It is
        // one above INT32_MAX so that, negated, it still reaches the lowest int. "12a5" reads as
        // 12.
        value = std::min<int64_t>(value * 10 + (text[i] - L'0'), int64_t{INT32_MAX} + 1);
    }
    return negative ? -value : value;
}

void draw_triangle(QPainter& painter, const RECT& rc, bool up) {
    // Dividing by 2.0 keeps a centre that falls on half a pixel. The triangle has a fixed size,
    // whatever the rectangle.
    const double cx = (rc.left + rc.right) / 2.0;
    const double cy = (rc.top + rc.bottom) / 2.0;
    QPainterPath path;
    path.moveTo(cx - 3.5, up ? cy + 2 : cy - 2);
    path.lineTo(cx + 3.5, up ? cy + 2 : cy - 2);
    path.lineTo(cx, up ? cy - 2 : cy + 2);
    path.closeSubpath();
    painter.fillPath(path, detail::to_qcolor(kArrowColor));
}

}  // namespace

CSpinUI::CSpinUI() {
    // Keeps the text clear of the arrow strip, with 4 pixels between them.
    m_rcTextPadding.right = kArrowWidth + 4;
    // The base class's SetText is named here and below because CSpinUI::SetText would read the
    // text back into the value.
    CEditUI::SetText(L"0");
}

LPCTSTR CSpinUI::GetClass() const {
    return L"SpinUI";
}

// Pushes the maximum up if needed, so the range stays in order for std::clamp, then fits the value
// into it: 0..10 with a minimum of 20 becomes 20..20 and the value 20.
void CSpinUI::SetMinValue(int min) {
    m_nMin = min;
    m_nMax = std::max(m_nMax, m_nMin);
    SetValue(m_nValue);
}

void CSpinUI::SetMaxValue(int max) {
    m_nMax = max;
    m_nMin = std::min(m_nMin, m_nMax);
    SetValue(m_nValue);
}

// Rewrites the text even when the value stays the same, so a typed "007" turns into "7".
void CSpinUI::SetValue(int value) {
    m_nValue = std::clamp(value, m_nMin, m_nMax);
    CEditUI::SetText(std::to_wstring(m_nValue).c_str());
}

void CSpinUI::SetStep(int step) {
    m_nStep = std::max(1, step);
}

// Null or text without leading digits reads as 0 and is then clamped: in the range 5..10 it gives
// 5.
void CSpinUI::SetText(LPCTSTR text) {
    SetValue(static_cast<int>(std::clamp<int64_t>(read_number(text ? text : L""), m_nMin, m_nMax)));
}

RECT CSpinUI::GetUpArrowRect() const {
    // In a control narrower than the arrow strip the arrows start at its left edge rather than
    // outside it.
    const int left = std::max(m_rcItem.left, m_rcItem.right - kArrowWidth);
    return RECT{left, m_rcItem.top, m_rcItem.right, (m_rcItem.top + m_rcItem.bottom) / 2};
}

RECT CSpinUI::GetDownArrowRect() const {
    const RECT up = GetUpArrowRect();
    // Starting at the upper arrow's bottom leaves no gap or overlap at odd heights: 0..21 splits
    // into 0..10 and 10..21.
    return RECT{up.left, up.bottom, up.right, m_rcItem.bottom};
}

// Does not touch the text, since FollowText calls it in the middle of typing. The value is stored
// before the notification, so a handler that asks for it gets the new one.
void CSpinUI::ChangeValue(int value) {
    value = std::clamp(value, m_nMin, m_nMax);
    if (value == m_nValue) {
        return;
    }
    m_nValue = value;
    if (m_pManager) {
        m_pManager->SendNotify(this, L"valuechanged", static_cast<WPARAM>(m_nValue));
    }
}

void CSpinUI::StepBy(int steps) {
    // 64-bit, so that a large step near the int limits is clamped instead of overflowing.
    const int64_t target = int64_t{m_nValue} + int64_t{steps} * m_nStep;
    const int old = m_nValue;
    ChangeValue(static_cast<int>(std::clamp<int64_t>(target, m_nMin, m_nMax)));
    if (m_nValue != old) {
        CEditUI::SetText(std::to_wstring(m_nValue).c_str());
    }
}

// The text stays as typed: in the range 10..100, a "5" on the way to "50" makes the value 10 while
// the box still shows "5".
void CSpinUI::FollowText() {
    ChangeValue(static_cast<int>(std::clamp<int64_t>(read_number(m_sText.str()), m_nMin, m_nMax)));
}

bool CSpinUI::AcceptsChar(wchar_t ch) const {
    if (ch >= L'0' && ch <= L'9') {
        return true;
    }
    // A minus fits only at the very start, once, and when the range goes below zero.
    return ch == L'-' && m_nMin < 0 && GetCaret() == 0 && (m_sText.IsEmpty() || m_sText.GetData()[0] != L'-');
}

bool CSpinUI::AcceptsPaste(const std::wstring& text) const {
    return std::all_of(text.begin(), text.end(), [](wchar_t ch) { return ch >= L'0' && ch <= L'9'; });
}

void CSpinUI::DoEvent(TEventUI& event) {
    if (!IsEnabled()) {
        CEditUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_CHAR:
            // A refused character ends here. An accepted one must reach the edit first, because
            // FollowText reads the changed text.
            if (AcceptsChar(event.chKey)) {
                CEditUI::DoEvent(event);
                FollowText();
            }
            return;
        case UIEVENT_KEYDOWN: {
            if (event.chKey == VK_UP || event.chKey == VK_DOWN) {
                StepBy(event.chKey == VK_UP ? 1 : -1);
                return;
            }
            // Deleting, cutting and pasting change the text too.
            const CDuiString before = m_sText;
            CEditUI::DoEvent(event);
            // Keys that leave the text alone, such as caret moves, need no new reading.
            if (m_sText != before) {
                FollowText();
            }
            return;
        }
        case UIEVENT_BUTTONDOWN:
        // The second of two quick presses arrives as a double click and has to count as a step
        // too.
        case UIEVENT_DBLCLICK:
            if (detail::contains(GetUpArrowRect(), event.ptMouse)) {
                StepBy(1);
                return;
            }
            if (detail::contains(GetDownArrowRect(), event.ptMouse)) {
                StepBy(-1);
                return;
            }
            CEditUI::DoEvent(event);
            return;
        case UIEVENT_SCROLLWHEEL: {
            const int delta = GET_WHEEL_DELTA_WPARAM(event.wParam);
            StepBy(delta > 0 ? 1 : delta < 0 ? -1 : 0);
            return;
        }
        case UIEVENT_KILLFOCUS:
            // What was typed may read outside the range or be empty: show what the value is.
            CEditUI::SetText(std::to_wstring(m_nValue).c_str());
            // The base class handles the loss of focus only after the text has been settled.
            CEditUI::DoEvent(event);
            return;
        default:
            CEditUI::DoEvent(event);
    }
}

void CSpinUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"min")) {
        SetMinValue(detail::parse_int(value));
    } else if (detail::same(name, L"max")) {
        SetMaxValue(detail::parse_int(value));
    } else if (detail::same(name, L"value")) {
        SetValue(detail::parse_int(value));
    } else if (detail::same(name, L"step")) {
        SetStep(detail::parse_int(value));
    } else {
        CEditUI::SetAttribute(name, value);
    }
}

void CSpinUI::PaintStatusImage(QPainter& painter) {
    CEditUI::PaintStatusImage(painter);
    // Save and restore keep the antialiasing hint from affecting whatever is painted next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    draw_triangle(painter, GetUpArrowRect(), true);
    draw_triangle(painter, GetDownArrowRect(), false);
    painter.restore();
}

}  // namespace UiLib
