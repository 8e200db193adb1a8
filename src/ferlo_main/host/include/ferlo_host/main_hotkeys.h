#pragma once

#include <cstdint>
#include <functional>

#include "uilib/types.h"

namespace ferlo {

// The four global hot keys of the main window, registered from the user's hot-key table.
class main_hotkeys {
public:
    // Hot-key ids (the WM_HOTKEY wParam), in the order they are registered.
    static constexpr int show_window = 3001;        // table command 7
    static constexpr int pending_or_toggle = 3002;  // table command 2
    static constexpr int reserved = 3003;           // table command 3: nothing happens
    static constexpr int capture_screen = 3000;     // table command 1

    // Access to the user's hot-key table (each call under the table's lock) and the broadcast of
    // a command's state (event 21136).
    struct table {
        std::function<bool(uint32_t command, int32_t& modifiers, int32_t& virtual_key)> get;
        std::function<void(uint32_t command, int32_t state)> set_state;
        std::function<void(uint32_t command, int32_t state)> broadcast;
    };
    // States a command reports.
    static constexpr int32_t state_no_key = 0;
    static constexpr int32_t state_registered = 1;
    static constexpr int32_t state_refused = 2;

    main_hotkeys(UiLib::HWND window, table keys) : window_(window), keys_(std::move(keys)) {}

    // Settings items 0 and 15 register all four again, 17 to 20 the one of their key; others
    // nothing.
    void register_hotkeys(int32_t item);
    void unregister_all();
    void store_hotkey_state(uint32_t command, int32_t virtual_key, bool registered);

private:
    void register_one(int hotkey_id, uint32_t command);

    UiLib::HWND window_;
    table keys_;
};

}  // namespace ferlo
