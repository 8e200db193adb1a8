#include "talkpane/richtext/shaped_text.h"

#include <QPaintDevice>
#include <QPainter>
#include <QString>

namespace UiLib::RichUI {

const QTextLayout& ShapedText::shape(QPainter& painter, const std::wstring& text, const QFont& font) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (!layout_ || ratio != ratio_ || text != text_ || font != font_) {
        layout_ = std::make_unique<QTextLayout>(QString::fromStdWString(text), font);
        layout_->setCacheEnabled(true);
        layout_->beginLayout();
        QTextLine line = layout_->createLine();
        if (line.isValid()) line.setLineWidth(1e6);
        layout_->endLayout();
        text_ = text;
        font_ = font;
        ratio_ = ratio;
    }
    return *layout_;
}

void ShapedText::draw(QPainter& painter, const std::wstring& text, const QFont& font, QPointF at) {
    shape(painter, text, font).draw(&painter, at);
}

void ShapedText::draw_centred(QPainter& painter, const std::wstring& text, const QFont& font, const QRect& box) {
    const QTextLayout& layout = shape(painter, text, font);
    if (layout.lineCount() == 0) return;
    const QTextLine line = layout.lineAt(0);
    // The painter centres the unrounded line height (`height()` is rounded up).
    const QPointF at(box.x() + (box.width() - line.naturalTextWidth()) / 2,
                     box.y() + (box.height() - line.ascent() - line.descent()) / 2);
    layout.draw(&painter, at);
}

}  // namespace UiLib::RichUI
