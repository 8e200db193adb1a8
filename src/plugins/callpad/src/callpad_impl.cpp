/*
 * Carries calls from other plug-ins into callpad. Requests to place a call bring up the phone
 * window first and then post a number event, so the call itself is started by that event's handler
 * and has not begun when the method returns. Registration and call queries go straight to the
 * session manager, which may not exist yet.
 */
#include "callpad_impl.h"

#include <cwchar>

#include "callpad_events.h"
#include "callpad_plugin.h"
#include "interface/container_impl.h"

namespace qel::callpad {

bool callpad_impl::query_interface(void** out, const wchar_t* name) {
    if (!out || !name || std::wcscmp(name, interface_name) != 0) return false;
    *out = static_cast<icallpad*>(this);
    return true;
}

void callpad_impl::show_phone_window() {
    plugin_.show_phone_window();
}

int32_t callpad_impl::call_numbers(kx::istr2str_map* numbers) {
    // 0 means there was nothing to call, and no window is opened. The 1 at the end says the map
    // was handled, even if it held just the user's own number.
    if (!numbers || numbers->empty()) return 0;
    plugin_.show_phone_window();
    const long own = plugin_.globals().user_mgr.get_user_number();
    for (numbers->move_first(); !numbers->is_end(); numbers->move_next()) {
        const wchar_t* number = numbers->key();
        // The own id by its value, so that a leading zero does not hide it.
        if (!number || std::wcstol(number, nullptr, 10) == own) continue;
        plugin_.post_number(EVT_PHONE_VOICE_CALL, number);
    }
    return 1;
}

void callpad_impl::voice_call(const wchar_t* number) {
    plugin_.show_phone_window();
    plugin_.post_number(EVT_PHONE_VOICE_CALL, number);
}

void callpad_impl::video_call(const wchar_t* number) {
    plugin_.show_phone_window();
    plugin_.post_number(EVT_PHONE_VIDEO_CALL, number);
}

bool callpad_impl::un_register() {
    return plugin_.sessions() && plugin_.sessions()->un_register();
}

int32_t callpad_impl::register_user() {
    return plugin_.sessions() ? plugin_.sessions()->register_user() : -1;
}

int32_t callpad_impl::get_active_call_count() {
    return plugin_.sessions() ? plugin_.sessions()->active_call_count() : 0;
}

bool callpad_impl::get_active_calls(kx::istr2str_map** out) {
    if (!out) return false;
    // The caller gets a new map in either case, an empty one when there is no session manager.
    auto* calls = new kx::istr2str_map_impl();
    if (plugin_.sessions()) plugin_.sessions()->fill_active_calls(calls);
    *out = calls;
    return true;
}

void callpad_impl::show_page(int32_t page) {
    plugin_.show_page(page);
}

}  // namespace qel::callpad
