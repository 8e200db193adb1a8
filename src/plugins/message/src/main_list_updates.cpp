/*
 * Keeps the rows of the recent message list in step with events from the chat plug-in, the notice
 * center and the session service. register_handlers binds the events; chat messages go through
 * push_im_msg, notices through on_biz_notify or CheckTypePosition into push_msg, and session
 * changes through on_session_list, on_session_update and on_fix_stick. Both push methods compare
 * the time with the session's stored removal time, find or add the row, place it, and then write
 * the session to recent_chat_mgr. They share list_ and services().global_data, whose managers can
 * be null and are tested before use. Changes to unread counts end in a restart of list_'s unread
 * timer.
 */
#include "message/main_list_updates.h"

#include <uilib/event_center.h>
#include <uilib/tree_view.h>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/notice_center_interface.h"
#include "interface/pub/recent_session_results.h"
#include "interface/talkpane_interface.h"
#include "message/dlg_msg_contain.h"
#include "message/dlg_msg_main.h"
#include "message/dlg_msg_sub.h"
#include "message/notice_icon_cache.h"
#include "message/plugin_services.h"

namespace qel::message {

namespace ev = kx::events;
namespace ui = kx::ui_events;

namespace {

// Event notices shown at the top level, and the one group of them.
bool top_level_event_type(const std::wstring& code) {
    return code == L"friend" || code == L"group" || code == L"enter";
}
constexpr const wchar_t* event_group = L"validation";

// spParam1 carries no type information, so the cast checks nothing: Record must be the very type
// the sender of that event stored. The result is null when the event has no payload, and it points
// into the payload, so it must not be kept after the handler returns.
template <class Record>
const Record* chat_record(const UiLib::EventArgs& args) {
    return static_cast<const Record*>(args.spParam1.get());
}

// The row a chat type of the chat plug-in stands for.
void chat_row_of(int32_t chat_type, int32_t& kind, int32_t& sub_kind) {
    // Types 5 and 6 are the numbers on_session_update gives to notices, 5 for sub_event and 6 for
    // the rest, so a removal it announces finds its way back to a notice row. A type not listed
    // here is taken for a user chat.
    switch (chat_type) {
    case e_tribe_chat:
        kind = kind_chat, sub_kind = sub_tribe;
        break;
    case e_d2d_chat:
        kind = kind_chat, sub_kind = sub_device;
        break;
    case 5:
        kind = kind_type, sub_kind = sub_event;
        break;
    case 6:
        kind = kind_type, sub_kind = sub_business;
        break;
    default:
        kind = kind_chat, sub_kind = sub_user;
        break;
    }
}

// An empty result means the name is not known, and RefreshBizInfo then keeps the row's present
// name. The type object is released even when ReadType reports failure but has set the pointer,
// and its text is copied out before that.
std::wstring type_name(glb::inotice_center_mgr* notices, const std::wstring& code) {
    data::IBizTypeInfo* type = nullptr;
    std::wstring name;
    if (notices && notices->ReadType(code.c_str(), &type) && type) name = kx::istr_text(type->typeName);
    if (type) type->release();
    return name;
}

// The group flag chooses which of the two lookups reads the code, as groups and types have
// separate icons. The text is copied before the string object is released.
std::wstring icon_url_of(glb::inotice_center_mgr* notices, const std::wstring& code, bool group) {
    kx::istr* address = nullptr;
    if (notices) {
        if (group)
            notices->GetGroupIconUrl(code.c_str(), &address);
        else
            notices->GetTypeIconUrl(code.c_str(), &address);
    }
    std::wstring url = kx::istr_text(address);
    if (address) address->release();
    return url;
}

int32_t tribe_badge_flag(uint32_t tribe_id) {
    kx::statebank_wrapper* data = services().global_data;
    // A missing tribe manager gives 0, as does a tribe that is not found. Only a known tribe whose
    // tribe_reminder is 0 gives 1.
    if (!data || !data->tribe_mgr) return 0;
    data->tribe_mgr->lock();
    kx::interface_lock guard(data->tribe_mgr.get());
    glb::itribe_info* tribe = data->tribe_mgr->find_tribe(tribe_id);
    return tribe && tribe->tribe_reminder == 0 ? 1 : 0;
}

}  // namespace

// The registered lambdas hold this object's address, so they must be removed from both registries
// before the object is destroyed.
void main_list_updates::register_handlers(kx::event_handlers& plugin, kx::event_handlers& global) {
    // Shared by the tray and recent handlers, which differ only in the open flag and the log text.
    // They capture it by value because it is a local that is gone once registration returns.
    const auto from_tray = [this](const UiLib::EventArgs& args, bool open, const wchar_t* refused) {
        const auto* record = chat_record<talkpane::tray_notice>(args);
        if (!record) return;
        const auto receive_type = static_cast<int32_t>(args.wParam);
        // A nonzero receive type passes only for a business record. Type 0 passes either way,
        // while type 1 without the business flag is logged and dropped.
        if (receive_type != 0 && !record->business) {
            QEL_LOG_INFO(refused, receive_type, 0);
            return;
        }
        // The fields are filled by position, so a change in the member order of pushed_chat must
        // be repeated here and in the EVT_SESSION_UNREAD_CLEARED handler below.
        pushed_chat message{record->chat_type, record->session_id, record->text, record->unread_count,
                            record->from_self, record->time, record->mentions_me, record->needs_parse, receive_type,
                            open, record->sender_id, record->recall_value, record->conference_signal};
        push_im_msg(message);
    };
    global.add(ui::EVT_CHAT_TRAY_NOTIFY, [from_tray](UiLib::EventArgs& args) {
        from_tray(args, false, L"dlg_msg_main::on_chat_msg_pushed recvType = %d, bIsTips=%d!");
    });
    global.add(ui::EVT_CHAT_RECENT_NOTIFY, [from_tray](UiLib::EventArgs& args) {
        from_tray(args, true, L"dlg_msg_main::on_chat_msg_pushed_dlg_open recvType = %d, bIsTips=%d!");
    });
    global.add(ui::EVT_SESSION_UNREAD_CLEARED, [this](UiLib::EventArgs& args) {
        const auto* record = chat_record<talkpane::session_summary>(args);
        if (!record) return;
        // Receive type 3 together with the open flag keeps push_im_msg from opening a chat window,
        // and a recall value of 0 switches its recall test off. A summary with the same time as
        // the row is not older than it, so its new unread count is taken in full.
        pushed_chat message{record->chat_type, record->session_id, record->text, record->unread_count,
                            record->from_self, record->time, record->kind != 0, record->needs_parse, 3, true,
                            record->sender_id, 0, record->conference_signal};
        push_im_msg(message);
    });
    global.add(ui::EVT_RECENT_CONTACT_REMOVED, [this](UiLib::EventArgs& args) {
        const auto* record = chat_record<talkpane::recent_contact_removed>(args);
        if (!record) return;
        int32_t kind = 0, sub_kind = 0;
        // The row itself stays: only its count goes to zero. announce_removed sends this same
        // event, and nothing here sends it again, so the two cannot call each other in a loop.
        chat_row_of(record->chat_type, kind, sub_kind);
        if (tree_msg_item* row = list_.row_of(kind, sub_kind, record->session_id)) row->update_un_read_count(0, false);
        list_.restart_unread_timer();
    });
    global.add(ev::EVT_ENT_LIST_EMPTY, [this](UiLib::EventArgs&) { reload_all_rows(); });

    // wParam holds a string object with the type code for this event and the next one. The two
    // differ only in the flag that tells on_biz_notify which rules to apply.
    plugin.add(ev::WM_GLB_BIZ_LAST_CONTENT,
               [this](UiLib::EventArgs& args) { on_biz_notify(kx::istr_text(args.wParam), false); });
    plugin.add(ev::WM_GLB_EVENT_LAST_CONTENT,
               [this](UiLib::EventArgs& args) { on_biz_notify(kx::istr_text(args.wParam), true); });
    plugin.add(ev::WM_GLB_SVCBRIDGE_SESSION_LIST_UPDATE_SUCCESS,
               [this](UiLib::EventArgs& args) { on_session_list(static_cast<intptr_t>(args.wParam)); });
    plugin.add(ev::EVT_RECENT_SESSION_UPDATE,
               [this](UiLib::EventArgs& args) { on_session_update(static_cast<intptr_t>(args.wParam)); });
    plugin.add(ev::EVT_FIX_STICK_RESULT,
               [this](UiLib::EventArgs& args) { on_fix_stick(static_cast<intptr_t>(args.wParam)); });
    plugin.add(ev::EVT_SESSION_CLEAR_ALL_BADGE, [this](UiLib::EventArgs&) { clear_all_badges(true); });
    plugin.add(ev::EVT_POP_ALL_MSG, [this](UiLib::EventArgs&) { clear_all_badges(false); });
    plugin.add(ev::EVT_NOTICE_TYPE_READ, [this](UiLib::EventArgs&) { list_.restart_unread_timer(); });
    plugin.add(ev::EVT_USER_FACE_CHANGED, [this](UiLib::EventArgs& args) {
        const std::wstring path = kx::istr_text(args.lParam);
        if (!args.wParam || path.empty()) {
            QEL_LOG_INFO(L"dlg_msg_main::on_user_face_change user_id is null or face_img is null!");
            return;
        }
        const auto user = static_cast<uint32_t>(args.wParam);
        tree_msg_item* row = list_.row_of(kind_chat, sub_user, std::to_wstring(user));
        kx::statebank_wrapper* data = services().global_data;
        // The picture call takes the presence and device too, so the current ones are looked up
        // and passed along with the new path.
        if (row && data && data->user_status_mgr)
            row->set_row_picture(path, data->user_status_mgr->get_status(user),
                                 data->user_status_mgr->get_status_device(user));
    });
    plugin.add(ev::EVT_GROUP_AVATAR_CHANGED, [this](UiLib::EventArgs& args) {
        const std::wstring path = kx::istr_text(args.lParam);
        if (path.empty()) return;
        const std::wstring id = std::to_wstring(static_cast<uint32_t>(args.wParam));
        if (tree_msg_item* row = list_.row_of(kind_chat, sub_tribe, id)) {
            QEL_LOG_INFO(L"dlg_msg_main::__change_tribe_face(): tribe id[%ls], face[%ls]", id.c_str(), path.c_str());
            row->set_row_picture(path, 0, 1);
        }
    });
    plugin.add(ev::EVT_GROUP_INFO_CHANGED, [this](UiLib::EventArgs& args) {
        const auto tribe_id = static_cast<uint32_t>(args.wParam);
        tree_msg_item* row = list_.row_of(kind_chat, sub_tribe, std::to_wstring(tribe_id));
        if (!row || row->category() != category_tribe) return;
        std::wstring name, picture;
        // With no name to be had the row is left as it is, so one that is still hidden stays
        // hidden until a later event brings the name.
        if (!list_.GetNameAndIcon(kind_chat, sub_tribe, row->id(), name, picture)) return;
        row->set_row_name(name);
        row->set_row_picture(picture, 0, 1);
        row->show_tribe_tag(tribe_id);
        row->set_badge_colour(tribe_badge_flag(tribe_id));
        // A tribe row waits hidden for its name: now it has one.
        list_.show_row(row, true);
        list_.restart_unread_timer();
    });
    plugin.add(ev::EVT_CONTACT_INFO_CHANGED, [this](UiLib::EventArgs& args) {
        reload_row(list_.row_of(kind_chat, sub_user, std::to_wstring(static_cast<int32_t>(args.wParam))));
        // The contact may also have written in tribe chats, so each tribe row is given its own
        // last text again. The text is unchanged; only what the row makes of it can differ.
        for (tree_msg_item* row : list_.rows())
            if (row->sub_kind() == sub_tribe && row->kind() == kind_chat)
                row->update_item_last(row->last_text(), row->parse());
    });
    plugin.add(ev::EVT_USER_STATUS_UPDATE, [this](UiLib::EventArgs& args) {
        // wParam is the address of the id list. Its read position is part of the list object, so
        // the lock is held for the whole walk, and a return added inside the loop would leave the
        // list locked.
        auto* ids = reinterpret_cast<kx::ivec_uint32*>(args.wParam);
        kx::statebank_wrapper* data = services().global_data;
        if (!ids || !data || !data->user_status_mgr) return;
        ids->lock();
        for (ids->move_first(); !ids->is_end(); ids->move_next()) {
            const uint32_t user = ids->get();
            if (tree_msg_item* row = list_.row_of(kind_chat, sub_user, std::to_wstring(user)))
                row->set_row_presence(data->user_status_mgr->get_status(user),
                                      data->user_status_mgr->get_status_device(user));
        }
        ids->unlock();
    });
    // Both events get the same handler. Only rows of category_user are changed, so tribe, device
    // and notice rows keep what they show.
    for (const UiLib::UINT offline : {ev::EVT_IM_SESSION_ENDED, ev::WM_GLB_IM2UI_IM_DISCNNT})
        plugin.add(offline, [this](UiLib::EventArgs&) {
            for (tree_msg_item* row : list_.rows())
                if (row->category() == category_user) row->set_row_presence(4, 1);
        });
    plugin.add(ev::EVT_GROUP_REMOVED, [this](UiLib::EventArgs& args) {
        list_.del_recent_item(std::to_wstring(static_cast<uint32_t>(args.wParam)), kind_chat, sub_tribe, true, 0);
    });
    plugin.add(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, [this](UiLib::EventArgs& args) {
        reload_row(list_.row_of(kind_chat, sub_tribe, std::to_wstring(static_cast<uint32_t>(args.wParam))));
    });
    plugin.add(ev::EVT_GET_GROUP_MEMBER_SUCCESS, [this](UiLib::EventArgs& args) {
        // wParam names the tribe and lParam the user, and either may have no row: reload_row
        // accepts null.
        reload_row(list_.row_of(kind_chat, sub_tribe, std::to_wstring(static_cast<uint32_t>(args.wParam))));
        reload_row(list_.row_of(kind_chat, sub_user, std::to_wstring(static_cast<uint32_t>(args.lParam))));
    });
    plugin.add(ev::EVT_RELOAD_SESSION_NAMES, [this](UiLib::EventArgs&) { reload_all_rows(); });
    plugin.add(ev::EVT_DATE_CHANGED, [this](UiLib::EventArgs&) {
        // The time passed is the row's own, set again because the date it is shown against has
        // changed. Rows with time 0 have none to show and are skipped.
        for (tree_msg_item* row : list_.rows())
            if (row->time() > 0) row->set_row_time(row->time());
    });
    plugin.add(ev::EVT_NOTICE_TYPE_ICON_READY, [this](UiLib::EventArgs& args) {
        const std::wstring code = kx::istr_text(args.wParam);
        const std::wstring path = kx::istr_text(args.lParam);
        // Only the sub kind and the code are compared, not the kind, because icons are requested
        // under group codes as well as type codes. The search ends at the first row that matches.
        for (tree_msg_item* row : list_.rows())
            if ((row->sub_kind() == sub_business || row->sub_kind() == sub_event) && row->id() == code) {
                row->set_row_picture(path, 0, 1);
                return;
            }
    });
}

// Takes one chat message into the list. The tests that drop a message come first, so a dropped one
// changes neither the row nor the stored session; the exception is a message older than its row,
// which still brings its unread count. Opening the chat window is left to the very end, when row
// and store are up to date.
void main_list_updates::push_im_msg(const pushed_chat& message) {
    const int32_t type = message.chat_type;
    // Types 0, 2 and 3 need a session id, while 4, 5 and 8 may come without one. For example, type
    // 0 with an empty id is refused, type 4 with an empty id passes, and types 1 and 7 are refused
    // whatever the id.
    const bool needs_id = type == 0 || type == 2 || type == 3;
    if ((needs_id && message.session_id.empty()) || (!needs_id && type != 4 && type != 5 && type != 8)) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"dlg_impl::init __check_session_chat_type failed, type = %d, id = %ls", type,
                message.session_id.c_str());
        return;
    }
    // A session under the user's own id gets no row from here. The ids are compared as numbers,
    // after id_of has converted the text.
    if (!message.session_id.empty() && id_of(message.session_id.c_str()) == my_user_id()) {
        QEL_LOG_INFO(L"dlg_msg_main::push_im_msg, session_id=%ls!", message.session_id.c_str());
        return;
    }
    const int32_t sub_kind = type == e_tribe_chat ? sub_tribe : sub_user;
    const int64_t removed_at = list_.getDelSessionTime(message.session_id, kind_chat, sub_kind);
    // Only a message strictly older than the removal is dropped, so late copies of old messages do
    // not bring a removed session back. With a removal at 1000, a message of 999 is dropped and
    // one of 1000 goes on.
    if (message.time < removed_at) {
        QEL_LOG_INFO(L"dlg_msg_main::push_im_msg, delTime=%lld, time=%lld!", static_cast<long long>(removed_at),
                     static_cast<long long>(message.time));
        return;
    }
    kx::statebank_wrapper* data = services().global_data;
    bool open_after = false;
    // Decided here but carried out after the row is stored. It takes receive type 0 or 1, a
    // message from someone else, a conversation that is not open, and the setting open_chat_dlg at
    // 1; messages from EVT_CHAT_RECENT_NOTIFY come with the open flag and so never open a window.
    if ((message.receive_type == 0 || message.receive_type == 1) && !message.conversation_open && !message.own &&
        data && data->cfg_mgr) {
        data->cfg_mgr->lock();
        open_after = data->cfg_mgr->open_chat_dlg == 1;
        data->cfg_mgr->unlock();
    }
    const int32_t badge_flag = type == e_tribe_chat ? tribe_badge_flag(id_of(message.session_id.c_str())) : 0;
    tree_msg_item* row = list_.row_of(kind_chat, sub_kind, message.session_id);
    bool was_pinned = false;
    if (!row) {
        // Only single and tribe chats may create a row. The other accepted types can update a row
        // that already exists but are dropped without one.
        if (type != e_single_chat && type != e_tribe_chat) return;
        // A group's meeting calls each member in through his single chat: those signals are no
        // conversation the user had with him.
        if (message.conference_signal) {
            QEL_LOG_INFO(L"dlg_msg_main::push_im_msg, a conference signal opens no row, session_id=%ls",
                         message.session_id.c_str());
            return;
        }
        msg_item_info info;
        info.kind = kind_chat;
        info.sub_kind = sub_kind;
        info.category = type == e_single_chat ? category_user : category_tribe;
        info.id = message.session_id;
        info.last_text = message.last_text;
        info.unread = message.unread;
        info.time = message.time;
        info.at_me = message.at_me;
        // The pin is looked up from what list_ has stored for the session, so a session that comes
        // back after losing its row can be pinned again.
        info.pinned = list_.getTopSessionB(info.id, kind_chat, sub_kind);
        info.parse = message.parse;
        info.sender = message.sender;
        info.badge_flag = badge_flag;
        // Presence is asked for user rows only; tribe rows keep the defaults of msg_item_info.
        if (info.category == category_user && data && data->user_status_mgr) {
            info.presence = data->user_status_mgr->get_status(id_of(info.id.c_str()));
            info.device = data->user_status_mgr->get_status_device(id_of(info.id.c_str()));
        }
        // The result decides whether the row is shown at once. A tribe whose name has not arrived
        // is added hidden, and EVT_GROUP_INFO_CHANGED or reload_row shows it later.
        const bool named = list_.GetNameAndIcon(kind_chat, sub_kind, info.id, info.name, info.picture);
        row = list_.add_item(info, named);
        if (!row) return;
    } else {
        // The row already holds something newer than the recalled message, so there is nothing to
        // replace. With a recall value of 500, a row time of 600 drops the message, while 500 lets
        // it through.
        if (message.recall_time > 0 && row->time() > message.recall_time) {
            QEL_LOG_INFO(L"dlg_msg_main::push_im_msg msg is recall, session_id=%ls, recallTime=%lld, pre_time=%lld!",
                         message.session_id.c_str(), static_cast<long long>(message.recall_time),
                         static_cast<long long>(row->time()));
            return;
        }
        // An older message must not overwrite newer text, but its unread count and mention flag
        // still apply. With a row time of 800, a message of 700 changes only the count and is not
        // stored. A row with an empty last text takes the older message in full.
        if (message.time < row->time() && !row->last_text().empty()) {
            QEL_LOG_INFO(L"dlg_msg_main::push_im_msg msg too old, session_id=%ls,time=%lld, pre_time=%lld!",
                         message.session_id.c_str(), static_cast<long long>(message.time),
                         static_cast<long long>(row->time()));
            row->update_un_read_count(message.unread, message.at_me);
            list_.restart_unread_timer();
            return;
        }
        // Read before the row is touched, so that the value stored below is the pin the row had
        // when the message arrived.
        was_pinned = row->pinned();
        update_row(row, message.last_text, message.unread, badge_flag, message.at_me, message.parse, message.time,
                   message.sender);
        if (sub_kind == sub_tribe) {
            std::wstring name, picture;
            // This has to follow update_row, which always shows the row: a tribe still without a
            // name is hidden again here. Called the other way round, the nameless row would stay
            // visible.
            if (list_.GetNameAndIcon(kind_chat, sub_tribe, row->id(), name, picture)) {
                row->set_row_name(name);
                row->set_row_picture(picture, 0, 1);
            } else {
                list_.show_row(row, false);
            }
        }
    }
    // Placed only now because the order of the list depends on the row's time, which has just been
    // set.
    list_.place_row(row);
    if (data && data->recent_chat_mgr)
        data->recent_chat_mgr->update_session(row->id().c_str(), message.sender.c_str(), message.last_text.c_str(),
                                              kind_chat, sub_kind, message.time, message.unread, was_pinned ? 1 : 0,
                                              message.parse ? 1 : 0);
    list_.restart_unread_timer();
    if (open_after)
        with_plugin<talkpane::talkpane_interface>(kx::module_ids::talkpane, [&](talkpane::talkpane_interface& chat) {
            chat.OpenChat(static_cast<echat_type>(type), message.session_id.c_str(), 0, nullptr);
        });
}

