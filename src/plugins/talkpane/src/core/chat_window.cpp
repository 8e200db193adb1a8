/*
 * Tracks which conversations are open as a set of chat type and session id pairs, so the same id
 * may be open under two chat types; one mutex guards the lookups and changes.
 */
#include "talkpane/chat_window.h"

#include <mutex>
#include <set>
#include <utility>

namespace qel::talkpane {

namespace {

std::mutex open_lock;
std::set<std::pair<int32_t, std::wstring>> open_conversations;

}  // namespace

chat_window& chat_window::instance() {
    static chat_window window;
    return window;
}

bool chat_window::has_conversation(int32_t chat_type, const std::wstring& session_id) const {
    std::lock_guard guard(open_lock);
    return open_conversations.count({chat_type, session_id}) != 0;
}

void chat_window::remember(int32_t chat_type, const std::wstring& session_id) {
    std::lock_guard guard(open_lock);
    // A repeated insert changes nothing, so one forget removes the conversation however often it
    // was remembered.
    open_conversations.insert({chat_type, session_id});
}

void chat_window::forget(int32_t chat_type, const std::wstring& session_id) {
    std::lock_guard guard(open_lock);
    open_conversations.erase({chat_type, session_id});
}

void chat_window::forget_all() {
    std::lock_guard guard(open_lock);
    open_conversations.clear();
}

}  // namespace qel::talkpane
