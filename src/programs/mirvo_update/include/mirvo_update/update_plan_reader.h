#pragma once

#include <string>

#include "mirvo_update/update_state.h"

namespace mirvo_update {

// The plan file's name in the update folder.
inline constexpr wchar_t kPlanFileName[] = L"update_step_list.json";

// The plan's text: UTF-16LE after a two-byte mark that is not looked at, at most 39,999 bytes,
// up to the first zero unit.
bool read_file(const std::wstring& path, std::u16string& text);

// Loads update folder + plan into the state's update list, special item, target version,
// installation URL and total bytes. Every file the plan names must be a regular file inside the
// update folder (links resolved): the plan is written to a folder the user can write, and the
// files it names are unpacked over the installation and run. False, with the reason logged, when
// the plan is missing, cannot be read, does not parse or breaks a rule; the state then keeps
// what was loaded before the failure.
bool load_update_plan(update_state& state);

}  // namespace mirvo_update