// Writes the new state into an existing row and shows it, even if it was hidden. It does not move
// the row, so the caller must place it or mark the list unsorted after the time has changed.
void main_list_updates::update_row(tree_msg_item* row, const std::wstring& last_text, int32_t unread,
                                   int32_t badge_flag, bool at_me, bool parse, int64_t time, const std::wstring& sender) {
    row->set_row_time(time);
    row->set_sender(sender);
    row->set_parse(parse);
    row->update_item_last(last_text, parse);
    // Event rows also show a dot, which goes out when the count reaches 0, and they ignore the
    // mention flag.
    if (row->sub_kind() == sub_event) {
        row->update_un_read_count(unread, false);
        row->set_row_dot(unread > 0);
    } else {
        row->update_un_read_count(unread, at_me);
    }
    row->set_row_time(time);
    list_.show_row(row, true);
    row->set_badge_colour(badge_flag);
    list_.restart_unread_timer();
}

// The notice counterpart of push_im_msg. The record is changed on the way: pinned is filled in and
// unread may be cleared, and the stored session gets these final values. Restoring the overall
// order with keep_order is left to the caller, so CheckTypePosition can push many records and do
// it once.
void main_list_updates::push_msg(msg_item_info& record) {
    const int64_t removed_at = list_.getDelSessionTime(record.id, record.kind, record.sub_kind);
    if (record.time < removed_at) {
        QEL_LOG_INFO(L"dlg_msg_main::push_msg, delTime=%lld, time=%lld!", static_cast<long long>(removed_at),
                     static_cast<long long>(record.time));
        return;
    }
    tree_msg_item* row = list_.row_of(record.kind, record.sub_kind, record.id);
    if (row) {
        // Only strictly older records are ignored. One with the same time goes through, so a
        // repeated notice can still renew the count and the text.
        if (record.time < row->time()) return;
        record.pinned = row->pinned();
        UiLib::CTreeViewUI* tree = list_.tree();
        const tree_msg_item* selected = tree ? list_.row_at(tree->GetCurSel()) : nullptr;
        // A notice type the user has selected counts as read, so both the row and the stored
        // session get 0. A selected group row keeps its count.
        if (row->kind() == kind_type && row == selected) record.unread = 0;
        update_row(row, record.last_text, record.unread, 0, false, record.parse, record.time, record.sender);
        if (record.category == category_notice && services().icons)
            services().icons->download(record.id.c_str(), record.icon_url.c_str());
    } else {
        record.pinned = list_.getTopSessionB(record.id, record.kind, record.sub_kind);
        // Notice rows are shown at once, unlike tribe rows, as the caller has filled in their name
        // from the notice center.
        row = list_.add_item(record, true);
        if (!row) return;
    }
    list_.place_row(row);
    kx::statebank_wrapper* data = services().global_data;
    if (data && data->recent_chat_mgr)
        data->recent_chat_mgr->update_session(record.id.c_str(), record.sender.c_str(), record.last_text.c_str(),
                                              record.kind, record.sub_kind, record.time, record.unread,
                                              record.pinned ? 1 : 0, record.parse ? 1 : 0);
}

