#pragma once

#include <cstdint>
#include <string>

#include "talkpane/richtext/bubble_chat_ctl.h"

namespace qel::talkpane {

// The history tabs and the forwarded-message window show the conversation view in a record mode.
using history_view = UiLib::RichUI::CBubbleChatCtl;

// A record view of the history panel: 1 history, 2 search results, 3 context of a found message;
// `server` for the tabs that show the service's roaming records.
history_view* make_record_view(int mode, bool server);

// The time of the message `msg_id` shown by the view; false when none shows it.
bool find_message_time(history_view& view, const std::wstring& msg_id, uint64_t& time);

}  // namespace qel::talkpane
