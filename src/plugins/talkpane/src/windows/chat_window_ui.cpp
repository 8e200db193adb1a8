// The answers of chat_window that read the chat main window.
#include "talkpane/chat_window.h"
#include "talkpane/frame_chat.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/window_chat_main.h"

namespace qel::talkpane {

bool chat_window::is_watched_in_front(int32_t chat_type, const std::wstring& session_id) const {
    window_chat_main* window = window_chat_main::existing();
    if (!window || !window->is_foreground()) return false;
    const auto frame = window->current_frame();
    return frame && frame->GetChatType() == chat_type && frame->GetSessionId() == session_id;
}

void chat_window::show_recalled(int32_t chat_type, const std::wstring& session_id,
                                const std::wstring& msg_id) const {
    window_chat_main* window = window_chat_main::existing();
    const auto frame = window ? window->find_frame(chat_type, session_id) : nullptr;
    if (frame && frame->GetBubbleView()) frame->GetBubbleView()->OnRevokeMessage(msg_id, session_id);
}

bool chat_window::lists_file(int32_t chat_type, const std::wstring& session_id, const std::wstring& file_id) const {
    window_chat_main* window = window_chat_main::existing();
    const auto frame = window ? window->find_frame(chat_type, session_id) : nullptr;
    return frame && frame->IsExistFileId(file_id.c_str());
}

}  // namespace qel::talkpane
