/*
 * Draws a text as a centred bubble with an optional icon and works out how high the label must be
 * to hold it. SetShowText stores the text and drops the cached measurement, EstimateSize wraps the
 * text and keeps its size in text_rect_, and DoPaint builds the bubble from that size. A new text
 * therefore needs a fresh EstimateSize before it is painted.
 */
#include "homeview/auto_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <uilib/picture.h>

#include "homeview/ui_fonts.h"
#include "interface/log_interface.h"

namespace qel::homeview {

namespace {

constexpr int icon_logical = 14;
constexpr UiLib::DWORD text_colour = 0xFF333333;

std::wstring rect_text(int l, int t, int r, int b) {
    return std::to_wstring(l) + L"," + std::to_wstring(t) + L"," + std::to_wstring(r) + L"," +
           std::to_wstring(b);
}

}  // namespace

UiLib::RECT text_bubble_rect(const UiLib::RECT& item, int text_width, int text_height, int icon,
                             int top_padding) {
    // The gap holds 10 on each side of the text, plus 10 before the icon when there is one. An
    // item from 0 to 400 with text 200 wide and an icon of 14 gives left (400 - 200 - 14 - 30) / 2
    // = 78 and right 322.
    const int gap = icon < 1 ? 20 : 30;
    UiLib::RECT bubble;
    bubble.left = item.left + (item.right - item.left - text_width - icon - gap) / 2;
    bubble.right = bubble.left + text_width + icon + gap;
    bubble.top = item.top + top_padding;
    bubble.bottom = bubble.top + text_height + 18;
    return bubble;
}

UiLib::LPCTSTR AutoLabel::GetClass() const {
    return L"AutoLabel";
}

void AutoLabel::SetShowText(const wchar_t* text) {
    if (!text || !*text) QEL_LOG_ERROR(L"AutoLabel::SetShowText sText is empty!");
    show_text_ = text ? text : L"";
    // Its height is measured from the text: the layout measures it again.
    cached_width_ = -1;
    NeedParentUpdate();
}

UiLib::SIZE AutoLabel::EstimateSize(UiLib::SIZE available) {
    if (available.cx == cached_width_) return UiLib::SIZE{available.cx, GetFixedHeight()};
    // The text may take 65 percent of the width, so 400 wraps at 260. A width below 1 keeps the
    // previous text_width_.
    if (available.cx >= 1) text_width_ = static_cast<int>(std::lround(available.cx * 0.65));
    ++measures_;
    const QRect measured = QFontMetrics(control_font(this, 0))
                               .boundingRect(QRect(0, 0, text_width_, 9999), Qt::TextWordWrap | Qt::AlignLeft,
                                             QString::fromStdWString(show_text_));
    // The measured width replaces the wrap limit from here on, so a short text gets a narrow
    // bubble.
    text_rect_ = UiLib::RECT{0, 0, measured.width(), measured.height()};
    const int height = bottom_margin_ + top_margin_ + (text_rect_.bottom - text_rect_.top) +
                       GetPadding().bottom + GetPadding().top;
    if (height < 1) QEL_LOG_ERROR(L"AutoLabel::EstimateSize nHeight <= 0");
    SetMeasuredHeight(height);
    cached_width_ = available.cx;
    return UiLib::SIZE{available.cx, height};
}

void AutoLabel::DoPaint(QPainter& painter, const UiLib::RECT& paint) {
    const UiLib::RECT item = GetPos();
    const int icon = UiLib::CDpiAware::LogicalToDevice(icon_logical);
    const int text_width = text_rect_.right - text_rect_.left;
    const int text_height = text_rect_.bottom - text_rect_.top;
    const UiLib::RECT bubble = text_bubble_rect(item, text_width, text_height, icon, GetPadding().top);
    // Image destinations are given from the label's own top-left corner.
    const auto local = [&item](int l, int t, int r, int b) {
        return rect_text(l - item.left, t - item.top, r - item.left, b - item.top);
    };
    DrawImage(painter, (L"file='homeview/icon/bg_systemmsg_normal.png' corner='5,5,5,5' dest='" +
                        local(bubble.left, bubble.top, bubble.right, bubble.bottom) + L"'")
                           .c_str());
    const int icon_left = bubble.left + (icon > 0 ? 10 : 0);
    const int icon_top = bubble.top + 10;
    if (icon > 0)
        DrawImage(painter, (L"file='homeview/icon/icon_information_14.png' dest='" +
                            local(icon_left, icon_top, icon_left + icon, icon_top + icon) + L"'")
                               .c_str());
    // These offsets mirror the gap in text_bubble_rect: without an icon, icon_left is the bubble's
    // edge and only this 10 remains. Change both together.
    const int text_left = icon_left + icon + 10;
    // Nine above the text and nine below make up the 18 that the bubble's height adds.
    const int text_top = item.top + GetPadding().top + 9;
    painter.save();
    painter.setFont(control_font(this, 0));
    painter.setPen(QColor::fromRgba(text_colour));
    painter.drawText(QRect(text_left, text_top, text_width, text_height), Qt::TextWordWrap | Qt::AlignLeft,
                     QString::fromStdWString(show_text_));
    painter.restore();
    UiLib::CControlUI::DoPaint(painter, paint);
}

}  // namespace qel::homeview
