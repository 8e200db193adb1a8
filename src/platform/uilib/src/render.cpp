#include "render.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "image_cache.h"

namespace UiLib::detail {

QFont to_qfont(const TFontInfo& font) {
    // Kept per thread by description: a font made anew for every text painted looks its glyph
    // engine up again each time, a kept one has it at hand.
    using key = std::tuple<std::wstring, int, bool, bool, bool>;
    thread_local std::map<key, QFont> made;
    const int size = font.iSize > 0 ? font.iSize : 12;
    key wanted{font.sFontName.str(), size, font.bBold, font.bUnderline, font.bItalic};
    if (const auto found = made.find(wanted); found != made.end()) return found->second;
    QFont result;
    if (!font.sFontName.IsEmpty()) {
        result.setFamily(to_qstring(font.sFontName.str()));
    }
    result.setPixelSize(size);
    result.setBold(font.bBold);
    result.setUnderline(font.bUnderline);
    result.setItalic(font.bItalic);
    if (made.size() >= 256) made.clear();
    made.emplace(std::move(wanted), result);
    return result;
}

namespace {

constexpr size_t kMaxPreparedImages = 256;
constexpr qsizetype kMaxPreparedBytes = 16 << 20;

// The image less the pixels of the mask colour (any alpha), turned grey when asked.
QImage converted(QImage image, const ImageDesc& desc) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (desc.has_mask && (line[x] & 0xFFFFFF) == (desc.mask & 0xFFFFFF)) {
                line[x] = 0;
                continue;
            }
            if (desc.gray) {
                const int g = qGray(line[x]);
                line[x] = qRgba(g, g, g, qAlpha(line[x]));
            }
        }
    }
    return image;
}

// Images made from others for drawing, kept by what they were made from until `kMaxPreparedImages`
// images or `kMaxPreparedBytes` of pixels are kept, when all go. Painting (UI thread), per thread.
template <class Key>
class made_images {
public:
    const QImage* find(const Key& wanted) const {
        const auto found = images_.find(wanted);
        return found == images_.end() ? nullptr : &found->second;
    }
    const QImage& keep(Key wanted, QImage image) {
        if (images_.size() >= kMaxPreparedImages || bytes_ + image.sizeInBytes() > kMaxPreparedBytes) {
            images_.clear();
            bytes_ = 0;
        }
        bytes_ += image.sizeInBytes();
        return images_.insert_or_assign(std::move(wanted), std::move(image)).first->second;
    }

private:
    std::map<Key, QImage> images_;
    qsizetype bytes_ = 0;
};

// The part `source` (empty: all) of `image`, less its mask colour and grey when asked, in the
// form it is drawn from: premultiplied when scaled to the nearest pixel (the raster painter
// blends and scales that form directly and converts straight alpha to it the same way at every
// draw); as read when scaled smoothly, where the painter's filtering of the two forms differs in
// its last bits. Kept by the image's identity, which a file read again (changed on disk) does
// not share: the offline faces of a long list turn grey once, not at every paint. Bounded;
// painting (UI thread), per thread.
QImage prepared(const cached_image& image, const QRect& source, const ImageDesc& desc, bool smooth) {
    const bool convert = desc.has_mask || desc.gray;
    const QImage& from = smooth ? image.read : image.drawn;
    if (!convert && source.isEmpty()) return from;
    using key = std::tuple<qint64, int, int, int, int, bool, DWORD, bool, bool>;
    thread_local made_images<key> made;
    key wanted{image.read.cacheKey(), source.x(), source.y(), source.width(), source.height(), desc.has_mask,
               desc.has_mask ? desc.mask : 0, desc.gray, smooth};
    if (const QImage* found = made.find(wanted)) return *found;
    QImage result;
    if (convert) {
        // Masks and grey read the colours as the file holds them, not premultiplied.
        result = converted(source.isEmpty() ? image.read : image.read.copy(source), desc);
        if (!smooth) result = drawn_form(result);
    } else {
        result = from.copy(source);
    }
    return made.keep(std::move(wanted), std::move(result));
}

constexpr qint64 kMaxSmallPlacePixels = 256 * 256;

// True where the painter puts an image's pixels on the device's as they are: no scale or turn
// and whole-pixel offsets (a high-dpi device scales).
bool whole_pixel_offsets(const QPainter& painter) {
    const QTransform& device = painter.deviceTransform();
    return device.type() <= QTransform::TxTranslate && device.dx() == std::floor(device.dx()) &&
           device.dy() == std::floor(device.dy());
}

// True where the painter draws `picture` stretched into `target` from a copy already at the
// target's size with the same pixels: whole-pixel offsets, full opacity (a fade of a stretched
// copy rounds differently on opaque devices), and not shrunk below half its size on either side
// (the painter then filters by the clip it draws into). Only small places (faces, marks, icons
// drawn many times a paint): a window's stretched background is filtered only where a paint
// shows it, and its size changes as the window does.
bool stretches_pixel_for_pixel(const QPainter& painter, const QRect& target, const QImage& picture, int fade) {
    if (!whole_pixel_offsets(painter) || fade != 255) return false;
    if (target.size() == picture.size() || qint64{target.width()} * target.height() > kMaxSmallPlacePixels) return false;
    return target.width() * 2 >= picture.width() && target.height() * 2 >= picture.height();
}

