#pragma once

#include <cstdint>
#include <string>

namespace qel::picview {

// Where the viewer's list of pictures comes from and what the viewer asked the conversation's
// image history for it: one value per open, so no request or paging state of an earlier open
// outlives it.
struct list_source {
    // The conversation of the list; empty for a page's list.
    std::wstring session_id;
    int32_t session_type = 0;
    // The message the open named.
    std::wstring msg_id;
    // False for a list the caller gave (mode 4 or a page's): it pages itself and asks nothing.
    bool asks_history = false;
    bool more_older = true;
    bool more_newer = true;
    // The last time of an older answer that said no more: nothing at or before it is asked.
    uint64_t oldest_time = 0;
    // The requests whose answers the list takes (0: none).
    uint32_t initial_request = 0;
    uint32_t older_request = 0;
    uint32_t newer_request = 0;

    bool same_conversation(const list_source& other) const {
        return session_id == other.session_id && session_type == other.session_type;
    }
};

}  // namespace qel::picview
