/*
 * Runs the single picture viewer window, from opening a picture to closing it. An open call makes
 * sure a native window exists, lets the image control load the picture, then sizes, centres and
 * raises the window. Keys, the wheel and button clicks are turned into calls on that control,
 * which calls back through its host pointer for the cursor, menu and dragging. The window object
 * outlives its native window: InitWindow fills the control pointers and OnDestroy clears them, so
 * they are tested before use.
 */
#include "picview/window_picview.h"

#include <QFileInfo>
#include <QWidget>
#include <uilib/file_dialog.h>
#include <uilib/screen.h>
#include <uilib/window_geometry.h>

#include "picview/image_container.h"
#include "picview/image_ctrl.h"
#include "picview/image_export.h"
#include "picview/lay_toolbar.h"
#include "picview/panel_toolbar.h"
#include "picview/view_math.h"

namespace qel::picview {

namespace {

constexpr const wchar_t* image_menu_skin = L"picview\\menu_view_output_image.xml";
// What the window keeps clear of the work area's edges when the picture overflows it.
constexpr int work_area_margin = 20;

// The sole owner of the viewer; instance() fills it, current() only looks, and destroy_instance()
// empties it, after which references obtained earlier are invalid.
std::unique_ptr<window_picview>& slot() {
    static std::unique_ptr<window_picview> window;
    return window;
}

bool file_exists(const std::wstring& path) {
    const QFileInfo info(QString::fromStdWString(path));
    return info.exists() && info.isFile();
}

}  // namespace

window_picview& window_picview::instance() {
    if (!slot()) slot().reset(new window_picview);
    return *slot();
}

window_picview* window_picview::current() {
    return slot().get();
}

void window_picview::destroy_instance() {
    slot().reset();
}

window_picview::window_picview()
    : VirtualWindowBase(&m_PaintManager, this), toolbar_panel_(std::make_shared<panel_toolbar>()) {}

// The panel is taken out of the window's list while toolbar_panel_ still keeps it alive.
window_picview::~window_picview() {
    RemoveVirtualWindow(toolbar_panel_.get());
}

// A native window that still exists is used again, so opening a second picture replaces the first
// in place.
bool window_picview::ensure_window() {
    if (UiLib::IsWindow(GetHWND())) return true;
    constexpr UiLib::DWORD style = UiLib::WS_POPUP | UiLib::WS_VISIBLE | UiLib::WS_CAPTION |
                                   UiLib::WS_SYSMENU | UiLib::WS_CLIPCHILDREN | UiLib::WS_CLIPSIBLINGS;
    return Create(nullptr, L"", style, UiLib::WS_EX_TOOLWINDOW) != nullptr;
}

bool window_picview::open_chat_image(const wchar_t* path, const chat_image_list& image_list,
                                     const wchar_t* session_id, const wchar_t* msg_id, int32_t session_type,
                                     int32_t mode, uint64_t msg_time) {
    if (!path || !*path) return false;
    // A picture whose file is gone opens nothing, and that is no error for the caller.
    if (!file_exists(path)) return true;
    // The lambda may capture by reference because open_in_window calls it before returning. Null
    // ids become empty strings here, as a wide string cannot be built from null.
    return open_in_window([&](CImageCtrlUI& control) {
        return control.open_chat_image(path, image_list, session_id ? session_id : L"", msg_id ? msg_id : L"",
                                       session_type, mode, msg_time);
    });
}

bool window_picview::open_image(const wchar_t* url, const image_url_list& url_list, const wchar_t* msg_id) {
    if (!url || !*url) return false;
    return open_in_window(
        [&](CImageCtrlUI& control) { return control.open_image(url, url_list, msg_id ? msg_id : L""); });
}

bool window_picview::open_in_window(const std::function<bool(CImageCtrlUI&)>& open) {
    if (!ensure_window()) return false;
    // The pointer stays null when the skin has no image control of the expected name and class.
    if (!image_ctrl_) return false;
    // A failed open closes the window even if it was already showing an earlier picture.
    if (!open(*image_ctrl_)) {
        Close(1);
        return false;
    }
    image_ctrl_->NeedUpdate();
    fit_to_image();
    return true;
}

bool window_picview::remove_message_images(const wchar_t* msg_id) {
    return image_ctrl_ && msg_id && image_ctrl_->remove_message_images(msg_id);
}

void window_picview::close_viewer() {
    Close(1);
}

// Sizes the window for the picture plus the toolbar below or above it: a 800 by 600 picture with a
// toolbar 50 high asks for 800 by 650. The window is shown only after it has been resized and
// centred.
void window_picview::fit_to_image() {
    if (!image_ctrl_) return;
    const UiLib::SIZE picture = image_ctrl_->image_size();
    const int w = picture.cx;
    const int h = picture.cy + (layout_toolbar_ ? layout_toolbar_->GetFixedHeight() : 0);
    UiLib::RECT work;
    UiLib::GetWorkArea(&work);
    fitted_size_ =
        viewer_size(w, h, m_PaintManager.GetMinInfo(), image_ctrl_->GetPadding(), work, work_area_margin);
    ResizeClient(fitted_size_.cx, fitted_size_.cy);
    CenterWindow();
    ShowWindow(true, true);
    if (QWidget* widget = GetWidget()) {
        widget->raise();
        widget->activateWindow();
    }
}

UiLib::LRESULT window_picview::HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) {
    // The base class handles the message first and its result is returned whatever follows. The
    // image control is tested afterwards, since that handling may have cleared it.
    const UiLib::LRESULT result = WindowImplBase::HandleMessage(uMsg, wParam, lParam);
    if (uMsg == UiLib::WM_KEYDOWN) {
        if (wParam == UiLib::VK_ESCAPE)
            Close(1);
        else if (wParam == UiLib::VK_LEFT && image_ctrl_)
            image_ctrl_->show_previous();
        else if (wParam == UiLib::VK_RIGHT && image_ctrl_)
            image_ctrl_->show_next();
    } else if (uMsg == UiLib::WM_MOUSEWHEEL && image_ctrl_ && image_ctrl_->is_loaded()) {
        // A positive delta means the wheel was turned away from the user.
        if (UiLib::GET_WHEEL_DELTA_WPARAM(wParam) > 0)
            image_ctrl_->zoom_in();
        else
            image_ctrl_->zoom_out();
    }
    return result;
}

