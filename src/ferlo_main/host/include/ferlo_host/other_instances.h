#pragma once

#include <string>

#include "uilib/types.h"

namespace ferlo {

// Tells the other running copies of `program_path` of this user that this one leaves: the first
// "ferlo_main" window of each gets the record {11, this window, -1, "show"} (SendMessage, so each
// has handled it before the next is asked) and takes over the global hot keys.
void notify_other_instances(UiLib::HWND self, const std::wstring& program_path);

}  // namespace ferlo
