#pragma once

#include <string>

namespace winport {

// Full path of the running program (from /proc/self/exe); empty when it cannot be read.
std::wstring program_path();

// The running program's folder, ending with '/'; empty when unknown.
std::wstring program_folder();

// The user's Documents folder without a trailing '/': XDG_DOCUMENTS_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else $HOME/Documents; empty when the
// home folder is unknown. The folder need not exist.
std::wstring documents_folder();

// The folder for temporary files, ending with '/': $TMPDIR, else /tmp.
std::wstring temp_folder();

}  // namespace winport