void window_picview::InitWindow() {
    layout_toolbar_ = m_PaintManager.FindControl(L"layout_toolbar");
    image_ctrl_ = dynamic_cast<CImageCtrlUI*>(m_PaintManager.FindControl(L"image_ctrl"));
    // The control and the toolbar need their host before they can act on the window; CLayToolbarUI
    // drops its events until then.
    if (image_ctrl_) image_ctrl_->set_host(this);
    if (auto* toolbar = dynamic_cast<CLayToolbarUI*>(layout_toolbar_)) toolbar->set_host(this);
    AddVirtualWindow(L"layout_toolbar", toolbar_panel_.get());
}

UiLib::LRESULT window_picview::OnDestroy(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                         bool& bHandled) {
    // The controls go with the native window; the page is attached again to the next one.
    if (image_ctrl_) image_ctrl_->detach();
    RemoveVirtualWindow(toolbar_panel_.get());
    // Cleared so that a call arriving between two native windows finds null and does nothing; the
    // next InitWindow sets both again.
    image_ctrl_ = nullptr;
    layout_toolbar_ = nullptr;
    return WindowImplBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

// Maps the class names used in the skin to the viewer's own controls. The casts in InitWindow
// succeed only for controls made here; an unknown name gives null.
UiLib::CControlUI* window_picview::CreateControl(UiLib::LPCTSTR pstrClass) {
    const std::wstring name = pstrClass ? pstrClass : L"";
    if (name == L"ImageCtrl") return new CImageCtrlUI;
    if (name == L"LayToolbar") return new CLayToolbarUI;
    if (name == L"ImageContainer") return new CImageContainerUI;
    return nullptr;
}

void window_picview::OnClick(UiLib::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const UiLib::CDuiString name = msg.pSender->GetName();
    // Without the image control only the close, maximize and restore buttons still work.
    if (!image_ctrl_) {
        default_click(name);
        return;
    }
    // A window that is not maximized is fitted to the picture before the control switches to
    // original size; a maximized one keeps its size.
    if (name == L"btn_original_size") {
        if (is_maximized())
            image_ctrl_->NeedUpdate();
        else
            fit_to_image();
        image_ctrl_->original_size();
    } else if (name == L"btn_right") {
        image_ctrl_->rotate(false);
    } else if (name == L"btnPrevious") {
        image_ctrl_->show_previous();
    } else if (name == L"btnNext") {
        image_ctrl_->show_next();
    } else if (name == L"btn_save") {
        save_shown_image();
    } else if (name == L"btnReLoad") {
        image_ctrl_->reload();
    } else if (name == L"btn_prev_slide") {
        image_ctrl_->OnClickPrevSlide();
    } else if (name == L"btn_next_slide") {
        image_ctrl_->OnClickNextSlide();
    } else if (name == L"btnSysRestore") {
        // The thumbnail strip is hidden before the window shrinks back.
        image_ctrl_->hide_strip();
        default_click(name);
    } else if (!image_ctrl_->show_thumbnail(name.GetData())) {
        default_click(name);
    }
}

void window_picview::default_click(const UiLib::CDuiString& name) {
    if (name == L"btnSysClose")
        Close(1);
    else if (name == L"btnSysMax")
        set_maximized(true);
    else if (name == L"btnSysRestore")
        set_maximized(false);
}

void window_picview::set_maximized(bool maximized) {
    QWidget* widget = GetWidget();
    if (!widget) return;
    // A maximized viewer stays above the other windows; restored, it is an ordinary one again.
    widget->setWindowFlag(Qt::WindowStaysOnTopHint, maximized);
    // Changing a window flag makes Qt hide the widget, so it has to be shown again after the
    // change, even when its state stays the same.
    if (maximized)
        widget->showMaximized();
    else
        widget->showNormal();
    // One of the two buttons is visible at a time, matching the window's state.
    if (auto* max = m_PaintManager.FindControl(L"btnSysMax")) max->SetVisible(!maximized);
    if (auto* restore = m_PaintManager.FindControl(L"btnSysRestore")) restore->SetVisible(maximized);
}

void window_picview::OnMenuItemClick(UiLib::LPCTSTR name) {
    const std::wstring item = name ? name : L"";
    if (item == L"menu_cef_msg_copy")
        copy_image();
    else if (item == L"menu_cef_msg_save_as")
        save_image_as();
}

// The path is forgotten once the copy succeeds, so a repeated command does nothing until the menu
// is opened again; after a failure it stays for another try.
void window_picview::copy_image() {
    if (menu_image_path_.empty()) return;
    if (copy_image_to_clipboard(menu_image_path_)) menu_image_path_.clear();
}

void window_picview::save_image_as() {
    if (menu_image_path_.empty()) return;
    save_file_as(GetWidget(), menu_image_path_, UiLib::ReadableFileName(menu_image_path_));
}

void window_picview::save_shown_image() {
    if (!image_ctrl_ || image_ctrl_->image_path().empty()) return;
    // The toolbar's saving proposes a name of the moment, whatever the file is called (the dialog
    // adds the extension).
    save_file_as(GetWidget(), image_ctrl_->image_path(), UiLib::ReadableFileName({}));
}

// Without a widget the viewer counts as not maximized.
bool window_picview::is_maximized() {
    const QWidget* widget = GetWidget();
    return widget && widget->isMaximized();
}

// Both points are relative to the window, so their difference is how far it must move: left 100,
// point 130 and grip 120 give 110. As the window follows the mouse, the grip stays valid for the
// next move.
void window_picview::drag_window(UiLib::POINT point, UiLib::POINT offset) {
    UiLib::RECT rc;
    if (!UiLib::GetWindowRect(GetHWND(), &rc)) return;
    MoveWindow(rc.left + point.x - offset.x, rc.top + point.y - offset.y);
}

void window_picview::set_pan_cursor(bool pan) {
    if (QWidget* widget = GetWidget()) widget->setCursor(pan ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void window_picview::open_image_menu(const std::wstring& path, UiLib::POINT point) {
    // Stored before the menu opens, because the copy and save commands arrive later and carry only
    // the item's name.
    menu_image_path_ = path;
    UiLib::POINT screen = point;
    // The menu is placed in screen coordinates, while the point comes in relative to the window.
    if (!UiLib::ClientToScreen(GetHWND(), &screen)) return;
    menu_keeper_.Popup(image_menu_skin, screen, 1, GetHWND());
}

void window_picview::toolbar_entered(UiLib::POINT point) {
    if (image_ctrl_) image_ctrl_->update_rotate_tooltip(point);
}

}  // namespace qel::picview
