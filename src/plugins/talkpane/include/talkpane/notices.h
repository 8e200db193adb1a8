#pragma once

#include <cstdint>
#include <string>

#include "talkpane/packets.h"

// The one-line notice text of every chat packet and its announcement to the tray list and the
// message centre.
namespace qel::talkpane::session_pack_manager {

// Renders the packet's notice text and two flags (outputs cleared first). False only for an empty
// packet and a business message whose template is missing or cannot be applied.
bool parse_notify_msg(const packet_ptr& packet, std::wstring& text, bool& mentions_me,
                      bool& has_placeholders);

// Whether the packet is a conference's signal rather than a message of its chat: a meeting
// command the user sent (an invitation from a conference, an answer to one) or an answer a member
// sent back. A member's invitation is none: it is what the member is told of. A signal shows in a
// chat the list shows already and opens no chat on the list (a group's meeting calls each member
// in through his single chat).
bool is_conference_signal(const packet_base& packet);

// Decides on the UI thread (waiting for it) whether the notice goes to the tray list (23830) or
// only to the message centre (23831), reading the chat's unread count. An empty text raises
// nothing. Never call it holding a lock that a UI-thread handler takes.
void notify_tray_msg(int32_t chat_type, const std::wstring& session_id, const std::wstring& text, bool notify,
                     bool mentions_me, bool has_placeholders, int32_t receive_type, const packet_ptr& packet);

}  // namespace qel::talkpane::session_pack_manager
