/*
 * Shows one picture and handles its zoom, pan, turns, animation and mouse input. An open reads the
 * header on the UI thread, decodes on a worker and posts the result back, where it is taken only
 * if the state that asked for it is still in place. State changes go through `enter`, which sets
 * buttons, indicators and the animation timer from the new state; `detach` alone bypasses it. Zoom
 * and pan live in the displayed state, and painting derives the rectangle from them each time, so
 * a change needs only a repaint.
 */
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
    // Must come before the join, which serves the UI queue while it waits: a result posted
    // meanwhile then finds no decoding state in `take_picture` and is dropped.
    detach();
    decoders_.join_all();
}

void CImageCtrlUI::detach() {
    history_events_.reset();
    download_events_.reset();
    detached_ = true;
    // Straight to the value, not through `enter`: the controls it would set are going. A decode
    // still running loses its ticket here.
    state_ = shown::nothing{};
    host_ = nullptr;
    // The strip is told while its pointer is still good; the pointers are cleared right after, so
    // the destructor's second call does not reach into a tree that may be gone.
    if (controls_.strip) controls_.strip->detach();
    controls_ = {};
}

void CImageCtrlUI::DoInit() {
    if (history_events_ || detached_) return;
    // Two buses are used: history answers come over the module's own one, fed by the host's
    // events, and finished downloads over the process-wide instance.
    history_events_.emplace(module_event_center());
    history_events_->add(kx::events::EVT_GET_MESSAGE_IMAGE_RECORD_RESULT,
                         [this](UiLib::EventArgs& args) { on_image_records(args); });
    download_events_.emplace(UiLib::EventCenter::GetInstance());
    download_events_->add(kx::ui_events::EVT_URL_FILE_DOWNLOADED,
                          [this](UiLib::EventArgs& args) { on_image_downloaded(args); });
}

UiLib::LPCTSTR CImageCtrlUI::GetClass() const {
    return L"ImageCtrlUI";
}

void CImageCtrlUI::set_visible(UiLib::CControlUI* control, bool visible) {
    if (control) control->SetVisible(visible);
}

void CImageCtrlUI::find_controls() {
    controls_ = m_pManager ? viewer_controls::find(*m_pManager) : viewer_controls{};
    for (auto* hidden : {controls_.layout_load_false, controls_.btn_load_false, controls_.btn_reload,
                         controls_.layout_loading})
        set_visible(hidden, false);
    set_visible(controls_.btn_sys_close, true);
}

// The return value speaks only of the header: true means that a decode has begun, and it can still
// end in the failed state. The size is known at once, so the window can be sized before any pixels
// exist.
bool CImageCtrlUI::open_local_file(const std::wstring& path) {
    const picture_header header = read_picture_header(path);
    if (!header.readable) {
        enter(shown::nothing{});
        return false;
    }
    start_decode(path, header.size, false, false);
    return true;
}

void CImageCtrlUI::start_decode(const std::wstring& path, QSize size, bool downloaded, bool reload) {
    shown::decoding next{path, size, downloaded, reload};
    // Held weakly, so that the state is the only owner and replacing the state is enough to void
    // the decode. It is taken before the move below empties `next`.
    std::weak_ptr<const bool> ticket = next.ticket;
    std::weak_ptr<void> alive = GetLifeToken();
    // The state has to be in place before the job is queued, since the result is matched against
    // it.
    enter(std::move(next));
    decoders_.run([this, path, ticket, alive] {
        std::shared_ptr<const picture> decoded = decode_picture(path);
        // The picture is handed to the UI thread, which alone touches the control; a control
        // gone by then drops it.
        UiLib::Dispatcher::Post([this, ticket, alive, decoded = std::move(decoded)] {
            if (!alive.expired()) take_picture(ticket, decoded);
        });
    });
}

