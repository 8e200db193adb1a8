#include "picview/image_ctrl.h"

#include <QFile>
#include <QPainter>
#include <cmath>
#include <uilib/dispatcher.h>
#include <uilib/dui_string.h>
#include <uilib/label.h>
#include <uilib/paint_manager.h>

#include "interface/event_ids.h"
#include "picview/image_container.h"
#include "picview/plugin_context.h"
#include "picview/view_math.h"
#include "picview/viewer_host.h"

namespace qel::picview {

namespace {

int width_of(const UiLib::RECT& rc) {
    return rc.right - rc.left;
}

int height_of(const UiLib::RECT& rc) {
    return rc.bottom - rc.top;
}

}  // namespace

CImageCtrlUI::CImageCtrlUI() = default;

CImageCtrlUI::~CImageCtrlUI() {
    detach();
    decoders_.join_all();
}

void CImageCtrlUI::detach() {
    if (handlers_registered_) {
        module_event_center().RemoveEvent(kx::events::EVT_GET_MESSAGE_IMAGE_RECORD_RESULT, &records_handler_);
        UiLib::EventCenter::GetInstance().RemoveEvent(kx::ui_events::EVT_URL_FILE_DOWNLOADED,
                                                      &downloaded_handler_);
        handlers_registered_ = false;
    }
    detached_ = true;
    ++decode_generation_;
    host_ = nullptr;
    if (strip_) strip_->detach();
    strip_ = nullptr;
    for (UiLib::CControlUI** found :
         {&layout_scale_, &btn_original_size_, &btn_sys_max_, &btn_sys_restore_, &btn_save_, &btn_right_,
          &layout_load_false_, &btn_load_false_, &btn_reload_, &layout_loading_, &btn_sys_close_,
          &btn_previous_, &btn_next_})
        *found = nullptr;
    lab_scale_ = nullptr;
}

void CImageCtrlUI::DoInit() {
    if (handlers_registered_ || detached_) return;
    records_handler_ = [this](UiLib::EventArgs& args) { on_image_records(args); };
    downloaded_handler_ = [this](UiLib::EventArgs& args) { on_image_downloaded(args); };
    module_event_center().RegisterEvent(kx::events::EVT_GET_MESSAGE_IMAGE_RECORD_RESULT, &records_handler_);
    UiLib::EventCenter::GetInstance().RegisterEvent(kx::ui_events::EVT_URL_FILE_DOWNLOADED,
                                                    &downloaded_handler_);
    handlers_registered_ = true;
}

UiLib::LPCTSTR CImageCtrlUI::GetClass() const {
    return L"ImageCtrlUI";
}

UiLib::CControlUI* CImageCtrlUI::control(const wchar_t* name) const {
    return m_pManager ? m_pManager->FindControl(name) : nullptr;
}

void CImageCtrlUI::set_visible(UiLib::CControlUI* control, bool visible) {
    if (control) control->SetVisible(visible);
}

void CImageCtrlUI::find_controls() {
    lab_scale_ = dynamic_cast<UiLib::CLabelUI*>(control(L"lab_scale"));
    layout_scale_ = control(L"layout_scale");
    btn_original_size_ = control(L"btn_original_size");
    btn_sys_max_ = control(L"btnSysMax");
    btn_sys_restore_ = control(L"btnSysRestore");
    btn_save_ = control(L"btn_save");
    btn_right_ = control(L"btn_right");
    layout_load_false_ = control(L"layout_load_false");
    btn_load_false_ = control(L"btnLoadFalse");
    btn_reload_ = control(L"btnReLoad");
    layout_loading_ = control(L"layout_loading");
    btn_sys_close_ = control(L"btnSysClose");
    btn_previous_ = control(L"btnPrevious");
    btn_next_ = control(L"btnNext");
    strip_ = dynamic_cast<CImageContainerUI*>(control(L"image_browse"));
    for (auto* hidden : {layout_load_false_, btn_load_false_, btn_reload_, layout_loading_})
        set_visible(hidden, false);
    set_visible(btn_sys_close_, true);
}

bool CImageCtrlUI::open_local_file(const std::wstring& path) {
    const picture_header header = read_picture_header(path);
    image_path_ = path;
    expected_download_.clear();
    canvas_.clear();
    if (m_pManager) m_pManager->KillTimer(this, animation_timer);
    // A new picture is drawn fitted, whatever the previous one was zoomed to.
    zoom_mode_ = false;
    pan_x_ = pan_y_ = 0;
    if (!header.readable) {
        announced_ = {};
        state_ = state_failed;
        return false;
    }
    announced_ = {header.size.width(), header.size.height()};
    show_loading(state_loading, true);
    start_decode(path, false);
    return true;
}

void CImageCtrlUI::start_decode(const std::wstring& path, bool downloaded) {
    const uint64_t generation = ++decode_generation_;
    std::weak_ptr<void> alive = GetLifeToken();
    decoders_.run([this, path, generation, alive, downloaded] {
        std::shared_ptr<const picture> decoded = decode_picture(path);
        // The picture is handed to the UI thread, which alone touches the control; a control
        // gone by then drops it.
        UiLib::Dispatcher::Post([this, generation, alive, decoded = std::move(decoded), path, downloaded] {
            if (!alive.expired()) take_picture(generation, decoded, path, downloaded);
        });
    });
}

void CImageCtrlUI::take_picture(uint64_t generation, std::shared_ptr<const picture> decoded,
                                const std::wstring& path, bool downloaded) {
    if (generation != decode_generation_) return;
    set_visible(layout_loading_, false);
    if (!decoded) {
        // A downloaded file that does not decode is not kept for the next request.
        if (downloaded) QFile::remove(QString::fromStdWString(path));
        show_failure();
        return;
    }
    canvas_.set(std::move(decoded));
    if (downloaded) fitted_ = false;
    state_ = state_loaded;
    if (btn_right_) btn_right_->SetEnabled(canvas_.frame_count() < 2);
    start_animation();
    set_frame_buttons_enabled(true);
    NeedUpdate();
    Invalidate();
}

void CImageCtrlUI::show_failure() {
    set_visible(layout_load_false_, true);
    set_visible(state_ == state_reloading ? btn_load_false_ : btn_reload_, true);
    state_ = state_failed;
    set_frame_buttons_enabled(false);
    NeedUpdate();
    Invalidate();
}

void CImageCtrlUI::start_animation() {
    if (!m_pManager) return;
    m_pManager->KillTimer(this, animation_timer);
    if (canvas_.frame_count() > 1) m_pManager->SetTimer(this, animation_timer, canvas_.frame_delay());
}

UiLib::SIZE CImageCtrlUI::image_size() const {
    if (canvas_.empty()) return announced_;
    return {canvas_.size().width(), canvas_.size().height()};
}

void CImageCtrlUI::show_loading(int new_state, bool with_indicator) {
    for (auto* hidden : {layout_load_false_, btn_load_false_, btn_reload_}) set_visible(hidden, false);
    state_ = new_state;
    set_frame_buttons_enabled(false);
    NeedUpdate();
    set_visible(layout_loading_, with_indicator);
    Invalidate();
}

void CImageCtrlUI::set_frame_buttons_enabled(bool enabled) {
    for (auto* button : {btn_sys_max_, btn_sys_restore_, btn_save_})
        if (button) button->SetEnabled(enabled);
}

void CImageCtrlUI::update_original_size_button() {
    if (btn_original_size_) btn_original_size_->SetEnabled(std::floor(zoom_ * 100.0f) != 100.0f);
}

CImageCtrlUI::placement CImageCtrlUI::draw_rect() {
    const UiLib::SIZE size = image_size();
    if (!zoom_mode_) return {fit_rect(size.cx, size.cy, m_rcItem), true};
    const int dw = static_cast<int>(size.cx * zoom_);
    const int dh = static_cast<int>(size.cy * zoom_);
    UiLib::RECT rc;
    rc.left = m_rcItem.left + (width_of(m_rcItem) - dw) / 2;
    rc.top = m_rcItem.top + (height_of(m_rcItem) - dh) / 2;
    rc.right = rc.left + dw;
    rc.bottom = rc.top + dh;
    update_original_size_button();
    return {rc, rc.left >= m_rcItem.left && rc.top >= m_rcItem.top};
}

void CImageCtrlUI::PaintStatusImage(QPainter& painter) {
    CVerticalLayoutUI::PaintStatusImage(painter);
    if (state_ != state_loaded || canvas_.empty()) return;
    const UiLib::SIZE size = image_size();
    UiLib::RECT rc;
    if (!fitted_) {
        // A downloaded picture is fitted once; the zoom it got is where the steps start.
        const UiLib::RECT fit = fit_rect(size.cx, size.cy, m_rcItem);
        zoom_ = std::max(static_cast<float>(width_of(fit)) / size.cx,
                         static_cast<float>(height_of(fit)) / size.cy);
        zoom_mode_ = true;
        const placement placed = draw_rect();
        rc = placed.rc;
        fits_view_ = placed.fits;
        fitted_ = true;
        if (std::floor(zoom_ * 100.0f) != 100.0f) show_scale(true);
    } else {
        const placement placed = draw_rect();
        rc = placed.rc;
        fits_view_ = placed.fits;
    }
    if (fits_view_) {
        pan_x_ = pan_y_ = 0;
    } else {
        if (width_of(m_rcItem) < width_of(rc)) {
            pan_x_ = clamp_pan(rc.left, width_of(rc), m_rcItem.left, m_rcItem.right, pan_x_);
            rc.left += pan_x_;
            rc.right += pan_x_;
        }
        if (height_of(m_rcItem) < height_of(rc)) {
            pan_y_ = clamp_pan(rc.top, height_of(rc), m_rcItem.top, m_rcItem.bottom, pan_y_);
            rc.top += pan_y_;
            rc.bottom += pan_y_;
        }
    }
    canvas_.draw(painter, QRect(rc.left, rc.top, width_of(rc), height_of(rc)));
}

void CImageCtrlUI::zoom_in() {
    zoom_ = zoom_in_step(zoom_);
    zoom_mode_ = true;
    show_scale(true);
}

void CImageCtrlUI::zoom_out() {
    zoom_ = zoom_out_step(zoom_);
    zoom_mode_ = true;
    show_scale(true);
}

void CImageCtrlUI::original_size() {
    zoom_ = 1.0f;
    zoom_mode_ = true;
    show_scale(true);
}

void CImageCtrlUI::show_scale(bool show) {
    if (lab_scale_) {
        UiLib::CDuiString text;
        text.Format(L"%d%%", zoom_percent(zoom_));
        lab_scale_->SetText(text.GetData());
    }
    set_visible(layout_scale_, show);
    if (m_pManager) {
        if (show)
            m_pManager->SetTimer(this, scale_timer, scale_badge_ms);
        else
            m_pManager->KillTimer(this, scale_timer);
    }
    Invalidate();
}

void CImageCtrlUI::rotate(bool counter_clockwise) {
    if (canvas_.frame_count() != 1) return;
    for (int turns = counter_clockwise ? 3 : 1; turns > 0; --turns) canvas_.rotate_clockwise();
    pan_x_ = pan_y_ = 0;
    Invalidate();
}

void CImageCtrlUI::update_rotate_tooltip(UiLib::POINT point) {
    if (!btn_right_ || !point_in(btn_right_->GetPos(), point)) return;
    btn_right_->SetToolTip(canvas_.frame_count() < 2 ? L"<langid::rotate_right>"
                                                     : L"<langid::Gif_do_not_support_rotation>");
}

void CImageCtrlUI::update_hover_controls(UiLib::POINT point) {
    UiLib::RECT top = m_rcItem;
    top.bottom = top.top + edge_band;
    set_visible(btn_sys_close_, point_in(top, point));
    update_edge_buttons(point, top);
}

void CImageCtrlUI::on_timer(UiLib::UINT id) {
    if (id == scale_timer) {
        show_scale(false);
        return;
    }
    if (id != animation_timer || !m_pManager) return;
    m_pManager->KillTimer(this, animation_timer);
    Invalidate();
    if (canvas_.frame_count() < 2) return;
    canvas_.next_frame();
    m_pManager->SetTimer(this, animation_timer, canvas_.frame_delay());
}

void CImageCtrlUI::on_mouse_move(const UiLib::TEventUI& event) {
    if (host_) host_->set_pan_cursor(!fits_view_);
    if (!(event.wKeyState & UiLib::MK_LBUTTON)) {
        update_hover_controls(event.ptMouse);
        return;
    }
    if (fits_view_) {
        pan_x_ = pan_y_ = 0;
        if (host_ && pressed_ && !host_->is_maximized()) host_->drag_window(event.ptMouse, drag_offset_);
        return;
    }
    const UiLib::RECT rc = draw_rect().rc;
    if (width_of(m_rcItem) < width_of(rc))
        pan_x_ = clamp_pan(rc.left, width_of(rc), m_rcItem.left, m_rcItem.right,
                           pan_x_ + event.ptMouse.x - last_mouse_.x);
    if (height_of(m_rcItem) < height_of(rc))
        pan_y_ = clamp_pan(rc.top, height_of(rc), m_rcItem.top, m_rcItem.bottom,
                           pan_y_ + event.ptMouse.y - last_mouse_.y);
    last_mouse_ = event.ptMouse;
    Invalidate();
}

void CImageCtrlUI::DoEvent(UiLib::TEventUI& event) {
    switch (event.Type) {
        case UiLib::UIEVENT_MOUSEMOVE:
            on_mouse_move(event);
            return;
        case UiLib::UIEVENT_BUTTONDOWN:
            // Panning and dragging follow the mouse beyond the control until the button is released.
            if (m_pManager) m_pManager->SetCapture();
            if (!fits_view_) {
                last_mouse_ = event.ptMouse;
            } else if (host_ && !host_->is_maximized()) {
                pressed_ = true;
                drag_offset_ = event.ptMouse;
            }
            return;
        case UiLib::UIEVENT_BUTTONUP:
            pressed_ = false;
            return;
        case UiLib::UIEVENT_MOUSEENTER:
            if (strip_) strip_->update_arrow_tooltips(event.ptMouse);
            return;
        case UiLib::UIEVENT_RBUTTONDOWN:
            if (host_) host_->open_image_menu(image_path_, event.ptMouse);
            return;
        case UiLib::UIEVENT_TIMER:
            on_timer(static_cast<UiLib::UINT>(event.wParam));
            return;
        default:
            CVerticalLayoutUI::DoEvent(event);
    }
}

}  // namespace qel::picview
