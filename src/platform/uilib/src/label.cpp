/*
 * Draws a control's text, plain or as markup with links, aligned by DT_ style bits. The attributes
 * edit those bits, and PaintText picks DrawMarkup or DrawLabelText. DrawMarkup also records where
 * each link was drawn; DoEvent tests a button release against these rectangles and sends a "link"
 * notification, so links answer only where the last paint put them.
 */
#include "uilib/label.h"

#include <QPainter>
#include <algorithm>
#include <string_view>

#include "changed_value.h"
#include "attributes.h"
#include "line_text.h"
#include "markup.h"
#include "markup_text.h"
#include "plain_paint.h"
#include "render.h"
#include "uilib/paint_manager.h"

namespace UiLib {

namespace {

// Each mask covers the bits of one direction, which exclude each other and must be replaced
// together.
constexpr UINT kHorizontalBits = DT_CENTER | DT_RIGHT;
constexpr UINT kVerticalBits = DT_VCENTER | DT_BOTTOM;

// Setting DT_RIGHT on DT_CENTER | DT_VCENTER under the horizontal mask gives DT_RIGHT |
// DT_VCENTER; a plain OR would leave DT_CENTER set as well.
UINT with(UINT style, UINT mask, UINT bits) {
    return (style & ~mask) | bits;
}

// Applies the words of an align or valign value ("left", "center", "right", "top", "vcenter",
// "bottom"); "center" is horizontal for align and vertical for valign.
// Read without a string stream: rows set their alignment when made, thousands at a time.
UINT apply_alignment(UINT style, LPCTSTR value, bool vertical) {
    const std::wstring_view text(value ? value : L"");
    for (size_t end = 0;;) {
        const size_t start = text.find_first_not_of(L" \t\r\n\f\v", end);
        if (start == std::wstring_view::npos) break;
        // For the last word find_first_of gives npos, which min turns into the text's length; the
        // next search from there finds nothing and ends the loop.
        end = std::min(text.size(), text.find_first_of(L" \t\r\n\f\v", start));
        const std::wstring_view word = text.substr(start, end - start);
        // Words apply in order, so the later of two for the same direction wins: "left right" ends
        // as right. Unknown words change nothing.
        if (word == L"left") {
            style = with(style, kHorizontalBits, DT_LEFT);
        } else if (word == L"right") {
            style = with(style, kHorizontalBits, DT_RIGHT);
        } else if (word == L"center") {
            style =
                vertical ? with(style, kVerticalBits, DT_VCENTER) : with(style, kHorizontalBits, DT_CENTER);
        } else if (word == L"top") {
            style = with(style, kVerticalBits, 0);
        } else if (word == L"vcenter") {
            style = with(style, kVerticalBits, DT_VCENTER);
        } else if (word == L"bottom") {
            style = with(style, kVerticalBits, DT_BOTTOM);
        }
    }
    return style;
}

int qt_flags(UINT style) {
    // DT_LEFT and DT_TOP are zero and cannot be tested, so they are what remains when no other bit
    // is set. Centre wins if both bits of a direction are set.
    int flags = (style & DT_CENTER) ? Qt::AlignHCenter : (style & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    flags |= (style & DT_VCENTER) ? Qt::AlignVCenter : (style & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    if (style & DT_WORDBREAK) {
        flags |= Qt::TextWordWrap;
    }
    if (style & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
    }
    return flags;
}

}  // namespace

LPCTSTR CLabelUI::GetClass() const {
    return L"LabelUI";
}

void CLabelUI::SetTextStyle(UINT style) {
    if (detail::assign_changed(m_uTextStyle, style)) Invalidate();
}

void CLabelUI::SetTextPadding(RECT rc) {
    if (detail::assign_changed(m_rcTextPadding, rc)) Invalidate();
}

void CLabelUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"align")) {
        // Starts from the current style, so that align keeps the vertical, wrapping and ellipsis
        // bits; valign likewise keeps the horizontal ones.
        SetTextStyle(apply_alignment(m_uTextStyle, value, false));
    } else if (detail::same(name, L"valign")) {
        SetTextStyle(apply_alignment(m_uTextStyle, value, true));
    } else if (detail::same(name, L"textpadding")) {
        SetTextPadding(detail::parse_rect(value));
    } else if (detail::same(name, L"showhtml")) {
        SetShowHtml(detail::parse_bool(value));
    } else if (detail::same(name, L"endellipsis")) {
        SetTextStyle(detail::parse_bool(value) ? m_uTextStyle | DT_END_ELLIPSIS
                                               : m_uTextStyle & ~DT_END_ELLIPSIS);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

void CLabelUI::SetShowHtml(bool showHtml) {
    m_bShowHtml = showHtml;
    // The rectangles belong to the text as last painted; without this, a label switched to plain
    // text and back would answer clicks before its next paint.
    m_linkRects.clear();
    Invalidate();
}

const CDuiString* CLabelUI::GetLinkContent(int index) {
    // Rebuilt from the current text at each call, so a returned pointer holds only until the next
    // call on this label. Without markup the list stays empty and every index gives null.
    m_links.clear();
    if (m_bShowHtml) {
        for (const std::wstring& content : detail::parse_markup(GetText().str()).links) {
            m_links.emplace_back(content);
        }
    }
    return index >= 0 && static_cast<size_t>(index) < m_links.size() ? &m_links[static_cast<size_t>(index)]
                                                                     : nullptr;
}

void CLabelUI::DoEvent(TEventUI& event) {
    if (m_bShowHtml && event.Type == UIEVENT_BUTTONUP && IsEnabled() && m_pManager) {
        for (const auto& [rc, link] : m_linkRects) {
            if (detail::contains(rc, event.ptMouse)) {
                m_pManager->SendNotify(this, L"link", static_cast<WPARAM>(link));
                // A release on a link stops here and does not reach CControlUI. Returning at once
                // also means the loop does not touch m_linkRects after the notification, whose
                // receiver may have changed it.
                return;
            }
        }
    }
    CControlUI::DoEvent(event);
}

void CLabelUI::PaintText(QPainter& painter) {
    if (m_bShowHtml) {
        DrawMarkup(painter, ShownTextColor());
    } else {
        DrawLabelText(painter, GetText(), ShownTextColor());
    }
}

void CLabelUI::DrawMarkup(QPainter& painter, DWORD color) {
    // Cleared before the early return, so a label whose text became empty keeps no links to click.
    m_linkRects.clear();
    if (GetText().IsEmpty() || !m_pManager) {
        return;
    }
    const RECT rc{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
                  m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
    const bool wrap = (m_uTextStyle & DT_WORDBREAK) != 0;
    // Padding wider than the item would make this zero or negative.
    const int width = std::max(1, rc.right - rc.left);
    const detail::markup_look look{detail::to_qfont(m_pManager->GetFontInfo(m_iFont)), color, IsEnabled(), wrap,
                                   width, detail::painter_ratio(painter)};
    const detail::markup_layout& laid = detail::kept_markup(
        GetText().str(), look, [this](int font) { return detail::to_qfont(m_pManager->GetFontInfo(font)); });
    // A 40 high area with 16 high text leaves 24: the text starts 12 down when centred, 24 down at
    // the bottom. Text taller than the area leaves 0 and starts at the top.
    const int free = std::max(0, rc.bottom - rc.top - static_cast<int>(laid.height));
    const int top = rc.top + ((m_uTextStyle & DT_VCENTER) ? free / 2 : (m_uTextStyle & DT_BOTTOM) ? free : 0);
    int left = rc.left;
    if (!wrap) {
        // The first line's width places the text: 60 in a width of 100 moves it by 20 when
        // centred, by 40 at the right. A wider line gives a negative shift and starts left of the
        // area.
        left += (m_uTextStyle & DT_CENTER)  ? (width - laid.first_line_width) / 2
                : (m_uTextStyle & DT_RIGHT) ? width - laid.first_line_width
                                            : 0;
    }
    // Painting without a clip of its own, the label clips its text to itself.
    const bool clip = detail::unclipped_paint::is(*this);
    if (clip) {
        painter.save();
        painter.setClipRect(detail::to_qrect(m_rcItem), Qt::IntersectClip);
    }
    laid.layout->draw(&painter, QPointF(left, top));
    if (clip) painter.restore();
    for (const auto& [box, link] : laid.links) {
        // Link boxes count from the layout's origin, so they get the same offset as the drawing;
        // DoEvent can then compare them with the mouse position directly.
        m_linkRects.emplace_back(RECT{left + box.left, top + box.top, left + box.right, top + box.bottom}, link);
    }
}

CDuiString EscapeMarkup(LPCTSTR text) {
    return CDuiString(detail::escape_markup(text ? text : L""));
}

void CLabelUI::DrawLabelText(QPainter& painter, const CDuiString& text, DWORD color) {
    if (text.IsEmpty() || !m_pManager) {
        return;
    }
    RECT rc{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
            m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
    // Painting without a clip of its own, the label keeps its text inside itself (a glyph's ink
    // may reach beyond its line's box), and what it sets for the text goes with a state of its
    // own.
    const bool clip = detail::unclipped_paint::is(*this);
    if (clip) painter.save();
    painter.setFont(detail::to_qfont(m_pManager->GetFontInfo(m_iFont)));
    // A disabled label ignores the colour passed in and uses an opaque grey.
    painter.setPen(detail::to_qcolor(IsEnabled() ? color : 0xFFA0A0A0));
    const QRect item = detail::to_qrect(m_rcItem);
    // The ellipsis is asked for only without word wrap, and the item's rectangle is handed over
    // only when the label has to clip for itself.
    detail::draw_line_text(painter, detail::to_qrect(rc), qt_flags(m_uTextStyle), text.str(),
                           (m_uTextStyle & DT_END_ELLIPSIS) && !(m_uTextStyle & DT_WORDBREAK), clip ? &item : nullptr);
    if (clip) painter.restore();
}

CTextUI::CTextUI() {
    // Assigned, not added: the text wraps and starts at the top left until an attribute or
    // SetTextStyle changes it.
    m_uTextStyle = DT_WORDBREAK;
}

LPCTSTR CTextUI::GetClass() const {
    return L"TextUI";
}

}  // namespace UiLib
