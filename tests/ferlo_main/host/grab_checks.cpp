/*
 * Turns grabbed images into numbers and text into a glyph verdict, for tests to compare. The
 * rectangle functions multiply logical edges by `scale` and walk half-open ranges: left 10 and
 * right 20 at scale 2 cover device columns 20 to 39. None of them clips, so the rectangle must lie
 * inside the image.
 */
#include "grab_checks.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace grab_checks {
namespace {

// `text` drawn alone with `font`.
QImage drawn(const QFont& font, const QString& text) {
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

// Whether the program's command line (NUL-separated, as the kernel keeps it) holds `argument`.
bool started_with(const std::string& argument) {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string line{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The NUL put in front lets the first argument match like the others, and the two around
    // `argument` demand a whole one: "--scale=20" does not pass for "--scale=2".
    return ('\0' + line).find('\0' + argument + '\0') != std::string::npos;
}

}  // namespace

int scale() {
    // Read once, at the first call; an unreadable command line gives 1.
    static const int scale = started_with("--scale=2") ? 2 : 1;
    return scale;
}

::testing::AssertionResult has_glyphs(const QString& text) {
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(13);
    QFontMetrics metrics(font);
    // U+0378 is unassigned in Unicode, so its drawing serves as the picture of a missing glyph.
    const QImage missing = drawn(font, QString(QChar(0x0378)));
    for (QChar ch : text) {
        if (ch.isSpace() || ch.unicode() < 0x80) continue;
        // The metrics are asked first, which spares the drawing when they already deny the
        // character; the comparison catches one they accept but that draws as the box.
        if (!metrics.inFontUcs4(ch.unicode()) || drawn(font, QString(ch)) == missing)
            return ::testing::AssertionFailure()
                   << "no glyph for U+" << std::hex << static_cast<unsigned>(ch.unicode());
    }
    return ::testing::AssertionSuccess();
}

int ink(const QImage& image, const UiLib::RECT& rc, int scale) {
    // The corner pixel must be free of ink: if it is not, the real background is what gets
    // counted.
    const QRgb background = image.pixel(rc.left * scale, rc.top * scale);
    int count = 0;
    for (int y = rc.top * scale; y < rc.bottom * scale; ++y)
        for (int x = rc.left * scale; x < rc.right * scale; ++x) count += image.pixel(x, y) != background;
    return count;
}

std::pair<int, int> inked_rows(const QImage& image, const UiLib::RECT& rc, int scale) {
    const QRgb background = image.pixel(rc.left * scale, rc.top * scale);
    std::pair<int, int> rows{-1, -1};
    for (int y = rc.top * scale; y < rc.bottom * scale; ++y) {
        bool inked = false;
        for (int x = rc.left * scale; x < rc.right * scale && !inked; ++x)
            inked = image.pixel(x, y) != background;
        if (!inked) continue;
        // Set once, while `second` moves on with every inked row, so one inked row gives the same
        // number twice. Both are rows of the whole image, not of the rectangle.
        if (rows.first < 0) rows.first = y;
        rows.second = y;
    }
    return rows;
}

std::pair<int, int> inked_columns(const QImage& image, const UiLib::RECT& rc, int scale) {
    const QRgb background = image.pixel(rc.left * scale, rc.top * scale);
    std::pair<int, int> columns{-1, -1};
    // Columns form the outer loop here, so the first and last hits come in x order.
    for (int x = rc.left * scale; x < rc.right * scale; ++x) {
        bool inked = false;
        for (int y = rc.top * scale; y < rc.bottom * scale && !inked; ++y)
            inked = image.pixel(x, y) != background;
        if (!inked) continue;
        if (columns.first < 0) columns.first = x;
        columns.second = x;
    }
    return columns;
}

double saturation(const QImage& image, const UiLib::RECT& rc, int scale) {
    double sum = 0;
    int count = 0;
    for (int y = rc.top * scale; y < rc.bottom * scale; ++y)
        for (int x = rc.left * scale; x < rc.right * scale; ++x) {
            sum += QColor(image.pixel(x, y)).hsvSaturationF();
            ++count;
        }
    // An empty rectangle gives 0 instead of a division by zero.
    return count ? sum / count : 0;
}

int odd_steps(const QImage& image, const UiLib::RECT& rc, int scale) {
    int count = 0;
    // Pairs start at the rectangle's left edge, which is an even column at scale 2; each pair is
    // then one logical pixel. The bound on x + 1 keeps the second neighbour inside.
    for (int y = rc.top * scale; y < rc.bottom * scale; ++y)
        for (int x = rc.left * scale; x + 1 < rc.right * scale; x += 2)
            count += image.pixel(x, y) != image.pixel(x + 1, y);
    return count;
}

double mismatch(const QImage& image, const UiLib::RECT& at, const QString& path, int scale) {
    QString file = path;
    if (scale == 2) file.replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
    const QImage picture(file);
    const QRect device(at.left * scale, at.top * scale, (at.right - at.left) * scale, (at.bottom - at.top) * scale);
    // Also guards the division at the end, since a picture that is not null has a size above zero.
    if (picture.isNull() || picture.size() != device.size()) return 1.0;
    QImage reference(device.size(), QImage::Format_ARGB32);
    // Shows through the picture's transparent parts. It is read one device pixel up and left of
    // the rectangle, which therefore cannot touch the image's top or left edge.
    reference.fill(image.pixel(device.x() - 1, device.y() - 1));
    QImage pixels_of_file = picture;
    pixels_of_file.setDevicePixelRatio(1);  // Qt reads "@2x" files as double density
    QPainter(&reference).drawImage(0, 0, pixels_of_file);
    int off = 0;
    for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x) {
            const QColor seen(image.pixel(device.x() + x, device.y() + y));
            const QColor wanted(reference.pixel(x, y));
            // A pixel counts once, however many channels are off: 100 against 140 passes, 100
            // against 141 does not.
            off += std::abs(seen.red() - wanted.red()) > 40 || std::abs(seen.green() - wanted.green()) > 40 ||
                   std::abs(seen.blue() - wanted.blue()) > 40;
        }
    return static_cast<double>(off) / (device.width() * device.height());
}

int off_border_pixels(const QImage& image, QRgb border, int scale) {
    int off = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // At scale 2 in an image 100 wide, columns 0, 1, 98 and 99 are edge.
            const bool edge =
                x < scale || y < scale || x >= image.width() - scale || y >= image.height() - scale;
            // The mask drops alpha, so only red, green and blue are compared.
            off += edge && (image.pixel(x, y) & 0xFFFFFF) != (border & 0xFFFFFF);
        }
    return off;
}

}  // namespace grab_checks
