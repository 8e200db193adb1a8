#include "no_camera_card.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <uilib/language.h>

namespace qel::callpad {

namespace {

constexpr QRgb card_text_colour = 0xFFC8D0D8;
constexpr int card_text_pixels = 16;
constexpr int card_margin = 8;

no_camera_card make_no_camera_card() {
    const QString text =
        QString::fromStdWString(UiLib::CLanguageUI::GetString(L"callpad", L"no_camera_picture").GetData());
    QFont font;
    font.setPixelSize(card_text_pixels);
    const QFontMetrics metrics(font);
    no_camera_card card;
    card.width = metrics.horizontalAdvance(text) + 2 * card_margin;
    card.height = metrics.height() + 2 * card_margin;
    QImage image(card.width, card.height, QImage::Format_RGB32);
    image.fill(QColor::fromRgba(no_camera_card::colour));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(card_text_colour));
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    painter.end();
    card.pixels.resize(size_t(card.width) * size_t(card.height));
    for (int y = 0; y < card.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        std::copy(row, row + card.width, card.pixels.begin() + std::ptrdiff_t(y) * card.width);
    }
    return card;
}

}  // namespace

const no_camera_card& no_camera_card::picture() {
    // Text is drawn only with the application's fonts: without an application (a program with no
    // windows, which has no panes either) the card is its colour alone.
    static const no_camera_card none;
    if (!qGuiApp) return none;
    static const no_camera_card card = make_no_camera_card();
    return card;
}

void no_camera_card::give(sipua::if_video_render* render) const {
    if (!render) return;
    render->background_colour(colour);
    render->idle_picture(pixels.empty() ? nullptr : pixels.data(), width, height);
}

}  // namespace qel::callpad
