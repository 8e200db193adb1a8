#include "talkpane/chat_window.h"

namespace qel::talkpane {

chat_window& chat_window::instance() {
    static chat_window window;
    return window;
}

bool chat_window::has_conversation(int32_t, const std::wstring&) const {
    return false;
}

bool chat_window::is_watched_in_front(int32_t, const std::wstring&) const {
    return false;
}

}  // namespace qel::talkpane
