#include "talkpane/richtext/shaped_text.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QString>
#include <cmath>

namespace UiLib::RichUI {

const QTextLayout& ShapedText::shape(QPainter& painter, const std::wstring& text, const QFont& font) {
    return shape(painter.device() ? painter.device()->devicePixelRatioF() : 1.0, text, font);
}

const QTextLayout& ShapedText::shape(qreal ratio, const std::wstring& text, const QFont& font) {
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

int ShapedText::width(const std::wstring& text, const QFont& font) {
    const QTextLayout& layout = shape(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0, text, font);
    return layout.lineCount() > 0 ? static_cast<int>(std::lround(layout.lineAt(0).naturalTextWidth())) : 0;
}

int ShapedText::advances_sum(const std::wstring& text, const QFont& font) {
    const QTextLayout& layout = shape(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0, text, font);
    if (layout.lineCount() == 0) return 0;
    const QTextLine line = layout.lineAt(0);
    return static_cast<int>(std::lround(line.cursorToX(static_cast<int>(layout.text().size())))) -
           static_cast<int>(std::lround(line.cursorToX(0)));
}

QSizeF ShapedText::line_size(const std::wstring& text, const QFont& font) {
    const QTextLayout& layout = shape(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0, text, font);
    if (layout.lineCount() == 0) return QSizeF();
    const QTextLine line = layout.lineAt(0);
    return QSizeF(line.naturalTextWidth(), line.height());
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
