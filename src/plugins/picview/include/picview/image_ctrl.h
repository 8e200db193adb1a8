#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <uilib/container.h>
#include <uilib/notify.h>

#include "picview/picture_canvas.h"
#include "picview/worker_pool.h"

namespace UiLib {
class CButtonUI;
class CLabelUI;
}  // namespace UiLib

namespace qel::picview {

class viewer_host;

// The control that fills the viewer: it shows one picture fitted, zoomed, panned or turned, with
// the zoom badge, the load indicators and the buttons that appear near its edges. Pictures are
// decoded on a worker and taken on the UI thread; every operation runs on the UI thread.
class CImageCtrlUI : public UiLib::CVerticalLayoutUI {
public:
    enum load_state : int {
        state_none = 0,
        state_loading = 1,
        state_reloading = 2,
        state_loaded = 3,
        state_failed = 4
    };
    static constexpr UiLib::UINT scale_timer = 241;
    static constexpr UiLib::UINT animation_timer = 520;
    static constexpr UiLib::UINT scale_badge_ms = 1000;

    CImageCtrlUI();
    ~CImageCtrlUI() override;

    UiLib::LPCTSTR GetClass() const override;
    void DoEvent(UiLib::TEventUI& event) override;

    void set_host(viewer_host* host) { host_ = host; }
    // Finds the controls of the skin the viewer drives and hides the load indicators.
    void find_controls();

    // Shows the local file `path`: its header is read now (false when no reader takes it or it is
    // too large), the picture is decoded on a worker while the control shows it loading.
    bool open_local_file(const std::wstring& path);

    // The picture's size in pixels (as turned), known from its header while it decodes.
    UiLib::SIZE image_size() const;
    int state() const { return state_; }
    bool is_loaded() const { return state_ == state_loaded; }
    const std::wstring& image_path() const { return image_path_; }
    float zoom() const { return zoom_; }
    int frame_index() const { return canvas_.frame_index(); }
    int frame_delay() const { return canvas_.frame_delay(); }

    void zoom_in();
    void zoom_out();
    void original_size();
    void show_scale(bool show);
    // A quarter turn of the shown picture (the toolbar turns clockwise); animations do not turn.
    void rotate(bool counter_clockwise);
    void set_frame_buttons_enabled(bool enabled);
    void update_rotate_tooltip(UiLib::POINT point);
    // Picture is coming: hides the failure marks, disables the frame buttons and shows the
    // loading mark when asked.
    void show_loading(int new_state, bool with_indicator);

protected:
    void PaintStatusImage(QPainter& painter) override;

private:
    struct placement {
        UiLib::RECT rc;
        bool fits;
    };
    placement draw_rect();
    void start_decode(const std::wstring& path, bool fit_on_arrival);
    void take_picture(uint64_t generation, std::shared_ptr<const picture> decoded, bool fit_on_arrival);
    void show_failure();
    void start_animation();
    void on_timer(UiLib::UINT id);
    void on_mouse_move(const UiLib::TEventUI& event);
    void update_hover_controls(UiLib::POINT point);
    void update_original_size_button();
    UiLib::CControlUI* control(const wchar_t* name) const;
    static void set_visible(UiLib::CControlUI* control, bool visible);

    viewer_host* host_ = nullptr;
    int state_ = state_none;
    bool fitted_ = true;
    std::wstring image_path_;
    picture_canvas canvas_;
    // The size the header announced, until the picture arrives.
    UiLib::SIZE announced_;
    float zoom_ = 1.0f;
    bool zoom_mode_ = false;
    bool fits_view_ = true;
    int pan_x_ = 0;
    int pan_y_ = 0;
    UiLib::POINT drag_offset_;
    UiLib::POINT last_mouse_;
    bool pressed_ = false;
    // Each decode started has its number; a picture arriving for an older one is dropped.
    uint64_t decode_generation_ = 0;

    UiLib::CLabelUI* lab_scale_ = nullptr;
    UiLib::CControlUI* layout_scale_ = nullptr;
    UiLib::CControlUI* btn_original_size_ = nullptr;
    UiLib::CControlUI* btn_sys_max_ = nullptr;
    UiLib::CControlUI* btn_sys_restore_ = nullptr;
    UiLib::CControlUI* btn_save_ = nullptr;
    UiLib::CControlUI* btn_right_ = nullptr;
    UiLib::CControlUI* layout_load_false_ = nullptr;
    UiLib::CControlUI* btn_load_false_ = nullptr;
    UiLib::CControlUI* btn_reload_ = nullptr;
    UiLib::CControlUI* layout_loading_ = nullptr;
    UiLib::CControlUI* btn_sys_close_ = nullptr;

    // Last member: its threads are joined before the rest goes.
    worker_pool decoders_;
};

}  // namespace qel::picview
