#include "ferlo_host/main_hotkeys.h"

#include "uilib/global_hotkey.h"

namespace ferlo {
namespace {

struct binding {
    int hotkey_id;
    uint32_t command;
    int32_t item;
};

constexpr binding bindings[] = {
    {main_hotkeys::show_window, 7, 18},
    {main_hotkeys::pending_or_toggle, 2, 19},
    {main_hotkeys::reserved, 3, 20},
    {main_hotkeys::capture_screen, 1, 17},
};

}  // namespace

void main_hotkeys::register_hotkeys(int32_t item) {
    if (item == 0 || item == 15) {
        unregister_all();
        for (const binding& each : bindings) register_one(each.hotkey_id, each.command);
        return;
    }
    for (const binding& each : bindings) {
        if (each.item != item) continue;
        UiLib::UnregisterHotKey(window_, each.hotkey_id);
        register_one(each.hotkey_id, each.command);
    }
}

void main_hotkeys::unregister_all() {
    for (const binding& each : bindings) UiLib::UnregisterHotKey(window_, each.hotkey_id);
}

void main_hotkeys::register_one(int hotkey_id, uint32_t command) {
    int32_t modifiers = 0;
    int32_t key = 0;
    if (keys_.get && !keys_.get(command, modifiers, key)) modifiers = key = 0;
    const bool registered =
        key != 0 && UiLib::RegisterHotKey(window_, hotkey_id, static_cast<UiLib::UINT>(modifiers),
                                          static_cast<UiLib::UINT>(key));
    store_hotkey_state(command, key, registered);
}

void main_hotkeys::store_hotkey_state(uint32_t command, int32_t virtual_key, bool registered) {
    const int32_t state = virtual_key == 0 ? state_no_key : registered ? state_registered : state_refused;
    if (keys_.set_state) keys_.set_state(command, state);
    if (keys_.broadcast) keys_.broadcast(command, state);
}

}  // namespace ferlo
