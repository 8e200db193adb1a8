#pragma once

#include <cstdint>
#include <string>

namespace qel::talkpane {

// The chat main window as the pipelines ask it, from any thread: which conversations are open
// (kept by the window as it opens and removes them) and whether one is watched. The answers that
// read the window are the windows part's (chat_window_ui.cpp).
class chat_window {
public:
    static chat_window& instance();

    // The conversation of the chat is open (it has a frame).
    bool has_conversation(int32_t chat_type, const std::wstring& session_id) const;
    // The conversation of the chat is the window's current one and the window is in front.
    // UI thread.
    bool is_watched_in_front(int32_t chat_type, const std::wstring& session_id) const;
    // The open conversation of the chat takes the recalled message out of its view. UI thread.
    void show_recalled(int32_t chat_type, const std::wstring& session_id, const std::wstring& msg_id) const;
    // The open conversation of the chat lists the file in its transfer list. UI thread.
    bool lists_file(int32_t chat_type, const std::wstring& session_id, const std::wstring& file_id) const;

    // Kept by the window.
    void remember(int32_t chat_type, const std::wstring& session_id);
    void forget(int32_t chat_type, const std::wstring& session_id);
    void forget_all();
};

}  // namespace qel::talkpane
