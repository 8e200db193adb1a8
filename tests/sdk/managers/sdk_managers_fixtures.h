#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "parlo/sdk.h"
#include "temp_folder.h"

namespace sdk_managers_test {

// The test process's own per-user store (XDG_CONFIG_HOME) and data root, with the process's
// configuration manager set up on that root. Made on first use, kept to the end of the process.
struct Sandbox {
    Sandbox();
    TempFolder userConfig{"XDG_CONFIG_HOME"};
    TempFolder data;
};
Sandbox& sandbox();

SDKSettings validSettings(const std::filesystem::path& root);

// Runs the SDK probe program with `arguments` (each passed as one argument) in the sandbox's
// environment; its standard output without the final line feed.
std::string runProbe(const std::vector<std::string>& arguments);

// The lines of the only .plog file in `folder`; empty when there is none.
std::vector<std::string> plogLines(const std::filesystem::path& folder);
// The first line that holds `text`; empty when none does.
std::string findLine(const std::vector<std::string>& lines, const std::string& text);

}  // namespace sdk_managers_test
