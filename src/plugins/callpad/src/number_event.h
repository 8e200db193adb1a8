#pragma once

#include <cstdint>
#include <string>

#include "uilib/event_center.h"

namespace qel::callpad {

// Posts `event` with `number` as a new istr in wparam. The posted event holds the istr's only
// reference: it goes with the event, whether one handler, several or none (a closed window)
// received it, or the event was never delivered. Handlers read it and never release it.
bool post_number_event(UiLib::EventCenter& events, int32_t event, const wchar_t* number, intptr_t lparam = 0);

// The number such an event carries ("" when it carries none).
std::wstring number_of(const UiLib::EventArgs& args);

}  // namespace qel::callpad
