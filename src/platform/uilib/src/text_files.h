#pragma once

#include <filesystem>
#include <string>

#include "uilib/types.h"

// Text and file helpers shared by the skin, language and resource readers.
namespace UiLib::detail {

std::wstring from_utf8(const char* utf8);
// Relative names may come with Windows separators.
std::wstring with_slashes(LPCTSTR path);
// The whole file; false when it cannot be read.
bool read_whole_file(const std::filesystem::path& path, std::string& content);

}  // namespace UiLib::detail