void CImageCtrlUI::take_picture(const std::weak_ptr<const bool>& ticket, std::shared_ptr<const picture> decoded) {
    const auto* decoding = std::get_if<shown::decoding>(&state_);
    // An expired ticket locks to null and so never equals a live one. If B is opened while A
    // decodes, A's result meets B's ticket and is dropped.
    if (!decoding || ticket.lock() != decoding->ticket) return;
    if (!decoded) {
        // A downloaded file that does not decode is not kept for the next request.
        if (decoding->downloaded) QFile::remove(QString::fromStdWString(decoding->path));
        enter(shown::failed{decoding->path, decoding->reload});
        return;
    }
    // `decoding` points into the current state, so what is needed from it is copied before `enter`
    // replaces that state.
    shown::displayed next;
    next.path = decoding->path;
    next.fit_at_paint = decoding->downloaded;
    next.canvas.set(std::move(decoded));
    enter(std::move(next));
}

void CImageCtrlUI::enter(shown_state next) {
    state_ = std::move(next);
    present();
}

void CImageCtrlUI::present() {
    const auto* downloading = std::get_if<shown::downloading>(&state_);
    const auto* failed = std::get_if<shown::failed>(&state_);
    // A reload asked after a failure downloads without the loading mark; its decode shows it.
    set_visible(controls_.layout_loading,
                std::holds_alternative<shown::decoding>(state_) || (downloading && !downloading->reload));
    set_visible(controls_.layout_load_false, failed != nullptr);
    set_visible(controls_.btn_reload, failed && !failed->after_reload);
    set_visible(controls_.btn_load_false, failed && failed->after_reload);
    set_frame_buttons_enabled(is_loaded());
    // Only still pictures turn. While nothing is loaded the button keeps the setting of the last
    // picture.
    if (controls_.btn_right && is_loaded()) controls_.btn_right->SetEnabled(frame_count() < 2);
    start_animation();
    NeedUpdate();
    Invalidate();
}

void CImageCtrlUI::start_animation() {
    if (!m_pManager) return;
    // A timer left from the previous picture would move the new one on too early. It is set for
    // one frame at a time because each frame has its own delay.
    m_pManager->KillTimer(this, animation_timer);
    if (frame_count() > 1) m_pManager->SetTimer(this, animation_timer, frame_delay());
}

// Empty while a file is downloading and when nothing is shown; a failed state may have an empty
// path as well.
std::wstring CImageCtrlUI::image_path() const {
    if (const auto* view = displayed()) return view->path;
    if (const auto* decoding = std::get_if<shown::decoding>(&state_)) return decoding->path;
    if (const auto* failed = std::get_if<shown::failed>(&state_)) return failed->path;
    return {};
}

UiLib::SIZE CImageCtrlUI::image_size() const {
    // The canvas is asked, not the header, because quarter turns swap the sides.
    if (const auto* view = displayed()) return {view->canvas.size().width(), view->canvas.size().height()};
    if (const auto* decoding = std::get_if<shown::decoding>(&state_))
        return {decoding->size.width(), decoding->size.height()};
    return {};
}

void CImageCtrlUI::set_frame_buttons_enabled(bool enabled) {
    for (auto* button : {controls_.btn_sys_max, controls_.btn_sys_restore, controls_.btn_save})
        if (button) button->SetEnabled(enabled);
}

void CImageCtrlUI::update_original_size_button() {
    // Whole percents are compared, rounded down: at 1.004 the picture counts as original size and
    // the button is off, at 0.996 it is on.
    if (controls_.btn_original_size) controls_.btn_original_size->SetEnabled(std::floor(zoom() * 100.0f) != 100.0f);
}

float CImageCtrlUI::zoom() const {
    const shown::displayed* view = displayed();
    return view && view->zoom ? *view->zoom : 1.0f;
}

// With no picture displayed the answer is true, which leaves the mouse free to drag the window.
bool CImageCtrlUI::fits_view() const {
    const shown::displayed* view = displayed();
    return !view || draw_rect(*view).fits;
}

// The rectangle is centred and takes no account of the pan. A 1000 x 500 picture at zoom 1 in an
// 800 x 600 view at the origin gets left -100 and top 50, and the negative left means that it does
// not fit.
CImageCtrlUI::placement CImageCtrlUI::draw_rect(const shown::displayed& view) const {
    const UiLib::SIZE size = image_size();
    if (!view.zoom) return {fit_rect(size.cx, size.cy, m_rcItem), true};
    const int dw = static_cast<int>(size.cx * *view.zoom);
    const int dh = static_cast<int>(size.cy * *view.zoom);
    UiLib::RECT rc;
    rc.left = m_rcItem.left + (width_of(m_rcItem) - dw) / 2;
    rc.top = m_rcItem.top + (height_of(m_rcItem) - dh) / 2;
    rc.right = rc.left + dw;
    rc.bottom = rc.top + dh;
    return {rc, rc.left >= m_rcItem.left && rc.top >= m_rcItem.top};
}

