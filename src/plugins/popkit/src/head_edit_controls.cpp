/*
 * Lets the user pick a square part of a picture and shows the result in previews. CImageViewUI
 * holds the picture, fits it into its area and owns the flow: a load, a turn or a drag ends in
 * update_previews, which cuts the square and hands it to sink_. CRectangleEditUI is the box inside
 * that view; it handles the mouse, moves itself through crop_step and reports back through moved_.
 * CImageHeadUI displays one image and can scale it for output. Box, limits and fitted_ share the
 * view's own coordinates, while painting and mouse points are offset by the control's position.
 */
#include "popkit/head_edit_controls.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>
#include <QPen>
#include <QWidget>
#include <uilib/paint_manager.h>
#include <uilib/window.h>

namespace qel::popkit {

namespace {

// No side above 16384 and no more than 64 Mi pixels: a file declaring more is not decoded.
constexpr int kMaxSide = 16384;
// 64 << 20 is 67,108,864 pixels. A 16384x16384 picture passes the side limit but has 268,435,456
// pixels and is refused here.
constexpr qint64 kMaxPixels = qint64{64} << 20;
constexpr UiLib::DWORD kBorderColor = 0xFF0A7CCA;
constexpr int kBoxFromPicture = 20;
constexpr int kDimAlpha = 110;

QString qt_path(const std::wstring& path) {
    return QString::fromStdWString(path);
}

bool size_allowed(const QSize& size) {
    // The product is taken in 64 bits and tested after the sides, so a negative size never reaches
    // it.
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaxSide && size.height() <= kMaxSide &&
           qint64{size.width()} * size.height() <= kMaxPixels;
}

QColor color_of(UiLib::DWORD argb) {
    return QColor::fromRgba(argb);
}

// Shows the cursor of a zone on the window's widget (the toolkit sets none).
void show_cursor(UiLib::CControlUI& control, int zone) {
    UiLib::CPaintManagerUI* manager = control.GetManager();
    UiLib::CWindowWnd* window = manager ? UiLib::CWindowWnd::FromHandle(manager->GetPaintWindow()) : nullptr;
    QWidget* widget = window ? window->GetWidget() : nullptr;
    if (!widget) return;
    // Indexed by the zone value, so the order must match the zone constants up to zone_move, which
    // is the last entry.
    static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                             Qt::SizeHorCursor,   Qt::SizeHorCursor, Qt::SizeBDiagCursor,
                                             Qt::SizeVerCursor,   Qt::SizeFDiagCursor, Qt::SizeAllCursor};
    widget->setCursor(zone >= 0 && zone <= zone_move ? shapes[zone] : Qt::ArrowCursor);
}

}  // namespace

// Asks the reader for the declared size without decoding the picture; a file that gives none is
// reported as -1 by -1.
QSize picture_size(const std::wstring& path) {
    QImageReader reader(qt_path(path));
    const QSize size = reader.size();
    return size.isValid() ? size : QSize(-1, -1);
}

QImage read_picture(const std::wstring& path) {
    if (path.empty()) return {};
    QImageReader reader(qt_path(path));
    // Applies the orientation stored in the file, so photos appear upright and the crop works on
    // the turned pixels.
    reader.setAutoTransform(true);
    const QSize declared = reader.size();
    // Refuses by the declared size before memory is spent on decoding. Some formats declare no
    // size; those are read and tested by the real size below.
    if (declared.isValid() && !size_allowed(declared)) return {};
    QImage image = reader.read();
    if (image.isNull() || !size_allowed(image.size())) return {};
    return image.convertToFormat(QImage::Format_ARGB32);
}

CRectangleEditUI::CRectangleEditUI() {
    // A floating control is placed by its fixed position instead of the parent's layout flow,
    // which is what lets the box move freely.
    SetFloat(true);
    SetFixedWidth(100);
    SetFixedHeight(100);
    SetBorderSize(1);
    SetBorderColor(kBorderColor);
}

// The control's fixed position and width are the box's single record; there is no second copy to
// keep in step. place writes the same values and sets both sides alike, so the width is enough
// here.
crop_box CRectangleEditUI::box() const {
    return {GetFixedXY().x, GetFixedXY().y, GetFixedWidth()};
}

void CRectangleEditUI::place(const crop_box& box) {
    SetFixedXY({box.x, box.y});
    SetFixedWidth(box.side);
    SetFixedHeight(box.side);
    // Asks the parent for a new layout, because changing the fixed values alone does not move the
    // control on screen.
    if (auto* parent = dynamic_cast<UiLib::CContainerUI*>(GetParent())) parent->NeedUpdate();
}

void CRectangleEditUI::show_grid(bool shown) {
    grid_ = shown;
    Invalidate();
}

