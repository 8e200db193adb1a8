/*
 * Creates record views and reads the time of a message that such a view holds.
 */
#include "talkpane/history_view.h"

#include "talkpane/richtext/message_placement.h"

namespace qel::talkpane {

history_view* make_record_view(int mode, bool server) {
    return new history_view(mode, server ? 1 : 0);
}

// On false the caller's time is left untouched, so it must not be used without checking the
// result.
bool find_message_time(history_view& view, const std::wstring& msg_id, uint64_t& time) {
    const auto* message = dynamic_cast<UiLib::RichUI::CMsgInfoBase*>(UiLib::RichUI::FindMsgItem(view, msg_id));
    if (!message) return false;
    time = static_cast<uint64_t>(message->m_nMsgTime);
    return true;
}

}  // namespace qel::talkpane
