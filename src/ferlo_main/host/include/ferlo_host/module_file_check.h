#pragma once

#include <string>

namespace ferlo {

// What the version check finds of one listed module file.
enum class module_file_state { usable, missing, other_version };

// Whether the module file at `path` exists and carries `host_version` as its product version.
module_file_state check_module_file(const std::wstring& path, const std::wstring& host_version);

}  // namespace ferlo