// Turns a notice type code into the top-level row it belongs to. At level 1 the type is part of a
// group and the group's row is updated; at level 2 the type has a row of its own. The event flag
// narrows down which codes are accepted and picks the sub kind.
void main_list_updates::on_biz_notify(const std::wstring& type_code, bool event_notice) {
    const wchar_t* handler = event_notice ? L"on_event_notify" : L"on_biz_notify";
    if (type_code.empty()) {
        QEL_LOG_ERROR(L"dlg_msg_main::%ls isBizTypeCode is null!", handler);
        return;
    }
    // Marking the selected type as read comes before the unread counts are fetched further down,
    // so those counts no longer include it.
    glb::inotice_center_mgr* notices = notice_center();
    if (notices && list_.container() && list_.container()->IsSelectItem(type_code.c_str()))
        notices->SetNoticeRead(type_code.c_str());
    glb::itype_show_info* show = nullptr;
    if (!notices || !notices->GetTypeShow(type_code.c_str(), &show) || !show) {
        if (event_notice)
            QEL_LOG_ERROR(L"dlg_msg_main::on_event_notify GetEventNotice failed, typeCode=%ls!", type_code.c_str());
        else
            QEL_LOG_ERROR(L"dlg_msg_main::on_biz_notify GetTypeShow failed, typeCode=%ls!", type_code.c_str());
        return;
    }
    msg_item_info info;
    // The texts and the time are copied out before the release, since show must not be touched
    // after it.
    const std::wstring content = kx::istr_text(show->latestContent);
    const std::wstring shown_name = kx::istr_text(show->typeName);
    info.time = show->sendTime;
    show->release();
    data::IBizGroupInfo* group = nullptr;
    data::IBizTypeInfo* type = nullptr;
    const int32_t level = notices->GetNoticeLevel(type_code.c_str(), &group, &type);
    const std::wstring group_code = group ? kx::istr_text(group->groupCode) : std::wstring();
    const std::wstring group_name = group ? kx::istr_text(group->groupName) : std::wstring();
    // If no type object comes back, the name from the type's show record is used. Group and type
    // are released here, before any of the early returns below.
    const std::wstring name_of_type = type ? kx::istr_text(type->typeName) : shown_name;
    if (group) group->release();
    if (type) type->release();
    if (level == 1) {
        if (group_code.empty()) {
            // The notice's text stays out of the log: its length is enough to tell it apart.
            QEL_LOG_INFO(L"dlg_msg_main::%ls groupCode is empty! bizTypeCode=%ls, lastContent length=%d!", handler,
                         type_code.c_str(), static_cast<int>(content.size()));
            return;
        }
        // Event notices reach a group row only through the validation group; a business notice may
        // belong to any group with a code.
        if (event_notice && group_code != event_group) {
            QEL_LOG_INFO(L"dlg_msg_main::on_event_notify groupCode is not validation, groupCode = %ls!",
                         group_code.c_str());
            return;
        }
        info.id = group_code;
        info.name = group_name;
        info.unread = notices->GetUnreadCountByGroup(group_code.c_str());
        info.icon_url = icon_url_of(notices, group_code, true);
        // The group row shows which type spoke last: type name, full-width colon, content. A type
        // named Leave with the content Approved gives "Leave：Approved".
        info.last_text = name_of_type + L"\uFF1A" + content;
        // push_msg asks only for the icon of the row's own id, here the group's. The type's icon
        // is therefore requested separately, and the container is told which type in the group has
        // changed.
        const std::wstring type_url = icon_url_of(notices, type_code, false);
        if (!type_url.empty() && services().icons) services().icons->download(type_code.c_str(), type_url.c_str());
        if (list_.container()) list_.container()->push_to_sub(group_code.c_str(), type_code.c_str());
    } else if (level == 2) {
        // An event type outside a group gets a row only for the codes friend, group and enter.
        if (event_notice && !top_level_event_type(type_code)) {
            QEL_LOG_INFO(L"dlg_msg_main::on_event_notify typeCode = %ls!", type_code.c_str());
            return;
        }
        info.id = type_code;
        info.name = name_of_type;
        info.unread = notices->GetUnreadCountByType(type_code.c_str());
        info.icon_url = icon_url_of(notices, type_code, false);
        info.last_text = content;
    } else {
        QEL_LOG_INFO(L"dlg_msg_main::%ls msgType is unvalid!", handler);
        return;
    }
    // The level is used directly as the row's kind, so the levels 1 and 2 have to stay equal to
    // the kinds for a group and a type.
    info.kind = level;
    info.sub_kind = event_notice ? sub_event : sub_business;
    info.category = category_notice;
    // The result is not tested, because the name is already filled in from the notice center and
    // the row does not wait for one.
    list_.GetNameAndIcon(info.kind, info.sub_kind, info.id, info.name, info.picture);
    push_msg(info);
    list_.keep_order();
    list_.restart_unread_timer();
}

