#pragma once

#include <functional>
#include <string>

// Names and places of files that come from outside (a peer's message, a service's file list):
// the one rule every receive and every file record of a peer's file goes through. Paths take
// "/" and "\" as separators.
namespace qel::kx::utility {

// The name a file from outside is known by here: the part behind the last "/" or "\", so no
// part of it names a folder. Empty (refused) when that part is empty, "." or "..", or the text
// holds a NUL.
std::wstring received_file_name(const std::wstring& given);

// Whether a path is held by a write that has not made its file yet (a download under way).
using held_path = std::function<bool(const std::wstring& path)>;

// The path itself when nothing exists there and `held` does not hold it, else the first free
// of name(1).ext, name(2).ext ... (a folder's name takes the mark at its end).
std::wstring free_path(const std::wstring& path, bool is_folder, const held_path& held = {});

// Where a received file named `given` is written: directly inside `folder`, under
// `received_file_name`, or a free name beside it when that is taken. Empty when the name is
// refused, there is no folder, or the result would leave the folder (a link in its place,
// even a dangling one, is refused: writing through it would).
std::wstring received_file_target(const std::wstring& folder, const std::wstring& given, bool is_folder,
                                  const held_path& held = {});

// The MD5 of the address's UTF-8 bytes, 32 lower-case hex digits: what names a cache file of a
// downloaded address, so that two addresses never share a file because they end alike.
std::wstring address_digest(const std::wstring& address);

// The name of the local copy of a downloaded address: `address_digest` of the whole address, then
// the extension of its last path segment (without query or fragment) when that is 1 to 8 ASCII
// letters or digits, lower case ("<digest>.png"); the digest alone otherwise. Always a plain
// name.
std::wstring address_copy_name(const std::wstring& address);

}  // namespace qel::kx::utility
