#pragma once

#include <cstdint>
#include <string>

// What the chat plug-in's URL downloads (talkpane_interface::DownloadUrlFile) send when they end:
// EVT_URL_FILE_DOWNLOADED on the toolkit's global event centre, wParam = url_file_downloaded_tag,
// lParam = flag << 16 | success (1 or 0), this record as the first shared payload.
namespace qel::talkpane {

struct url_file_downloaded {
    std::wstring text;  // the caller's
    std::wstring path;  // the local file
};
inline constexpr uintptr_t url_file_downloaded_tag = 23848;

}  // namespace qel::talkpane