// Qt's raster painter hands a blend of 96 lines or more to its pool of threads and waits for
// them to finish. For a face or an icon the hand-off costs ten times the blend, and on a busy
// machine the wait for a pool thread can take longer than the frame: a small image drawn pixel
// for pixel goes in bands of fewer lines, which the painting thread blends itself.
void draw_small_image(QPainter& painter, QPoint at, const QImage& picture) {
    constexpr int kBandLines = 64;
    if (picture.height() <= kBandLines || qint64{picture.width()} * picture.height() > kMaxSmallPlacePixels ||
        !whole_pixel_offsets(painter)) {
        painter.drawImage(at, picture);
        return;
    }
    for (int y = 0; y < picture.height(); y += kBandLines)
        painter.drawImage(at + QPoint(0, y), picture, QRect(0, y, picture.width(), std::min(kBandLines, picture.height() - y)));
}

// `picture` filtered to `size` as the painter filters it when drawing it there: a list's faces are
// filtered once, not at every row of every paint.
QImage stretched(const QImage& picture, QSize size, bool smooth) {
    using key = std::tuple<qint64, int, int, bool>;
    thread_local made_images<key> made;
    key wanted{picture.cacheKey(), size.width(), size.height(), smooth};
    if (const QImage* found = made.find(wanted)) return *found;
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.drawImage(QRect(QPoint(), size), picture);
    painter.end();
    return made.keep(std::move(wanted), std::move(result));
}

// Nine pieces: the corners keep their size, the edges stretch along one axis, the middle both.
// `scale` image pixels make one logical pixel (2 for an "@2x" twin): corners are logical.
void draw_nine_grid(QPainter& painter, const QRect& target, const QImage& image, const RECT& corner,
                    int scale) {
    const int w = image.width();
    const int h = image.height();
    const int l = std::clamp(corner.left * scale, 0, w) / scale;
    const int r = std::clamp(corner.right * scale, 0, w - l * scale) / scale;
    const int t = std::clamp(corner.top * scale, 0, h) / scale;
    const int b = std::clamp(corner.bottom * scale, 0, h - t * scale) / scale;
    const int sx[4] = {0, l * scale, w - r * scale, w};
    const int sy[4] = {0, t * scale, h - b * scale, h};
    // A target smaller than the corners shares its length between them.
    const int dl = std::min(l, target.width() * l / std::max(1, l + r));
    const int dr = std::min(r, target.width() - dl);
    const int dt = std::min(t, target.height() * t / std::max(1, t + b));
    const int db = std::min(b, target.height() - dt);
    const int dx[4] = {target.left(), target.left() + dl, target.left() + target.width() - dr,
                       target.left() + target.width()};
    const int dy[4] = {target.top(), target.top() + dt, target.top() + target.height() - db,
                       target.top() + target.height()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRect from(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            const QRect to(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
            if (!from.isEmpty() && !to.isEmpty()) {
                painter.drawImage(to, image, from);
            }
        }
    }
}

// The painter's opacity and image smoothing for one image, set back as they were once it is
// drawn: a whole painter state saved for two values costs more than drawing a small image. A clip
// (to `clip`) takes a saved state.
class image_draw_state {
public:
    image_draw_state(QPainter& painter, int fade, bool smooth, const RECT* clip)
        : painter_(painter),
          saved_(clip != nullptr),
          opacity_(painter.opacity()),
          smooth_(painter.testRenderHint(QPainter::SmoothPixmapTransform)) {
        if (saved_) {
            painter.save();
            painter.setClipRect(to_qrect(*clip), Qt::IntersectClip);
        }
        painter.setOpacity(fade / 255.0);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    }
    ~image_draw_state() {
        if (saved_) {
            painter_.restore();
            return;
        }
        painter_.setOpacity(opacity_);
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, smooth_);
    }
    image_draw_state(const image_draw_state&) = delete;
    image_draw_state& operator=(const image_draw_state&) = delete;

private:
    QPainter& painter_;
    const bool saved_;
    const qreal opacity_;
    const bool smooth_;
};

}  // namespace

bool draw_image(QPainter& painter, const RECT& item, const ImageDesc& desc, bool clip_to_item) {
    const QRect target =
        to_qrect(desc.has_dest ? RECT{item.left + desc.dest.left, item.top + desc.dest.top,
                                      item.left + desc.dest.right, item.top + desc.dest.bottom}
                               : item);
    const bool clip = clip_to_item && !contains(item, to_rect(target));
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    int scale = 1;
    QImage picture;
    if (is_vector_image(desc.file)) {
        // Vectors are drawn at the device's own size: crisp at every scale.
        const QSize device(qRound(target.width() * ratio), qRound(target.height() * ratio));
        picture = render_vector_image(desc.file, device);
        if (picture.isNull()) {
            return false;
        }
        picture = prepared(cached_image{picture, picture}, QRect(), desc, true);
        const image_draw_state state(painter, desc.fade, true, clip ? &item : nullptr);
        painter.drawImage(target, picture);
        return true;
    }
    const cached_image loaded = load_image_for_ratio(desc.file, ratio, scale);
    if (loaded.read.isNull()) {
        return false;
    }
    QRect source;
    if (desc.has_source) {
        const RECT& s = desc.source;
        source = QRect(s.left * scale, s.top * scale, (s.right - s.left) * scale, (s.bottom - s.top) * scale)
                     .intersected(loaded.read.rect());
        if (source.isEmpty()) {
            return false;
        }
    }
    picture = prepared(loaded, source, desc, desc.smooth);
    const image_draw_state state(painter, desc.fade, desc.smooth, clip ? &item : nullptr);
    if (desc.has_corner) {
        draw_nine_grid(painter, target, picture, desc.corner, scale);
    } else if (stretches_pixel_for_pixel(painter, target, picture, desc.fade)) {
        draw_small_image(painter, target.topLeft(), stretched(picture, target.size(), desc.smooth));
    } else if (target.size() == picture.size()) {
        draw_small_image(painter, target.topLeft(), picture);
    } else {
        painter.drawImage(target, picture);
    }
    return true;
}

}  // namespace UiLib::detail
