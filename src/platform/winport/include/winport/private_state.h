#pragma once

#include <string>

namespace winport {

// The per-user folder for files that must outlast the session and a restart (the runtime folder
// is removed at logout): $XDG_STATE_HOME/mirvo/, else ~/.local/state/mirvo/, made with mode 0700
// and refused when another user owns it. Ends with '/'; empty when it cannot be had.
std::wstring private_state_folder();

}  // namespace winport
