#pragma once

#include <string>
#include <vector>

#include "talkpane/data_manager.h"
#include "talkpane/file_send_checks.h"
#include "talkpane/worker_threads.h"

// What the two source files of the file-transfer item share.
namespace qel::talkpane::transfer_parts {

inline constexpr const wchar_t* kTips = L"message_cef_ctrl";
inline constexpr const wchar_t* kFiles = L"file_transfer";
inline constexpr int32_t kTipKindInfo = 2;
inline constexpr int32_t kTipKindWarning = 3;

inline std::wstring text(const wchar_t* section, const wchar_t* key,
                         const std::vector<std::wstring>& args = {}) {
    return file_sending::language_text(section, key, args);
}

// Finished file packets are stored off the UI thread, from a copy of their own made here: the UI
// goes on changing the packet it shows (its time, its state).
inline void store_in_background(const packet_ptr& packet) {
    worker_threads().start([stored = copy_file_packet(packet)] { data_manager::insert_file(stored); });
}

}  // namespace qel::talkpane::transfer_parts
