/*
 * Provides system-wide hot keys on X11. Each registration is turned into key grabs on the root
 * window, made over an X connection separate from the toolkit's, and is recorded in a list. A
 * detached thread waits on that connection, looks up each key press in the list and posts
 * WM_HOTKEY to the window that registered it. The list is shared by the callers and that thread
 * under one mutex. The connection is opened by the first registration that finds an X11 session;
 * without one, registering fails.
 */
#include "uilib/global_hotkey.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

#include "uilib/process_windows.h"
#include "uilib/window.h"

namespace UiLib {
namespace {

// A grab matches the modifier state exactly, lock keys included. Each hot key is therefore grabbed
// four times: without locks, with Caps Lock, with Mod2 (usually Num Lock) and with both.
constexpr uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                      XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// The modifiers that tell hot keys apart. Lock and mouse button bits of an event's state fall
// outside it.
constexpr uint16_t kModifierMask =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// The X11 key symbol of a virtual key; 0 for none.
uint32_t key_symbol(UINT vk) {
    if ((vk >= '0' && vk <= '9')) return vk;
    // Letters map to the lower-case symbol, the one a key gives without Shift: 0x41 becomes 0x61.
    if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 'a';
    // Both ranges run in the same order, so the offset carries over: 0x73 (F4) gives 0xFFBE + 3 =
    // 0xFFC1.
    if (vk >= 0x70 && vk <= 0x87) return 0xFFBE + (vk - 0x70);  // F1..F24
    if (vk >= 0x60 && vk <= 0x69) return 0xFFB0 + (vk - 0x60);  // number pad digits
    static const std::pair<UINT, uint32_t> table[] = {
        {0x08, 0xFF08}, {0x09, 0xFF09}, {0x0D, 0xFF0D}, {0x13, 0xFF13}, {0x1B, 0xFF1B}, {0x20, 0x20},
        {0x21, 0xFF55}, {0x22, 0xFF56}, {0x23, 0xFF57}, {0x24, 0xFF50}, {0x25, 0xFF51}, {0x26, 0xFF52},
        {0x27, 0xFF53}, {0x28, 0xFF54}, {0x2C, 0xFF61}, {0x2D, 0xFF63}, {0x2E, 0xFFFF}, {0x6A, 0xFFAA},
        {0x6B, 0xFFAB}, {0x6D, 0xFFAD}, {0x6E, 0xFFAE}, {0x6F, 0xFFAF}, {0xBA, ';'},    {0xBB, '='},
        {0xBC, ','},    {0xBD, '-'},    {0xBE, '.'},    {0xBF, '/'},    {0xC0, '`'},    {0xDB, '['},
        {0xDC, '\\'},   {0xDD, ']'},    {0xDE, '\''},
    };
    for (const auto& [key, symbol] : table) {
        if (key == vk) return symbol;
    }
    return 0;
}

// Bits other than these four are ignored.
uint16_t x_modifiers(UINT modifiers) {
    uint16_t mask = 0;
    if (modifiers & MOD_ALT) mask |= XCB_MOD_MASK_1;
    if (modifiers & MOD_CONTROL) mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & MOD_SHIFT) mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & MOD_WIN) mask |= XCB_MOD_MASK_4;
    return mask;
}

bool x11_session() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    // Once the GUI application exists, its platform name decides. Before that only the environment
    // can tell: no QT_QPA_PLATFORM counts as X11 when DISPLAY is set, and a value must begin with
    // "xcb".
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return QGuiApplication::platformName() == QLatin1String("xcb");
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return !platform || !*platform || std::strncmp(platform, "xcb", 3) == 0;
}

// One registered hot key in two forms: `modifiers` and `virtual_key` as the caller gave them, to
// be sent back in the message, and `keycode` with `mask` as X reports them, to match events.
struct Grab {
    HWND window;
    int id;
    UINT modifiers;
    UINT virtual_key;
    xcb_keycode_t keycode;
    uint16_t mask;
};

// The process's own X connection for the grabs; its thread turns grabbed key presses into
// WM_HOTKEY posts. Made once and kept for the process's life.
class HotKeys {
public:
    // All or nothing: on false, no grab of this call remains. The lock covers the duplicate check
    // through to the insertion, so two threads cannot register the same combination.
    bool add(HWND window, int id, UINT modifiers, UINT vk) {
        std::lock_guard lock(mutex_);
        if (!connect()) return false;
        const uint32_t symbol = key_symbol(vk);
        const std::optional<xcb_keycode_t> keycode = symbol ? key_code(symbol) : std::nullopt;
        if (!keycode) return false;
        const uint16_t mask = x_modifiers(modifiers);
        for (const auto& grab : grabs_) {
            // Refuses an id the window already uses, and a combination already taken by any window
            // of this process. Key codes are compared, since two virtual keys can sit on one
            // physical key.
            if ((grab.window == window && grab.id == id) || (grab.keycode == *keycode && grab.mask == mask))
                return false;
        }
        std::vector<uint16_t> done;
        for (uint16_t variant : kLockVariants) {
            // The checked form lets the next line wait for the server's answer, such as a refusal
            // because another program holds the combination. Asynchronous modes keep keyboard and
            // pointer events flowing during the grab.
            xcb_void_cookie_t cookie = xcb_grab_key_checked(connection_, 1, root_, mask | variant, *keycode,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
                std::free(error);
                // Releases the variants already granted; otherwise the key would stay taken from
                // other programs without being in the list.
                for (uint16_t undo : done) xcb_ungrab_key(connection_, *keycode, root_, mask | undo);
                xcb_flush(connection_);
                return false;
            }
            done.push_back(variant);
        }
        grabs_.push_back({window, id, modifiers, vk, *keycode, mask});
        return true;
    }

