#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "uilib/types.h"

// Text and file helpers shared by the skin, language and resource readers.
namespace UiLib::detail {

std::wstring from_utf8(const char* utf8);
// The same into `out`, keeping its storage (a skin build widens thousands of attributes).
void assign_from_utf8(std::wstring& out, const char* utf8);
std::string to_utf8(const std::wstring& text);
// Wide text and paths meet only through UTF-8: std::filesystem's own wide conversion goes
// through the "C" locale and throws on the first non-ASCII character.
std::filesystem::path to_path(const std::wstring& text);
std::wstring from_path(const std::filesystem::path& path);
// Relative names may come with Windows separators.
std::wstring with_slashes(LPCTSTR path);
// The whole file; false when it cannot be read.
bool read_whole_file(const std::filesystem::path& path, std::string& content);

// What tells a file changed on disk since it was read: its time and size.
struct file_stamp {
    int64_t mtime_ns = 0;
    uintmax_t size = 0;
    bool operator==(const file_stamp&) const = default;
};
// One look at the file; false when it is not there.
bool stamp_of(const std::wstring& path, file_stamp& stamp);

}  // namespace UiLib::detail
