/*
 * Puts an icon in the system tray, keeps its picture and tip in step with the user's presence, and
 * pops up a list of waiting messages under the mouse. add_icon comes first: it records the owner
 * window, creates the list and starts the 500 ms blink timer that drives the rest. Each tick asks
 * the list for its first visible entry; with one the icon signals a message, without one it
 * returns to the presence icon. status_icon_ remembers the presence picture while shown_icon_
 * tracks what covers it, so a message never loses the presence.
 */
#include "ferlo_host/tray_tool.h"

#include <cwchar>

#include "ferlo_host/dlg_tray_msg_list.h"
#include "ferlo_host/tray_services.h"
#include "interface/log_interface.h"
#include "uilib/language.h"
#include "uilib/window.h"

namespace ferlo {

namespace {

std::wstring text(const wchar_t* group, const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(group, key).GetData();
}

// The language text with its one "%s" replaced; the text is never used as a format.
std::wstring fill_in(const std::wstring& pattern, const std::wstring& value) {
    // With the pattern "a%sb" and the value "X", at is 1 and the result is "aXb". A pattern
    // without the placeholder comes back unchanged.
    const std::size_t at = pattern.find(L"%s");
    return at == std::wstring::npos ? pattern : pattern.substr(0, at) + value + pattern.substr(at + 2);
}

// Cuts the tip to the size of szTip less one place for the terminating zero, so a long user name
// cannot run past the array.
void copy_tip(UiLib::NOTIFYICONDATAW& data, const std::wstring& tip) {
    const std::size_t length = std::min(tip.size(), std::size(data.szTip) - 1);
    std::wmemcpy(data.szTip, tip.data(), length);
    data.szTip[length] = L'\0';
}

}  // namespace

tray_tool& tray_tool::instance() {
    static tray_tool tool;
    return tool;
}

tray_tool::~tray_tool() {
    close_list();
}

// Presence codes and icon keys are numbered differently: presence 1 gives key 4, which icon_file
// turns into "busy.ico", and presence 4 gives key 1, "offline.ico". An unknown code gives -1, on
// which sync_status_icon leaves the icon alone.
int tray_tool::presence_icon_key(int32_t presence) {
    switch (presence) {
        case 0:
            return 0;
        case 1:
            return 4;
        case 2:
            return 2;
        case 3:
            return 3;
        case 4:
            return 1;
        default:
            return -1;
    }
}

std::wstring tray_tool::icon_file(unsigned key) {
    // The position in this table is the key, so the empty entry must stay to keep "msg.ico" at 6.
    static const wchar_t* const files[] = {
        L"online.ico", L"offline.ico", L"leave.ico", L"hide.ico", L"busy.ico", L"", L"msg.ico"};
    return key < std::size(files) ? files[key] : L"";
}

// The caller owns the returned handle and has to destroy it once the shell has taken the picture.
UiLib::HICON tray_tool::load_status_icon(unsigned key) const {
    const std::wstring path = current_tray_services().data_folder() + L"skins/icon/" + icon_file(key);
    return UiLib::LoadIconFromFile(path.c_str());
}

// Sends picture and tip only, as uFlags names just these two. The handle stays in icon_data_, so
// callers clear hIcon before they destroy the icon, or a dead handle would remain there.
bool tray_tool::modify(UiLib::HICON icon, const std::wstring& tip) {
    icon_data_.uFlags = UiLib::NIF_ICON | UiLib::NIF_TIP;
    icon_data_.hIcon = icon;
    copy_tip(icon_data_, tip);
    return UiLib::Shell_NotifyIconW(UiLib::NIM_MODIFY, &icon_data_);
}

bool tray_tool::add_icon(UiLib::HWND owner) {
    owner_ = owner;
    icon_data_ = {};
    icon_data_.cbSize = 956;
    icon_data_.hWnd = owner;
    icon_data_.uFlags = UiLib::NIF_MESSAGE | UiLib::NIF_ICON | UiLib::NIF_TIP | UiLib::NIF_STATE;
    icon_data_.uCallbackMessage = WM_TRAY_NOTIFY;
    icon_data_.hIcon = load_status_icon(0);
    blink_on_ = false;  // the presence shows: the next tick shows the sender again
    // The icon starts with the bare product name as its tip. build_tooltip only refreshes
    // tooltip_, which set_status_icon sends with a later change.
    copy_tip(icon_data_, text(L"common", L"product_name"));
    build_tooltip();
    // Added again after the tray came back, the list keeps its window and its entries.
    if (!dlg_tray_) {
        dlg_tray_ = new dlg_tray_msg_list;
        dlg_tray_->Create(nullptr, L"消息提醒", 0, UiLib::WS_EX_TOPMOST | UiLib::WS_EX_TOOLWINDOW);
        dlg_tray_->show_list(false);
    }
    UiLib::SetTimer(owner, blink_timer_id, 500);
    // The blink tick reads this stored value to choose between blinking and a steady message icon.
    // Unbound services count as an open alarm.
    alarm_closed_ = current_tray_services().bound() && current_tray_services().close_msg_alarm() == 1;
    icon_added_ = UiLib::Shell_NotifyIconW(UiLib::NIM_ADD, &icon_data_);
    // The shell keeps its own copy of the picture.
    UiLib::DestroyIcon(icon_data_.hIcon);
    icon_data_.hIcon = nullptr;
    return icon_added_;
}

bool tray_tool::delete_icon() {
    close_list();
    // An icon that was never added counts as deleted. When the shell refuses the delete,
    // icon_data_ and icon_added_ stay as they are, so the call can be repeated.
    if (!icon_added_) return true;
    const bool deleted = UiLib::Shell_NotifyIconW(UiLib::NIM_DELETE, &icon_data_);
    if (deleted) {
        icon_data_ = {};
        icon_added_ = false;
    }
    return deleted;
}

void tray_tool::close_list() {
    if (!dlg_tray_) return;
    dlg_tray_msg_list* list = dlg_tray_;
    // The pointer is cleared before the close message goes out, because SendMessage runs the
    // window's handler at once and code reached from there must find no list.
    dlg_tray_ = nullptr;
    is_show_msg_dlg_ = false;
    if (UiLib::IsWindow(list->GetHWND())) UiLib::SendMessage(list->GetHWND(), UiLib::WM_CLOSE, 0, 0);
    delete list;
}

void tray_tool::build_tooltip() {
    tray_services& s = current_tray_services();
    if (!s.bound()) return;
    const std::wstring product = text(L"common", L"product_name");
    // A missing presence counts as 0 here, so the tip shows the user's name and number; only
    // presence 4 shows the "no_login" text.
    const int32_t presence = s.presence().value_or(0);
    std::wstring first;
    if (presence == 4)
        first = product + L"\uFF1A" + text(L"main_dlg", L"no_login");
    else
        first = product + L"\uFF1A" + s.user_name() + L"(" + std::to_wstring(s.user_id()) + L")";
    const std::wstring alarm =
        text(L"main_dlg", s.close_msg_alarm() == 1 ? L"tray_close_msg_alarm" : L"tray_open_msg_alarm");
    tooltip_ = first + fill_in(text(L"main_dlg", L"tray_second_line"), alarm);
}

bool tray_tool::set_status_icon(unsigned key) {
    // While the message icon covers the presence, a new key is only recorded and the next tick
    // decides what to paint. Key 1 is the exception: it is painted at once, and with the alarm
    // closed the tick then leaves it uncovered.
    if (shown_icon_ == msg_icon_key && key != 1) {
        status_icon_ = shown_icon_ = key;
        return true;
    }
    status_icon_ = shown_icon_ = key;
    UiLib::HICON icon = load_status_icon(key);
    if (!icon) return false;
    build_tooltip();
    const bool changed = modify(icon, tooltip_);
    icon_data_.hIcon = nullptr;
    UiLib::DestroyIcon(icon);
    return changed;
}

void tray_tool::sync_status_icon() {
    tray_services& s = current_tray_services();
    if (!s.bound()) return;
    const int key = presence_icon_key(s.presence().value_or(-1));
    if (key >= 0) set_status_icon(static_cast<unsigned>(key));
}

void tray_tool::on_blink_timer() {
    std::shared_ptr<tray_msg_info> entry = dlg_tray_ ? dlg_tray_->first_visible_entry() : nullptr;
    if (!entry) {
        // Has to precede the call: if shown_icon_ still held msg_icon_key, set_status_icon would
        // take its early return and the message picture would stay up.
        shown_icon_ = status_icon_;
        set_status_icon(status_icon_);
        return;
    }
    if (!alarm_closed_) {
        if (blink_on_) {
            // The blank half of the blink. The next tick shows the sender's small icon, so a full
            // cycle takes two ticks.
            modify(nullptr, L"");
            blink_on_ = false;
        } else {
            UiLib::HICON icon = UiLib::LoadIconFromFile(entry->small_icon.c_str());
            if (icon) {
                modify(icon, L"");
                icon_data_.hIcon = nullptr;
                UiLib::DestroyIcon(icon);
            }
            blink_on_ = true;
        }
    } else if (shown_icon_ != 1) {
        UiLib::HICON icon = load_status_icon(msg_icon_key);
        modify(icon, L"");
        icon_data_.hIcon = nullptr;
        UiLib::DestroyIcon(icon);
        shown_icon_ = msg_icon_key;
    }
    UiLib::POINT cursor{};
    UiLib::GetCursorPos(&cursor);
    // Starts the hide countdown only when the list is showing, no countdown runs, the cursor has
    // left the spot of the last tray mouse move and it is not over the list. The cursor thus has
    // 500 ms to travel from the icon into the list.
    if (is_show_msg_dlg_ && !leave_timer_on_ && !(cursor == cursor_pos_) && !dlg_tray_->is_cursor_inside()) {
        UiLib::SetTimer(owner_, leave_timer_id, 500);
        leave_timer_on_ = true;
    }
}

void tray_tool::on_mouse_move() {
    if (!dlg_tray_) {
        QEL_LOG_ERROR(L"tray_tool::on_mouse_move() dlg_tray_ is null!");
        return;
    }
    // The mouse is back on the icon, so a pending hide is called off before anything else.
    if (leave_timer_on_) {
        UiLib::KillTimer(owner_, leave_timer_id);
        leave_timer_on_ = false;
    }
    UiLib::GetCursorPos(&cursor_pos_);
    dlg_tray_->set_anchor_point(cursor_pos_);
    if (!dlg_tray_->first_visible_entry()) return;
    if (is_show_msg_dlg_) {
        QEL_LOG_INFO(L"tray_tool::on_mouse_move() is_show_msg_dlg_ is true!");
        return;
    }
    dlg_tray_->set_anchor_point(cursor_pos_);
    dlg_tray_->refresh_and_place();
    dlg_tray_->show_list(true);
    QEL_LOG_INFO(L"tray show");
    is_show_msg_dlg_ = true;
}

void tray_tool::on_leave_timer() {
    if (!dlg_tray_) return;
    // The cursor reached the list in time: the countdown stops and the list stays until a blink
    // tick finds the cursor outside again.
    if (dlg_tray_->is_cursor_inside()) {
        UiLib::KillTimer(owner_, leave_timer_id);
        leave_timer_on_ = false;
        return;
    }
    dlg_tray_->show_list(false);
    is_show_msg_dlg_ = false;
}

void tray_tool::hide_list() {
    if (dlg_tray_) dlg_tray_->show_list(false);
    is_show_msg_dlg_ = false;
}

void tray_tool::open_first() {
    if (dlg_tray_) dlg_tray_->open_first();
}

int tray_tool::pending_count() const {
    return dlg_tray_ ? dlg_tray_->visible_count() : 0;
}

void tray_tool::set_remind(bool on) {
    if (dlg_tray_) dlg_tray_->set_remind(on);
}

}  // namespace ferlo
