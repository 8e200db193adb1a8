#pragma once

#include <string>

namespace crashsend {

// Writes what a crash report needs to know of the machine into `path`: product version,
// distribution, kernel, processor and memory. Nothing that names the user or the machine.
bool write_system_info(const std::string& path);

}  // namespace crashsend