// Brings the top-level rows into line with the present grouping. A type that belongs to a group
// loses its own row, since the group's row stands for it, and a type without a group is pushed as
// a row of its own.
void main_list_updates::CheckTypePosition() {
    QEL_TRACE_SCOPE(L"dlg_msg_main::CheckTypePosition()");
    glb::inotice_center_mgr* notices = notice_center();
    kx::ivec_dll* shows = nullptr;
    if (!notices || !notices->GetAllTypeShow(&shows) || !shows) {
        QEL_LOG_INFO(L"dlg_msg_main::CheckTypePosition() GetAllTypeShow failed!");
        return;
    }
    bool whole = true;
    for (shows->move_first(); !shows->is_end(); shows->move_next()) {
        // An entry of another class gives null here and is skipped. The entries are not released
        // one by one, only the list after the loop.
        auto* show = dynamic_cast<glb::itype_show_info*>(shows->get());
        if (!show) {
            QEL_LOG_ERROR(L"dlg_msg_main::CheckTypePosition() pShow is null!");
            continue;
        }
        const std::wstring code = kx::istr_text(show->typeCode);
        QEL_LOG_INFO(L"dlg_msg_main::CheckTypePosition() id=%ls, name=%ls, count=%d!", code.c_str(),
                     kx::istr_text(show->typeName).c_str(), show->unreadCount);
        kx::istr* group_code = nullptr;
        // A failed call may still have set the string, so it is released on that path too before
        // going on with the next type.
        if (!notices->GetTypeGroupCode(code.c_str(), &group_code)) {
            if (group_code) group_code->release();
            QEL_LOG_ERROR(L"dlg_msg_main::GetTypeGroupCode() failed, typeCode=%ls!", code.c_str());
            continue;
        }
        const std::wstring group = kx::istr_text(group_code);
        if (group_code) group_code->release();
        const int32_t sub_kind = show->isBiz ? sub_business : sub_event;
        if (!group.empty()) {
            int64_t now = 0;
            // The deletion needs the bridge's current time. Without it the walk stops and the
            // types after this one are left alone; break is used instead of return so that the
            // list is still released.
            if (!bridge_now(now)) {
                QEL_LOG_ERROR(L"query_interface_ex idll.svcbridge.dll by IImIm failed!!!");
                whole = false;
                break;
            }
            list_.del_recent_item(code, kind_type, sub_kind, true, now);
            continue;
        }
        msg_item_info info;
        info.id = code;
        info.name = kx::istr_text(show->typeName);
        info.unread = show->unreadCount;
        info.icon_url = icon_url_of(notices, code, false);
        info.last_text = kx::istr_text(show->latestContent);
        info.category = category_notice;
        info.kind = kind_type;
        info.sub_kind = sub_kind;
        info.time = show->sendTime;
        list_.GetNameAndIcon(kind_type, sub_kind, code, info.name, info.picture);
        push_msg(info);
    }
    shows->release();
    // After a walk that was cut short the closing sort and the timer restart are skipped.
    if (!whole) return;
    list_.keep_order();
    list_.restart_unread_timer();
}

