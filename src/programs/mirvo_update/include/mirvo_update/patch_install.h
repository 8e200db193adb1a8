#pragma once

#include <string>

#include "mirvo_update/update_state.h"

namespace mirvo_update {

// Result codes of extracting one entry.
inline constexpr int kUnzipOk = 0;
inline constexpr int kUnzipCannotCreate = 0x200;  // the output file could not be made
inline constexpr int kUnzipFailed = 1;            // reading, writing or the data's check failed
// Entry reading's code for an entry that is neither a regular file nor a folder (a link, say).
inline constexpr int kEntryNotRegular = -1000;

// An archive entry's name made relative to the install root: drive prefixes, leading
// separators, leading "../" and everything up to a "/../" go (both separators count), so no entry
// lands outside the root; "\" becomes "/".
std::wstring relative_entry_name(std::wstring name);

// The backup folder: update folder + "backup/".
std::wstring backup_folder(const update_folders& folders);

// Unpacks the plan's archives over the install root, each installed file it replaces moved into
// the backup folder first; earns 45 percent. False (logged) at the first failure: the step must
// then be undone with `restore`.
bool unzip(update_state& state);

// Runs the plan's special program (by its arguments, no shell) and waits for it to end; true
// when there is none.
bool special_op(const update_state& state);

// Moves the backup back over the install root. Files new in the patch stay.
void restore(const update_state& state);

}  // namespace mirvo_update
