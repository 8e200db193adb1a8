#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace qel::meetroom {

// The cached snapshot of an invitation's camera: its file name is the MD5 of the URL's UTF-16
// code units (low byte first) as 32 lower-case hex digits, without extension.
std::wstring snapshot_file_name(const std::wstring& url);

// Writes `url` into folder + name through `fetch` (url, the stream of the download's part file,
// which stays the caller's; true when the whole answer was written). Each call fetches into a
// part file of its own in the folder and renames it, so two downloads of one URL never write
// into one file; a fetched file that is no image is deleted and not kept. True when the folder
// now holds the picture.
bool store_snapshot(const std::wstring& folder, const std::wstring& url,
                    const std::function<bool(const std::wstring&, FILE*)>& fetch);

}  // namespace qel::meetroom
