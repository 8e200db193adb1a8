#pragma once

#include <string>
#include <vector>

#include "mirvo_update/fd_guard.h"

namespace mirvo_update {

// Files of a folder tree reached from an open folder without following any link, so a link
// planted inside the tree can never redirect a write outside it.

// The folder `relative` ("/"-separated; empty and "." parts skipped) under the open folder
// `root_fd`, made with its missing parents when `create`. -1 with errno set when a part is "..",
// a link or no folder. The folders it made are added to `made` when given, as "/"-separated
// paths under the root, parents first.
int open_folder_under(int root_fd, const std::wstring& relative, bool create,
                      std::vector<std::wstring>* made = nullptr);

// Moves the regular file `from_name` of folder `from_fd` to `to_name` of folder `to_fd`,
// replacing a file there, copying (mode kept) and removing the source across file systems.
// 0, or the errno of the failure (ELOOP for a link, EISDIR for anything but a regular file).
int move_file(int from_fd, const std::string& from_name, int to_fd, const std::string& to_name);

// Moves every file of the tree `source` into the same places under `destination` (both end with
// "/"), making the missing folders; each move is logged and a failed one does not stop the rest.
// The emptied source folders stay.
void copy_folder(const std::wstring& source, const std::wstring& destination);

// Empties `folder` (with its sub-folders when `recursive`) without following links; always true.
bool delete_tree(const std::wstring& folder, bool recursive);

// Empties and removes `folder`, with the updater's log lines; false when it is empty or cannot
// be removed.
bool delete_all_file(const std::wstring& folder);

}  // namespace mirvo_update
