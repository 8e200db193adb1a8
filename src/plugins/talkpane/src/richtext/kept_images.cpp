#include "talkpane/richtext/kept_images.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>
#include <uilib/paint_manager.h>

namespace UiLib::RichUI {

namespace {

constexpr size_t kMaxKept = 256;
constexpr qsizetype kMaxKeptBytes = 16 << 20;
// Larger images (a big picture) are drawn directly: one would push out all the others.
constexpr qsizetype kMaxImageBytes = kMaxKeptBytes / 8;

bool whole(qreal value) {
    return value == std::floor(value);
}

// Pixels a kept (premultiplied) image blends onto exactly as the toolkit's own drawing does: a
// premultiplied or opaque 32-bit image, a window or pixmap of the raster engine (whose buffers are
// those). Not an unpremultiplied image, whose blending rounds differently.
bool exact_target(QPainter& painter) {
    QPaintDevice* device = painter.device();
    if (device->devType() == QInternal::Image) {
        const QImage::Format format = static_cast<const QImage*>(device)->format();
        return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32;
    }
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster &&
           (device->depth() == 32 || device->depth() == 24);
}

// The painter's whole-pixel ratio when it draws as a plain copy at whole device pixels (what a
// kept image reproduces exactly); 0 otherwise.
int plain_ratio(QPainter& painter) {
    if (!painter.device() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || !exact_target(painter))
        return 0;
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QTransform& t = painter.deviceTransform();
    if (!whole(ratio) || ratio < 1 || t.type() > QTransform::TxScale || t.m11() != ratio || t.m22() != ratio ||
        !whole(t.dx()) || !whole(t.dy()))
        return 0;
    return static_cast<int>(ratio);
}

using key = std::tuple<std::wstring, int, int, int, qint64>;

// A kept image and, once it is drawn again, the part of it (device pixels) that is
// one opaque colour: a bubble's middle. Copying that part is a fill; only the strips around it
// are blended. (Looking for the part reads the image once: not for an image drawn once.)
struct kept_image {
    QImage image;
    int drawn = 0;
    QRect fill;
    QRgb colour = 0;
};

struct kept {
    std::map<key, kept_image> images;
    qsizetype bytes = 0;
};

kept& kept_here() {
    thread_local kept made;
    return made;
}

constexpr int kDrawsBeforeSplit = 2;
// Parts smaller than this are not worth the extra drawing calls.
constexpr int kMinFillPixels = 1024;

// The largest rectangle of the centre pixel's colour found from the centre: the rows above and
// below it whose centre pixel has that colour, then, in each of those rows, the run of that colour
// through the centre column (the rectangle is as narrow as the narrowest run). Empty when the
// centre is not opaque. Edges are whole logical pixels (multiples of `ratio`), so each part is
// drawn at whole device pixels at any scale.
QRect uniform_middle(const QImage& image, int ratio) {
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) return QRect();
    const uchar* bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    const auto row = [&](int y) { return reinterpret_cast<const QRgb*>(bits + y * stride); };
    const int cx = w / 2, cy = h / 2;
    const QRgb colour = row(cy)[cx];
    if (qAlpha(colour) != 255) return QRect();
    int top = cy, bottom = cy;
    while (top > 0 && row(top - 1)[cx] == colour) --top;
    while (bottom + 1 < h && row(bottom + 1)[cx] == colour) ++bottom;
    // A row that holds the colour all over the present run keeps it (one comparison of memory:
    // most rows do); only the others are walked from the centre.
    const std::vector<QRgb> plain(static_cast<size_t>(w), colour);
    int left = 0, right = w - 1;
    for (int y = top; y <= bottom; ++y) {
        const QRgb* line = row(y);
        if (std::memcmp(line + left, plain.data(), static_cast<size_t>(right - left + 1) * sizeof(QRgb)) == 0)
            continue;
        int l = cx, r = cx;
        while (l > left && line[l - 1] == colour) --l;
        while (r < right && line[r + 1] == colour) ++r;
        left = l;
        right = r;
    }
    // Inward to whole logical pixels.
    const auto up = [&](int v) { return (v + ratio - 1) / ratio * ratio; };
    const auto down = [&](int v) { return v / ratio * ratio; };
    const QRect whole(QPoint(up(left), up(top)), QPoint(down(right + 1) - 1, down(bottom + 1) - 1));
    return whole.isValid() && whole.width() * whole.height() >= kMinFillPixels ? whole : QRect();
}

// Draws `kept` at `at` (logical): the strips around its one-colour part blended, that part filled.
// Opaque pixels cover what lies under them, so this is the image's own source-over drawing.
void draw_kept(QPainter& painter, const QPoint& at, kept_image& kept, int ratio) {
    if (kept.drawn < kDrawsBeforeSplit && ++kept.drawn == kDrawsBeforeSplit) {
        kept.fill = uniform_middle(kept.image, ratio);
        if (!kept.fill.isEmpty())
            kept.colour = reinterpret_cast<const QRgb*>(kept.image.constScanLine(kept.fill.top()))[kept.fill.left()];
    }
    if (kept.fill.isEmpty()) {
        painter.drawImage(at, kept.image);
        return;
    }
    const QRect all = kept.image.rect();
    const QRect& f = kept.fill;
    const QRect strips[] = {
        QRect(QPoint(0, 0), QPoint(all.right(), f.top() - 1)),
        QRect(QPoint(0, f.top()), QPoint(f.left() - 1, f.bottom())),
        QRect(QPoint(f.right() + 1, f.top()), QPoint(all.right(), f.bottom())),
        QRect(QPoint(0, f.bottom() + 1), all.bottomRight()),
    };
    const auto logical = [&](const QRect& part) {
        return QRect(at + part.topLeft() / ratio, part.size() / ratio);
    };
    for (const QRect& strip : strips)
        if (!strip.isEmpty()) painter.drawImage(logical(strip), kept.image, strip);
    painter.fillRect(logical(f), QColor::fromRgba(kept.colour));
}

}  // namespace

