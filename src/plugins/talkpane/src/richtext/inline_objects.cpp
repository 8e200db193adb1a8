/*
 * Implements the objects that sit inline in rich text: text pieces, links, pictures and mentions.
 * Each keeps a content size and margins; the fitting methods scale that size, and draw() places
 * the object against the bottom left of the rectangle it is given and records drawn_, which links
 * later use to test the mouse. Retry and mention buttons are real child controls of owner_, so
 * they must join and leave that container in step with the object. Pictures choose between
 * loading, failed, still and animated drawing by state_, static_path_ and animation_.
 */
#include "talkpane/richtext/inline_objects.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <algorithm>
#include <uilib/button.h>
#include <uilib/language.h>
#include <uilib/paint_manager.h>
#include <uilib/picture.h>

#include "talkpane/richtext/kept_images.h"
#include "talkpane/richtext/rich_button.h"

namespace UiLib::RichUI {

namespace {

constexpr const wchar_t* kLoadBackground = L"talkpane/bubble_chat/bg_img_load.png";
constexpr const wchar_t* kLoadAnimation = L"talkpane/bubble_chat/load.gif";
constexpr const wchar_t* kWarningIcon = L"talkpane/bubble_chat/icon_warning_14.png";
constexpr const wchar_t* kDefaultPicture = L"talkpane/bubble_chat/pic-def.gif";

QRect to_qrect(const RECT& rc) {
    return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

bool contains(const RECT& rc, POINT pt) {
    // Right and bottom edges are outside: for 10 to 20, x = 10 hits and x = 20 does not, so
    // adjoining pieces never both claim a point.
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

int device(int logical) {
    return CDpiAware::LogicalToDevice(logical);
}

// A skin file (or an absolute path) drawn scaled into the rectangle; decoded once and kept by the
// toolkit's image cache (read again when the file changes).
void draw_file(QPainter& painter, const std::wstring& file, const RECT& dest) {
    const QImage image = CPaintManagerUI::GetImage(file.c_str());
    if (image.isNull()) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(to_qrect(dest), image);
    painter.restore();
}

// The face of an underlined link, made once.
const QFont& link_font() {
    static const QFont font = [] {
        QFont made(QStringLiteral("微软雅黑"));
        made.setPixelSize(14);
        made.setUnderline(true);
        return made;
    }();
    return font;
}

std::wstring frame_text(const wchar_t* key) {
    return CLanguageUI::GetString(L"frame_chat", key).str();
}

// The value scaled by num / den, truncated, at least 1.
int scaled(int value, int num, int den) {
    // Going through double avoids integer overflow in value * num. A 300 by 1 image fitted to
    // width 100 gives 0.33, truncated to 0 and raised to 1.
    return std::max(1, static_cast<int>(static_cast<double>(value) * num / den));
}

}  // namespace

void COLE::handle_event(TEventUI&) {}

SIZE COLE::fit_width(int width) {
    if (width > 0 && width_ > 0 && width != width_) {
        // The height must be scaled first, while width_ still holds the old value: 100 by 50
        // fitted to 40 gives 50 * 40 / 100 = 20.
        height_ = scaled(height_, width, width_);
        width_ = width;
    }
    return size_with_margins();
}

SIZE COLE::fit_height(int height) {
    if (height > 0 && height_ > 0) {
        width_ = scaled(width_, height, height_);
        height_ = height;
    }
    return size_with_margins();
}

SIZE COLE::size_with_margins() const {
    const RECT around = margin();
    return SIZE{width_ + around.left + around.right, height_ + around.top + around.bottom};
}

void CTextOLEImpl::draw(QPainter& painter, const RECT& item, CPaintManagerUI*, CControlUI*) {
    const SIZE outer = size_with_margins();
    // Bottom alignment puts pieces of different heights on a common lower edge.
    const RECT box{item.left, item.bottom - outer.cy, item.left + outer.cx, item.bottom};
    // A hovered link is underlined (all its pieces, when it wraps over lines).
    const bool link = ((style_ & kStyleLink) || highlighted_) && is_link_kind();
    // Only the pen changes: set back instead of a saved painter state per piece.
    const QPen pen = painter.pen();
    painter.setPen(QColor::fromRgba(link ? link_color_ : text_color_));
    shaped_.draw(painter, text_, link ? link_font() : font_, QPointF(box.left, box.top));
    painter.setPen(pen);
    drawn_ = box;
}

std::vector<int> CUrlOleImpl::char_widths() const {
    const QFontMetrics metrics(link_font());
    std::vector<int> widths;
    for (const QChar c : QString::fromStdWString(text_)) widths.push_back(metrics.horizontalAdvance(c));
    return widths;
}

bool CUrlOleImpl::inside(POINT pt) const {
    return contains(drawn_, pt);
}

// A click counts only if press and release both fall inside the last drawn box. Dragging out and
// back still activates, releasing outside does not, and either way the release clears the pressed
// flags.
void CUrlOleImpl::handle_event(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_KEYDOWN:
            if (event.chKey == L' ' || event.chKey == VK_RETURN) activate();
            break;
        case UIEVENT_MOUSEMOVE:
            if (style_ & kStylePressed) {
                if (inside(event.ptMouse))
                    style_ |= kStylePressedOver;
                else
                    style_ &= ~kStylePressedOver;
            }
            break;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (inside(event.ptMouse)) style_ |= kStylePressed | kStylePressedOver;
            break;
        case UIEVENT_BUTTONUP:
            if ((style_ & kStylePressed) && inside(event.ptMouse)) activate();
            style_ &= ~(kStylePressed | kStylePressedOver);
            break;
        default:
            break;
    }
}

bool CUrlOleImpl::activate() {
    // The composer's items name a listener; a message bubble hears the click itself.
    auto* item = dynamic_cast<CRichTextItemUI*>(owner_);
    // An owner that is a CRichTextItemUI is asked for its listener and nothing else, even when
    // that is null; the cast of owner_ itself serves other owners. The result is true even when
    // nobody listens.
    IRichItemListener* listener = item ? item->GetListener() : dynamic_cast<IRichItemListener*>(owner_);
    if (listener) listener->OnItemEvent(item_event{event_kind(), target_});
    return true;
}

CImageOLEImpl::CImageOLEImpl() {
    const int one = device(1);
    margin_ = RECT{one, one, one, one};
}

CImageOLEImpl::~CImageOLEImpl() {
    // Reaches through owner_, so the owner must outlive this object unless owner_ has been
    // cleared.
    remove_retry_button();
}

void CImageOLEImpl::set_text(const std::wstring& path) {
    text_ = path;
    // An empty path or a .gif ending in either letter case takes the animated route; the length
    // test keeps substr() from starting before the string.
    const bool animated =
        path.empty() ||
        (path.size() >= 4 && QString::fromStdWString(path.substr(path.size() - 4))
                                     .compare(QStringLiteral(".gif"), Qt::CaseInsensitive) == 0);
    if (!animated) {
        static_path_ = path;
        return;
    }
    auto frames = std::make_shared<CGifFrames>();
    if (!frames->Load(path.empty() ? kDefaultPicture : path.c_str())) return;
    animation_ = frames;
    const SIZE first = animation_->GetImageSize();
    natural_ = first;
    width_ = first.cx;
    height_ = first.cy;
}

SIZE CImageOLEImpl::fit_width(int width) {
    if (width > 0 && natural_.cx > 0 && width != width_ + margin_.left + margin_.right) {
        // Scaled from the natural size, not the present one, so repeated fits do not pile up
        // rounding: natural 200 by 100 at width 50 gives 25.
        height_ = scaled(natural_.cy, width, natural_.cx);
        width_ = width;
    }
    return size_with_margins();
}

SIZE CImageOLEImpl::fit_height(int height) {
    if (height > 0 && height_ > 0 && height != height_ + margin_.top + margin_.bottom) {
        width_ = scaled(width_, height, height_);
        height_ = height;
    }
    return size_with_margins();
}

SIZE CImageOLEImpl::natural_size_with_margins() const {
    return SIZE{natural_.cx + margin_.left + margin_.right, natural_.cy + margin_.top + margin_.bottom};
}

void CImageOLEImpl::set_natural_size(SIZE size) {
    // A size with neither side positive is ignored. Otherwise the fitted size is reset as well, so
    // fitting has to be done after this call.
    if (size.cx <= 0 && size.cy <= 0) return;
    natural_ = size;
    width_ = size.cx;
    height_ = size.cy;
}

void CFaceOleImpl::set_natural_size(SIZE size) {
    // The size arrives in logical units and is converted once here; the base method stores it as
    // given.
    CImageOLEImpl::set_natural_size(CDpiAware::LogicalToDevice(size));
}

void CImageOLEImpl::set_load_state(picture_state state) {
    state_ = state;
    if (state == picture_loading || state == picture_failed) {
        const SIZE outer = size_with_margins();
        width_ = device(std::max(24, outer.cx));
        height_ = device(std::max(24, outer.cy));
    }
    // The earlier button goes first, whatever the new state, so two failures in a row leave one
    // button and leaving the failed state leaves none.
    remove_retry_button();
    if (state != picture_failed || !owner_) return;
    auto* item = dynamic_cast<CRichTextItemUI*>(owner_);
    const bool own = item && item->own_message;
    // The button reports to the conversation view (kind 14) with the picture's address, which
    // the frame fetches again.
    auto* retry = new CRichButton;
    retry->SetButtonKind(kRetryButtonKind);
    retry->SetUserData(source().c_str());
    retry->SetFloat(true);
    retry->SetBkImage((std::wstring(L"file='") + kLoadBackground + L"'").c_str());
    retry->SetAttribute(L"normalimage", (std::wstring(L"file='") + kWarningIcon + L"'").c_str());
    retry->SetToolTip(
        frame_text(own ? L"chat_imgfail_upload_tooltip" : L"chat_imgfail_reload_tooltip").c_str());
    retry->SetEnabled(!own);
    owner_->Add(retry);
    Rare& rare = made_rare();
    rare.retry = retry;
    // An empty rectangle differs from the one an item is drawn in, so the next failed paint
    // positions the new button.
    rare.retry_placed = RECT{};
}

// Reading does not allocate: pictures without rare data share one empty instance.
const CImageOLEImpl::Rare& CImageOLEImpl::rare() const {
    static const Rare none;
    return rare_ ? *rare_ : none;
}

CImageOLEImpl::Rare& CImageOLEImpl::made_rare() {
    if (!rare_) rare_ = std::make_unique<Rare>();
    return *rare_;
}

void CImageOLEImpl::set_source(const std::wstring& source) {
    // An empty source allocates nothing, but if the data exists already it is still written, so an
    // old source can be cleared.
    if (rare_ || !source.empty()) made_rare().source = source;
}

void CImageOLEImpl::remove_retry_button() {
    if (!rare_) return;
    if (rare_->retry && owner_) owner_->Remove(rare_->retry);
    rare_->retry = nullptr;
}

void CImageOLEImpl::handle_event(TEventUI&) {}

void CImageOLEImpl::draw(QPainter& painter, const RECT& item, CPaintManagerUI*, CControlUI*) {
    drawn_ = item;
    const int left = item.left + margin_.left;
    const int bottom = item.bottom - margin_.bottom;
    const RECT content{left, bottom - height_, left + width_, bottom};
    painter.save();
    if (highlighted_) {
        painter.setPen(QColor::fromRgba(0xff3a95de));
        // drawRect() with a thin pen covers one pixel more than the given width, so the frame
        // falls just outside: content from 10 to 30 gets lines at x = 9 and x = 30.
        painter.drawRect(QRect(content.left - 1, content.top - 1, width_ + 1, height_ + 1));
    }
    const auto clip_rounded = [&content](QPainter& onto) {
        const int radius = device(2);
        QPainterPath rounded;
        rounded.addRoundedRect(to_qrect(content), radius, radius);
        onto.setClipPath(rounded, Qt::IntersectClip);
    };
    const bool still = state_ != picture_loading && state_ != picture_failed && !static_path_.empty();
    if (still && !painter.testRenderHint(QPainter::Antialiasing)) {
        // A picture is kept scaled and rounded as drawn (a clip path and a smooth scaling per
        // paint otherwise); by its file, the rectangle it fills and where its corners are cut.
        const std::wstring kept_as = L"file='" + static_path_ + L"' rounded='" + std::to_wstring(content.left - item.left) +
                                     L"," + std::to_wstring(content.top - item.top) + L"," +
                                     std::to_wstring(width_) + L"," + std::to_wstring(height_) + L"'";
        // The corner offsets in the key are relative to item, so the same picture scrolled
        // elsewhere asks for the same kept copy.
        draw_kept_image(painter, kept_as, to_qrect(item), [&](QPainter& onto) {
            clip_rounded(onto);
            draw_file(onto, static_path_, item);
            return true;
        });
    } else if (state_ == picture_loading) {
        // The rounded clip costs a path per paint: only for what draws in it.
        clip_rounded(painter);
        draw_file(painter, kLoadBackground, item);
        std::shared_ptr<CGifFrames>& loading = made_rare().loading_frames;
        // The animation is loaded on the first loading paint; if that fails the pointer stays
        // null, only the background is drawn, and the next paint tries again.
        if (!loading) {
            auto frames = std::make_shared<CGifFrames>();
            if (frames->Load(kLoadAnimation)) loading = std::move(frames);
        }
        if (loading) {
            const int side = device(24);
            const int x = (item.left + item.right - side) / 2;
            const int y = (item.top + item.bottom - side) / 2;
            loading->Draw(painter, RECT{x, y, x + side, y + side});
        }
    } else if (state_ == picture_failed) {
        CButtonUI* retry = rare_ ? rare_->retry : nullptr;
        // The button is a child control and not drawn here; it is only moved, and only when the
        // item rectangle differs from the last placement.
        if (retry && !(rare_->retry_placed.left == item.left && rare_->retry_placed.top == item.top &&
                       rare_->retry_placed.right == item.right && rare_->retry_placed.bottom == item.bottom)) {
            const int icon = 14;
            // The icon's place is relative to the button, which fills item, hence the subtraction:
            // content from 101 to 199 in an item at 100 gives (300 - 14) / 2 - 100 = 43.
            const int x = (content.left + content.right - icon) / 2 - item.left;
            const int y = (content.top + content.bottom - icon) / 2 - item.top;
            retry->SetAttribute(L"normalimage",
                                 (std::wstring(L"file='") + kWarningIcon + L"' dest='" + std::to_wstring(x) +
                                  L"," + std::to_wstring(y) + L"," + std::to_wstring(x + icon) + L"," +
                                  std::to_wstring(y + icon) + L"'")
                                     .c_str());
            retry->SetPos(item);
            rare_->retry_placed = item;
        }
    } else if (still) {
        clip_rounded(painter);
        draw_file(painter, static_path_, item);
    } else if (animation_) {
        clip_rounded(painter);
        animation_->Draw(painter, content);
    }
    painter.restore();
    // Comes after restore(), so the selection tint covers the whole item and is not cut by the
    // rounded clip.
    if (selected_) painter.fillRect(to_qrect(item), QColor::fromRgba(0xb25faaff));
}

CAtOleImpl::CAtOleImpl() {
    button_ = new CButtonUI;
    button_->SetFloat(true);
    button_->SetTextColor(0xff3a95de);
    button_->SetAttribute(L"hottextcolor", L"#FF0273F1");
    button_->SetFont(0);
}

// With an owner the button is in its child list and Remove() takes it out; without one it was
// never handed over, or was taken back, and is deleted here.
CAtOleImpl::~CAtOleImpl() {
    if (owner_ && button_) {
        owner_->Remove(button_);
    } else {
        delete button_;
    }
}

bool CAtOleImpl::show_name(const std::wstring& name) {
    const std::wstring label = L"@" + name;
    if (label == text_) return false;
    set_text(label);
    const QRect size = QFontMetrics(font_).boundingRect(QRect(0, 0, 9999, 9999), Qt::TextWordWrap,
                                                        QString::fromStdWString(label));
    set_size(size.width(), size.height());
    user_name_ = name;
    return true;
}

void CAtOleImpl::set_owner(CContainerUI* owner) {
    if (owner_ == owner) return;
    if (owner_) {
        CContainerUI* previous = owner_;
        // Auto destroy is off during Remove() so that the button survives the move to the next
        // owner, then switched on again for the container's later removals.
        previous->SetAutoDestroy(false);
        previous->Remove(button_);
        previous->SetAutoDestroy(true);
    }
    owner_ = owner;
    if (owner_) owner_->Add(button_);
}

// Paints nothing: the button is a child control. This measures the label, aligns the box to the
// bottom of the item and moves the button only if the box changed.
void CAtOleImpl::draw(QPainter&, const RECT& item, CPaintManagerUI*, CControlUI*) {
    const QFontMetrics metrics(font_);
    const QRect text = metrics.boundingRect(QRect(0, 0, 9999, 9999), Qt::AlignLeft | Qt::AlignTop,
                                            QString::fromStdWString(text_));
    width_ = text.width();
    height_ = text.height();
    const SIZE outer = size_with_margins();
    const RECT placed{item.left + margin_.left, item.bottom - outer.cy, item.left + margin_.left + outer.cx,
                      item.bottom};
    if (!(placed.left == placed_.left && placed.top == placed_.top && placed.right == placed_.right &&
          placed.bottom == placed_.bottom)) {
        button_->SetText(text_.c_str());
        button_->SetPos(placed);
        placed_ = placed;
    }
    drawn_ = placed;
}

}  // namespace UiLib::RichUI
