#include "homeview/label_multi.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

#include "homeview/ui_fonts.h"
#include "interface/log_interface.h"

namespace qel::homeview {

namespace {

// Where each line of `text` starts and how long it is, wrapped at word boundaries to `width`.
std::vector<std::pair<int, int>> layout_lines(const QString& text, const QFont& font, int width) {
    std::vector<std::pair<int, int>> lines;
    if (text.isEmpty() || width <= 0) return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

// The lines shown of `text` at `width`, at most `max_lines`; the last one ends in "…" when the
// text goes on past it.
std::vector<std::wstring> wrap_lines(const QString& text, const QFont& font, int width, int max_lines) {
    std::vector<std::wstring> shown;
    const auto lines = layout_lines(text, font, width);
    for (const auto& [start, length] : lines) {
        if (static_cast<int>(shown.size()) == max_lines) break;
        const bool last = static_cast<int>(shown.size()) + 1 == max_lines;
        if (last && start + length < text.size()) {
            shown.push_back(QFontMetrics(font)
                                .elidedText(text.mid(start).simplified(), Qt::ElideRight, width)
                                .toStdWString());
            break;
        }
        shown.push_back(text.mid(start, length).trimmed().toStdWString());
    }
    return shown;
}

}  // namespace

UiLib::LPCTSTR LabelMultiUI::GetClass() const {
    return L"LabelMultiUI";
}

void LabelMultiUI::SetShowText(const wchar_t* text, int font, UiLib::DWORD colour, int max_lines) {
    if (!text) {
        QEL_LOG_ERROR(L"LabelMultiUI::SetShowText sText is null!");
        return;
    }
    if (!*text) QEL_LOG_ERROR(L"LabelMultiUI::SetShowText sText is empty!");
    text_ = text;
    max_lines_ = max_lines;
    font_ = font;
    colour_ = colour;
    SetToolTip(text);
    // Another text needs measuring again, whatever size comes, in a layout of its own.
    estimated_for_ = UiLib::SIZE{-1, -1};
    NeedParentUpdate();
}

UiLib::SIZE LabelMultiUI::EstimateSize(UiLib::SIZE available) {
    // The lines depend on the width alone: a card's estimate (no height yet) and its layout ask
    // the same text's height.
    if (available.cx == estimated_for_.cx) return UiLib::SIZE{GetFixedWidth(), GetFixedHeight()};
    int shown = 0;
    if (GetManager()) {
        ++measures_;
        // A label given a width wraps there and keeps it, however much room its row offers.
        const int width = GetFixedWidth() > 0 ? std::min(GetFixedWidth(), available.cx) : available.cx;
        const QFont font = control_font(this, font_);
        const int line_height = QFontMetrics(font).lineSpacing();
        const int lines = static_cast<int>(layout_lines(QString::fromStdWString(text_), font, width).size());
        shown = line_height * std::min(max_lines_, lines);
        text_rect_ = UiLib::RECT{0, 0, width, shown};
        // The text itself may be private (a notice's content): its length only.
        if (shown <= 0) QEL_LOG_ERROR(L"LabelMultiUI::EstimateSize showHeight <= 0 text=%zu ", text_.size());
    }
    SetMeasuredHeight(shown);
    estimated_for_ = available;
    return UiLib::SIZE{GetFixedWidth(), shown};
}

std::vector<std::wstring> LabelMultiUI::shown_lines() const {
    return wrap_lines(QString::fromStdWString(text_), control_font(this, font_),
                      text_rect_.right - text_rect_.left, max_lines_);
}

void LabelMultiUI::PaintText(QPainter& painter) {
    const UiLib::RECT& rc = GetPos();
    const QFont font = control_font(this, font_);
    const int line_height = QFontMetrics(font).lineSpacing();
    const int bottom = std::min<int>(rc.bottom, rc.top + (text_rect_.bottom - text_rect_.top));
    painter.save();
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(colour_));
    int top = rc.top;
    for (const std::wstring& line : shown_lines()) {
        if (top + line_height > bottom) break;
        painter.drawText(QRect(rc.left, top, rc.right - rc.left, line_height), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromStdWString(line));
        top += line_height;
    }
    painter.restore();
}

}  // namespace qel::homeview
