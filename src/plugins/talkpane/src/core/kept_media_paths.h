#pragma once

#include <cstddef>
#include <string>

// Answers of `resolve_media_path` kept with the identity of the file they name: a conversation's
// rows ask for the same pictures again and again (every bubble build, every download check), and
// the check of a real path walks every folder above the file. A kept answer is given only while
// its path still names the same regular file (device, inode, size, modification and change
// times, the name not a link): a file replaced, moved away or turned into a link is checked anew.
namespace qel::talkpane {

// The path kept under `key`, when it still names the file it named when kept; else empty.
std::wstring kept_media_path(const std::wstring& key);
// Keeps a checked answer; a path that is not a plain regular file is not kept.
void keep_media_path(const std::wstring& key, const std::wstring& path);
// The identity checks made so far (each one file-system call), for `media_path_probes`.
size_t kept_media_probes();

}  // namespace qel::talkpane