std::wstring described_file(const std::wstring& description) {
    if (description.find(L'=') == std::wstring::npos) return description;
    for (const wchar_t* name : {L"file='", L"res='"}) {
        const size_t at = description.find(name);
        if (at != 0 && (at == std::wstring::npos || description[at - 1] != L' ')) continue;
        const size_t from = at + std::char_traits<wchar_t>::length(name);
        const size_t to = description.find(L'\'', from);
        if (to != std::wstring::npos) return description.substr(from, to - from);
    }
    return std::wstring();
}

bool draw_kept_image(QPainter& painter, const std::wstring& description, const QRect& where,
                     const std::function<bool(QPainter&)>& draw) {
    const int ratio = plain_ratio(painter);
    const qsizetype bytes = qsizetype(where.width()) * where.height() * ratio * ratio * 4;
    const bool keep = ratio > 0 && !where.isEmpty() && bytes <= kMaxImageBytes;
    const std::wstring file = keep ? described_file(description) : std::wstring();
    const QImage source = file.empty() ? QImage() : CPaintManagerUI::GetImage(file.c_str());
    if (source.isNull()) return draw(painter);
    kept& made = kept_here();
    key wanted{description, where.width(), where.height(), ratio, source.cacheKey()};
    auto found = made.images.find(wanted);
    if (found == made.images.end()) {
        QImage image(where.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter onto(&image);
            onto.translate(-where.topLeft());
            if (!draw(onto)) return false;
        }
        if (made.images.size() >= kMaxKept || made.bytes + image.sizeInBytes() > kMaxKeptBytes) {
            made.images.clear();
            made.bytes = 0;
        }
        made.bytes += image.sizeInBytes();
        kept_image fresh;
        fresh.image = std::move(image);
        found = made.images.emplace(std::move(wanted), std::move(fresh)).first;
    }
    draw_kept(painter, where.topLeft(), found->second, ratio);
    return true;
}

void drop_kept_images() {
    kept_here() = kept();
}

qsizetype kept_image_bytes() {
    return kept_here().bytes;
}

}  // namespace UiLib::RichUI
