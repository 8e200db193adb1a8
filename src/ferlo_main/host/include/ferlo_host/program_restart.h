#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ferlo {

// Starts the running program again: the program path alone, or with one relaunch form as its
// only argument (the whole form is one argument, blanks and all). True when the process started.
bool restart_program(const std::optional<std::wstring>& argument);

// What restart_program starts processes with: (program path, arguments) → started. Tests put a
// recorder here; an empty function restores the real start.
using program_launcher = std::function<bool(const std::wstring&, const std::vector<std::wstring>&)>;
void set_program_launcher(program_launcher launcher);

}  // namespace ferlo
