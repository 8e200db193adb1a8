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

// A folder as the program keeps it: "\" written as "/", ending with "/" (the empty text stays
// empty).
std::wstring as_folder(std::wstring folder);

// "root_data_path" of section "tolv" in `program_folder`'s tolv.ini (the data-root override the
// host and the log component share) as a folder by as_folder; empty when not set.
std::wstring read_root_data_path(const std::wstring& program_folder);

// The last component of `path`, optionally without its extension (a leading dot is no extension).
std::wstring file_name_of_path(const wchar_t* path, bool strip_extension);

}  // namespace qel::kx::utility