// `rc` must be the centred rectangle from `draw_rect`, since the kept pan is added to it here. For
// the 1000 wide picture starting at -100 in a view of 800, the pan stays between -100 and 100. The
// clamped value is what is stored, so dragging beyond an edge builds up no distance to be undone.
// An axis that fits is not moved.
UiLib::RECT CImageCtrlUI::pan(shown::displayed& view, UiLib::RECT rc, QPoint by) const {
    if (width_of(m_rcItem) < width_of(rc)) {
        view.pan.setX(clamp_pan(rc.left, width_of(rc), m_rcItem.left, m_rcItem.right, view.pan.x() + by.x()));
        rc.left += view.pan.x();
        rc.right += view.pan.x();
    }
    if (height_of(m_rcItem) < height_of(rc)) {
        view.pan.setY(clamp_pan(rc.top, height_of(rc), m_rcItem.top, m_rcItem.bottom, view.pan.y() + by.y()));
        rc.top += view.pan.y();
        rc.bottom += view.pan.y();
    }
    return rc;
}

void CImageCtrlUI::PaintStatusImage(QPainter& painter) {
    CVerticalLayoutUI::PaintStatusImage(painter);
    auto* view = std::get_if<shown::displayed>(&state_);
    if (!view) return;
    if (view->fit_at_paint) {
        // A downloaded picture is fitted once; the zoom it got is where the steps start.
        const UiLib::SIZE size = image_size();
        const UiLib::RECT fit = fit_rect(size.cx, size.cy, m_rcItem);
        // A 2000 x 1000 picture in an 800 x 600 view fits as 800 x 400, which gives 0.4. The sides
        // are whole pixels, so the two ratios can differ slightly, and the larger is taken.
        view->zoom = std::max(static_cast<float>(width_of(fit)) / size.cx,
                              static_cast<float>(height_of(fit)) / size.cy);
        view->fit_at_paint = false;
        if (std::floor(*view->zoom * 100.0f) != 100.0f) show_scale(true);
    }
    if (view->zoom) update_original_size_button();
    const placement placed = draw_rect(*view);
    // Forgotten as soon as the picture fits, so that zooming in again starts from the centre.
    if (placed.fits) view->pan = {};
    // A step of zero still clamps the kept pan again, which is needed after a zoom step or a
    // resize has changed how far the picture may move.
    const UiLib::RECT rc = placed.fits ? placed.rc : pan(*view, placed.rc, {});
    view->canvas.draw(painter, QRect(rc.left, rc.top, width_of(rc), height_of(rc)));
}

// Ignored unless a picture is displayed. The pan is left to the next paint, which clamps or clears
// it for the new size.
void CImageCtrlUI::set_zoom(float zoom) {
    auto* view = std::get_if<shown::displayed>(&state_);
    if (!view) return;
    view->zoom = zoom;
    show_scale(true);
}

void CImageCtrlUI::zoom_in() {
    // A local picture that is only fitted has no zoom of its own, so its first step starts from 1
    // and leads to 1.2.
    set_zoom(zoom_in_step(zoom()));
}

void CImageCtrlUI::zoom_out() {
    set_zoom(zoom_out_step(zoom()));
}

void CImageCtrlUI::original_size() {
    set_zoom(1.0f);
}

// Showing starts the timer whose tick calls this with false, and that call stops it again, so the
// badge disappears by itself.
void CImageCtrlUI::show_scale(bool show) {
    if (controls_.lab_scale) {
        UiLib::CDuiString text;
        text.Format(L"%d%%", zoom_percent(zoom()));
        controls_.lab_scale->SetText(text.GetData());
    }
    set_visible(controls_.layout_scale, show);
    if (m_pManager) {
        if (show)
            m_pManager->SetTimer(this, scale_timer, scale_badge_ms);
        else
            m_pManager->KillTimer(this, scale_timer);
    }
    Invalidate();
}

