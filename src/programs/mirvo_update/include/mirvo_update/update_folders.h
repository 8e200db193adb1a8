#pragma once

#include <string>

#include "mirvo_update/update_state.h"

namespace mirvo_update {

// Fills `folders` for the installation whose program folder is `install_folder` (argument 1;
// "\" is read as "/"), probes the data root, starts the log ("mirvo_update" in data root +
// "log/") and creates the update folder. False, with nothing logged, when no data root can be
// written: the update must not start.
bool init_path(const std::wstring& install_folder, update_folders& folders);

// Whether `folder` (ending with "/") exists or can be made, and a file can be made in it.
enum class folder_access { missing, refused, writable };
folder_access probe_folder(const std::wstring& folder);

}  // namespace mirvo_update
