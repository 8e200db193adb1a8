#include "uilib/label.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <sstream>

#include "attributes.h"
#include "line_text.h"
#include "markup.h"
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
    m_linkRects.clear();
    Invalidate();
}

const CDuiString* CLabelUI::GetLinkContent(int index) {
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
                return;
            }
        }
    }
    CControlUI::DoEvent(event);
}

void CLabelUI::PaintText(QPainter& painter) {
    if (m_bShowHtml) {
        DrawMarkup(painter, m_dwTextColor);
    } else {
        DrawLabelText(painter, GetText(), m_dwTextColor);
    }
}

void CLabelUI::DrawMarkup(QPainter& painter, DWORD color) {
    m_linkRects.clear();
    if (GetText().IsEmpty() || !m_pManager) {
        return;
    }
    constexpr DWORD kLinkColor = 0xFF0563C1;
    const detail::Markup markup = detail::parse_markup(GetText().str());
    QString plain;
    QList<QTextLayout::FormatRange> formats;
    std::vector<std::pair<int, int>> linkRanges;  // (start, length) per run of a link, with its index
    std::vector<int> linkOfRange;
    for (const detail::MarkupRun& run : markup.runs) {
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(plain.size());
        const QString text = detail::to_qstring(run.text);
        range.length = static_cast<int>(text.size());
        plain += text;
        range.format.setFont(detail::to_qfont(m_pManager->GetFontInfo(run.font >= 0 ? run.font : m_iFont)));
        const DWORD runColor = !IsEnabled()    ? 0xFFA0A0A0
                               : run.color     ? run.color
                               : run.link >= 0 ? kLinkColor
                                               : color;
        range.format.setForeground(detail::to_qcolor(runColor));
        if (run.link >= 0) {
            range.format.setFontUnderline(true);
            linkRanges.emplace_back(range.start, range.length);
            linkOfRange.push_back(run.link);
        }
        formats.append(range);
    }
    const RECT rc{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
                  m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
    const int width = std::max(1, rc.right - rc.left);
    QTextLayout layout(plain, detail::to_qfont(m_pManager->GetFontInfo(m_iFont)));
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode((m_uTextStyle & DT_WORDBREAK) ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                     : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    const int free = std::max(0, rc.bottom - rc.top - static_cast<int>(height));
    const int top = rc.top + ((m_uTextStyle & DT_VCENTER) ? free / 2 : (m_uTextStyle & DT_BOTTOM) ? free : 0);
    int left = rc.left;
    if (!(m_uTextStyle & DT_WORDBREAK)) {
        const int used = layout.lineCount() > 0 ? static_cast<int>(layout.lineAt(0).naturalTextWidth()) : 0;
        left += (m_uTextStyle & DT_CENTER)  ? (width - used) / 2
                : (m_uTextStyle & DT_RIGHT) ? width - used
                                            : 0;
    }
    layout.draw(&painter, QPointF(left, top));
    for (size_t r = 0; r < linkRanges.size(); ++r) {
        const int start = linkRanges[r].first;
        const int end = start + linkRanges[r].second;
        for (int l = 0; l < layout.lineCount(); ++l) {
            const QTextLine line = layout.lineAt(l);
            const int from = std::max(start, line.textStart());
            const int to = std::min(end, line.textStart() + line.textLength());
            if (from >= to) {
                continue;
            }
            const int x1 = left + static_cast<int>(line.cursorToX(from));
            const int x2 = left + static_cast<int>(line.cursorToX(to));
            const int y1 = top + static_cast<int>(line.y());
            m_linkRects.emplace_back(RECT{x1, y1, x2, y1 + static_cast<int>(line.height())}, linkOfRange[r]);
        }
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
    painter.setFont(detail::to_qfont(m_pManager->GetFontInfo(m_iFont)));
    painter.setPen(detail::to_qcolor(IsEnabled() ? color : 0xFFA0A0A0));
    detail::draw_line_text(painter, detail::to_qrect(rc), qt_flags(m_uTextStyle), text.str(),
                           (m_uTextStyle & DT_END_ELLIPSIS) && !(m_uTextStyle & DT_WORDBREAK));
}

CTextUI::CTextUI() {
    m_uTextStyle = DT_WORDBREAK;
}

LPCTSTR CTextUI::GetClass() const {
    return L"TextUI";
}

}  // namespace UiLib
