#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The rules of the file-record panel that need no window: kinds, dates, sizes and where a
// download may be written.
namespace qel::popkit {

// One file of a conversation, from the local records or the service's list.
struct file_record_data {
    std::wstring msg_id;  // the record's identity within one panel
    std::wstring file_id;  // the file's id in its transfer (local records only), which a chat reads it by
    std::wstring file_name;  // a base name (`record_file_name`), empty when none was usable
    int64_t date = 0;  // seconds since 1970 (UTC)
    bool remote = false;
    int64_t size = 0;
    std::wstring path;  // a remote file's URL, a local record's stored path
    std::wstring sender_id;
    std::wstring sender_name;
    std::wstring download_folder;  // empty until downloaded
    bool is_folder = false;        // a folder sent whole (local records only)
};

// The file type a conversation's local records carry (chat type 0 → 0, 2 → 1, 3 → 2, 4 → 4);
// nothing for the chat types that keep none.
std::optional<int32_t> stored_file_type(int32_t chat_type);
// The service's file-list kind of a conversation (0 and 4 → 1, 3 → 2); nothing for the others,
// which the service is not asked about.
std::optional<uint32_t> service_list_type(int32_t chat_type);

// A stamp in seconds, milliseconds or microseconds as seconds: divided by 10 while above
// 9,999,999,999.
int64_t record_seconds(int64_t stamp);
// "%Y-%m-%d %H:%M" in local time.
std::wstring record_date_text(int64_t seconds);
// "%dB" below 1024, then "%.2fKB", "%.2fMB", "%.2fGB" (single precision); a count whose upper 32
// bits are negative as "%dB" of its lower 32 bits.
std::wstring record_size_text(int64_t bytes);

// The name a record keeps of a peer's or a stored file name, the one every action on its file
// uses: its base name; empty for a name that is empty, ".", ".." or holds a NUL.
std::wstring record_file_name(const std::wstring& given);
// Where a downloaded file goes: `folder` and the base name of the peer's `file_name`, or a free
// name beside it when that is taken; nothing for a name that is empty, ".", ".." or would leave
// the folder (`kx::utility::received_file_target`).
std::optional<std::wstring> download_target(const std::wstring& folder, const std::wstring& file_name);

}  // namespace qel::popkit
