#pragma once

#include <string>
#include <string_view>

namespace winport {

// The product version the build stamped into a program or library: the descriptor of the ELF
// note with owner "QEL" and type 1 (section ".note.qel.version"). The file is read as data,
// never loaded, so none of its code runs. Empty for a file that is missing, unreadable, not a
// native-endian ELF file, or has no such note.
std::wstring read_version_stamp(std::wstring_view path);

}  // namespace winport
