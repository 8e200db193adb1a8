#pragma once

#include <cstdint>
#include <xcb/xcb.h>

// A connection of the test process to the X server of DISPLAY that grabs keys on the root
// window, as another program does: a grab succeeds only while no other client holds the key.
class x11_key_grab {
public:
    x11_key_grab();
    ~x11_key_grab();
    x11_key_grab(const x11_key_grab&) = delete;
    x11_key_grab& operator=(const x11_key_grab&) = delete;

    // Grabs the key of `letter` (lower case) with `modifiers` (XCB_MOD_MASK_...) and keeps it
    // while this lives; false when the keyboard has no such key or another client holds it.
    bool grab(char letter, uint16_t modifiers);
    // True when another client holds the key now: the grab is refused. A grab that succeeds is
    // given up at once.
    bool held_by_another(char letter, uint16_t modifiers);

private:
    xcb_keycode_t key_code(char letter);

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
};
