#include "talkpane/richtext/kept_images.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <cmath>
#include <map>
#include <tuple>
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

struct kept {
    std::map<key, QImage> images;
    qsizetype bytes = 0;
};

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
    thread_local kept made;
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
        found = made.images.emplace(std::move(wanted), std::move(image)).first;
    }
    painter.drawImage(where.topLeft(), found->second);
    return true;
}

}  // namespace UiLib::RichUI
