#include "picview/picture_canvas.h"

#include <QPainter>
#include <QTransform>

namespace qel::picview {

namespace {

// A picture drawn smaller than this many pixels is kept scaled; larger ones are drawn straight
// from the frame (only the visible part is scaled).
constexpr int64_t largest_scaled_copy = int64_t{16} << 20;

// Smooth scaling of a very large frame reads every source pixel for each target pixel's box;
// halving with nearest pixels first, down to twice the target, gives the same look far faster.
QImage scale_down(const QImage& frame, const QSize& target) {
    QImage source = frame;
    if (frame.width() > 2 * target.width() && frame.height() > 2 * target.height())
        source = frame.scaled(target * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

void picture_canvas::set(std::shared_ptr<const picture> decoded) {
    decoded_ = std::move(decoded);
    turned_ = QImage();
    frame_ = 0;
    scaled_ = QImage();
    scaled_frame_ = -1;
}

void picture_canvas::clear() {
    set(nullptr);
}

const QImage& picture_canvas::shown() const {
    return turned_.isNull() ? decoded_->frames[frame_] : turned_;
}

QSize picture_canvas::size() const {
    return decoded_ ? shown().size() : QSize();
}

int picture_canvas::frame_count() const {
    return decoded_ ? static_cast<int>(decoded_->frames.size()) : 0;
}

int picture_canvas::frame_delay() const {
    return decoded_ ? decoded_->delays_ms[frame_] : default_frame_delay_ms;
}

void picture_canvas::next_frame() {
    if (frame_count() < 2) return;
    frame_ = (frame_ + 1) % frame_count();
}

void picture_canvas::rotate_clockwise() {
    if (!decoded_ || frame_count() > 1) return;
    turned_ = shown().transformed(QTransform().rotate(90));
    scaled_ = QImage();
    scaled_frame_ = -1;
}

void picture_canvas::draw(QPainter& painter, const QRect& target) {
    if (!decoded_ || target.isEmpty()) return;
    const QImage& frame = shown();
    const int64_t drawn_pixels = int64_t{target.width()} * target.height();
    if (target.size() == frame.size() || target.width() > frame.width() ||
        drawn_pixels > largest_scaled_copy) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != frame.size());
        painter.drawImage(target, frame);
        painter.restore();
        return;
    }
    if (scaled_frame_ != frame_ || scaled_.size() != target.size()) {
        scaled_ = scale_down(frame, target.size());
        scaled_frame_ = frame_;
    }
    painter.drawImage(target.topLeft(), scaled_);
}

}  // namespace qel::picview
