/*
 * Draws a value as a filled share of the control and, for the slider, adds a thumb that the mouse
 * and wheel move. ShareOf turns the value into pixels for both the fill and the thumb, and ValueAt
 * goes the other way, from a mouse point to a value. Vertical controls grow from the bottom up.
 * Changes go through SetValue, which clamps but sends nothing; the slider's event handler calls
 * Notify itself, so a value set from code raises no notification.
 */
#include "uilib/slider.h"

#include <QPainter>
#include <algorithm>

#include "changed_value.h"
#include "attributes.h"
#include "render.h"
#include "uilib/paint_manager.h"

namespace UiLib {

namespace {

constexpr DWORD kThumbColor = 0xFF808080;

// Draws `image` at `dest` (relative to the control's top-left) whatever dest it describes.
bool draw_at(QPainter& painter, const RECT& item, const CDuiString& image, const RECT& dest) {
    detail::ImageDesc desc = detail::parse_image(image.GetData());
    desc.dest = dest;
    desc.has_dest = true;
    return detail::draw_image(painter, item, desc);
}

}  // namespace

LPCTSTR CProgressUI::GetClass() const {
    return L"ProgressUI";
}

void CProgressUI::SetHorizontal(bool horizontal) {
    m_bHorizontal = horizontal;
    Invalidate();
}

// A minimum above the maximum pulls the maximum up, because std::clamp in SetValue needs its
// bounds in order. With 0..100 and value 50, a minimum of 120 gives the range 120..120 and the
// value 120.
void CProgressUI::SetMinValue(int min) {
    m_nMin = min;
    m_nMax = std::max(m_nMax, m_nMin);
    SetValue(m_nValue);
}

// The mirror of SetMinValue: a maximum below the minimum pulls the minimum down with it.
void CProgressUI::SetMaxValue(int max) {
    m_nMax = max;
    m_nMin = std::min(m_nMin, m_nMax);
    SetValue(m_nValue);
}

// Clamps to the range in force now and does not remember what was asked for: with 0..100, setting
// 150 stores 100, and a later maximum of 200 leaves it at 100. Set the range before the value.
void CProgressUI::SetValue(int value) {
    if (detail::assign_changed(m_nValue, std::clamp(value, m_nMin, m_nMax))) Invalidate();
}

void CProgressUI::SetForeImage(LPCTSTR image) {
    m_sForeImage = image ? image : L"";
    Invalidate();
}

void CProgressUI::SetForeColor(DWORD color) {
    m_dwForeColor = color;
    Invalidate();
}

// Pixels of `length` covered by the value, rounded down: value 30 in 20..60 over 200 pixels gives
// 200 * 10 / 40 = 50. An empty range gives 0, which also keeps the division valid. The sums are
// 64-bit because the range and the product can exceed an int.
int CProgressUI::ShareOf(int length) const {
    if (m_nMax <= m_nMin || length <= 0) {
        return 0;
    }
    return static_cast<int>(int64_t{length} * (int64_t{m_nValue} - m_nMin) / (int64_t{m_nMax} - m_nMin));
}

// Relative to the control's top-left corner. A vertical fill hangs on the bottom edge: 30 pixels
// of a height of 100 cover 70 to 100.
RECT CProgressUI::ForeRect(int length) const {
    const int cx = m_rcItem.right - m_rcItem.left;
    const int cy = m_rcItem.bottom - m_rcItem.top;
    return m_bHorizontal ? RECT{0, 0, length, cy} : RECT{0, cy - length, cx, cy};
}

void CProgressUI::PaintStatusImage(QPainter& painter) {
    const int length =
        ShareOf(m_bHorizontal ? m_rcItem.right - m_rcItem.left : m_rcItem.bottom - m_rcItem.top);
    if (length <= 0) {
        return;
    }
    const RECT fore = ForeRect(length);
    // Colour 0 means no colour fill. The image comes second and so lies over the colour. fillRect
    // needs the rectangle moved to the control's position, while draw_at takes it relative.
    if (m_dwForeColor != 0) {
        painter.fillRect(detail::to_qrect(fore).translated(m_rcItem.left, m_rcItem.top),
                         detail::to_qcolor(m_dwForeColor));
    }
    if (!m_sForeImage.IsEmpty()) {
        draw_at(painter, m_rcItem, m_sForeImage, fore);
    }
}

void CProgressUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"min")) {
        SetMinValue(detail::parse_int(value));
    } else if (detail::same(name, L"max")) {
        SetMaxValue(detail::parse_int(value));
    } else if (detail::same(name, L"value")) {
        SetValue(detail::parse_int(value));
    } else if (detail::same(name, L"hor")) {
        SetHorizontal(detail::parse_bool(value));
    } else if (detail::same(name, L"foreimage")) {
        SetForeImage(value);
    } else if (detail::same(name, L"forecolor")) {
        SetForeColor(detail::parse_color(value));
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

LPCTSTR CSliderUI::GetClass() const {
    return L"SliderUI";
}

// Negative sizes become 0, so the track computed from the thumb is never longer than the control.
void CSliderUI::SetThumbSize(SIZE size) {
    m_szThumb = SIZE{std::max(0, size.cx), std::max(0, size.cy)};
    Invalidate();
}

void CSliderUI::SetChangeStep(int step) {
    m_nStep = std::max(1, step);
}

// The thumb travels over the length less its own size, so at the maximum it ends flush with the
// far edge. With a width of 110, a thumb of 10 and value 25 in 0..100, it starts 25 pixels from
// the left. It is centred across the track, and the result is in the same coordinates as m_rcItem.
RECT CSliderUI::GetThumbRect() const {
    const int cx = m_rcItem.right - m_rcItem.left;
    const int cy = m_rcItem.bottom - m_rcItem.top;
    if (m_bHorizontal) {
        const int left = m_rcItem.left + ShareOf(std::max(0, cx - m_szThumb.cx));
        const int top = m_rcItem.top + (cy - m_szThumb.cy) / 2;
        return RECT{left, top, left + m_szThumb.cx, top + m_szThumb.cy};
    }
    const int top = m_rcItem.bottom - m_szThumb.cy - ShareOf(std::max(0, cy - m_szThumb.cy));
    const int left = m_rcItem.left + (cx - m_szThumb.cx) / 2;
    return RECT{left, top, left + m_szThumb.cx, top + m_szThumb.cy};
}

int CSliderUI::ValueAt(POINT pt) const {
    // The thumb's centre follows the point along the track (the length less one thumb).
    const int64_t track = m_bHorizontal ? int64_t{m_rcItem.right} - m_rcItem.left - m_szThumb.cx
                                        : int64_t{m_rcItem.bottom} - m_rcItem.top - m_szThumb.cy;
    // No room to travel or an empty range: the minimum is the answer, and the division below is
    // never reached with 0.
    if (track <= 0 || m_nMax <= m_nMin) {
        return m_nMin;
    }
    const int64_t offset = m_bHorizontal ? int64_t{pt.x} - m_rcItem.left - m_szThumb.cx / 2
                                         : int64_t{m_rcItem.bottom} - pt.y - m_szThumb.cy / 2;
    const int64_t range = int64_t{m_nMax} - m_nMin;
    // Clamping the offset first makes points beyond either end give the end values. Adding half
    // the track rounds to the nearest value: offset 37 on a track of 100 with range 0..10 gives
    // (370 + 50) / 100 = 4.
    const int64_t value = m_nMin + (std::clamp<int64_t>(offset, 0, track) * range + track / 2) / track;
    return static_cast<int>(std::clamp<int64_t>(value, m_nMin, m_nMax));
}

// Sends the stored value, so SetValue has to come first.
void CSliderUI::Notify(LPCTSTR type) {
    if (m_pManager) {
        m_pManager->SendNotify(this, type, static_cast<WPARAM>(m_nValue));
    }
}

// A press moves the value to the pointer at once and starts the drag without notifying; each move
// then sends "movevaluechanged", and the release sends a single "valuechanged". A disabled slider
// leaves every event to the base class.
void CSliderUI::DoEvent(TEventUI& event) {
    if (!IsEnabled()) {
        CProgressUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
            m_bDragging = true;
            SetValue(ValueAt(event.ptMouse));
            if (m_pManager) {
                m_pManager->SetCapture();
            }
            return;
        case UIEVENT_MOUSEMOVE:
            if (m_bDragging) {
                SetValue(ValueAt(event.ptMouse));
                Notify(L"movevaluechanged");
            } else {
                const bool hot = detail::contains(GetThumbRect(), event.ptMouse);
                // Repaints only when the pointer enters or leaves the thumb, not on each move.
                if (hot != m_bThumbHot) {
                    m_bThumbHot = hot;
                    Invalidate();
                }
            }
            return;
        case UIEVENT_BUTTONUP:
            // A release without a press on this slider changes nothing.
            if (m_bDragging) {
                m_bDragging = false;
                SetValue(ValueAt(event.ptMouse));
                Notify(L"valuechanged");
            }
            return;
        case UIEVENT_MOUSELEAVE:
            m_bThumbHot = false;
            Invalidate();
            return;
        case UIEVENT_SCROLLWHEEL: {
            const int delta = GET_WHEEL_DELTA_WPARAM(event.wParam);
            // Only the sign of the wheel delta counts, so one event moves one step. The sum is
            // 64-bit because a value near the int limits plus a step would overflow before the
            // clamp.
            SetValue(static_cast<int>(std::clamp<int64_t>(int64_t{m_nValue} + (delta > 0   ? m_nStep
                                                                               : delta < 0 ? -m_nStep
                                                                                           : 0),
                                                          m_nMin, m_nMax)));
            Notify(L"valuechanged");
            return;
        }
        default:
            CProgressUI::DoEvent(event);
    }
}

void CSliderUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"thumbsize")) {
        SetThumbSize(detail::parse_size(value));
    } else if (detail::same(name, L"step")) {
        SetChangeStep(detail::parse_int(value));
    } else if (detail::same(name, L"thumbimage")) {
        m_sThumbImage = value ? value : L"";
    } else if (detail::same(name, L"thumbhotimage")) {
        m_sThumbHotImage = value ? value : L"";
    } else if (detail::same(name, L"thumbpushedimage")) {
        m_sThumbPushedImage = value ? value : L"";
    } else {
        CProgressUI::SetAttribute(name, value);
    }
}

void CSliderUI::PaintStatusImage(QPainter& painter) {
    CProgressUI::PaintStatusImage(painter);
    const RECT thumb = GetThumbRect();
    // draw_at expects a rectangle relative to the control, while GetThumbRect gives an absolute
    // one.
    const RECT dest{thumb.left - m_rcItem.left, thumb.top - m_rcItem.top, thumb.right - m_rcItem.left,
                    thumb.bottom - m_rcItem.top};
    // Dragging wins over hovering. If the chosen image is unset or fails to draw, the normal thumb
    // image is tried, and after that a plain rectangle is filled, so some thumb is painted in each
    // state.
    const CDuiString& state = m_bDragging   ? m_sThumbPushedImage
                              : m_bThumbHot ? m_sThumbHotImage
                                            : m_sThumbImage;
    if (!state.IsEmpty() && draw_at(painter, m_rcItem, state, dest)) {
        return;
    }
    if (m_sThumbImage.IsEmpty() || !draw_at(painter, m_rcItem, m_sThumbImage, dest)) {
        painter.fillRect(detail::to_qrect(thumb), detail::to_qcolor(kThumbColor));
    }
}

}  // namespace UiLib
