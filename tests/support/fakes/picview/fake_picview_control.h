#pragma once

#include <cstdint>

// What tests read of the fake image viewer (looked up by name in the loaded library).
extern "C" {
// The calls the viewer received so far, one line each ("open_chat_image(...)"), joined by
// "\n"; the text stays valid until the next call of this function.
using fake_picview_calls_t = const wchar_t* (*)();
// The viewer interface objects handed out and not yet released.
using fake_picview_live_t = int32_t (*)();
}
