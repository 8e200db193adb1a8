#pragma once

#include <cstdint>
#include <string>

namespace ferlo {

// One conversation or notice type waiting in the tray list. Always held by shared pointer: the
// list's rows keep theirs while they live.
struct tray_msg_info {
    int32_t type = 0;  // qel::echat_type
    std::wstring id;   // session id, or the notice type code for types 5 and 6
    std::wstring small_icon;
    std::wstring large_icon;
    std::wstring name;
    std::wstring content;
    std::wstring sender_id;
    int32_t muted = 0;
    int32_t unread_count = 0;
    int64_t time = 0;
    bool at_me = false;
    bool visible = true;
    bool has_uid_tokens = false;
};

}  // namespace ferlo