    // Uses the connection only for a listed grab, and a grab is listed only after connecting, so
    // calling this before any registration just returns false.
    bool remove(HWND window, int id) {
        std::lock_guard lock(mutex_);
        for (auto it = grabs_.begin(); it != grabs_.end(); ++it) {
            if (it->window != window || it->id != id) continue;
            for (uint16_t variant : kLockVariants)
                xcb_ungrab_key(connection_, it->keycode, root_, it->mask | variant);
            // Requests are buffered; without the flush the key could stay grabbed until something
            // else is sent.
            xcb_flush(connection_);
            grabs_.erase(it);
            return true;
        }
        return false;
    }

private:
    // Called with the mutex held. A failed connection is remembered and not tried again, while a
    // missing X11 session is checked anew at each call.
    bool connect() {
        if (connection_) return true;
        if (failed_ || !x11_session()) return false;
        int screen_number = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
        if (xcb_connection_has_error(connection)) {
            // xcb_connect returns an object even on failure, and it must be released too.
            xcb_disconnect(connection);
            failed_ = true;
            return false;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // Steps to the screen that the display name selects; number 0 stays on the first.
        for (int i = 0; i < screen_number && screens.rem; ++i) xcb_screen_next(&screens);
        root_ = screens.data->root;
        connection_ = connection;
        // Started last, as the thread reads `connection_` without the lock.
        std::thread([this] { read_events(); }).detach();
        return true;
    }

    // Searches the keyboard mapping, a flat table with `per_code` symbols for each key code, and
    // takes the first code that carries the symbol. With a lowest code of 8 and 7 symbols per
    // code, a match at index 210 = 30 * 7 gives key code 38.
    std::optional<xcb_keycode_t> key_code(uint32_t symbol) {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            connection_,
            xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
        if (!reply) return std::nullopt;
        std::optional<xcb_keycode_t> found;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
        const int per_code = reply->keysyms_per_keycode;
        for (int code = 0; code < count && !found && per_code > 0; ++code) {
            // Only the first two columns count: the symbols of the key alone and with Shift.
            for (int column = 0; column < per_code && column < 2; ++column) {
                if (symbols[code * per_code + column] == symbol) {
                    found = static_cast<xcb_keycode_t>(setup->min_keycode + code);
                    break;
                }
            }
        }
        std::free(reply);
        return found;
    }

    void read_events() {
        // Waits without the lock, so registering is not held up between key presses. A null event
        // means the connection broke, and the thread ends.
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
            // The top bit only marks events sent by another client; the rest is the type.
            if ((event->response_type & 0x7F) == XCB_KEY_PRESS) {
                const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
                std::lock_guard lock(mutex_);
                for (const auto& grab : grabs_) {
                    // Ctrl+Alt pressed with Num Lock on arrives as 0x1C; masked with 0x4D it
                    // leaves 0x0C, the stored mask.
                    if (grab.keycode == press->detail && grab.mask == (press->state & kModifierMask)) {
                        PostMessage(
                            grab.window, WM_HOTKEY, static_cast<WPARAM>(grab.id),
                            MAKELPARAM(static_cast<int>(grab.modifiers), static_cast<int>(grab.virtual_key)));
                    }
                }
            }
            std::free(event);
        }
    }

    std::mutex mutex_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    bool failed_ = false;
    std::vector<Grab> grabs_;
};

HotKeys& hot_keys() {
    // Never deleted, so no destructor at exit can take the mutex and list from under the detached
    // thread.
    static auto* keys = new HotKeys;  // its reading thread lives as long as the process
    return *keys;
}

}  // namespace

bool RegisterHotKey(HWND hWnd, int id, UINT modifiers, UINT virtualKey) {
    if (!IsWindow(hWnd) || virtualKey == 0) return false;
    return hot_keys().add(hWnd, id, modifiers, virtualKey);
}

bool UnregisterHotKey(HWND hWnd, int id) {
    return hot_keys().remove(hWnd, id);
}

}  // namespace UiLib
