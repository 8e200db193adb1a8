#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The lines of the update log files ("<name>_*.log", UTF-16LE) in `folder`, without their time
// prefix, oldest file first: the host's "download_update", the updater's "mirvo_update".
std::vector<std::wstring> update_log_lines(const std::filesystem::path& folder,
                                           const std::string& name = "download_update");