void CImageCtrlUI::rotate(bool counter_clockwise) {
    auto* view = std::get_if<shown::displayed>(&state_);
    // Animations are refused, as the canvas turns still pictures only.
    if (!view || view->canvas.frame_count() != 1) return;
    // A turn to the left is made of three to the right, the only direction the canvas offers.
    for (int turns = counter_clockwise ? 3 : 1; turns > 0; --turns) view->canvas.rotate_clockwise();
    // The sides have changed places, so the old offsets no longer belong to their axes.
    view->pan = {};
    Invalidate();
}

void CImageCtrlUI::update_rotate_tooltip(UiLib::POINT point) {
    if (!controls_.btn_right || !point_in(controls_.btn_right->GetPos(), point)) return;
    controls_.btn_right->SetToolTip(frame_count() < 2 ? L"<langid::rotate_right>"
                                                     : L"<langid::Gif_do_not_support_rotation>");
}

void CImageCtrlUI::update_hover_controls(UiLib::POINT point) {
    UiLib::RECT top = m_rcItem;
    top.bottom = top.top + edge_band;
    set_visible(controls_.btn_sys_close, point_in(top, point));
    update_edge_buttons(point, top);
}

void CImageCtrlUI::on_timer(UiLib::UINT id) {
    if (id == scale_timer) {
        show_scale(false);
        return;
    }
    if (id != animation_timer || !m_pManager) return;
    // Stopped first, so that an animation which is no longer displayed ends here instead of
    // ticking on.
    m_pManager->KillTimer(this, animation_timer);
    Invalidate();
    auto* view = std::get_if<shown::displayed>(&state_);
    if (!view || view->canvas.frame_count() < 2) return;
    // Moves on before the delay is read, because `frame_delay` speaks of the frame now shown.
    view->canvas.next_frame();
    m_pManager->SetTimer(this, animation_timer, view->canvas.frame_delay());
}

void CImageCtrlUI::on_mouse_move(const UiLib::TEventUI& event) {
    const bool fits = fits_view();
    if (host_) host_->set_pan_cursor(!fits);
    if (!(event.wKeyState & UiLib::MK_LBUTTON)) {
        update_hover_controls(event.ptMouse);
        return;
    }
    if (fits) {
        // The window moves only when the press itself began a drag; a button pressed elsewhere and
        // brought over the picture does nothing.
        if (host_ && pressed_ && !host_->is_maximized()) host_->drag_window(event.ptMouse, drag_offset_);
        return;
    }
    // Only a shown picture can overflow the view.
    auto& view = std::get<shown::displayed>(state_);
    // Only the kept pan matters here; the returned rectangle is worked out again when painting.
    // The step is taken from the last position, not from the press.
    pan(view, draw_rect(view).rc, {event.ptMouse.x - last_mouse_.x, event.ptMouse.y - last_mouse_.y});
    last_mouse_ = event.ptMouse;
    Invalidate();
}

// The events handled here end in this control and never reach the base class; the others go to it
// unchanged.
void CImageCtrlUI::DoEvent(UiLib::TEventUI& event) {
    switch (event.Type) {
        case UiLib::UIEVENT_MOUSEMOVE:
            on_mouse_move(event);
            return;
        case UiLib::UIEVENT_BUTTONDOWN:
            // Panning and dragging follow the mouse beyond the control until the button is released.
            if (m_pManager) m_pManager->SetCapture();
            // Whether the mouse pans or drags is prepared at the press: a picture overflowing the
            // view pans, one that fits drags the window, and in a maximized window a fitting
            // picture does neither.
            if (!fits_view()) {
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
            if (controls_.strip) controls_.strip->update_arrow_tooltips(event.ptMouse);
            return;
        case UiLib::UIEVENT_RBUTTONDOWN:
            if (host_) host_->open_image_menu(image_path(), event.ptMouse);
            return;
        case UiLib::UIEVENT_TIMER:
            on_timer(static_cast<UiLib::UINT>(event.wParam));
            return;
        default:
            CVerticalLayoutUI::DoEvent(event);
    }
}

}  // namespace qel::picview
