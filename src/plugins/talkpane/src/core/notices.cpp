/*
 * Turns a chat packet into the single line of text a notice shows, then sends that notice to the
 * interface as an event. parse_notify_msg picks the wording by packet type and reports through two
 * flags whether the user is mentioned and whether the text still holds user-id placeholders.
 * notify_tray_msg takes such text and flags as arguments and, inside one dispatcher call, weighs
 * the window state and the unread count to choose between the tray event and the recent-list
 * event. An empty text means that there is nothing to show, and no event is sent for it.
 */
#include "talkpane/notices.h"

#include <uilib/dispatcher.h>
#include <uilib/event_center.h>
#include <uilib/language.h>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/notice_center_interface.h"
#include "interface/talkpane_interface.h"
#include "talkpane/chat_msg_manager.h"
#include "talkpane/chat_window.h"
#include "talkpane/face_manager.h"
#include "talkpane/plugin_services.h"
#include "talkpane/util.h"

namespace qel::talkpane::session_pack_manager {

namespace {

// The section defaults to "frame_chat"; the two revoke texts live in "message_cef_ctrl" and have
// to name it.
std::wstring text_of(const wchar_t* key, const wchar_t* section = L"frame_chat") {
    return UiLib::CLanguageUI::GetString(section, key).GetData();
}

// The language text is data, never a format string: only its first "%s" takes the argument.
std::wstring fill(std::wstring format, const std::wstring& argument) {
    // With "%s sent files" and "[uid=7]" the result is "[uid=7] sent files". A "%s" inside the
    // argument is not looked at again, and a text without the marker comes back unchanged.
    const auto at = format.find(L"%s");
    if (at != std::wstring::npos) format.replace(at, 2, argument);
    return format;
}

// User 42 becomes "[uid=42]". Whoever inserts one must also set has_placeholders, which
// notify_tray_msg hands on as needs_parse.
std::wstring placeholder(const std::wstring& user_id) {
    return L"[uid=" + user_id + L"]";
}

// Replaces one character by one, so the length stays the same and a notice keeps to one line.
void blank_line_feeds(std::wstring& text) {
    for (auto& c : text)
        if (c == L'\n') c = L' ';
}

std::wstring own_or_other(bool own, const wchar_t* own_key, const wchar_t* other_key) {
    return text_of(own ? own_key : other_key);
}

// Appends the elements in their order and only ever raises the two flags, so the caller must clear
// text and flags first. It also changes the packet itself: AtMe is set when the user is mentioned.
void render_rich_text(packet_message& message, bool own, std::wstring& text, bool& mentions_me,
                      bool& has_placeholders) {
    const std::wstring my_id = get_my_id();
    for (const auto& element : message.Elements) {
        switch (element.type) {
            case parlo::types::RichTextElementType::Text:
                if (element.text) text += element.text->text;
                break;
            case parlo::types::RichTextElementType::Image:
                text += text_of(L"image_message");
                break;
            case parlo::types::RichTextElementType::Face:
                if (element.face) text += face_manager::summary_text(element.face->faceId, element.face->remark);
                break;
            case parlo::types::RichTextElementType::At: {
                if (!element.at) break;
                // The signed cast turns an id with all 32 low bits set into "-1", the mark for
                // everyone. Ids are compared as decimal text because get_my_id returns text.
                const std::wstring id = std::to_wstring(static_cast<int32_t>(element.at->userId));
                const bool everyone = id == L"-1";
                // The user's own messages never count as a mention, not even when they address
                // everyone.
                if (!own && (everyone || id == my_id)) {
                    message.AtMe = true;
                    mentions_me = true;
                }
                if (everyone) {
                    text += L" @" + text_of(L"total_member") + L" ";
                } else {
                    // Only the id is known here, so the name is left as a placeholder; the text
                    // for everyone is complete and needs none.
                    text += L" @" + placeholder(id) + L" ";
                    has_placeholders = true;
                }
                break;
            }
        }
    }
    // Done once at the end, so line feeds from face summaries and language texts are covered as
    // well as typed ones.
    blank_line_feeds(text);
}

std::wstring link_text(const packet_base_link& link) {
    // The limit counts the prefix and the title together: a prefix of 5 and a title of 70 make 75
    // characters, cut to 64 plus three dots. Exactly 64 stays uncut.
    constexpr size_t longest = 64;
    std::wstring text = text_of(L"content_link_share") + link.Title;
    if (text.size() > longest) text = text.substr(0, longest) + L"...";
    blank_line_feeds(text);
    return text;
}

std::wstring offline_file_text(const packet_base& packet, bool own) {
    const auto* file = dynamic_cast<const packet_offline_file*>(&packet);
    if (!file) return {};
    // Only state 4 gets the success wording; any other state, a failed one included, reads as a
    // plain send or receive.
    constexpr int32_t done = 4;
    if (own)
        return text_of(file->FileState == done ? L"content_offline_file_send_success"
                                               : L"content_offline_file_send");
    return text_of(file->FileState == done ? L"content_offline_file_recv_success"
                                           : L"content_offline_file_recv");
}

std::wstring meeting_text(const packet_base& packet, bool own) {
    const auto* meeting = dynamic_cast<const packet_meeting*>(&packet);
    if (!meeting) {
        QEL_LOG_ERROR(L"session_pack_manager::parse_notify_msg(): meeting packet is null!!");
        return {};
    }
    // Rows follow Op and columns hold own, then other: Op 1 from another user picks keys[1][1],
    // the "he_agree" text.
    static const wchar_t* const keys[3][2] = {
        {L"content_video_meeting_i_invite", L"content_video_meeting_he_invite"},
        {L"content_video_meeting_i_agree", L"content_video_meeting_he_agree"},
        {L"content_video_meeting_i_reject", L"content_video_meeting_he_reject"}};
    // Op comes out of the message body, so it must be checked before it indexes the table.
    if (meeting->Op < 0 || meeting->Op > 2) {
        QEL_LOG_ERROR(L"session_pack_manager::parse_notify_msg(): meeting opcode invalid!!");
        return {};
    }
    return text_of(keys[meeting->Op][own ? 0 : 1]);
}

// The business data is the user's content: only its length goes to the log.
bool business_text(const packet_base& packet, std::wstring& text) {
    const auto* biz = dynamic_cast<const packet_biz_msg*>(&packet);
    if (!biz) {
        QEL_LOG_ERROR(L"pBizMsg is nullptr!!");
        // Counts as handled with an empty text, while the template failures below make
        // parse_notify_msg answer false.
        return true;
    }
    auto* global_data = services().global_data;
    data::IEventTemplateInfo* found = nullptr;
    // An unknown code answers false with an empty record of its own, released here too.
    const bool known = global_data && global_data->notice_center &&
                       global_data->notice_center->ReadEventTemplate(biz->EventCode.c_str(), &found);
    // Takes ownership before the test below, so the record is released on the failure path too.
    kx::iface_holder<data::IEventTemplateInfo> held(found);
    if (!known || !found) {
        QEL_LOG_ERROR(
            L"session_pack_manager::parse_notify_msg biztype ReadEventTemplate failed, typeCode=%ls, content=%d!",
            biz->BizTypeCode.c_str(), static_cast<int32_t>(biz->BizData.size()));
        return false;
    }
    // A missing format and a null string inside it both become an empty format, since a
    // std::wstring cannot be built from null.
    const std::wstring format =
        found->contentFormat && found->contentFormat->c_str() ? found->contentFormat->c_str() : L"";
    // The notice is the rendered template's plain text (the first output is its markup).
    kx::istr* markup = nullptr;
    kx::istr* plain = nullptr;
    const bool applied =
        global_data->common_data_mgr && global_data->common_data_mgr->ReplaceEventTemplate(
                                            biz->BizData.c_str(), format.c_str(), &markup, &plain);
    // Both outputs get a holder before the check, so whatever a failed call handed out is still
    // released.
    kx::iface_holder<kx::istr> markup_held(markup);
    kx::iface_holder<kx::istr> plain_held(plain);
    if (!applied || !plain) {
        QEL_LOG_ERROR(
            L"session_pack_manager::parse_notify_msg biztype ReplaceEventTemplate failed, content=%d, "
            L"contentFormat=%ls!",
            static_cast<int32_t>(biz->BizData.size()), format.c_str());
        return false;
    }
    // Copies the characters out while plain_held still keeps the string alive.
    text = plain->c_str() ? plain->c_str() : L"";
    return true;
}

}  // namespace

// Answers false for a null packet and for a business packet whose template could not be read or
// applied. True does not promise a text: a packet whose class does not fit its type, or an online
// file that is no longer on offer, gives true with an empty one.
bool parse_notify_msg(const packet_ptr& packet, std::wstring& text, bool& mentions_me,
                      bool& has_placeholders) {
    // Cleared before anything else because render_rich_text appends to the text and never lowers a
    // flag.
    text.clear();
    mentions_me = false;
    has_placeholders = false;
    if (!packet) return false;
    const bool own = packet->SenderId == get_my_id();
    switch (packet->PacketType) {
        case packet_type_message:
        case packet_type_sign:
            if (auto* message = dynamic_cast<packet_message*>(packet.get()))
                render_rich_text(*message, own, text, mentions_me, has_placeholders);
            break;
        case packet_type_audio_offline:
            text = text_of(L"content_voice_offline");
            break;
        case packet_type_video_offline:
            text = text_of(L"content_video_offline");
            break;
        case packet_type_position:
            text = text_of(L"content_postion");
            break;
        case packet_type_window_shake:
            text = own_or_other(own, L"content_shake_send", L"content_shake_recv");
            break;
        case packet_type_online_file: {
            const auto* file = dynamic_cast<const packet_online_file*>(packet.get());
            // Only the offer is worth a notice; the later states of the same transfer leave the
            // text empty.
            constexpr int32_t offered = 101;
            if (file && file->OnlineState == offered)
                text = own_or_other(own, L"content_online_file_send", L"content_online_file_recv");
            break;
        }
        case packet_type_offline_file:
            text = offline_file_text(*packet, own);
            break;
        case packet_type_group_send_file:
            // The cast only checks that the class fits the type; the sender id is all the text
            // needs.
            if (!dynamic_cast<const packet_group_send_file*>(packet.get())) break;
            if (own) {
                text = text_of(L"content_file_group_send");
            } else {
                text = fill(text_of(L"content_file_group_recv"), placeholder(packet->SenderId));
                has_placeholders = true;
            }
            break;
        case packet_type_audio:
            text = text_of(L"online_audio_message");
            break;
        case packet_type_video:
            text = text_of(L"online_video_message");
            break;
        case packet_type_link:
            if (const auto* link = dynamic_cast<const packet_base_link*>(packet.get()))
                text = link_text(*link);
            break;
        case packet_type_revoke:
            if (own) {
                text = text_of(L"me_revoke_message", L"message_cef_ctrl");
            } else {
                text = fill(text_of(L"other_revoke_message", L"message_cef_ctrl"),
                            placeholder(packet->SenderId));
                has_placeholders = true;
            }
            break;
        case packet_type_meeting:
            text = meeting_text(*packet, own);
            break;
        case packet_type_forward:
            text = text_of(L"content_forwardmsg");
            break;
        case packet_type_biz:
            return business_text(*packet, text);
        default:
            text = text_of(L"unknown_message");
    }
    return true;
}

// True for a meeting answer (Op 1 or 2) and for any meeting packet the user sent; another user's
// invitation (Op 0) gives false. A meeting packet of an unexpected class counts as a signal.
bool is_conference_signal(const packet_base& packet) {
    if (packet.PacketType != packet_type_meeting) return false;
    const auto* meeting = dynamic_cast<const packet_meeting*>(&packet);
    constexpr int32_t invitation = 0;
    return packet.SenderId == get_my_id() || !meeting || meeting->Op != invitation;
}

void notify_tray_msg(int32_t chat_type, const std::wstring& session_id, const std::wstring& text, bool notify,
                     bool mentions_me, bool has_placeholders, int32_t receive_type,
                     const packet_ptr& packet) {
    if (packet && packet->PacketType == packet_type_biz) {
        if (!dynamic_cast<const packet_biz_msg*>(packet.get())) {
            QEL_LOG_ERROR(L"ptrBizMsg is nullptr");
            return;
        }
        // Business messages ask for a notice even when the caller passed false.
        notify = true;
    }
    // The lambda captures the parameters by reference, so it has to finish before this function
    // returns; Invoke must not be replaced by a call that only queues it.
    UiLib::Dispatcher::Invoke([&] {
        const chat_window& window = chat_window::instance();
        // A conversation already held by the chat window gets no tray notice, only the recent-list
        // event.
        bool tray = notify && !window.has_conversation(chat_type, session_id);
        // Leaves before the unread count is touched, so a message without text changes nothing.
        if (text.empty()) return;
        auto& chats = chat_msg_manager::instance();
        const bool watched = window.is_watched_in_front(chat_type, session_id);
        // Reset in the manager as well, not only reported as 0, so that later messages do not
        // count on from the old number.
        if (watched) chats.reset_unread_count(session_id, chat_type);
        const int32_t unread = watched ? 0 : chats.get_unread_count(session_id, chat_type);
        // Once nothing is unread, a revoked message has no tray notice left to correct and goes to
        // the recent list.
        if (unread == 0 && packet && packet->PacketType == packet_type_revoke) tray = false;
        QEL_LOG_INFO(L"notify tray msg. session: %ls, type: %ls, is tray: %d, unread count: %d, is send: %d",
                     session_id.c_str(), session_type_name(chat_type).c_str(), tray ? 1 : 0, unread,
                     notify ? 0 : 1);
        auto notice = std::make_shared<tray_notice>();
        if (packet) {
            if (packet->PacketType == packet_type_revoke) {
                if (const auto* recall = dynamic_cast<const packet_revoke_msg*>(packet.get()))
                    notice->recall_value = recall->RecallValue;
            } else if (packet->PacketType != packet_type_biz) {
                // Revoke and business notices leave sender_id unset.
                notice->sender_id = packet->SenderId;
            }
            notice->business = packet->PacketType == packet_type_biz;
            notice->time = packet->MsgTime;
            notice->from_self = packet->SenderId == get_my_id();
            notice->conference_signal = is_conference_signal(*packet);
        }
        notice->mentions_me = mentions_me;
        notice->needs_parse = has_placeholders;
        notice->text = text;
        notice->unread_count = unread;
        notice->session_id = session_id;
        notice->chat_type = chat_type;
        // Exactly one of the two events is sent, with the same notice. With notify true and 3
        // unread, a conversation missing from the window goes to the tray; once the window holds
        // it, the same message goes to the recent list.
        UiLib::EventCenter::GetInstance().SendEvent(
            tray ? kx::ui_events::EVT_CHAT_TRAY_NOTIFY : kx::ui_events::EVT_CHAT_RECENT_NOTIFY,
            static_cast<UiLib::WPARAM>(receive_type), 0, notice);
    });
}

}  // namespace qel::talkpane::session_pack_manager
