#pragma once

#include <optional>
#include <string>

#include "talkpane/toolbar_menu_rules.h"

// Which entries the conversation view's three menus (head, message, picture) show, from what
// the reporting row and the conversation tell.
namespace UiLib::RichUI {

struct bubble_menu_facts {
    // Packet kind of the row's message; its send status (0 sent, 1 failed, 2 sending).
    int kind = 0;
    int send_status = 0;
    // The user's own message, sent.
    bool own_sent = false;
    bool sender_is_me = false;
    // A record view of the history panel; the view mode (4 the bundle detail).
    bool record_view = false;
    int view_mode = 0;
    bool tribe = false;
    bool sender_is_friend = false;
    // Only read for the recall entry of an own sent message: empty when the message is no
    // longer cached (the entry then stays).
    std::optional<bool> recall_expired;
    // The picture menu: whether the view holds a copy of the picture or emoticon to copy and
    // save, and whether that is a picture the viewer opens.
    bool picture_menu = false;
    bool picture_copy = false;
    bool picture_viewable = false;
    // The user's and the sender's standing in the tribe, for the forbid entries.
    qel::talkpane::member_menu_facts member;
};

// The entry's visibility after the rules, from its visibility in the menu file.
bool BubbleMenuEntryShown(const std::wstring& entry, bool shown, const bubble_menu_facts& facts);

}  // namespace UiLib::RichUI
