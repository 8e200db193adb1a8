#pragma once

#include <string>
#include <vector>

#include "uilib/types.h"

namespace ferlo {

// Tells the other running copies of `program_path` of this user that this one leaves: the first
// "ferlo_main" window of each gets the record {11, this window, -1, "show"} (SendMessage, so each
// has handled it before the next is asked) and takes over the global hot keys.
void notify_other_instances(UiLib::HWND self, const std::wstring& program_path);

// Brings the update runs of the user's other processes to the front: the first "download_patch"
// or "mirvo_update" window of each process started from one of `programs` gets {9, `self`, -1,
// "show"} with wParam 2 (a visible run the user must answer).
void show_update_in_other_instances(UiLib::HWND self, const std::vector<std::wstring>& programs);

// Whether another process of this user runs the program file `program_path` (compared exactly,
// after resolving links).
bool runs_in_other_instance(const std::wstring& program_path);

}  // namespace ferlo
