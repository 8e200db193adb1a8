#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A scan of the product's sources (every layer but the tests, tools and benchmarks) for Qt's file
// dialog used beside the toolkit's one entry (uilib/file_dialog.h, RunFileDialog): every use of
// the name QFileDialog, its header included. Comments and string literals do not count.
namespace file_dialogs {

// "file:line" for each use found.
std::vector<std::string> uses_outside_the_helper(const std::filesystem::path& root);

}  // namespace file_dialogs