void CRectangleEditUI::DoEvent(UiLib::TEventUI& event) {
    UiLib::CControlUI* parent = GetParent();
    // Mouse points come in window coordinates, the box in the parent's; subtracting the parent's
    // corner converts one to the other.
    const UiLib::RECT& area = parent ? parent->GetPos() : GetPos();
    const crop_box current = box();
    switch (event.Type) {
        case UiLib::UIEVENT_BUTTONDOWN:
            last_ = event.ptMouse;
            // The zone is chosen once at the press and held for the whole drag, so the grip does
            // not change when the pointer leaves the narrow band.
            zone_ = crop_zone_at(current, event.ptMouse.x - area.left, event.ptMouse.y - area.top);
            break;
        case UiLib::UIEVENT_MOUSEMOVE: {
            if (!(event.wKeyState & UiLib::MK_LBUTTON)) {
                show_cursor(*this, crop_zone_at(current, event.ptMouse.x - area.left, event.ptMouse.y - area.top));
                break;
            }
            const UiLib::POINT pt = event.ptMouse;
            const bool inside = pt.x >= area.left + limits_.left && pt.x < area.right - limits_.right &&
                                pt.y >= area.top + limits_.top && pt.y < area.bottom - limits_.bottom;
            // Outside the picture the step is dropped and last_ stays, so on return the distance
            // is counted from the last accepted point.
            if (!inside || (pt.x == last_.x && pt.y == last_.y)) break;
            const auto next = crop_step(zone_, current, pt.x - last_.x, pt.y - last_.y, limits_,
                                        area.right - area.left, area.bottom - area.top);
            // A refused step also leaves last_ alone, so small moves add up: an edge pulled by 1
            // pixel is refused as odd, and the next pixel makes it 2, which goes through.
            if (!next) break;
            last_ = pt;
            place(*next);
            // Called after place, so the listener reads the new box.
            if (moved_) moved_();
            break;
        }
        default:
            break;
    }
    // Hover and press states still show; the drag is this control's own.
    if (event.Type != UiLib::UIEVENT_MOUSEMOVE) UiLib::CButtonUI::DoEvent(event);
}

void CRectangleEditUI::PaintStatusImage(QPainter& painter) {
    const UiLib::RECT& rc = GetPos();
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0) return;
    const QColor border = color_of(kBorderColor);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rc.left, rc.top, w - 1, h - 1);
    if (grid_) {
        QPen dotted(color_of(0xFFEEEEEE), 1, Qt::DotLine);
        painter.setPen(dotted);
        for (int third = 1; third <= 2; ++third) {
            // Lines at one and two thirds: a box 90 wide gets them at 30 and 60.
            const int x = rc.left + w * third / 3, y = rc.top + h * third / 3;
            painter.drawLine(x, rc.top + 2, x, rc.bottom - 3);
            painter.drawLine(rc.left + 2, y, rc.right - 3, y);
        }
    }
    // Three positions each way give nine points; the centre is skipped, which leaves eight handles
    // of 4x4 pixels on the corners and edge middles.
    const int xs[] = {rc.left, rc.left + w / 2, rc.right - 1}, ys[] = {rc.top, rc.top + h / 2, rc.bottom - 1};
    for (int x : xs)
        for (int y : ys)
            if (x != xs[1] || y != ys[1]) painter.fillRect(x - 2, y - 2, 4, 4, border);
}

void CImageHeadUI::PaintStatusImage(QPainter& painter) {
    if (image_.isNull()) return;
    const UiLib::RECT& rc = GetPos();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(rc.left - 1, rc.top - 1, rc.right - rc.left + 1, rc.bottom - rc.top + 1), image_);
    painter.restore();
}

// A file that can't be read or is too large leaves a null image, and the control then paints
// nothing.
void CImageHeadUI::set_file(const std::wstring& path) {
    image_ = read_picture(path);
    Invalidate();
}

void CImageHeadUI::set_pixels(const QImage& pixels) {
    image_ = pixels.convertToFormat(QImage::Format_ARGB32);
    Invalidate();
}

