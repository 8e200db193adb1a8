#pragma once

#include <string>

namespace winport {

// The per-user folder for temporary files that other users must not read or plant:
// $XDG_RUNTIME_DIR/mirvo/temp/, else $TMPDIR-or-/tmp/mirvo-<uid>/temp/, made with mode 0700 and
// refused when another user owns it. Ends with '/'; empty when it cannot be had. Where a Windows
// caller would use GetTempPath for files of its own, this is the folder.
std::wstring private_temp_folder();

}  // namespace winport
