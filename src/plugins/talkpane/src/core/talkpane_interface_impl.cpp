#include "talkpane/talkpane_interface_impl.h"

#include "interface/log_interface.h"
#include "talkpane/chat_arrival.h"
#include "talkpane/chat_msg_manager.h"
#include "talkpane/event_router.h"
#include "talkpane/file_upload_utils.h"
#include "talkpane/local_events.h"
#include "talkpane/notices.h"
#include "talkpane/plugin_services.h"
#include "talkpane/receive_pipeline.h"
#include "talkpane/send_pipeline.h"
#include "talkpane/session_pack_manager.h"
#include "talkpane/util.h"

namespace qel::talkpane {

namespace {

constexpr int32_t call_refused = 0;
constexpr int32_t call_answered = 2;

}  // namespace

bool call_record_counts(bool received, int32_t call_result) {
    return received && call_result != call_refused && call_result != call_answered;
}

talkpane_interface_impl::talkpane_interface_impl() {
    on_file_receive_ = file_action(1);
    on_file_save_as_ = file_action(2);
    get_event_center().RegisterEvent(events::EVT_BUBBLE_FILE_RECEIVE, &on_file_receive_);
    get_event_center().RegisterEvent(events::EVT_BUBBLE_FILE_SAVE_AS, &on_file_save_as_);
}

talkpane_interface_impl::~talkpane_interface_impl() {
    get_event_center().RemoveEvent(events::EVT_BUBBLE_FILE_RECEIVE, &on_file_receive_);
    get_event_center().RemoveEvent(events::EVT_BUBBLE_FILE_SAVE_AS, &on_file_save_as_);
}

bool talkpane_interface_impl::query_interface(void**, const wchar_t*) {
    return false;
}

bool talkpane_interface_impl::SendAudioCallRecord(echat_type chat_type, const wchar_t* session_id,
                                                  const wchar_t* calling_id, int32_t call_result,
                                                  int32_t call_time) {
    return DoTestSendLinkMessage(true, chat_type, text_or_empty(session_id), text_or_empty(calling_id),
                                 call_result, call_time);
}

bool talkpane_interface_impl::SendVideoCallRecord(echat_type chat_type, const wchar_t* session_id,
                                                  const wchar_t* calling_id, int32_t call_result,
                                                  int32_t call_time) {
    return DoTestSendLinkMessage(false, chat_type, text_or_empty(session_id), text_or_empty(calling_id),
                                 call_result, call_time);
}

bool talkpane_interface_impl::DoTestSendLinkMessage(bool voice, int32_t chat_type,
                                                    const std::wstring& session_id,
                                                    const std::wstring& calling_id, int32_t call_result,
                                                    int32_t call_time) {
    if (session_id.empty() || calling_id.empty()) return false;
    std::shared_ptr<packet_media> record;
    if (voice)
        record = std::make_shared<packet_audio>();
    else
        record = std::make_shared<packet_video>();
    record->SessionId = session_id;
    record->OpCode = call_result;
    record->MsgTime = static_cast<int64_t>(get_server_time());
    record->CallTime = call_time;
    record->Calling = calling_id;
    record->SenderId = calling_id;
    record->IsRecv = calling_id != get_my_id();
    record->SessionType = chat_type == e_tribe_chat ? 2 : 1;
    const packet_ptr packet = record;
    auto item = session_pack_manager::create_message_item(packet);
    if (!item) {
        QEL_LOG_ERROR(L"send DoTestSendLinkMessage messageItem is null!");
        return false;
    }
    auto& chats = chat_msg_manager::instance();
    auto counts = [&] {
        return call_record_counts(record->IsRecv, call_result) ||
               chats.get_unread_count(session_id, chat_type) > 0;
    };
    session_pack_manager::attach_notice(packet);
    const notice_text& notice = *packet->Notice;
    const bool waiting = counts() && chats.add_unread(session_id, chat_type, 0, packet);
    session_pack_manager::notify_tray_msg(chat_type, session_id, notice.text, counts(), notice.mentions_me,
                                          notice.has_placeholders, 0, packet);
    hand_to_windows({chat_type, packet, waiting});
    get_event_center().PostEvent(events::EVT_CHAT_PACKET_INSERT, 0, 0,
                                 std::make_shared<std::wstring>(packet->MsgId));
    session_pack_manager::do_send(item, packet);
    return true;
}

void talkpane_interface_impl::ResetUnreadCount(echat_type chat_type, const wchar_t* session_id) {
    if (session_id) chat_msg_manager::instance().reset_unread_count(session_id, chat_type);
}

void talkpane_interface_impl::SendmeetroomCommand(const wchar_t* session_id, uint32_t meeting_id,
                                                  uint32_t enterprise_id, int32_t department_id,
                                                  const wchar_t* picture_url, int32_t operation) {
    if (!session_id || !*session_id || meeting_id == 0) {
        QEL_LOG_INFO(L"talkpane_interface_impl::SendmeetroomCommand(): fail, param invalid");
        return;
    }
    auto meeting = std::make_shared<packet_meeting>();
    meeting->MeetingId = meeting_id;
    meeting->ImgUrl = text_or_empty(picture_url);
    meeting->Sender = get_my_id();
    meeting->Timestamp = static_cast<int64_t>(get_server_time());
    meeting->Op = operation;
    meeting->EnterId = enterprise_id;
    meeting->DeptId = department_id;
    meeting->SessionId = session_id;
    meeting->SessionType = 1;
    auto item = session_pack_manager::create_message_item(meeting);
    if (!item) {
        QEL_LOG_ERROR(L"send SendmeetroomCommand messageItem is null!");
        return;
    }
    session_pack_manager::send_message_async(e_single_chat, meeting, item);
}

bool talkpane_interface_impl::DownloadUrlFile(const wchar_t* url, std::wstring& local_path,
                                              const wchar_t* text, int32_t flag) {
    return file_upload_utils::download_url_file(text_or_empty(url), local_path, 0, text_or_empty(text), flag);
}

void talkpane_interface_impl::SendwebmeetUserDefineMsg(int32_t video_id, int32_t op_code) {
    auto signal = std::make_shared<packet_user_define_video_meeting>();
    signal->VideoId = video_id;
    signal->OpCode = op_code;
    signal->SessionId = get_my_id();
    signal->SessionType = 1;
    signal->MsgTime = static_cast<int64_t>(get_server_time());
    auto item = session_pack_manager::create_message_item(signal);
    if (!item) {
        QEL_LOG_ERROR(L"send SendwebmeetUserDefineMsg messageItem is null!");
        return;
    }
    session_pack_manager::do_send(item, signal);
}

void talkpane_interface_impl::GetNotifyMsgText(std::shared_ptr<parlo::types::MessageItem> message,
                                               std::wstring& text) {
    bool mentions_me = false;
    bool placeholders = false;
    session_pack_manager::parse_notify_msg(session_pack_manager::ContentToPacket(message), text, mentions_me,
                                           placeholders);
}

}  // namespace qel::talkpane
