#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The lines of the update log files ("download_update_*.log", UTF-16LE) in `folder`, without
// their time prefix, oldest file first.
std::vector<std::wstring> update_log_lines(const std::filesystem::path& folder);