// Renews the names of group and type rows, then has CheckTypePosition rework which types have a
// row. An unknown name comes back empty and leaves the old one standing; with no notice center the
// loop changes nothing.
void main_list_updates::RefreshBizInfo() {
    QEL_TRACE_SCOPE(L"dlg_msg_main::RefreshBizInfo()");
    glb::inotice_center_mgr* notices = notice_center();
    for (tree_msg_item* row : list_.rows()) {
        if (!notices || (row->kind() != kind_group && row->kind() != kind_type)) continue;
        std::wstring name;
        if (row->kind() == kind_group) {
            data::IBizGroupInfo* group = nullptr;
            if (notices->ReadGroup(row->id().c_str(), &group) && group) name = kx::istr_text(group->groupName);
            if (group) group->release();
        } else {
            name = type_name(notices, row->id());
        }
        if (!name.empty()) row->set_row_name(name);
    }
    CheckTypePosition();
}

// Counts the unread notices of each group afresh instead of adjusting the old number. An event
// group shows only a dot, so a count of 3 lights it and 0 puts it out, while a business group
// shows the number itself.
void main_list_updates::RefreshGroupUnread() {
    glb::inotice_center_mgr* notices = notice_center();
    for (tree_msg_item* row : list_.rows()) {
        if (!notices || row->kind() != kind_group) continue;
        const int32_t count = notices->GetUnreadCountByGroup(row->id().c_str());
        if (row->sub_kind() == sub_event)
            row->set_row_dot(count > 0);
        else
            row->update_un_read_count(count, false);
        QEL_LOG_INFO(L"dlg_msg_main::RefreshGroupUnread() GetUnreadCountByGroup groupCode=%ls, count=%d",
                     row->id().c_str(), count);
    }
    list_.restart_unread_timer();
}

