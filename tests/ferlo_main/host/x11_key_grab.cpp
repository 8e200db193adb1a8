#include "x11_key_grab.h"

#include <cstdlib>

x11_key_grab::x11_key_grab() : connection_(xcb_connect(nullptr, nullptr)) {
    if (!xcb_connection_has_error(connection_))
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

x11_key_grab::~x11_key_grab() {
    xcb_disconnect(connection_);
}

xcb_keycode_t x11_key_grab::key_code(char letter) {
    if (!root_) return 0;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    auto* reply =
        xcb_get_keyboard_mapping_reply(connection_,
                                       xcb_get_keyboard_mapping(connection_, setup->min_keycode,
                                                                setup->max_keycode - setup->min_keycode + 1),
                                       nullptr);
    xcb_keycode_t code = 0;
    if (reply) {
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
        for (int i = 0; i <= setup->max_keycode - setup->min_keycode && !code; ++i)
            if (symbols[i * reply->keysyms_per_keycode] == static_cast<xcb_keysym_t>(letter))
                code = static_cast<xcb_keycode_t>(setup->min_keycode + i);
        free(reply);
    }
    return code;
}

bool x11_key_grab::grab(char letter, uint16_t modifiers) {
    const xcb_keycode_t code = key_code(letter);
    if (!code) return false;
    xcb_generic_error_t* error =
        xcb_request_check(connection_, xcb_grab_key_checked(connection_, 1, root_, modifiers, code,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    free(error);
    return !error;
}

bool x11_key_grab::held_by_another(char letter, uint16_t modifiers) {
    if (!key_code(letter)) return false;
    if (!grab(letter, modifiers)) return true;
    xcb_void_cookie_t cookie = xcb_ungrab_key_checked(connection_, key_code(letter), root_, modifiers);
    free(xcb_request_check(connection_, cookie));
    return false;
}
