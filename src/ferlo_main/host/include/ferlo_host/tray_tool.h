#pragma once

#include <string>

#include "uilib/tray_icon.h"
#include "uilib/types.h"

namespace ferlo {

class dlg_tray_msg_list;

// The notification-area icon of the main window: presence, blinking for unread entries, tooltip,
// and the tray list shown at hover (or, since Linux trays report no hover, at a click).
class tray_tool {
public:
    static tray_tool& instance();
    virtual ~tray_tool();

    bool add_icon(UiLib::HWND owner);
    bool delete_icon();
    bool set_status_icon(unsigned key);
    void sync_status_icon();
    void build_tooltip();
    void on_mouse_move();
    void on_blink_timer();
    void on_leave_timer();
    void hide_list();
    void open_first();
    int pending_count() const;
    void set_remind(bool on);
    void set_alarm_closed(bool closed) { alarm_closed_ = closed; }
    bool alarm_closed() const { return alarm_closed_; }

    // The icon key of a presence value (0 online, 1 busy, 2 away, 3 invisible, 4 offline); -1
    // for any other value.
    static int presence_icon_key(int32_t presence);
    // The icon file of a key ("online.ico" ...), empty for a key without one.
    static std::wstring icon_file(unsigned key);

    static constexpr UiLib::UINT WM_TRAY_NOTIFY = 21127;
    static constexpr UiLib::UINT_PTR blink_timer_id = 1000;
    static constexpr UiLib::UINT_PTR leave_timer_id = 1001;
    static constexpr unsigned msg_icon_key = 6;

    dlg_tray_msg_list* list() const { return dlg_tray_; }
    unsigned shown_icon() const { return shown_icon_; }
    const std::wstring& tooltip() const { return tooltip_; }
    bool list_shown_by_hover() const { return is_show_msg_dlg_; }

private:
    tray_tool() = default;
    UiLib::HICON load_status_icon(unsigned key) const;
    bool modify(UiLib::HICON icon, const std::wstring& tip);
    void close_list();

    UiLib::NOTIFYICONDATAW icon_data_{};
    unsigned shown_icon_ = 0;
    unsigned status_icon_ = 0;
    std::wstring tooltip_;
    UiLib::POINT cursor_pos_{};
    UiLib::HWND owner_ = nullptr;
    dlg_tray_msg_list* dlg_tray_ = nullptr;
    bool blink_on_ = false;
    bool is_show_msg_dlg_ = false;
    bool leave_timer_on_ = false;
    bool alarm_closed_ = false;
    bool icon_added_ = false;
};

}  // namespace ferlo
