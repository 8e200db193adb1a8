/*
 * Draws a mention as an object inside a rich edit. insert_mention picks a style, wraps the user id
 * and nickname in an object and inserts it; the object then reports its size through GetExtent and
 * paints itself through Draw. Those two must use the same font, label and margin, or the text will
 * not fit its box.
 */
#include "talkpane/mention_object.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <uilib/rich_edit.h>

#include "talkpane/ui_fonts.h"

namespace qel::talkpane {

mention_style mention_style::for_member(bool is_self) {
    mention_style style;
    // Only a mention of oneself gets a fill and a border here; the others keep the style's
    // defaults. Colours are written as alpha, red, green, blue.
    if (is_self) {
        style.text_color = 0xff333333;
        style.background = 0xffd3eebc;
        style.border_width = 1;
    }
    return style;
}

COleObjectAt::COleObjectAt(UiLib::CRichEditUI* edit, std::wstring user_id, std::wstring nickname,
                           mention_style style)
    : edit_(edit), user_id_(std::move(user_id)), nickname_(std::move(nickname)), style_(style) {}

UiLib::SIZE COleObjectAt::GetExtent() const {
    const QFontMetrics metrics(control_font(edit_, style_.font));
    const QSize text = metrics.size(Qt::TextSingleLine, QString::fromStdWString(label()));
    // The margin counts on both sides: text of 40 by 16 with a margin of 2 gives 44 by 20.
    return UiLib::SIZE{text.width() + 2 * style_.margin, text.height() + 2 * style_.margin};
}

void COleObjectAt::Draw(QPainter& painter, const UiLib::RECT& bounds) {
    const QRect box(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    painter.save();
    // A background of 0 means no fill.
    if (style_.background != 0) painter.fillRect(box, QColor::fromRgba(style_.background));
    painter.setFont(control_font(edit_, style_.font));
    painter.setPen(QColor::fromRgba(style_.text_color));
    const QRect inner = box.adjusted(style_.margin, style_.margin, -style_.margin, -style_.margin);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdWString(label()));
    if (style_.border_width > 0) {
        QPen pen(QColor::fromRgba(style_.border_color));
        pen.setWidth(style_.border_width);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A pen of width w is centred on the outline: inset it so the whole border is inside.
        const int lead = style_.border_width / 2;
        // Qt strokes a rectangle to its size plus the pen width. For a box 44 wide, width 1 insets
        // by 0 and 1, so 43 + 1 fills 44; width 3 insets by 1 and 2, so 41 + 3 does the same.
        const int trail = (style_.border_width + 1) / 2;
        painter.drawRect(box.adjusted(lead, lead, -trail, -trail));
    }
    painter.restore();
}

bool insert_mention(UiLib::CRichEditUI* edit, const std::wstring& user_id, const std::wstring& nickname,
                    bool is_self) {
    if (!edit) return false;
    auto object = std::make_shared<COleObjectAt>(edit, user_id, nickname, mention_style::for_member(is_self));
    // If the object is refused, the function ends before the space is written, so the text gains
    // nothing.
    if (!edit->GetIRichEditOle()->InsertObject(object)) return false;
    edit->ReplaceSel(u" ");
    return true;
}

}  // namespace qel::talkpane
