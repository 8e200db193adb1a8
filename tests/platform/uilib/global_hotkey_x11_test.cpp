// Global hot keys as key grabs on a real X server (xvfb-run), typed with xdotool.
#include <string>
#include <uilib/global_hotkey.h>
#include <uilib/process_windows.h>
#include <uitest/child_program.h>
#include <uitest/ui_driver.h>
#include <vector>
#include <xcb/xcb.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

const wchar_t* kPlain = L"<Window size=\"100,50\"><VerticalLayout/></Window>";
constexpr UINT VK_K = 'K';

void xdotool(const std::vector<std::string>& keys) {
    std::vector<std::string> arguments{"key"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    uitest::ChildProgram process("xdotool", arguments);
    ASSERT_TRUE(process.started()) << "xdotool is installed by scripts/install-deps.sh";
    ASSERT_TRUE(process.wait());
}

struct HotKeyWindow : SkinWindow {
    HotKeyWindow() : SkinWindow(kPlain) {
        on_message = [this](UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) -> LRESULT {
            handled = msg == WM_HOTKEY;
            if (handled) hits.emplace_back(wParam, lParam);
            return 0;
        };
    }
    std::vector<std::pair<WPARAM, LPARAM>> hits;
};

}  // namespace

using GlobalHotKeyX11Test = UiTest;

TEST_F(GlobalHotKeyX11Test, GrabbedKeyReachesTheWindowWhateverTheLockKeys) {
    HotKeyWindow window;
    const HWND hwnd = window.open();
    ASSERT_TRUE(RegisterHotKey(hwnd, 3001, MOD_CONTROL | MOD_ALT, VK_K));
    // The same id, or the same keys for this process, again: refused.
    EXPECT_FALSE(RegisterHotKey(hwnd, 3001, MOD_CONTROL, 'L'));
    EXPECT_FALSE(RegisterHotKey(hwnd, 3002, MOD_CONTROL | MOD_ALT, VK_K));
    EXPECT_FALSE(RegisterHotKey(hwnd, 3003, MOD_CONTROL, 0));
    ASSERT_TRUE(RegisterHotKey(hwnd, 3002, MOD_SHIFT, 0x71));  // F2

    const std::vector<std::pair<std::vector<std::string>, WPARAM>> cases = {
        {{"ctrl+alt+k"}, 3001},
        {{"Caps_Lock", "ctrl+alt+k", "Caps_Lock"}, 3001},
        {{"Num_Lock", "ctrl+alt+k", "Num_Lock"}, 3001},
        {{"shift+F2"}, 3002},
    };
    for (const auto& [keys, id] : cases) {
        window.hits.clear();
        xdotool(keys);
        ASSERT_TRUE(uitest::pump_until([&] { return !window.hits.empty(); }))
            << ::testing::PrintToString(keys);
        EXPECT_EQ(window.hits.front().first, id);
    }
    EXPECT_EQ(window.hits.front().second, MAKELPARAM(MOD_SHIFT, 0x71));

    EXPECT_TRUE(UnregisterHotKey(hwnd, 3001));
    EXPECT_FALSE(UnregisterHotKey(hwnd, 3001));
    // Free again for this process.
    EXPECT_TRUE(RegisterHotKey(hwnd, 3003, MOD_CONTROL | MOD_ALT, VK_K));
    EXPECT_TRUE(UnregisterHotKey(hwnd, 3003));
    EXPECT_TRUE(UnregisterHotKey(hwnd, 3002));
}

TEST_F(GlobalHotKeyX11Test, KeyAnotherClientGrabbedIsRefused) {
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    HotKeyWindow window;
    const HWND hwnd = window.open();
    // Take the key through this toolkit first to learn that it exists, then give it to the other client.
    ASSERT_TRUE(RegisterHotKey(hwnd, 1, MOD_CONTROL | MOD_SHIFT, 'J'));
    ASSERT_TRUE(UnregisterHotKey(hwnd, 1));
    xcb_keycode_t code = 0;
    const xcb_setup_t* setup = xcb_get_setup(other);
    auto* reply = xcb_get_keyboard_mapping_reply(
        other,
        xcb_get_keyboard_mapping(other, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
        nullptr);
    ASSERT_NE(reply, nullptr);
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
    for (int i = 0; i <= setup->max_keycode - setup->min_keycode && !code; ++i) {
        if (symbols[i * reply->keysyms_per_keycode] == 'j')
            code = static_cast<xcb_keycode_t>(setup->min_keycode + i);
    }
    free(reply);
    ASSERT_NE(code, 0);
    ASSERT_EQ(xcb_request_check(
                  other, xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT, code,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
              nullptr);

    EXPECT_FALSE(RegisterHotKey(hwnd, 2, MOD_CONTROL | MOD_SHIFT, 'J'));
    // A refused registration leaves nothing behind: once the other client lets go, the key is free.
    xcb_disconnect(other);
    bool registered = false;
    EXPECT_TRUE(uitest::pump_until(
        [&] { return registered || (registered = RegisterHotKey(hwnd, 2, MOD_CONTROL | MOD_SHIFT, 'J')); }));
    EXPECT_TRUE(UnregisterHotKey(hwnd, 2));
}
