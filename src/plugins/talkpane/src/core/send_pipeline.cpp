/*
 * Sends and recalls messages and matches the service's results to them. Sending runs on a worker
 * thread: pictures are uploaded first, then do_send hands the record over and files the packet
 * under the returned request id. The result handlers take the packet out again by that id, update
 * it and tell the windows. Recalls follow the same pattern with a table and a lock of their own.
 */
#include "talkpane/send_pipeline.h"

#include <cwctype>
#include <map>
#include <mutex>
#include <uilib/dispatcher.h>
#include <uilib/event_center.h>
#include <uilib/language.h>

#include "interface/data_interface.h"
#include "interface/log_interface.h"
#include "interface/pub/chat_send_result.h"
#include "interface/pub/iim_im.h"
#include "interface/pub/message_record_results.h"
#include "interface/talkpane_interface.h"
#include "talkpane/chat_window.h"
#include "talkpane/data_manager.h"
#include "talkpane/event_router.h"
#include "talkpane/file_upload_utils.h"
#include "talkpane/local_events.h"
#include "talkpane/notices.h"
#include "talkpane/plugin_services.h"
#include "talkpane/session_pack_manager.h"
#include "talkpane/worker_threads.h"
#include "talkpane/util.h"

namespace qel::talkpane::session_pack_manager {

namespace {

using parlo::types::MessageItem;
using parlo::types::MessageType;

// What a recall result needs later, since the lookup by request id must bring back the chat and
// the message.
struct RevokeRecord {
    std::wstring msg_id;
    int32_t chat_type = 0;
    std::wstring session_id;
};

// Requests waiting for a result, keyed by the service's request id. Each map may be touched only
// under its own lock; nothing here takes both.
struct request_tables {
    std::mutex send_lock;
    std::map<uint32_t, packet_ptr> sends;
    std::mutex recall_lock;
    std::map<uint32_t, std::shared_ptr<RevokeRecord>> recalls;
};

request_tables& tables() {
    static request_tables instance;
    return instance;
}

constexpr int32_t result_muted = 30409;

int32_t result_chat_type(const packet_base& packet) {
    return packet.SessionType == 2 ? e_tribe_chat : e_single_chat;
}

struct push_text {
    std::wstring text;
    uint32_t flag = 0;
};

// Push text and flag that go along with a custom message, chosen by packet type. Types without an
// entry give an empty text and flag 0.
push_text push_text_of(int32_t packet_type) {
    auto text = [](const wchar_t* key) {
        return std::wstring(UiLib::CLanguageUI::GetString(L"frame_chat", key).GetData());
    };
    switch (packet_type) {
        case packet_type_window_shake:
            return {text(L"ShakePushMsg"), 0};
        case packet_type_online_file:
            return {text(L"OnlinePushMsg"), 1};
        case packet_type_audio:
            return {text(L"AudioOnlinePushMsg"), 0};
        case packet_type_video:
            return {text(L"VideoOnlinePushMsg"), 0};
        case packet_type_meeting:
            return {text(L"MeetingPushMsg"), 0};
        case packet_type_user_define_video_meeting:
            return {L"", 25};
        default:
            return {};
    }
}

bool starts_with_http(const std::wstring& uri) {
    if (uri.size() < 4) return false;
    std::wstring scheme = uri.substr(0, 4);
    for (auto& c : scheme) c = static_cast<wchar_t>(std::towlower(c));
    return scheme == L"http";
}

// The notice of a packet the user sends or recalls: the message centre's entry of its chat.
void announce_own(int32_t chat_type, const std::wstring& session_id, const packet_ptr& packet) {
    std::wstring text;
    bool mentions_me = false;
    bool has_placeholders = false;
    parse_notify_msg(packet, text, mentions_me, has_placeholders);
    // Both flags are fixed to false: the message is not an incoming one, and a mention found in
    // the user's own text is not reported as a mention of the user.
    notify_tray_msg(chat_type, session_id, text, false, false, has_placeholders, 0, packet);
}

// Runs on a worker thread, started by send_message_async. The insert event is posted before the
// upload, so a window need not wait for it to show the message.
void send_message_thread(const std::shared_ptr<MessageItem>& record, const packet_ptr& packet) {
    get_event_center().PostEvent(events::EVT_CHAT_PACKET_INSERT, 0, 0,
                                 std::make_shared<std::wstring>(record->msgId));
    auto* rich = dynamic_cast<parlo::types::MessageRichText*>(record->content.get());
    if (record->messageType == MessageType::MSG_TYPE_RICH_TEXT && rich) {
        int32_t count = 0;
        std::list<std::wstring> failed;
        const bool uploaded = upload_message(count, failed, *rich);
        // A count of 0 means the text had no pictures, and then neither upload event is posted.
        if (count >= 1) {
            if (!uploaded) {
                get_event_center().PostEvent(events::EVT_CHAT_PICTURE_UPLOAD_FAILED, 0, 0,
                                             std::make_shared<std::wstring>(record->msgId),
                                             std::make_shared<std::list<std::wstring>>(std::move(failed)));
            } else {
                get_event_center().PostEvent(events::EVT_CHAT_PICTURES_UPLOADED, 0, 0,
                                             std::make_shared<std::wstring>(packet->SessionId), packet);
            }
        }
    }
    // A refused link share still reports, so its share can finish.
    if (!do_send(record, packet) && packet->PacketType == packet_type_link)
        get_event_center().SendEvent(events::EVT_SHARE_LINK_RESULT,
                                     static_cast<UiLib::WPARAM>(result_chat_type(*packet)), 0, packet);
    // States 107 and 109 are the ones that online_state_of_op_code gives for op codes 256 and 258.
    // Only these two add a file record, whether or not do_send succeeded.
    if (const auto* file = dynamic_cast<const packet_online_file*>(packet.get());
        file && packet->PacketType == packet_type_online_file &&
        (file->OnlineState == 107 || file->OnlineState == 109))
        data_manager::insert_file(packet);
}

}  // namespace

// Converts a packet into the service's record. Returns null, with a log entry, when the content
// cannot be built or the service is absent or creates nothing; the packet's id is then unchanged.
std::shared_ptr<MessageItem> create_message_item(const packet_ptr& packet) {
    if (!packet) return nullptr;
    const auto session_id = static_cast<uint32_t>(std::wcstoul(packet->SessionId.c_str(), nullptr, 10));
    const auto content = PacketToContent(packet);
    if (!content) {
        QEL_LOG_ERROR(L"frame_chat::DoSendMessage()content is null!");
        return nullptr;
    }
    auto* im = services().im;
    std::shared_ptr<MessageItem> record;
    if (im) {
        const auto session_type = static_cast<uint32_t>(packet->SessionType);
        // Custom content goes through its own call, which takes the type and data apart instead of
        // the content object.
        if (const auto* custom = dynamic_cast<const parlo::types::MessageCustom*>(content.get())) {
            record = im->CreateCustomMessage(session_id, session_type, custom->customType, custom->data);
        } else {
            record = im->CreateMessage(session_id, session_type, content);
        }
    }
    if (!record) {
        QEL_LOG_ERROR(L"session_pack_manager::create_message_item messageItem is null!");
        return nullptr;
    }
    // The packet takes over the service's id. File records and window events are looked up by it
    // later, so it must match the record.
    packet->MsgId = record->msgId;
    return record;
}

void send_message_async(int32_t chat_type, const packet_ptr& packet,
                        const std::shared_ptr<MessageItem>& record) {
    if (!packet || !record) return;
    // A provisional time for display; on success it is replaced by the time the server reports.
    packet->MsgTime = static_cast<int64_t>(get_server_time());
    announce_own(chat_type, packet->SessionId, packet);
    // The lambda holds its own references, so record and packet outlive the caller.
    worker_threads().start([record, packet] { send_message_thread(record, packet); });
}

// Sends the stored record again under its existing id and creates no new one. Without the record
// or the packet nothing is sent.
void ResendMessage(const std::wstring& msg_id, const packet_ptr& packet, int32_t chat_type) {
    auto* im = services().im;
    const auto record = im ? im->GetMessageById(msg_id) : nullptr;
    if (!record || !packet) {
        QEL_LOG_ERROR(L"ResendMessage message is empty.msgid=%ls", msg_id.c_str());
        return;
    }
    send_message_async(chat_type, packet, record);
}

// Replaces local picture paths in content by uploaded addresses. Take a.png, a.png and b.png,
// where b.png fails: a.png is uploaded once and its address used twice, count is 2, failed holds
// b.png and the result is false. One failure does not stop the remaining pictures.
bool upload_message(int32_t& count, std::list<std::wstring>& failed, parlo::types::MessageRichText& content) {
    count = 0;
    bool result = true;
    std::map<std::wstring, std::wstring> uploaded;
    for (auto& item : content.items) {
        if (item.type != parlo::types::RichTextElementType::Image || !item.image) continue;
        auto& image = *item.image;
        if (const auto found = uploaded.find(image.url); found != uploaded.end()) {
            image.url = found->second;
            continue;
        }
        // Counted before the address test, so a resent message whose pictures are already online
        // still gives a count above 0.
        ++count;
        if (starts_with_http(image.url)) continue;
        std::wstring copy;
        std::wstring url;
        if (file_upload_utils::upload_image(image.url, copy, url)) {
            // The local path is the key, so it must be stored before the next line overwrites it.
            uploaded[image.url] = url;
            image.url = url;
        } else {
            int32_t status = 2;
            // Marks the failed picture inside its own extra data, so the record itself carries the
            // failure.
            data_manager::json_swap_status(image.extData, status);
            failed.push_back(image.url);
            result = false;
            QEL_LOG_ERROR(L"session_pack_manager::upload_message failed. file: %ls", image.url.c_str());
        }
    }
    return result;
}

// Returns true when the service accepted the request, which is not yet a delivery; that is
// reported through the result handlers. A false return files nothing, so no result will follow
// from here.
bool do_send(const std::shared_ptr<MessageItem>& record, const packet_ptr& packet) {
    auto* im = services().im;
    if (!im || !record) return false;
    // Held across the bridge call: a result never looks for a request id before it is filed.
    std::lock_guard guard(tables().send_lock);
    uint32_t request = 0;
    if (record->messageType == MessageType::MSG_TYPE_CUSTOM) {
        const push_text push = push_text_of(packet ? packet->PacketType : 0);
        request = im->SendCustomMessage(record, push.text, push.flag, parlo::types::DeviceType::Unknown);
    } else {
        request = im->SendMessage(record, 0, parlo::types::DeviceType::Unknown);
    }
    // Request id 0 means the service refused the message.
    if (request == 0) {
        QEL_LOG_ERROR(L"session_pack_manager::do_send failed, session=%u", record->sessionId);
        return false;
    }
    tables().sends[request] = packet;
    return true;
}

// Completes a send that do_send filed. The entry is erased on the first result, so a second one
// with the same id is only logged.
void on_send_msg_success(const pub::ChatSendSuccessImpl* success) {
    if (!success) {
        QEL_LOG_ERROR(L"session_pack_manager::on_send_msg_success pSendSucc is null!");
        return;
    }
    packet_ptr packet;
    {
        // The lock covers the table and the packet update and ends before the events are raised. A
        // handler that sends again would otherwise block on the same mutex in do_send.
        std::lock_guard guard(tables().send_lock);
        const auto found = tables().sends.find(success->requestId);
        if (found == tables().sends.end()) {
            QEL_LOG_ERROR(L"session_pack_manager::on_send_msg_success failed, no find msgId = %ls reqid=%u!",
                          success->msgId ? success->msgId->c_str() : L"", success->requestId);
            return;
        }
        packet = found->second;
        tables().sends.erase(found);
        if (!packet) {
            QEL_LOG_ERROR(L"session_pack_manager::on_send_msg_result ptrPacket is nullptr!!!");
            return;
        }
        packet->IsSendOk = true;
        packet->MsgTime = static_cast<int64_t>(success->serverTime);
    }
    // A link share learns its outcome through the last number: 1 here, 0 on failure.
    if (packet->PacketType == packet_type_link)
        get_event_center().SendEvent(events::EVT_SHARE_LINK_RESULT,
                                     static_cast<UiLib::WPARAM>(result_chat_type(*packet)), 1, packet);
    get_event_center().PostEvent(events::EVT_CHAT_SEND_SUCCEEDED, 0, 0,
                                 std::make_shared<std::wstring>(packet->SessionId), packet);
}

// Counterpart of on_send_msg_success: takes the packet out under the lock, then reports outside
// it.
void on_send_msg_failed(const pub::ChatSendFailedImpl* failure) {
    if (!failure) {
        QEL_LOG_ERROR(L"session_pack_manager::on_send_msg_failed pSendSucc is null!");
        return;
    }
    packet_ptr packet;
    {
        std::lock_guard guard(tables().send_lock);
        const auto found = tables().sends.find(failure->requestId);
        if (found == tables().sends.end()) {
            QEL_LOG_ERROR(L"session_pack_manager::on_send_msg_failed failed, no find msgId = %ls reqid=%u!",
                          failure->msgId ? failure->msgId->c_str() : L"", failure->requestId);
            return;
        }
        packet = found->second;
        tables().sends.erase(found);
        if (!packet) {
            QEL_LOG_ERROR(L"session_pack_manager::on_send_msg_failed ptrPacket is nullptr!!!");
            return;
        }
        packet->IsSendOk = false;
    }
    // This error code also removes the file record of the message, and below it selects an event
    // of its own.
    if (failure->errorCode == result_muted) {
        if (auto* records = services().recv_file_records) records->delete_by_msgid(packet->MsgId.c_str());
    }
    const int32_t chat_type = result_chat_type(*packet);
    if (packet->PacketType == packet_type_link)
        get_event_center().SendEvent(events::EVT_SHARE_LINK_RESULT, static_cast<UiLib::WPARAM>(chat_type), 0,
                                     packet);
    QEL_LOG_ERROR(L"send message failed. session: %ls, type: %ls, msgid: %ls", packet->SessionId.c_str(),
                  session_type_name(chat_type).c_str(), packet->MsgId.c_str());
    // The event carries a raw pointer into this local string. It is valid until the function
    // returns, so a receiver that keeps the text must copy it.
    const std::wstring text =
        failure->errorMessage && failure->errorMessage->c_str() ? failure->errorMessage->c_str() : L"";
    get_event_center().SendEvent(failure->errorCode == result_muted ? events::EVT_CHAT_SEND_FAILED_30409
                                                                    : events::EVT_CHAT_SEND_FAILED,
                                 static_cast<UiLib::WPARAM>(chat_type),
                                 reinterpret_cast<UiLib::LPARAM>(text.c_str()), packet);
}

// Only asks for the recall. File record, notice and window are changed later, in
// OnRevokeMsgResult, once the service has confirmed it.
void revoke_message(const std::wstring& msg_id, int32_t chat_type, const std::wstring& session_id,
                    int64_t tag) {
    auto* im = services().im;
    // Held across the bridge call, as for a send: the result never looks for the request id
    // before it is filed.
    std::lock_guard guard(tables().recall_lock);
    const uint32_t request = im ? im->RecallMessage(msg_id, tag) : 0;
    tables().recalls[request] = std::make_shared<RevokeRecord>(RevokeRecord{msg_id, chat_type, session_id});
}

void OnRevokeMsgResult(pub::IRevokeMessage* result) {
    if (!result) {
        QEL_LOG_ERROR(L"pRevoke is nullptr!!!");
        return;
    }
    const auto* revoke = static_cast<pub::RevokeMessageImpl*>(result);
    constexpr int32_t recalled = 200;
    std::shared_ptr<RevokeRecord> record;
    {
        std::lock_guard guard(tables().recall_lock);
        const auto found = tables().recalls.find(revoke->reqid);
        if (found == tables().recalls.end()) {
            QEL_LOG_ERROR(L"session_pack_manager::OnRevokeMsgResult revokeRecord is null!");
            return;
        }
        record = found->second;
        // Erased before the code is checked, so a refused recall leaves nothing behind and a new
        // attempt files its own entry.
        tables().recalls.erase(found);
    }
    if (revoke->code != recalled) return;
    if (auto* records = services().recv_file_records) records->delete_by_msgid(record->msg_id.c_str());
    // A fresh packet under the recalled message's id serves to render the recall notice for the
    // message centre.
    auto notice = std::make_shared<packet_revoke_msg>();
    notice->MsgId = record->msg_id;
    notice->MsgTime = static_cast<int64_t>(get_server_time());
    notice->RecallValue = revoke->param;
    announce_own(record->chat_type, record->session_id, notice);
    // The lambda captures locals by reference, so this relies on Invoke finishing it before
    // returning. A queued call would need copies.
    UiLib::Dispatcher::Invoke([&] {
        chat_window::instance().show_recalled(record->chat_type, record->session_id, record->msg_id);
    });
}

// Counts the sends that the service accepted and whose result has not come yet.
size_t pending_sends() {
    std::lock_guard guard(tables().send_lock);
    return tables().sends.size();
}

size_t pending_recalls() {
    std::lock_guard guard(tables().recall_lock);
    return tables().recalls.size();
}

}  // namespace qel::talkpane::session_pack_manager