// Handles the removals in a list of sessions: entries whose syncType is not 1 are passed over. A
// null or empty list is reported to list_ instead, and nothing is removed.
void main_list_updates::on_session_list(intptr_t entries) {
    auto* list = reinterpret_cast<kx::ivec_dll*>(entries);
    if (!list || list->empty()) {
        list_.on_session_list_empty();
        return;
    }
    for (list->move_first(); !list->is_end(); list->move_next()) {
        auto* entry = dynamic_cast<pub::RecentListImpl*>(list->get());
        if (!entry || !entry->info || entry->info->syncType != 1) continue;
        const parlo::types::RecentSessionInfo& session = *entry->info;
        const std::wstring id = std::to_wstring(session.sessionId);
        int32_t sub_kind = sub_user;
        if (session.sessionType == 1) {
            // A single chat with the user's own id stands for the user's other devices, so it is
            // looked up under another sub kind.
            sub_kind = session.sessionId == my_user_id() ? sub_device : sub_user;
        } else if (session.sessionType == 2) {
            sub_kind = sub_tribe;
        } else if (session.sessionType == 0) {
            QEL_LOG_ERROR(L"sessionType is unknown");
            return;
        } else if (session.sessionType != 3) {
            QEL_LOG_ERROR(L"sessionType switch case is default!!!!");
            continue;
        }
        QEL_LOG_INFO(L"dlg_msg_main::OnEventGetSessionList(): SessionSync_Remove[%ls]", id.c_str());
        // The session's own time stamp is used for both calls. Saving it lets the push methods
        // turn away messages from before the removal: after a removal at 1000, one of 900 does not
        // create the row again.
        const auto time = static_cast<int64_t>(session.timeStamp);
        list_.del_recent_item(id, kind_chat, sub_kind, true, time);
        list_.saveDelSession(id, kind_chat, sub_kind, time);
    }
}

