#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dlg_tray_msg_list.h"
#include "ferlo_host/tray_tool.h"
#include "uilib/menu.h"
#include "uilib/screen.h"
#include "uilib/tray_icon.h"

namespace ferlo {

namespace {

// A single click acts once no second click came within this time (a double click acts at once).
constexpr UiLib::UINT_PTR click_timer_id = 1002;
constexpr UiLib::UINT click_wait_ms = 300;

}  // namespace

void dlg_ferlo_main::tray_start() {
    tray_tool::instance().add_icon(GetHWND());
    tray_tool::instance().sync_status_icon();
}

void dlg_ferlo_main::tray_stop() {
    tray_tool::instance().delete_icon();
    UiLib::KillTimer(GetHWND(), tray_tool::blink_timer_id);
}

void dlg_ferlo_main::tray_on_presence(int32_t value) {
    const int key = tray_tool::presence_icon_key(value);
    if (key >= 0) tray_tool::instance().set_status_icon(static_cast<unsigned>(key));
}

bool dlg_ferlo_main::tray_message(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) {
    tray_tool& tray = tray_tool::instance();
    if (uMsg == UiLib::RegisterWindowMessageW(L"TaskbarCreated")) {
        tray.add_icon(GetHWND());
        return true;
    }
    if (uMsg == UiLib::WM_TIMER) {
        if (wParam == tray_tool::blink_timer_id) {
            tray.on_blink_timer();
        } else if (wParam == tray_tool::leave_timer_id) {
            UiLib::KillTimer(GetHWND(), tray_tool::leave_timer_id);
            tray.on_leave_timer();
        } else if (wParam == click_timer_id) {
            UiLib::KillTimer(GetHWND(), click_timer_id);
            if (tray_clicks_ == 1)
                PostMessage(tray_tool::WM_TRAY_NOTIFY, click_timer_id, UiLib::WM_LBUTTONDBLCLK);
            tray_clicks_ = 0;
        } else {
            return false;
        }
        return true;
    }
    if (uMsg != tray_tool::WM_TRAY_NOTIFY) return false;
    switch (static_cast<UiLib::UINT>(lParam)) {
        case UiLib::WM_MOUSEMOVE:
            tray.on_mouse_move();
            break;
        case UiLib::WM_LBUTTONUP:
            // Linux trays report no hover: with an entry pending a click shows the list at once.
            if (tray.list() && tray.list()->first_visible_entry()) {
                tray.on_mouse_move();
            } else if (++tray_clicks_ > 1) {
                tray_clicks_ = 0;
            } else {
                UiLib::SetTimer(GetHWND(), click_timer_id, click_wait_ms);
            }
            break;
        case UiLib::WM_LBUTTONDBLCLK:
            // Qt reports a double click as a click and a double click (no second click): the
            // waiting single click must not act as well.
            if (wParam != click_timer_id) {
                UiLib::KillTimer(GetHWND(), click_timer_id);
                tray_clicks_ = 0;
            }
            if (tray.pending_count() > 0) {
                tray.open_first();
            } else {
                ShowWindow(true, true);
            }
            break;
        case UiLib::WM_RBUTTONUP:
            tray.hide_list();
            tray_menu();
            break;
        default:
            break;
    }
    return true;
}

void dlg_ferlo_main::tray_menu() {
    UiLib::POINT at{};
    UiLib::GetCursorPos(&at);
    at.x += 10;
    at.y -= 10;
    UiLib::RECT taskbar{};
    UiLib::GetTaskbarRect(&taskbar);
    if (taskbar.left <= 0 && taskbar.top <= 0 && taskbar.right >= UiLib::GetSystemMetrics(UiLib::SM_CXSCREEN))
        at.y = taskbar.bottom - taskbar.top;
    open_menu(L"main/menu_tray.xml", at);
}

}  // namespace ferlo
