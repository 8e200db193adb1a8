#include <uilib/global_hotkey.h>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

using GlobalHotKeyTest = UiTest;

// These tests run offscreen: there is no X server to grab keys on, whatever DISPLAY says.
TEST_F(GlobalHotKeyTest, RegistrationIsRefusedWithoutX11) {
    SkinWindow window(L"<Window size=\"100,50\"><VerticalLayout/></Window>");
    const HWND hwnd = window.open();
    setenv("DISPLAY", ":0", 0);
    EXPECT_FALSE(RegisterHotKey(hwnd, 3001, MOD_CONTROL | MOD_ALT, 'Z'));
    EXPECT_FALSE(UnregisterHotKey(hwnd, 3001));
}
