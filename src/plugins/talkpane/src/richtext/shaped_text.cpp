#include "talkpane/richtext/shaped_text.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QString>
#include <QThread>
#include <array>
#include <cmath>

#include "talkpane/richtext/wide_units.h"

namespace UiLib::RichUI {

namespace {

// A bubble shapes the same texts several times in a row: the whole text for its width, again
// for its units' advances when it wraps, again when the list measures it at a second width. The
// pieces and separators of the rows in view draw from these shapes (they hold none themselves),
// so the table holds more than a tall window's rows show.
constexpr size_t kKeptShapes = 256;

struct kept_shape {
    size_t hash = 0;
    QString text;
    QFont font;
    qreal ratio = 0;
    std::shared_ptr<const QTextLayout> layout;
};

struct kept_shapes {
    std::array<kept_shape, kKeptShapes> shapes;
    size_t next = 0;
};

void drop_kept_shapes();

// The shapes of the application's own thread, made under `app`: they go when it does, before its
// font engines (and when this library is unloaded first, its clean-up goes with it).
struct shape_keeper {
    kept_shapes kept;
    QCoreApplication* app = nullptr;
    ~shape_keeper() {
        if (app) qRemovePostRoutine(drop_kept_shapes);
    }
};

shape_keeper& keeper() {
    static shape_keeper instance;
    return instance;
}

void drop_kept_shapes() {
    keeper().kept = kept_shapes();
    keeper().app = nullptr;
}

kept_shapes* shapes_here() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return nullptr;
    shape_keeper& here = keeper();
    if (here.app != app) {
        here.kept = kept_shapes();
        if (!here.app) qAddPostRoutine(drop_kept_shapes);
        here.app = app;
    }
    return &here.kept;
}

std::shared_ptr<const QTextLayout> shape_line(const QString& text, const QFont& font) {
    auto layout = std::make_shared<QTextLayout>(text, font);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) line.setLineWidth(1e6);
    layout->endLayout();
    return layout;
}

}  // namespace

std::shared_ptr<const QTextLayout> shaped_line(const QString& text, const QFont& font, qreal ratio) {
    kept_shapes* kept = shapes_here();
    if (!kept) return shape_line(text, font);
    const size_t hash = qHash(font, qHash(text));
    for (const kept_shape& shape : kept->shapes)
        if (shape.layout && shape.hash == hash && shape.ratio == ratio && shape.text == text && shape.font == font)
            return shape.layout;
    std::shared_ptr<const QTextLayout> layout = shape_line(text, font);
    kept->shapes[kept->next] = kept_shape{hash, text, font, ratio, layout};
    kept->next = (kept->next + 1) % kKeptShapes;
    return layout;
}

void drop_shaped_lines() {
    if (kept_shapes* kept = shapes_here()) *kept = kept_shapes();
}

qreal application_ratio() {
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

std::shared_ptr<const QTextLayout> ShapedText::shape(QPainter& painter, const std::wstring& text, const QFont& font) {
    return shape(painter.device() ? painter.device()->devicePixelRatioF() : 1.0, text, font);
}

std::shared_ptr<const QTextLayout> ShapedText::shape(qreal ratio, const std::wstring& text, const QFont& font) {
    std::shared_ptr<const QTextLayout> held = layout_.lock();
    // The held shape knows its text: a piece keeps no second copy of it.
    if (!held || ratio != ratio_ || font != font_ || !same_units(held->text(), text)) {
        held = shaped_line(wide_units(text), font, ratio);
        layout_ = held;
        font_ = font;
        ratio_ = ratio;
    }
    return held;
}

bool ShapedText::holds(const std::wstring& text, const QFont& font, qreal ratio) const {
    const std::shared_ptr<const QTextLayout> held = layout_.lock();
    return held && ratio == ratio_ && font == font_ && same_units(held->text(), text);
}

int ShapedText::width(const std::wstring& text, const QFont& font) {
    const auto held = shape(application_ratio(), text, font);
    const QTextLayout& layout = *held;
    return layout.lineCount() > 0 ? static_cast<int>(std::lround(layout.lineAt(0).naturalTextWidth())) : 0;
}

int ShapedText::advances_sum(const std::wstring& text, const QFont& font) {
    const auto held = shape(application_ratio(), text, font);
    const QTextLayout& layout = *held;
    if (layout.lineCount() == 0) return 0;
    const QTextLine line = layout.lineAt(0);
    return static_cast<int>(std::lround(line.cursorToX(static_cast<int>(layout.text().size())))) -
           static_cast<int>(std::lround(line.cursorToX(0)));
}

QSizeF ShapedText::line_size(const std::wstring& text, const QFont& font) {
    const auto held = shape(application_ratio(), text, font);
    const QTextLayout& layout = *held;
    if (layout.lineCount() == 0) return QSizeF();
    const QTextLine line = layout.lineAt(0);
    return QSizeF(line.naturalTextWidth(), line.height());
}

void ShapedText::draw(QPainter& painter, const std::wstring& text, const QFont& font, QPointF at) {
    shape(painter, text, font)->draw(&painter, at);
}

void ShapedText::draw_centred(QPainter& painter, const std::wstring& text, const QFont& font, const QRect& box) {
    const auto held = shape(painter, text, font);
    const QTextLayout& layout = *held;
    if (layout.lineCount() == 0) return;
    const QTextLine line = layout.lineAt(0);
    // The painter centres the unrounded line height (`height()` is rounded up).
    const QPointF at(box.x() + (box.width() - line.naturalTextWidth()) / 2,
                     box.y() + (box.height() - line.ascent() - line.descent()) / 2);
    layout.draw(&painter, at);
}

}  // namespace UiLib::RichUI
