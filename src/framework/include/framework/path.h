#pragma once

#include <string>

namespace qel::kx::utility {

// Path helpers. Both "/" and "\" count as separators, so names written either way work.

// The folder of the running program, with its trailing "/".
std::wstring get_module_dir();

// True when `path` names an existing directory; one trailing separator is ignored.
bool is_dir_exist(const wchar_t* path);

// Creates the directory before every separator of `path`, then answers is_dir_exist(path):
// a last component without a trailing separator is not created.
bool create_dir_tree(const wchar_t* path);

// Cuts `path` to its parent folder (keeping the separator); false, unchanged, when it has none.
bool to_parent_dir(std::wstring& path);

// The last component of `path`, optionally without its extension (a leading dot is no extension).
std::wstring file_name_of_path(const wchar_t* path, bool strip_extension);

}  // namespace qel::kx::utility
