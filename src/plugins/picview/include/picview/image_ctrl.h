#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <uilib/container.h>
#include <uilib/event_center.h>
#include <uilib/notify.h>

#include "framework_ui/event_handlers.h"
#include "picview/image_records.h"
#include "picview/list_source.h"
#include "picview/shown_state.h"
#include "picview/viewer_controls.h"
#include "picview/worker_pool.h"

namespace qel::picview {

class viewer_host;
class CImageContainerUI;

// The control that fills the viewer: it shows one picture fitted, zoomed, panned or turned, with
// the zoom badge, the load indicators and the buttons that appear near its edges. Pictures are
// decoded on a worker and taken on the UI thread; every operation runs on the UI thread.
class CImageCtrlUI : public UiLib::CVerticalLayoutUI {
public:
    static constexpr UiLib::UINT scale_timer = 241;
    static constexpr UiLib::UINT animation_timer = 520;
    static constexpr UiLib::UINT scale_badge_ms = 1000;
    // Bands of the control from whose edges the mouse brings its buttons up.
    static constexpr int edge_band = 120;

    CImageCtrlUI();
    ~CImageCtrlUI() override;

    UiLib::LPCTSTR GetClass() const override;
    // Registers the handlers of history results and finished downloads.
    void DoInit() override;
    void DoEvent(UiLib::TEventUI& event) override;

    void set_host(viewer_host* host) { host_ = host; }
    // The window is going: the control takes no more events and forgets the controls around it.
    void detach();
    // Navigation (which picture is current, the list, history requests and downloads).
    // Opens the local picture of a conversation; mode 4 takes the caller's list, any other mode
    // asks the conversation's image history.
    bool open_chat_image(const std::wstring& path, const chat_image_list& image_list,
                         const std::wstring& session_id, const std::wstring& msg_id, int32_t session_type,
                         int32_t mode, uint64_t msg_time);
    // Shows the picture at `url` among `url_list` (downloaded first).
    bool open_image(const std::wstring& url, const image_url_list& url_list, const std::wstring& msg_id);
    void show_next();
    void show_previous();
    void reload();
    bool show_record(const image_record& record);
    // A recalled message: its pictures leave the list; true when any did.
    bool remove_message_images(const std::wstring& msg_id);
    bool is_first() const;
    bool is_last() const;
    // A click on the strip's thumbnail of that control name: its picture becomes current; false
    // when the strip has no such thumbnail.
    bool show_thumbnail(const std::wstring& name);
    // The strip's arrows: the page before its first or after its last visible thumbnail.
    void OnClickPrevSlide();
    void OnClickNextSlide();
    void hide_strip();
    CImageContainerUI* strip() const { return controls_.strip; }
    const image_list& records() const { return records_; }
    const image_record& current() const { return current_; }

    // The picture's size in pixels (as turned), known from its header while it decodes.
    UiLib::SIZE image_size() const;
    // What the control is about: nothing, a download, a decode, a shown picture or a failure.
    const shown_state& shown() const { return state_; }
    bool is_loaded() const { return displayed() != nullptr; }
    // The file the control is about: the one decoding, shown, or that did not decode.
    std::wstring image_path() const;
    // The shown picture's zoom; 1 while it is drawn fitted or nothing is shown.
    float zoom() const;
    int frame_index() const { return displayed() ? displayed()->canvas.frame_index() : 0; }
    int frame_delay() const { return displayed() ? displayed()->canvas.frame_delay() : 0; }
    // Decodes that have ended (their picture handed to the UI thread's queue).
    uint64_t decodes_done() const { return decoders_.jobs_done(); }

    void zoom_in();
    void zoom_out();
    void original_size();
    // A quarter turn of the shown picture (the toolbar turns clockwise); animations do not turn.
    void rotate(bool counter_clockwise);
    void update_rotate_tooltip(UiLib::POINT point);

protected:
    void PaintStatusImage(QPainter& painter) override;

private:
    struct placement {
        UiLib::RECT rc;
        bool fits;
    };
    // Finds the controls of the skin the viewer drives and hides the load indicators.
    void find_controls();
    // Shows the local file `path`: its header is read now (false when no reader takes it or it is
    // too large), the picture is decoded on a worker while the control shows it loading.
    bool open_local_file(const std::wstring& path);
    void show_scale(bool show);
    void set_frame_buttons_enabled(bool enabled);
    placement draw_rect(const shown::displayed& view) const;
    // Where a picture larger than the view is drawn after its pan moved `by` (kept within the view).
    UiLib::RECT pan(shown::displayed& view, UiLib::RECT rc, QPoint by) const;
    bool fits_view() const;
    void set_zoom(float zoom);
    const shown::displayed* displayed() const { return std::get_if<shown::displayed>(&state_); }
    int frame_count() const { return displayed() ? displayed()->canvas.frame_count() : 0; }
    // Every change of what is shown goes through here, and the controls are set to match it.
    void enter(shown_state next);
    void present();
    // A downloaded picture is fitted when it arrives, and its file deleted when it does not decode.
    void start_decode(const std::wstring& path, QSize size, bool downloaded, bool reload);
    // Only the decode of the current state's ticket is taken.
    void take_picture(const std::weak_ptr<const bool>& ticket, std::shared_ptr<const picture> decoded);
    void start_animation();
    void on_timer(UiLib::UINT id);
    void on_mouse_move(const UiLib::TEventUI& event);
    void update_hover_controls(UiLib::POINT point);
    void update_original_size_button();
    // A new open: its list's source replaces the earlier one's (and its list, unless of the same
    // conversation).
    void reset_navigation(list_source next);
    void find_current_record(const std::wstring& path, const std::wstring& msg_id);
    image_record find_next_record(const image_record& record, bool fetch);
    image_record find_previous_record(const image_record& record, bool fetch);
    uint32_t request_image_records(uint64_t time, uint8_t count, bool front, bool include_timestamp,
                                   bool is_desc);
    void start_image_download(const std::wstring& url, const std::wstring& name);
    void download_current(bool reload);
    void on_image_records(UiLib::EventArgs& args);
    void on_initial_records(bool front);
    void on_image_downloaded(UiLib::EventArgs& args);
    void update_edge_buttons(UiLib::POINT point, const UiLib::RECT& top);
    void rebuild_strip();
    // Up to `count` records beside `name`'s in the list, nearest first (before it when `before`).
    std::vector<image_record> local_page(const std::wstring& name, bool before, size_t count) const;
    static void set_visible(UiLib::CControlUI* control, bool visible);

    viewer_host* host_ = nullptr;
    shown_state state_;
    UiLib::POINT drag_offset_;
    UiLib::POINT last_mouse_;
    bool pressed_ = false;

    image_list records_ = std::make_shared<std::vector<image_record>>();
    image_record current_;
    list_source source_;
    // The history's answers (on the module's event centre) and finished downloads, from DoInit
    // until the control is detached.
    std::optional<kx::event_handlers> history_events_;
    std::optional<kx::event_handlers> download_events_;
    bool detached_ = false;

    viewer_controls controls_;

    // Last member: its threads are joined before the rest goes.
    worker_pool decoders_;
};

}  // namespace qel::picview
