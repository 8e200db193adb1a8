#include "peers/loopback/avatar_painter.h"

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <array>

namespace peers::loopback {
namespace {

// Calm colours that white letters stand out on.
constexpr std::array<std::uint32_t, 8> palette{0x1e88e5, 0x43a047, 0xe53935, 0x8e24aa,
                                               0xfb8c00, 0x00897b, 0x3949ab, 0x6d4c41};

// A QGuiApplication keeps references to its argument count and list for its whole life.
int argument_count = 3;
char program_name[] = "mirvo-devservice";
char platform_flag[] = "-platform";
char platform_name[] = "offscreen";
char* arguments[] = {program_name, platform_flag, platform_name, nullptr};

}  // namespace

avatar_painter::avatar_painter() {
    if (!QGuiApplication::instance())
        application_ = std::make_unique<QGuiApplication>(argument_count, arguments);
}

avatar_painter::~avatar_painter() = default;

std::uint32_t avatar_painter::disc_colour(std::uint32_t user) {
    return palette[user % palette.size()];
}

std::string avatar_painter::png(const std::string& name, std::uint32_t user) const {
    QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgb(disc_colour(user)));
        painter.drawEllipse(QRectF(0, 0, edge, edge));
        const QString text = QString::fromStdString(name);
        // The first letter, a surrogate pair kept whole.
        const QString letter =
            text.isEmpty() ? QString("?") : text.left(text.at(0).isHighSurrogate() ? 2 : 1);
        QFont font;
        font.setPixelSize(edge * 11 / 24);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, 0, edge, edge), Qt::AlignCenter, letter.toUpper());
    }
    QByteArray bytes;
    QBuffer target(&bytes);
    target.open(QIODevice::WriteOnly);
    image.save(&target, "PNG");
    return bytes.toStdString();
}

}  // namespace peers::loopback
