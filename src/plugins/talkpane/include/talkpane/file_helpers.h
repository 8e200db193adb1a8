#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <winport/desktop_shell.h>

// File-system and display helpers of the file-transfer items and the conversation view. Paths
// take "/" and "\" as separators; none of them throws.
namespace qel::talkpane {

// The path as the file system names it: its UTF-8 bytes. Every wide path reaches the file system
// through it: the library's own conversion of a wide text follows the process's locale and
// throws on a name the "C" locale cannot hold.
std::filesystem::path native_path(const std::wstring& path);
// The part after the last "/" or "\"; the whole path when there is neither.
std::wstring get_file_name(const std::wstring& path);
// The path itself when it names a folder; else up to and including the last separator; "".
std::wstring get_dir_path(const std::wstring& path);
// -1 when the file cannot be opened for reading.
int64_t get_file_size(const std::wstring& path);
// "%.2fB", "%.2fKB", "%.2fMB" or "%.2fGB" of the count.
std::wstring format_file_size(int64_t bytes);
bool is_directory(const std::wstring& path);
// No file is locked on this system: reading never fails with a sharing violation.
bool is_file_locked(const std::wstring& path);
// True when no file anywhere in the tree has a non-zero size; a folder that cannot be listed
// counts as empty.
bool is_folder_empty(const std::wstring& folder);
// The name of the first locked file of the tree, depth first; false when none.
bool find_locked_file(const std::wstring& folder, std::wstring& name);
// The path when nothing exists there, else the first free of name(1).ext, name(2).ext ...
std::wstring make_unique_path(const std::wstring& path, bool is_folder);
// Stems of 27 characters or more become their first 23, "...", their last 2 and the extension.
std::wstring shorten_file_name(const std::wstring& name);
// Shows the file selected in its folder (or the folder itself) through the desktop's file
// manager (`winport::show_in_folder`); false when neither the path nor its folder exists or
// nothing started. `failed` is called, off the caller's thread, when the opener that started found
// no file manager.
bool show_in_folder(const std::wstring& path, winport::shell_failed failed = {});

}  // namespace qel::talkpane
