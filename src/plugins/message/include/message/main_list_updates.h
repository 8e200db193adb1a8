#pragma once

#include <cstdint>
#include <string>

#include "framework_ui/event_handlers.h"
#include "message/tree_rows.h"

namespace qel::message {

class dlg_msg_main;
class tree_msg_item;
struct msg_item_info;

// A chat message as the main list takes it from the chat plug-in.
struct pushed_chat {
    int32_t chat_type = 0;
    std::wstring session_id;
    std::wstring last_text;
    int32_t unread = 0;
    bool own = false;
    int64_t time = 0;
    bool at_me = false;
    bool parse = false;
    int32_t receive_type = 0;
    bool conversation_open = false;
    std::wstring sender;
    int64_t recall_time = 0;
    // A conference's signal (talkpane's `is_conference_signal`): it shows in a row that is there
    // and opens none.
    bool conference_signal = false;
};

// How the main list follows what happens elsewhere: pushed chats and notices, the service's
// session changes (pins, removals, badges) and changes of users, tribes and presence.
class main_list_updates {
public:
    explicit main_list_updates(dlg_msg_main& list) : list_(list) {}

    void register_handlers(kx::event_handlers& plugin, kx::event_handlers& global);

    void push_im_msg(const pushed_chat& message);
    void push_msg(msg_item_info& record);
    void on_biz_notify(const std::wstring& type_code, bool event_notice);
    void CheckTypePosition();
    void RefreshBizInfo();
    void RefreshGroupUnread();

private:
    void update_row(tree_msg_item* row, const std::wstring& last_text, int32_t unread, int32_t badge_flag, bool at_me,
                    bool parse, int64_t time, const std::wstring& sender);
    void on_session_list(intptr_t entries);
    // A session the service changed, as the main list names its rows (a one-to-one chat unless
    // told otherwise).
    struct session_change {
        int32_t kind = kind_chat;
        int32_t sub_kind = sub_user;
        int32_t chat_type = 0;
        std::wstring id;
    };
    void on_session_update(intptr_t update);
    void on_badge_cleared(const session_change& change);
    void on_session_removed(const session_change& change);
    // A notice type's level (1 in a group, 2 at the top, 0 for a chat), with its group's code and
    // its type's name (the id without one) where asked.
    int32_t notice_level(const session_change& change, std::wstring* group_code, std::wstring* type_name) const;
    void remove_notice_type_of_group(const std::wstring& group_code, const std::wstring& removed_name);
    void remove_group_types(const session_change& change);
    void on_fix_stick(intptr_t result);
    void reload_row(tree_msg_item* row);
    void reload_all_rows();
    void clear_all_badges(bool tell_manager);
    void announce_removed(const std::wstring& id, int32_t chat_type);

    dlg_msg_main& list_;
};

}  // namespace qel::message
