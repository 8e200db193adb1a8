/*
 * Implements one tab of the browser strip: an option control with an icon, a title and a close box
 * it lays out, hit-tests and paints itself. SetPos places the close box, DoEvent turns mouse input
 * into the hover, pressed and visible flags, and the paint methods read those flags. Changes to
 * the box's visibility go together with a change of text padding, so the title does not run
 * beneath it. Closing is left to the on_close_ callback, while the selected tab also lends its
 * title to the window.
 */
#include "browser/browser_tab.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QWidget>
#include <uilib/label.h>
#include <uilib/paint_manager.h>
#include <uilib/picture.h>
#include <uilib/window.h>

namespace qel::browser {

namespace {

using UiLib::CDpiAware;

constexpr int kMaxWidth = 220;
constexpr int kMinWidth = 60;
constexpr int kIconLeft = 6;
constexpr int kTextLeft = 28;
constexpr int kPaddingWithoutClose = 4;
constexpr UiLib::DWORD kSelectedBkColor = 0xFFF2F2F2;
constexpr UiLib::DWORD kHotBkColor = 0xFFFFFFFF;

// Right and bottom edges are excluded: a box from 178 to 194 contains x = 178 but not 194.
bool inside(const UiLib::RECT& rc, UiLib::POINT pt) {
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

bool is_mouse_event(int type) {
    switch (type) {
        case UiLib::UIEVENT_MOUSEMOVE:
        case UiLib::UIEVENT_MOUSELEAVE:
        case UiLib::UIEVENT_MOUSEENTER:
        case UiLib::UIEVENT_BUTTONDOWN:
        case UiLib::UIEVENT_BUTTONUP:
        case UiLib::UIEVENT_DBLCLICK:
            return true;
        default:
            return false;
    }
}

}  // namespace

CBrowserTabUI::CBrowserTabUI(int id)
    : icon_size_(CDpiAware::LogicalToDevice(16)),
      close_size_(CDpiAware::LogicalToDevice(16)),
      close_spacing_(CDpiAware::LogicalToDevice(6)),
      id_(id) {}

// The tab owns its page, so a pointer to the page must not be used after the tab is gone.
CBrowserTabUI::~CBrowserTabUI() {
    delete page_;
}

void CBrowserTabUI::DoInit() {
    SetGroup(L"cefbrowser_tabs");
    SetMaxWidth(kMaxWidth);
    SetMinWidth(kMinWidth);
    SetFont(3);
    SetTextStyle(UiLib::DT_SINGLELINE | UiLib::DT_VCENTER);
    SetTextColor(0xFF333333);
    pad_for_close(show_close_);
}

// Reserves room at the right of the title: with a 6 pixel gap and a 16 pixel box that is 22 while
// the box shows, otherwise 4.
void CBrowserTabUI::pad_for_close(bool shown) {
    SetTextPadding({kTextLeft, 0, shown ? close_spacing_ + close_size_ : kPaddingWithoutClose, 0});
}

// Does nothing while the tab has no paint manager or native window, so it may be called before the
// tab is attached.
void CBrowserTabUI::set_window_title() const {
    UiLib::CWindowWnd* window =
        m_pManager ? UiLib::CWindowWnd::FromHandle(m_pManager->GetPaintWindow()) : nullptr;
    if (window && window->GetWidget())
        window->GetWidget()->setWindowTitle(QString::fromStdWString(GetText().GetData()));
}

// Derives the close box from the final position, in device pixels. At 100% scale a tab spanning 0
// to 200 and 30 high gets a box from 178 to 194, and from 7 to 23 vertically.
void CBrowserTabUI::SetPos(UiLib::RECT rc) {
    COptionUI::SetPos(rc);
    const UiLib::RECT& pos = GetPos();
    close_rect_.right = pos.right - close_spacing_;
    close_rect_.left = close_rect_.right - close_size_;
    close_rect_.top = pos.top + (pos.bottom - pos.top - close_size_) / 2;
    close_rect_.bottom = close_rect_.top + close_size_;
}

void CBrowserTabUI::Selected(bool selected) {
    show_close_ = selected;
    pad_for_close(show_close_);
    if (selected) set_window_title();
    COptionUI::Selected(selected);
}

// A background tab keeps its new text to itself; the window title follows once Selected(true)
// runs.
void CBrowserTabUI::SetText(UiLib::LPCTSTR text) {
    COptionUI::SetText(text);
    SetToolTip(text);
    if (IsSelected()) set_window_title();
}

UiLib::CDuiString CBrowserTabUI::GetToolTip() const {
    return over_close_ ? UiLib::CDuiString() : COptionUI::GetToolTip();
}

void CBrowserTabUI::DoEvent(UiLib::TEventUI& event) {
    // With the mouse disabled the parent handles the event, and none of the close box flags
    // change.
    if (!IsMouseEnabled() && is_mouse_event(event.Type)) {
        if (m_pParent) m_pParent->DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UiLib::UIEVENT_MOUSEMOVE:
            // Repaints only when the pointer crosses the edge of the box, not on every move.
            if (over_close_ != inside(close_rect_, event.ptMouse)) {
                over_close_ = !over_close_;
                Invalidate();
            }
            break;
        case UiLib::UIEVENT_MOUSELEAVE:
            over_close_ = false;
            pressed_close_ = false;
            // Once the pointer has left, only the selected tab keeps its close box.
            show_close_ = IsSelected();
            pad_for_close(show_close_);
            Invalidate();
            break;
        case UiLib::UIEVENT_MOUSEENTER:
            show_close_ = true;
            pad_for_close(true);
            Invalidate();
            break;
        case UiLib::UIEVENT_BUTTONDOWN:
        // A quick second press arrives as a double click, so it counts as a press too. Returning
        // here keeps the base class from seeing it, so pressing the box does not act on the tab
        // itself.
        case UiLib::UIEVENT_DBLCLICK:
            if (show_close_ && inside(close_rect_, event.ptMouse)) {
                pressed_close_ = true;
                Invalidate();
                return;
            }
            break;
        case UiLib::UIEVENT_BUTTONUP:
            // Closing needs both press and release inside the box; dragging off before releasing
            // cancels it and the base class gets the release.
            if (pressed_close_ && inside(close_rect_, event.ptMouse)) {
                pressed_close_ = false;
                // The callback may delete this tab: nothing of it is touched afterwards.
                if (on_close_) on_close_(this);
                return;
            }
            pressed_close_ = false;
            break;
        default:
            break;
    }
    COptionUI::DoEvent(event);
}

void CBrowserTabUI::set_parting_line(bool shown) {
    if (parting_line_ == shown) return;
    parting_line_ = shown;
    Invalidate();
}

void CBrowserTabUI::PaintBkColor(QPainter& painter) {
    // Selection wins over hover and press, which win over the control's own colour; a colour of 0
    // paints nothing.
    const UiLib::DWORD color = IsSelected() ? kSelectedBkColor : (m_bHot || m_bPushed) ? kHotBkColor : GetBkColor();
    if (color != 0) {
        const UiLib::RECT& pos = GetPos();
        painter.fillRect(QRect(pos.left, pos.top, pos.right - pos.left, pos.bottom - pos.top), QColor::fromRgba(color));
    }
}

void CBrowserTabUI::PaintBorder(QPainter& painter) {
    if (!parting_line_ || GetBorderColor() == 0) return;
    const UiLib::RECT& pos = GetPos();
    painter.fillRect(QRect(pos.right - 1, pos.top, 1, pos.bottom - pos.top), QColor::fromRgba(GetBorderColor()));
}

// Takes the destination in window device pixels and passes it on relative to the tab and in
// logical units: at 100% scale, a left edge of 106 in a tab starting at 100 becomes 6. The image
// is taken by reference because a failed draw empties the caller's string, which stops later
// paints from trying it again.
void CBrowserTabUI::draw_at(QPainter& painter, UiLib::CDuiString& image, const UiLib::RECT& dest) {
    if (image.IsEmpty()) return;
    const UiLib::RECT& pos = GetPos();
    const UiLib::RECT logical = CDpiAware::DeviceToLogical(
        UiLib::RECT{dest.left - pos.left, dest.top - pos.top, dest.right - pos.left, dest.bottom - pos.top});
    wchar_t modifier[64];
    swprintf(modifier, 64, L"' dest='%d,%d,%d,%d'", static_cast<int>(logical.left),
             static_cast<int>(logical.top), static_cast<int>(logical.right),
             static_cast<int>(logical.bottom));
    if (!DrawImage(painter, UiLib::CDuiString(L"file='" + std::wstring(image.GetData()) + modifier)))
        image = UiLib::CDuiString();
}

void CBrowserTabUI::PaintStatusImage(QPainter& painter) {
    COptionUI::PaintStatusImage(painter);
    const UiLib::RECT& pos = GetPos();
    const int icon_top = pos.top + (pos.bottom - pos.top - icon_size_) / 2;
    draw_at(painter, icon_,
            {pos.left + kIconLeft, icon_top, pos.left + kIconLeft + icon_size_, icon_top + icon_size_});
    if (!show_close_) return;
    // The pressed image takes precedence over the hover one. The choice yields the member itself,
    // not a copy, so a failed draw clears just that state's image.
    draw_at(painter, pressed_close_ ? close_down_ : (over_close_ ? close_hover_ : close_normal_),
            close_rect_);
}

}  // namespace qel::browser
