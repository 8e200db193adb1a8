/*
 * Makes a plain picture with a centred text on it, as 32-bit pixels in rows without gaps. The size
 * is the caller's or is measured from the text, and drawing text needs a running Qt GUI
 * application.
 */
#include "uilib/no_picture_card.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>

namespace UiLib {

namespace {

constexpr int margin = 8;

}  // namespace

NoPictureCard MakeNoPictureCard(const std::wstring& text, int text_pixels, int width, int height) {
    NoPictureCard card;
    const bool drawn = qGuiApp != nullptr;
    QFont font;
    font.setPixelSize(std::max(1, text_pixels));
    const QString words = QString::fromStdWString(text);
    // One missing dimension has both measured: 300 by 0 with a text 100 wide and 20 high gives 116
    // by 36. Without an application nothing can be measured, and the card stays as constructed.
    if (width <= 0 || height <= 0) {
        if (!drawn) return card;
        const QFontMetrics metrics(font);
        width = metrics.horizontalAdvance(words) + 2 * margin;
        height = metrics.height() + 2 * margin;
    }
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromRgba(NoPictureCard::colour));
    // Without an application, a card of a given size is still filled, just without its text.
    if (drawn) {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(NoPictureCard::text_colour));
        painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap, words);
    }
    card.width = width;
    card.height = height;
    card.pixels.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        // Row y starts at y * width: with a width of 100, row 2 starts at pixel 200.
        std::copy(row, row + width, card.pixels.begin() + std::ptrdiff_t(y) * width);
    }
    return card;
}

}  // namespace UiLib
