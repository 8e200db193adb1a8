#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace peers {

// Starts `arguments[0]` (looked up in PATH) with its output going to `output_file`; -1 on failure.
pid_t start_tool(const std::vector<std::string>& arguments, const std::string& output_file);
// Runs it to the end; true when it exited with 0.
bool run_tool(const std::vector<std::string>& arguments, const std::string& output_file);

}  // namespace peers
