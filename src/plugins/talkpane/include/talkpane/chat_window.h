#pragma once

#include <cstdint>
#include <string>

namespace qel::talkpane {

// The chat main window as the pipelines ask it. It has no window yet: no conversation is ever
// open and it is never in front, so every notice goes to the tray list and the unread counts.
class chat_window {
public:
    static chat_window& instance();

    // The conversation of the chat is open (it has a frame).
    bool has_conversation(int32_t chat_type, const std::wstring& session_id) const;
    // The conversation of the chat is the window's current one and the window is in front.
    bool is_watched_in_front(int32_t chat_type, const std::wstring& session_id) const;
};

}  // namespace qel::talkpane
