/*
 * Takes messages and session lists from the service and spreads them through the client. An
 * incoming message is parsed into a packet, gets its notice text, is counted as unread, announced
 * to the tray, given its per-kind work and then handed to the chat windows. A session list fills
 * the last content of each chat it can parse and then preloads the history of the newest ones.
 * User and group data that is not yet known is requested along the way.
 */
#include "talkpane/receive_pipeline.h"

#include <algorithm>
#include <uilib/event_center.h>
#include <vector>

#include "talkpane/global_reads.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/pub/chat_message.h"
#include "interface/pub/iim_im.h"
#include "interface/pub/iimgroup.h"
#include "interface/pub/iimuser.h"
#include "interface/pub/recent_session_results.h"
#include "interface/talkpane_interface.h"
#include "talkpane/chat_arrival.h"
#include "talkpane/chat_msg_manager.h"
#include "talkpane/data_manager.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/notices.h"
#include "talkpane/session_pack_manager.h"
#include "talkpane/tips_cache.h"
#include "talkpane/media_folders.h"
#include "talkpane/util.h"

namespace qel::talkpane::session_pack_manager {

namespace {

constexpr int32_t group_session = 2;

// Session type 2 is the group chat; any other value counts as a single chat. Device chats are
// recognised later, in on_recv_message.
int32_t chat_type_of_session_type(int32_t session_type) {
    return session_type == group_session ? e_tribe_chat : e_single_chat;
}

// The notice names the sender the service delivered the command from, whatever the body says.
std::shared_ptr<meeting_notice> meeting_notice_of(const packet_meeting& meeting) {
    auto notice = std::make_shared<meeting_notice>();
    notice->DeptId = meeting.DeptId;
    notice->EnterId = meeting.EnterId;
    notice->Op = meeting.Op;
    notice->Timestamp = meeting.Timestamp;
    notice->Sender = meeting.SenderId;
    notice->ImgUrl = meeting.ImgUrl;
    notice->MeetingId = meeting.MeetingId;
    return notice;
}

// The per-kind work after the notice; false when the packet is not shown.
bool after_notice(const RecvMsgInfo& info) {
    const packet_ptr& packet = info.packet;
    switch (packet->PacketType) {
        case packet_type_revoke:
            // A recall also removes the file record kept under the message id.
            if (auto* records = services().recv_file_records) records->delete_by_msgid(packet->MsgId.c_str());
            break;
        case packet_type_audio_offline:
            if (auto* voice = dynamic_cast<packet_audio_offline*>(packet.get()))
                voice->ReadState = packet->IsSelfSync ? 1 : 3;
            break;
        case packet_type_offline_file:
        case packet_type_group_send_file:
            data_manager::insert_file(packet);
            break;
        case packet_type_meeting:
            // The user's own meeting commands raise no meeting event and are not handed to the
            // windows.
            if (info.is_send) return false;
            if (const auto* meeting = dynamic_cast<const packet_meeting*>(packet.get())) {
                // A command acts on its sender: one whose body names someone else is dropped.
                if (!meeting->Sender.empty() && meeting->Sender != meeting->SenderId) {
                    QEL_LOG_ERROR(
                        L"do_recv_message(): meeting command of [%ls] names another sender, dropped",
                        meeting->SenderId.c_str());
                    return false;
                }
                UiLib::EventCenter::GetInstance().SendEvent(kx::ui_events::EVT_MEETING_PACKET_RECEIVED, 0, 0,
                                                            meeting_notice_of(*meeting));
            }
            break;
        default:
            break;
    }
    return true;
}

// A session's newest message time, for the preload order.
struct remembered_session {
    int64_t time = 0;
    int32_t session_type = 0;
    std::wstring session_id;
};

// Sorts newest first and keeps at most preloaded_sessions entries. The sort is stable, so sessions
// with equal times stay in list order. The vector is taken by value because it is sorted and cut
// here.
void preload_history(std::vector<remembered_session> sessions) {
    std::stable_sort(
        sessions.begin(), sessions.end(),
        [](const remembered_session& a, const remembered_session& b) { return a.time > b.time; });
    if (sessions.size() > preloaded_sessions) sessions.resize(preloaded_sessions);
    auto* im = services().im;
    if (!im) return;
    for (const auto& session : sessions) {
        const uint64_t number = std::wcstoull(session.session_id.c_str(), nullptr, 10);
        im->GetMessageRecord(static_cast<uint32_t>(number), static_cast<uint32_t>(session.session_type),
                             ~uint64_t{0}, preloaded_messages, true, false, false, true);
    }
}

// One recent-session record: its chat's last content and mention; false when it was skipped.
bool apply_recent(const parlo::types::RecentSessionInfo& record,
                  std::vector<remembered_session>& remembered) {
    if (record.syncType == 1) return false;
    const packet_ptr last = ContentToPacket(record.message);
    if (!last) {
        QEL_LOG_ERROR(L"session_pack_manager::on_recent_list_update parse_packet failed, msgid = %ls",
                      record.message ? record.message->msgId.c_str() : L"");
        return false;
    }
    packet_ptr mention;
    if (record.atMessage) {
        mention = ContentToPacket(record.atMessage);
        // A mention that cannot be parsed drops the whole record, so the chat gets neither its
        // last content nor a preload.
        if (!mention) {
            QEL_LOG_ERROR(L"session_pack_manager::on_recent_list_update parse_packet failed, msgid = %ls",
                          record.atMessage->msgId.c_str());
            return false;
        }
    }
    // Reading record.message here relies on ContentToPacket giving no packet for a null message,
    // which the check above has already turned away.
    const int32_t chat_type = chat_type_of_session_type(static_cast<int32_t>(record.message->sessionType));
    bool mentions_me = false;
    bool has_placeholders = false;
    std::wstring mention_text;
    // The mention's text goes to set_at_msg and the last message's text to the entry. Both calls
    // write to the same two flags, and needs_parse is read after the second.
    if (mention) parse_notify_msg(mention, mention_text, mentions_me, has_placeholders);
    std::wstring summary;
    parse_notify_msg(last, summary, mentions_me, has_placeholders);
    auto content = std::make_shared<LastContent>();
    content->kind = mention ? 1 : 0;
    content->needs_parse = has_placeholders;
    content->text = summary;
    // A business packet leaves sender_id empty, which also makes from_self false below.
    if (last->PacketType != packet_type_biz) content->sender_id = last->SenderId;
    content->from_self = !content->sender_id.empty() && content->sender_id == get_my_id();
    content->time = last->MsgTime;
    content->conference_signal = is_conference_signal(*last);
    auto& chats = chat_msg_manager::instance();
    if (mention) chats.set_at_msg(last->SessionId, chat_type, mention, mention_text);
    chats.set_entry(last->SessionId, chat_type, static_cast<int32_t>(record.unreadCount), content);
    // Reached only by records that were applied, so skipped chats do not use up a preload place.
    remembered.push_back({last->MsgTime, last->SessionType, last->SessionId});
    return true;
}

}  // namespace

// Entry point for a live message: parses it, works out which chat it belongs to and who sent it,
// runs do_recv_message, and then has the sync manager save the session. The save also happens for
// packets that do_recv_message filters out.
void on_recv_message(const pub::ChatMessageImpl* chat) {
    if (!chat || !chat->message) {
        QEL_LOG_ERROR(L"session_pack_manager::on_recv_message pChatMsg is null!");
        return;
    }
    const auto& record = chat->message;
    const packet_ptr packet = ContentToPacket(record);
    if (!packet) {
        QEL_LOG_ERROR(L"session_pack_manager::on_recv_message ptrPacket is null");
        return;
    }
    // Logged only; the message is still processed.
    if (record->senderId == 0) QEL_LOG_ERROR(L"pChatMsg->message->senderId is 0.....");
    const std::wstring my_id = get_my_id();
    // True for a message the user sent to somebody else from another sign-in. With the own id 7,
    // sender 7 in session 12 is a self sync, while sender 7 in session 7 is not.
    packet->IsSelfSync = packet->SessionId != my_id && packet->SenderId == my_id;
    auto info = std::make_shared<RecvMsgInfo>();
    info->chat_type = chat_type_of_session_type(packet->SessionType);
    info->session_id = packet->SessionId;
    info->session_type = static_cast<int32_t>(record->sessionType);
    info->packet = packet;
    // The session test must come first. In the user's own session the sender can be the user as
    // well, and such a message has to keep is_send false so that it is treated as received.
    if (std::to_wstring(record->sessionId) == my_id) {
        info->chat_type = e_d2d_chat;
    } else if (std::to_wstring(record->senderId) == my_id) {
        info->is_send = true;
    }
    do_recv_message(info);
    auto* data = services().global_data;
    if (data && data->sync_msg_mgr) data->sync_msg_mgr->SaveToDb(info->session_type, record->sessionId);
}

// Order matters here: the notice must exist before the tray and the cache use it, and the unread
// count gives the waiting flag that the windows receive at the end. The info and its packet must
// not be null.
void do_recv_message(const std::shared_ptr<RecvMsgInfo>& info) {
    const packet_ptr& packet = info->packet;
    // Runs ahead of the filter below, so a meeting signal also gets the missing data of its
    // session requested.
    ensure_session_info(packet);
    // This signal is meant for the host alone. It ends here without a notice, an unread count or a
    // window event, even when there is no host to take it.
    if (const auto* signal = dynamic_cast<const packet_user_define_video_meeting*>(packet.get())) {
        if (auto* host = services().host)
            host->dispatch_sys_event(kx::events::type_service, kx::events::EVT_VIDEO_MEETING_USER_DEFINE_MSG,
                                     signal->VideoId, signal->OpCode, nullptr);
        QEL_LOG_INFO(
            L"session_pack_manager::do_recv_message: video meeting user define msg, filter msgid:%ls",
            packet->MsgId.c_str());
        return;
    }
    const bool rendered = attach_notice(packet);
    // attach_notice sets Notice whether or not rendering worked, so this dereference is valid. The
    // reference holds as long as the packet's Notice is not replaced.
    const notice_text& notice = *packet->Notice;
    // A business packet that could not be rendered is put in the tips cache under its event code.
    // When the template for that code is loaded, getTipsMsgList is called with the same code. The
    // packet still goes on through the steps below.
    if (!rendered && packet->PacketType == packet_type_biz) {
        if (const auto* biz = dynamic_cast<const packet_biz_msg*>(packet.get()))
            insertTipsMsgCache(biz->EventCode.c_str(), info->receive_type, packet);
    }
    QEL_LOG_INFO(
        L"do_recv_message. chat_type: %ls. session_id: %ls. sender: %ls, recvType: %d msgid: %ls. messageType: %d",
        session_type_name(info->chat_type).c_str(), packet->SessionId.c_str(), packet->SenderId.c_str(),
        info->receive_type, packet->MsgId.c_str(), packet->PacketType);
    // Set before the packet is passed on, since add_unread and the tray both receive this same
    // object.
    packet->IsRecv = !info->is_send;
    // The short circuit keeps the user's own messages out of the unread count, and waiting is
    // false for them.
    const bool waiting = !info->is_send && chat_msg_manager::instance().add_unread(
                                               info->session_id, info->chat_type, info->receive_type, packet);
    notify_tray_msg(info->chat_type, info->session_id, notice.text, !info->is_send, notice.mentions_me,
                    notice.has_placeholders, info->receive_type, packet);
    QEL_LOG_INFO(L"do_recv_message send event. session: %ls, sendser: %ls, type: %ls, msgid: %ls",
                 info->session_id.c_str(), packet->SenderId.c_str(),
                 session_type_name(info->chat_type).c_str(), packet->MsgId.c_str());
    // The tray notice has already gone out by now, so false only keeps the packet from the
    // windows.
    if (!after_notice(*info)) return;
    hand_to_windows({info->chat_type, info->packet, waiting});
}

// Stores a fresh notice on the packet, replacing an earlier one, and returns whether parsing
// succeeded. render_notice later reads the stored result. The packet must not be null.
bool attach_notice(const packet_ptr& packet) {
    auto notice = std::make_shared<notice_text>();
    const bool rendered = parse_notify_msg(packet, notice->text, notice->mentions_me, notice->has_placeholders);
    packet->Notice = std::move(notice);
    return rendered;
}

// Asks the service for the user or group behind a packet when the local data lacks it. It does not
// wait for an answer; it only starts requests. Business packets are left out, and so is a session
// id that is not a number.
void ensure_session_info(const packet_ptr& packet) {
    if (!packet || packet->PacketType == packet_type_biz) return;
    if (const auto* bundle = dynamic_cast<const packet_forward*>(packet.get());
        bundle && packet->PacketType == packet_type_forward) {
        for (const auto& item : bundle->ForwardItems) {
            const packet_ptr forwarded = ContentToPacket(std::make_shared<parlo::types::MessageItem>(item));
            // Nested bundles are skipped, so the recursion goes one level deep and no further.
            if (!forwarded || forwarded->PacketType == packet_type_forward) continue;
            // The item is treated as a one-to-one chat with its author, so the recursive call
            // looks up the author as a user and not the session the item came from. The packet is
            // a temporary, so the change reaches nobody else.
            forwarded->SessionType = 1;
            forwarded->SessionId = forwarded->SenderId;
            ensure_session_info(forwarded);
        }
        return;
    }
    uint32_t number = 0;
    if (!reads::number_of(packet->SessionId, number)) return;
    auto* data = services().global_data;
    if (!data) return;
    if (packet->SessionType == 1) {
        if (data->user_lst_mgr && !data->user_lst_mgr->has_user(number) && services().user)
            services().user->GetPublicInfo(number);
    } else if (packet->SessionType == group_session) {
        enum class need { nothing, members, info };
        // The lambda only decides what is missing while the group data is locked. The requests go
        // out after under_lock has returned, so the service is not called from inside the lock.
        const need wanted = reads::under_lock(
            data->tribe_mgr.get(),
            [&](glb::itribe_mgr& tribes) {
                glb::itribe_info* tribe = tribes.find_tribe(number);
                // An unknown group needs its info first. A known one whose full flag is not set
                // needs only its members.
                if (!tribe) return need::info;
                return tribe->get_full_flag() ? need::nothing : need::members;
            },
            need::nothing);
        if (auto* group = services().group) {
            if (wanted == need::members) group->GetGroupMembers(number, 0);
            if (wanted == need::info) group->GetGroupInfo(number, 1);
        }
    }
}

// Reads list only for the success event. Other events go straight to the notification at the end,
// while a success event with a null list returns without notifying.
void on_recent_list_update(int32_t event_id, intptr_t list) {
    QEL_LOG_INFO(L"on_recent_list_update nEventId=%d!", event_id);
    if (event_id == kx::events::WM_GLB_SVCBRIDGE_SESSION_LIST_UPDATE_SUCCESS) {
        auto* records = reinterpret_cast<kx::ivec_dll*>(list);
        if (!records) {
            QEL_LOG_ERROR(L"session_pack_manager::on_recent_list_update pVecDll is null");
            return;
        }
        QEL_LOG_INFO(L"on_recent_list_update size=%d!", records->size());
        std::vector<remembered_session> remembered;
        for (kx::interface_base* item : *records->data()) {
            // These are static casts without a runtime check, so the sender must fill the vector
            // with RecentListImpl objects.
            const auto* entry = static_cast<pub::RecentListImpl*>(static_cast<pub::IRecentList*>(item));
            if (!entry || !entry->info) {
                QEL_LOG_ERROR(L"session_pack_manager::on_recent_list_update pVecDll's value is null");
                continue;
            }
            // The result is ignored on purpose of the loop: one skipped record does not stop the
            // rest.
            apply_recent(*entry->info, remembered);
        }
        preload_history(std::move(remembered));
        // The session list comes with each sign-in, when the account's folders are known.
        remove_abandoned_downloads();
    }
    chat_msg_manager::instance().NotifySessionList();
}

}  // namespace qel::talkpane::session_pack_manager

namespace qel::talkpane {

// Moves the arrival into a shared object, so a receiver can keep it after this call has returned.
void hand_to_windows(chat_arrival arrival) {
    get_event_center().SendEvent(events::EVT_CHAT_PACKET_ARRIVED, 0, 0,
                                 std::make_shared<chat_arrival>(std::move(arrival)));
}

}  // namespace qel::talkpane