// Gives exactly the size asked for, stretching if the proportions differ; the pictures cut by
// crop_source are square. Null when no image is set.
QImage CImageHeadUI::crop_output(int width, int height) const {
    if (image_.isNull()) return {};
    return image_.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Looks the box up on first use, since it is created as a child from the markup, and hooks its
// drag report once. Callers must allow for null.
CRectangleEditUI* CImageViewUI::crop_box_control() {
    if (!box_) {
        box_ = dynamic_cast<CRectangleEditUI*>(FindControl(L"rect_edit"));
        if (box_) box_->on_moved([this] { update_previews(); });
    }
    return box_;
}

// An empty path changes nothing. Any other path replaces the old picture even if reading fails, in
// which case the view becomes empty and the result is false. Clearing the two flags makes the next
// layout centre the box and the next paint send the previews.
bool CImageViewUI::load(const std::wstring& path) {
    if (path.empty()) return false;
    path_ = path;
    picture_ = read_picture(path);
    laid_out_ = false;
    painted_ = false;
    NeedUpdate();
    return !picture_.isNull();
}

void CImageViewUI::rotate(bool clockwise) {
    if (picture_.isNull()) return;
    picture_ = picture_.transformed(QTransform().rotate(clockwise ? 90 : -90));
    laid_out_ = false;
    NeedUpdate();
    // The box goes to the middle of the turned picture at the next layout; lay out now so the
    // previews show the turned square at once.
    SetPos(GetPos());
    update_previews();
}

void CImageViewUI::show_grid(bool shown) {
    if (CRectangleEditUI* box = crop_box_control()) box->show_grid(shown);
}

// Refits the picture and keeps the box in step with it. The box is centred once after a load or a
// turn; later layouts only shift it with the picture, so the user's choice survives.
void CImageViewUI::SetPos(UiLib::RECT rc) {
    const crop_rect view{0, 0, rc.right - rc.left, rc.bottom - rc.top};
    const crop_rect fitted = fitted_rect(picture_.width(), picture_.height(), view);
    if (CRectangleEditUI* box = crop_box_control()) {
        if (!laid_out_ && !picture_.isNull()) {
            // Leaves 10 pixels on both ends of the shorter side: a picture shown at 400x300 gets a
            // box of 280, set 60 in from the left and 10 from the top. Tiny pictures give 0, not a
            // negative side.
            const int side = std::max(0, std::min(fitted.width, fitted.height) - kBoxFromPicture);
            box->place({fitted.left + (fitted.width - side) / 2, fitted.top + (fitted.height - side) / 2, side});
            laid_out_ = true;
        } else if (laid_out_ && (fitted.left != fitted_.left || fitted.top != fitted_.top)) {
            // fitted_ still holds the previous layout here, so the difference is how far the
            // picture's corner moved. It must not be updated before this point.
            const crop_box old = box->box();
            box->place({old.x + fitted.left - fitted_.left, old.y + fitted.top - fitted_.top, old.side});
        }
        box->SetVisible(!picture_.isNull());
        // Right and bottom are margins from the view's far edges, the form crop_step expects.
        box->set_limits({fitted.left, fitted.top, view.width - fitted.left - fitted.width,
                         view.height - fitted.top - fitted.height});
    }
    fitted_ = fitted;
    // Runs after the box was placed, so the base class lays it out at its new position.
    UiLib::CContainerUI::SetPos(rc);
}

void CImageViewUI::PaintStatusImage(QPainter& painter) {
    const UiLib::RECT& rc = GetPos();
    if (!picture_.isNull() && fitted_.width > 0) {
        const QRect target(rc.left + fitted_.left, rc.top + fitted_.top, fitted_.width, fitted_.height);
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(target, picture_);
        if (CRectangleEditUI* box = crop_box_control()) {
            // Darkened around the box, within the picture.
            const QRect hole(rc.left + box->box().x, rc.top + box->box().y, box->box().side, box->box().side);
            const QColor dim(0, 0, 0, kDimAlpha);
            painter.fillRect(QRect(target.left(), target.top(), target.width(), hole.top() - target.top()), dim);
            // The strips above and below span the picture's full width, those at the sides only
            // the height of the hole, so no pixel is darkened twice. QRect's bottom and right are
            // the last pixels inside, hence the + 1.
            painter.fillRect(QRect(target.left(), hole.bottom() + 1, target.width(), target.bottom() - hole.bottom()),
                             dim);
            painter.fillRect(QRect(target.left(), hole.top(), hole.left() - target.left(), hole.height()), dim);
            painter.fillRect(QRect(hole.right() + 1, hole.top(), target.right() - hole.right(), hole.height()), dim);
        }
        painter.restore();
        // The first paint after a load sends the previews, as only then have the fit and the box
        // been laid out. Later changes come through moved_ and rotate.
        if (!painted_) {
            painted_ = true;
            update_previews();
        }
    }
}

void CImageViewUI::update_previews() {
    CRectangleEditUI* box = crop_box_control();
    if (!box || picture_.isNull() || !sink_) return;
    const crop_rect square = crop_source(box->box(), fitted_, picture_.width(), picture_.height());
    if (square.width <= 0) return;
    // The sink gets a copy of its own, cut from the full-size picture and not from the scaled one
    // on screen.
    sink_(picture_.copy(square.left, square.top, square.width, square.height));
}

}  // namespace qel::popkit
