#include "uilib/label.h"

#include <QPainter>
#include <sstream>

#include "attributes.h"
#include "render.h"
#include "uilib/paint_manager.h"

namespace UiLib {

namespace {

constexpr UINT kHorizontalBits = DT_CENTER | DT_RIGHT;
constexpr UINT kVerticalBits = DT_VCENTER | DT_BOTTOM;

UINT with(UINT style, UINT mask, UINT bits) {
    return (style & ~mask) | bits;
}

// Applies the words of an align or valign value ("left", "center", "right", "top", "vcenter",
// "bottom"); "center" is horizontal for align and vertical for valign.
UINT apply_alignment(UINT style, LPCTSTR value, bool vertical) {
    std::wistringstream words(value ? value : L"");
    std::wstring word;
    while (words >> word) {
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
    m_uTextStyle = style;
    Invalidate();
}

void CLabelUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    Invalidate();
}

void CLabelUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"align")) {
        SetTextStyle(apply_alignment(m_uTextStyle, value, false));
    } else if (detail::same(name, L"valign")) {
        SetTextStyle(apply_alignment(m_uTextStyle, value, true));
    } else if (detail::same(name, L"textpadding")) {
        SetTextPadding(detail::parse_rect(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

void CLabelUI::PaintText(QPainter& painter) {
    DrawLabelText(painter, m_sText, m_dwTextColor);
}

void CLabelUI::DrawLabelText(QPainter& painter, const CDuiString& text, DWORD color) {
    if (text.IsEmpty() || !m_pManager) {
        return;
    }
    RECT rc{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
            m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
    painter.setFont(detail::to_qfont(m_pManager->GetFontInfo(m_iFont)));
    painter.setPen(detail::to_qcolor(IsEnabled() ? color : 0xFFA0A0A0));
    painter.drawText(detail::to_qrect(rc), qt_flags(m_uTextStyle), detail::to_qstring(text.str()));
}

CTextUI::CTextUI() {
    m_uTextStyle = DT_WORDBREAK;
}

LPCTSTR CTextUI::GetClass() const {
    return L"TextUI";
}

}  // namespace UiLib