// The payload must be exactly this type, as the receiving handler casts to it unchecked. It owns a
// copy of the id, so the caller's string may change afterwards.
void main_list_updates::announce_removed(const std::wstring& id, int32_t chat_type) {
    UiLib::EventCenter::GetInstance().SendEvent(
        ui::EVT_RECENT_CONTACT_REMOVED, 0, 0,
        std::make_shared<talkpane::recent_contact_removed>(talkpane::recent_contact_removed{id, chat_type}));
}

// Reduces one change from the session service to kind, sub kind, id and chat type, then acts on
// its option. For single and tribe chats the id is the number as text; for notices it is the type
// code, and the kind and sub kind come from the update itself.
void main_list_updates::on_session_update(intptr_t value) {
    auto* update = reinterpret_cast<pub::RecentSessionUpdateImpl*>(value);
    if (!update) {
        QEL_LOG_ERROR(L"pRecentSession is nullptr");
        return;
    }
    if (update->sessionType == 0) {
        QEL_LOG_ERROR(L"sessionType is unknown");
        return;
    }
    session_change change;
    change.id = std::to_wstring(update->sessionId);
    if (update->sessionType == 1) {
        change.sub_kind = update->sessionId == my_user_id() ? sub_device : sub_user;
    } else if (update->sessionType == 2) {
        change.sub_kind = sub_tribe;
        change.chat_type = e_tribe_chat;
    } else {
        change.kind = update->infoKind;
        change.sub_kind = update->infoState;
        change.id = kx::istr_text(update->typeCode);
        change.chat_type = change.sub_kind == sub_event ? 5 : 6;
    }
    // 1 pins, 2 unpins, 3 clears the unread count and 4 removes the session. Another value changes
    // no row, though the unread timer is still restarted.
    switch (update->option) {
    case 1:
        list_.set_top(change.kind, change.sub_kind, change.id, true, 0);
        break;
    case 2:
        list_.cancel_top(change.kind, change.sub_kind, change.id, true);
        break;
    case 3:
        on_badge_cleared(change);
        break;
    case 4:
        on_session_removed(change);
        break;
    default:
        break;
    }
    list_.restart_unread_timer();
}

// Returns 0 for everything but a notice type, and also without a notice center; both outputs are
// then left as they were. The callers look for level 1, a type inside a group. Either output may
// be null, and a type with no object gives its code as the name.
int32_t main_list_updates::notice_level(const session_change& change, std::wstring* group_code,
                                        std::wstring* type_name) const {
    glb::inotice_center_mgr* notices = notice_center();
    if (change.kind != kind_type || !notices) return 0;
    data::IBizGroupInfo* group = nullptr;
    data::IBizTypeInfo* type = nullptr;
    const int32_t level = notices->GetNoticeLevel(change.id.c_str(), &group, &type);
    if (group_code && group) *group_code = kx::istr_text(group->groupCode);
    if (type_name) *type_name = type ? kx::istr_text(type->typeName) : change.id;
    if (group) group->release();
    if (type) type->release();
    return level;
}

void main_list_updates::on_badge_cleared(const session_change& change) {
    kx::statebank_wrapper* data = services().global_data;
    // The stored count goes first, so a later read of the store does not bring the old number
    // back.
    if (data && data->recent_chat_mgr)
        data->recent_chat_mgr->ClearUnreadCount(change.id.c_str(), change.kind, change.sub_kind);
    // A type inside a group has no row at the top level. Its count is cleared in the container's
    // sub page, and the group's count is worked out again from the notice center.
    if (notice_level(change, nullptr, nullptr) == 1) {
        if (dlg_msg_contain* container = list_.container()) container->clear_sub_unread(change.id.c_str());
        list_.RefreshGroupUnread();
    } else if (tree_msg_item* row = list_.row_of(change.kind, change.sub_kind, change.id)) {
        row->update_un_read_count(0, false);
    }
    announce_removed(change.id, change.chat_type);
}

// Removing a type inside a group changes the group's row and leaves it standing while other types
// remain. Removing anything else deletes its row, and for a whole group each type is announced by
// its own code, hence the return before the common announcement.
void main_list_updates::on_session_removed(const session_change& change) {
    std::wstring group_code, removed_name;
    const int32_t level = notice_level(change, &group_code, &removed_name);
    if (level == 1) {
        remove_notice_type_of_group(group_code, removed_name);
    } else {
        QEL_LOG_INFO(L"dlg_msg_main::OnEventRecentSessionUpdate(): RemoveContact[%ls]", change.id.c_str());
        list_.del_recent_item(change.id, change.kind, change.sub_kind, true, 0);
        if (change.kind == kind_group) {
            remove_group_types(change);
            return;
        }
    }
    announce_removed(change.id, change.chat_type);
}

