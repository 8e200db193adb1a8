#pragma once

#include <uitest/ui_driver.h>

#include "talkpane/window_chat_main.h"

// Ends a test's chat window, if one is there: a window with its native window closes as the user
// closes it (its frames go with it); an object whose native window was never made is deleted.
inline void close_chat_window() {
    using qel::talkpane::window_chat_main;
    window_chat_main* window = window_chat_main::existing();
    if (!window) return;
    if (!window->GetHWND()) {
        delete window;
        return;
    }
    window->Close(0);
    EXPECT_TRUE(uitest::pump_until([] { return window_chat_main::existing() == nullptr; }));
}
