#pragma once

#include <filesystem>
#include <string_view>

#include "reshelper/command_parser.h"

namespace reshelper {

// kp pid:<unsigned 32-bit> t:<signed 32-bit milliseconds>: waits t ms when t > 0, then ends the
// process. A value that is not a whole decimal number in range makes the command do nothing.
void run_kp(const command& kp, const std::filesystem::path& installation);

// Every "kp" of the command line in order; other names and keys are ignored.
void run_commands(std::string_view text, const std::filesystem::path& installation);

}  // namespace reshelper