void main_list_updates::remove_notice_type_of_group(const std::wstring& group_code, const std::wstring& removed_name) {
    glb::inotice_center_mgr* notices = notice_center();
    tree_msg_item* group_row = nullptr;
    // The row is only looked up in this loop and removed later, so the rows do not change while
    // they are being walked.
    for (tree_msg_item* row : list_.rows())
        if (row->kind() == kind_group && row->id() == group_code) group_row = row;
    if (!group_row) return;
    int32_t unread = 0;
    glb::itype_show_info* latest = nullptr;
    // If the group still has a type to show, its latest notice supplies the content, time and
    // unread count of the group row. Otherwise the group is empty, and both its row and its stored
    // session go.
    if (notices && notices->GetTypeOfGroup(group_code.c_str(), &unread, &latest) && latest) {
        update_row(group_row, removed_name + L"\uFF1A" + kx::istr_text(latest->latestContent), unread, 0, false,
                   false, latest->sendTime, group_row->sender());
        // Its time may now lie behind rows below it: the next push sorts the list.
        list_.mark_unsorted();
    } else {
        kx::statebank_wrapper* data = services().global_data;
        // The stored session is removed before the row, because its kind and sub kind are read
        // from the row.
        if (data && data->recent_chat_mgr)
            data->recent_chat_mgr->remove_session(group_code.c_str(), group_row->kind(), group_row->sub_kind());
        list_.remove_row(group_row);
    }
    if (latest) latest->release();
}

// Marks each type of a removed group as read and announces it, so listeners hear about the types
// and not the group. Without a notice center the codes cannot be listed, and the group's own id is
// announced instead.
void main_list_updates::remove_group_types(const session_change& change) {
    glb::inotice_center_mgr* notices = notice_center();
    if (!notices) {
        announce_removed(change.id, change.chat_type);
        return;
    }
    kx::ivec_str* codes = nullptr;
    if (notices->GetTypeCodesOfGroup(change.id.c_str(), &codes) && codes) {
        for (codes->move_first(); !codes->is_end(); codes->move_next()) {
            notices->SetNoticeRead(codes->get());
            announce_removed(codes->get(), change.chat_type);
        }
    }
    if (codes) codes->release();
    dlg_msg_contain* container = list_.container();
    // The sub page may be showing the group that has just gone, so the container returns to page
    // 0. A sub page with another group stays open.
    if (container && container->current_page() == 1 && container->current_group() == change.id)
        container->switch_page(0, false);
}

// Applies a list of pinned sessions, each with the time it was pinned at, whereas
// on_session_update passes 0 as the time. The user's own id is skipped.
void main_list_updates::on_fix_stick(intptr_t value) {
    auto* result = reinterpret_cast<pub::FixStickResult*>(value);
    if (!result) {
        QEL_LOG_ERROR(L"OnEventFixStickList failed.  pFixInfo is nullptr!!!");
        return;
    }
    glb::inotice_center_mgr* notices = notice_center();
    for (const auto& entry : result->list) {
        if (entry.sessionId == my_user_id()) continue;
        const auto time = static_cast<int64_t>(entry.stickTime);
        if (entry.sessionType == 1) {
            list_.set_top(kind_chat, sub_user, std::to_wstring(entry.sessionId), true, time);
        } else if (entry.sessionType == 2) {
            list_.set_top(kind_chat, sub_tribe, std::to_wstring(entry.sessionId), true, time);
        } else {
            kx::istr* code = nullptr;
            int32_t kind = 0, sub_kind = 0;
            // Other session types come as a numeric id and type, which the notice center
            // translates into a code, a kind and a sub kind. An entry it cannot translate is
            // logged and the rest of the list still runs; the code string is released in either
            // case.
            if (notices &&
                notices->RoleInfoToSessionInfo(entry.sessionId, static_cast<uint16_t>(entry.sessionType), &code, &kind,
                                               &sub_kind) &&
                code)
                list_.set_top(kind, sub_kind, kx::istr_text(code), true, time);
            else
                QEL_LOG_ERROR(L"dlg_msg_main::OnEventFixStickList(EventArgs& args) unknown id and type, roleId=%u, "
                              L"roleType=%u",
                              entry.sessionId, entry.sessionType);
            if (code) code->release();
        }
    }
}

// Looks up the name, picture and presence of a row again and shows it, which is also how a hidden
// row appears once its name is known. Null is accepted, so callers can pass the result of row_of
// directly. Device rows are left alone, and a failed lookup keeps the row as it was.
void main_list_updates::reload_row(tree_msg_item* row) {
    if (!row || row->category() == category_device) return;
    std::wstring name, picture;
    if (list_.GetNameAndIcon(row->kind(), row->sub_kind(), row->id(), name, picture)) {
        kx::statebank_wrapper* data = services().global_data;
        // Rows other than user rows keep these values, the same pair the tribe and notice handlers
        // pass with a picture.
        int32_t presence = 0, device = 1;
        if (row->category() == category_user && data && data->user_status_mgr) {
            presence = data->user_status_mgr->get_status(id_of(row->id().c_str()));
            device = data->user_status_mgr->get_status_device(id_of(row->id().c_str()));
        }
        row->set_row_picture(picture, presence, device);
        row->set_row_name(name);
        list_.show_row(row, true);
    }
    list_.restart_unread_timer();
}

void main_list_updates::reload_all_rows() {
    for (tree_msg_item* row : list_.rows()) reload_row(row);
}

// With tell_manager the stored counts are cleared along with the rows, as
// EVT_SESSION_CLEAR_ALL_BADGE asks. EVT_POP_ALL_MSG passes false, so only the rows go to zero and
// the store is not told.
void main_list_updates::clear_all_badges(bool tell_manager) {
    kx::statebank_wrapper* data = services().global_data;
    for (tree_msg_item* row : list_.rows()) {
        row->update_un_read_count(0, false);
        if (tell_manager && data && data->recent_chat_mgr)
            data->recent_chat_mgr->ClearUnreadCount(row->id().c_str(), row->kind(), row->sub_kind());
    }
    list_.restart_unread_timer();
}

}  // namespace qel::message
