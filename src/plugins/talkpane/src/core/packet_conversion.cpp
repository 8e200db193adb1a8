/*
 * Converts the service's messages into the client's packets and packets back into message
 * contents. On the way in, ContentToPacket lets the message type choose a builder, confines the
 * file paths the builder produced, and only then fills the fields common to all kinds. File
 * builders also consult this computer's received-file records, which can supply a file's state,
 * name and local path. On the way out, PacketToContent chooses by packet type and writes the body
 * alone, so each pair of builder and writer must agree on which field holds what. Both directions
 * answer null for what they cannot convert.
 */
#include "framework/received_names.h"
#include "interface/log_interface.h"
#include "talkpane/custom_bodies.h"
#include "talkpane/media_folders.h"
#include "talkpane/plugin_services.h"
#include "talkpane/session_pack_manager.h"
#include "talkpane/util.h"

namespace qel::talkpane {

namespace {

using namespace parlo::types;

// A null string object and a null text inside it both read as empty, so callers need to test for
// empty only.
std::wstring text_of(kx::istr* text) {
    return text && text->c_str() ? text->c_str() : L"";
}

// Uses the same signed 32-bit form that ContentToPacket writes to SenderId, so that ids compare
// equal as text.
std::wstring sender_of(const MessageItem& message) {
    return decimal_text(static_cast<int32_t>(message.senderId));
}

// Whether a stored received-file record is this message's file. The file id is the sender's text,
// and the user's own sends are stored under the id their peer received: a record counts only when
// its sender sent this message (rows of the user's own sends stored before the sender was kept
// have none) and it is this message's record, names no message (an online file's), or is a file
// this computer received from that sender (offline 4, online 107), which another message of the
// sender may name again.
bool record_of_message(data::irecv_file_info& record, const MessageItem& message) {
    std::wstring stored_sender = text_of(record.sender_id);
    if (stored_sender.empty()) stored_sender = get_my_id();
    if (stored_sender != sender_of(message)) return false;
    const std::wstring stored_message = text_of(record.msgid);
    // The offline flag decides which number means received. An offline record with status 4 and
    // message id "A" also serves message "B" of the same sender; with status 3 it serves "A"
    // alone.
    const bool received = record.offline != 0 ? record.status == 4 : record.status == 107;
    return received || stored_message.empty() || stored_message == message.msgId;
}

// The stored received-file record a message's file id names when it is that message's file
// (`record_of_message`), released when the holder goes; null when the store is absent or holds
// none (the store hands out an empty record then, released here).
kx::iface_holder<data::irecv_file_info> stored_file_record(const MessageItem& message, const std::wstring& file_id) {
    // The store hands over a reference that must be given back exactly once: here when the record
    // is rejected, otherwise by the holder.
    data::irecv_file_info* record = nullptr;
    auto* records = services().recv_file_records;
    // An empty file id is never looked up, so a message without one cannot pick up some record by
    // chance.
    if (!records || file_id.empty()) return kx::iface_holder<data::irecv_file_info>();
    const bool found = records->get_by_fileid(file_id.c_str(), &record);
    // The pointer can be set even when the lookup failed, so it is tested apart from found and
    // released in both cases.
    if (record && (!found || !record_of_message(*record, message))) {
        record->release();
        record = nullptr;
    }
    return kx::iface_holder<data::irecv_file_info>(record);
}

// A voice, video or call record of another user counts as read only when its extend text says so.
bool read_by_extend_data(const MessageItem& message) {
    // An extend text that is missing or not a JSON object gives false, which the callers store as
    // unread.
    wjson_document extend;
    return parse_json_object(message.extendData, extend) && json_get_bool(extend, L"IsRead");
}

// Call records are read only when the extend text holds "IsRead" as the boolean true.
bool call_read_by_extend_data(const MessageItem& message) {
    wjson_document extend;
    if (!parse_json_object(message.extendData, extend)) return false;
    // The end test must come first, since reading through the end iterator is invalid. A number 1
    // or the text "true" does not count as read.
    const auto found = extend.FindMember(L"IsRead");
    return found != extend.MemberEnd() && found->value.IsTrue();
}

bool sent_by_me(const MessageItem& message) {
    return decimal_text(message.senderId) == get_my_id();
}

// An extData object with type 1 makes the message a packet_sign carrying its signstat; anything
// else becomes a plain message. The result is never null: a content of another class only leaves
// Elements unfilled.
packet_ptr rich_text_packet(const MessageItem& message) {
    const auto* rich = dynamic_cast<const MessageRichText*>(message.content.get());
    wjson_document extra;
    std::shared_ptr<packet_message> packet;
    // The content pointer is tested before its extData is read, because a message may come without
    // a content.
    if (message.content && parse_json_object(message.content->extData, extra) &&
        json_get_int(extra, L"type") == 1) {
        auto sign = std::make_shared<packet_sign>();
        sign->SignState = json_get_int(extra, L"signstat");
        packet = sign;
    } else {
        packet = std::make_shared<packet_message>(packet_type_message);
    }
    if (rich) packet->Elements = rich->items;
    return packet;
}

packet_ptr audio_packet(const MessageItem& message) {
    auto packet = std::make_shared<packet_audio_offline>();
    if (const auto* audio = dynamic_cast<const MessageAudioOffline*>(message.content.get())) {
        packet->AudioUrl = audio->audioUrl;
        packet->Duration = static_cast<int32_t>(audio->duration);
    }
    // For another user's message, 1 stands for read and 3 for unread. The user's own message keeps
    // the state the packet was created with.
    if (!sent_by_me(message)) packet->ReadState = read_by_extend_data(message) ? 1 : 3;
    return packet;
}

packet_ptr video_packet(const MessageItem& message) {
    auto packet = std::make_shared<packet_video_offline>();
    if (const auto* video = dynamic_cast<const MessageVideoOffline*>(message.content.get())) {
        packet->VideoUrl = video->videoUrl;
        packet->ImageUrl = video->imageUrl;
        // VideoValue holds the duration, and PacketToContent writes it back as such.
        packet->VideoValue = static_cast<int32_t>(video->duration);
    }
    if (!sent_by_me(message)) packet->ReadState = read_by_extend_data(message) ? 1 : 3;
    return packet;
}

packet_ptr position_packet(const MessageItem& message) {
    auto packet = std::make_shared<packet_position>();
    if (const auto* place = dynamic_cast<const MessageLocation*>(message.content.get())) {
        // PlaceText2 is the address and PlaceText the title, CoordA the longitude and CoordB the
        // latitude. PacketToContent relies on the same pairing, so a swap has to be made in both
        // places.
        packet->PlaceText2 = place->address;
        packet->PlaceText = place->title;
        packet->CoordA = place->longitude;
        packet->CoordB = place->latitude;
    }
    return packet;
}

// The session type, not the content, decides the class: a user session gives packet_offline_file
// and a group session packet_group_send_file. Any other session type gives null, and the message
// then has no packet at all.
packet_ptr offline_file_packet(const MessageItem& message) {
    std::shared_ptr<packet_base_offline> packet;
    if (message.sessionType == SessionType::User) packet = std::make_shared<packet_offline_file>();
    if (message.sessionType == SessionType::Group) packet = std::make_shared<packet_group_send_file>();
    if (!packet) return nullptr;
    const auto* file = dynamic_cast<const MessageOfflineFile*>(message.content.get());
    if (file) {
        packet->FileId = file->fileId;
        packet->FileUrl = file->fileUrl;
        packet->FileName = file->fileName;
        packet->FileSize = static_cast<int64_t>(file->fileSize);
        packet->FileMd5 = file->fileMd5;
    }
    // What this computer recorded about the file takes precedence over what the message says about
    // its state and name.
    if (auto record = stored_file_record(message, packet->FileId)) {
        packet->FileState = record->status;
        const std::wstring name = text_of(record->file_name);
        const std::wstring folder = text_of(record->download_path);
        if (!name.empty()) {
            packet->FileName = name;
            // Folder and name are joined without a separator, so the stored folder must end with
            // one. LocalPath comes from the record alone, and confine_peer_file_paths does not
            // change it.
            if (!folder.empty()) packet->LocalPath = folder + name;
        }
    }
    // State 0 tells nothing about the file, whether it came from the record or was there from the
    // start, so the message's own op decides then.
    if (packet->FileState == 0 && file) packet->FileState = file_state_of_offline_op(file->offlineOp);
    return packet;
}

packet_ptr link_packet(const MessageItem& message) {
    auto packet = std::make_shared<packet_link_share>();
    if (const auto* link = dynamic_cast<const MessageLink*>(message.content.get())) {
        packet->LinkKind = static_cast<int32_t>(link->linkType);
        packet->Title = link->title;
        packet->Text = link->text;
        packet->ImageUrl = link->imageUrl;
        packet->LinkUrl = link->linkUrl;
        packet->From = link->from;
    }
    return packet;
}

packet_ptr forward_packet(const MessageItem& message) {
    auto packet = std::make_shared<packet_forward>();
    if (const auto* bundle = dynamic_cast<const MessageForwardMsgs*>(message.content.get())) {
        // The three values keep their order, and PacketToContent takes them out in the same order.
        packet->ForwardHeader = {static_cast<int32_t>(bundle->forwardInfo1),
                                 static_cast<int32_t>(bundle->forwardInfo2),
                                 static_cast<int32_t>(bundle->forwardInfo3)};
        packet->ForwardItems = bundle->messages;
    }
    return packet;
}

packet_ptr recall_packet(const MessageItem& message) {
    auto packet = std::make_shared<packet_revoke_msg>();
    // The time kept here is the one inside the recall content, apart from the message's own time
    // in MsgTime; notify_tray_msg passes it on as recall_value.
    if (const auto* recall = dynamic_cast<const MessageRecall*>(message.content.get()))
        packet->RecallValue = static_cast<int64_t>(recall->msgTime);
    return packet;
}

// Peer-to-peer files offered but not yet answered take the state the received-file record
// keeps when the transfer was refused or cancelled on this computer.
void apply_stored_online_state(packet_online_file& packet, const MessageItem& message) {
    // Any state but the open offer (101) is taken as the message gives it, without asking the
    // store.
    if (packet.OnlineState != 101) return;
    auto record = stored_file_record(message, packet.Fid);
    // A record with status 107 or 109 replaces the 101; with any other status the packet stays an
    // open offer. This has to run before confine_peer_file_paths, which leaves states under 107
    // alone: a packet raised here from 101 to 109 is then confined like any other end state.
    if (!record || (record->status != 109 && record->status != 107)) return;
    packet.OnlineState = record->status;
    // A destination already named in the body is kept; the record only fills an empty one.
    if (packet.DstFileName.empty())
        packet.DstFileName = text_of(record->file_path) + text_of(record->file_name);
}

// Where this computer keeps an online file of this message it received or sent (its record), or empty.
std::wstring stored_online_path(const MessageItem& message, const std::wstring& file_id) {
    auto record = stored_file_record(message, file_id);
    // A record without a file name is refused, because the join below would otherwise give the
    // bare folder as the file's path.
    if (!record || (record->status != 107 && record->status != 109) || text_of(record->file_name).empty())
        return {};
    return text_of(record->file_path) + text_of(record->file_name);
}

// An online file's path in an end state: where this computer keeps the file, else the path
// inside the receive folder (a received file: as the receive stored it; any other: its base
// name), else empty.
std::wstring confined_online_path(const MessageItem& message, const std::wstring& given, const std::wstring& file_id,
                                  bool received) {
    // The record comes first because it tells where the file really lies here, which may be
    // outside the receive folder.
    if (std::wstring stored = stored_online_path(message, file_id); !stored.empty()) return stored;
    if (received) return inside_receive_folder(given);
    const std::wstring name = kx::utility::received_file_name(given);
    // An empty name is answered with an empty path at once, so the folder itself is never asked
    // for as if it were a file.
    return name.empty() ? std::wstring() : inside_receive_folder(name);
}

// Every path or file name a message carries comes from outside (a peer, another device, the
// service's history): this is the one place they are confined, for every kind and state, before
// anything of the client acts on them.
void confine_peer_file_paths(packet_base& packet, const MessageItem& message) {
    if (auto* online = dynamic_cast<packet_online_file*>(&packet)) {
        // While a transfer is offered and answered (101..106) the paths are the two sides' names
        // of the file on their own computers, handed to the peer module only; a receive takes
        // their base name alone (received_file_target). The end states (107..110) name a file
        // here, which the cards open, show, copy and receive again.
        if (online->OnlineState < 107) return;
        // The source counts as a received file in state 107 only; in the other end states it is
        // reduced to its base name. An empty source may still be filled in from the record.
        online->SrcFileName =
            confined_online_path(message, online->SrcFileName, online->Fid, online->OnlineState == 107);
        // An empty destination stays empty. Without this test confined_online_path would put the
        // record's path there even though the message named none.
        if (!online->DstFileName.empty())
            online->DstFileName = confined_online_path(message, online->DstFileName, online->Fid, true);
        return;
    }
    // Covers user and group files alike through their common base, and also a name that
    // offline_file_packet took from the record.
    if (auto* offline = dynamic_cast<packet_base_offline*>(&packet))
        offline->FileName = kx::utility::received_file_name(offline->FileName);
}

// Null when the content is not a custom one, its body is not a JSON object or its sub-type has no
// case; ContentToPacket then answers null as well.
packet_ptr custom_packet(const MessageItem& message) {
    const auto* custom = dynamic_cast<const MessageCustom*>(message.content.get());
    if (!custom) return nullptr;
    // Must come before the parse: PacketToContent writes a window shake with an empty body, which
    // is not a JSON object and would be turned down below.
    if (custom->customType == custom_window_shake) return std::make_shared<packet_window_shake>();
    wjson_document body;
    if (!parse_json_object(custom->data, body)) return nullptr;
    switch (custom->customType) {
        case custom_web_meeting_signal: {
            auto packet = std::make_shared<packet_user_define_video_meeting>();
            read_web_meeting_body(body, *packet);
            return packet;
        }
        case custom_online_file: {
            auto packet = std::make_shared<packet_online_file>();
            read_online_file_body(body, *packet);
            // Needs the state and file id that read_online_file_body has just filled in, so the
            // two calls cannot change places.
            apply_stored_online_state(*packet, message);
            return packet;
        }
        case custom_audio_call:
        case custom_video_call: {
            // Audio and video calls share one body format and differ only in the class created, so
            // the common base is enough for the reading.
            std::shared_ptr<packet_media> packet;
            if (custom->customType == custom_audio_call)
                packet = std::make_shared<packet_audio>();
            else
                packet = std::make_shared<packet_video>();
            read_call_body(body, *packet);
            // Set after the body is read, so for another user's call the extend text has the last
            // word. The user's own call is not touched here.
            if (!sent_by_me(message)) packet->IsRead = call_read_by_extend_data(message);
            return packet;
        }
        case custom_meeting: {
            auto packet = std::make_shared<packet_meeting>();
            read_meeting_body(body, *packet);
            return packet;
        }
        default:
            return nullptr;
    }
}

// Null, with the log line, when the body has no "data" object; defaults when the content is
// not a business content or its text is not JSON.
packet_ptr business_packet(const MessageItem& message) {
    auto packet = std::make_shared<packet_biz_msg>();
    const auto* biz = dynamic_cast<const MessageBiz*>(message.content.get());
    wjson_document body;
    if (!biz || !parse_json_object(biz->body, body)) return packet;
    packet->BizMsgType = json_get_int(body, L"msgType");
    packet->NoticeType = json_get_int(body, L"noticeType");
    packet->BizTypeCode = json_get_text(body, L"bizTypeCode");
    packet->EventCode = json_get_text(body, L"eventCode");
    packet->BusinessId = json_get_text(body, L"businessId");
    packet->Summary = json_get_text(body, L"summary");
    const auto data = body.FindMember(L"data");
    // The type test matters as much as the presence test: a "data" member holding a text or a list
    // is refused too.
    if (data == body.MemberEnd() || !data->value.IsObject()) {
        QEL_LOG_ERROR(L"session_pack_manager::ContentToPacket MSG_TYPE_BIZ not found data!");
        return nullptr;
    }
    // The object is turned back into text because the notice code hands it to the template as a
    // string.
    packet->BizData = json_to_text(data->value);
    packet->BizVersion = json_get_text(body, L"version");
    packet->MessageSource = json_get_text(body, L"messageSource");
    packet->SendTime = json_get_int64(body, L"sendTime");
    return packet;
}

// Chooses by the message type alone; each builder checks the class of the content itself. A type
// without a case gives null, while the unknown type is caught by ContentToPacket before it gets
// here.
packet_ptr packet_of_kind(const MessageItem& message) {
    switch (message.messageType) {
        case MessageType::MSG_TYPE_RICH_TEXT:
            return rich_text_packet(message);
        case MessageType::MSG_TYPE_AUDIO_OFFLINE:
            return audio_packet(message);
        case MessageType::MSG_TYPE_VIDEO_OFFLINE:
            return video_packet(message);
        case MessageType::MSG_TYPE_LOCATION:
            return position_packet(message);
        case MessageType::MSG_TYPE_OFFLINE_FILE:
            return offline_file_packet(message);
        case MessageType::MSG_TYPE_LINK:
            return link_packet(message);
        case MessageType::MSG_TYPE_FORWARD:
            return forward_packet(message);
        case MessageType::MSG_TYPE_RECALL:
            return recall_packet(message);
        case MessageType::MSG_TYPE_CUSTOM:
            return custom_packet(message);
        case MessageType::MSG_TYPE_BIZ:
            return business_packet(message);
        default:
            return nullptr;
    }
}

// Null when the packet is null or of another class. PacketType is a plain value that does not
// prove the class, so PacketToContent goes through this cast before it reads any field.
template <class Packet>
const Packet* as(const packet_ptr& packet) {
    return dynamic_cast<const Packet*>(packet.get());
}

// Wraps a body in the form custom_packet reads back: the sub-type tells the kind and the data
// holds its text.
std::shared_ptr<MessageContent> custom_content(uint32_t sub_type, std::string body) {
    auto content = std::make_shared<MessageCustom>();
    content->customType = sub_type;
    content->data = std::move(body);
    return content;
}

std::shared_ptr<MessageContent> rich_text_content(const packet_ptr& packet) {
    const auto* message = as<packet_message>(packet);
    if (!message) return nullptr;
    auto content = std::make_shared<MessageRichText>();
    content->items = message->Elements;
    // A sign packet is a rich text with an extra text beside it, and extData is where
    // rich_text_packet looks for the sign mark. A packet typed as a sign but of another class
    // gives null rather than going out as a plain message.
    if (packet->PacketType == packet_type_sign) {
        const auto* sign = as<packet_sign>(packet);
        if (!sign) return nullptr;
        content->extData = write_sign_extra(*sign);
    }
    return content;
}

// LocalPath is not written, so the place of the file on this computer stays out of the content.
// The state goes out translated into an op, never as the raw number.
std::shared_ptr<MessageContent> offline_file_content(const packet_base_offline& file) {
    auto content = std::make_shared<MessageOfflineFile>();
    content->fileId = file.FileId;
    content->fileUrl = file.FileUrl;
    content->fileName = file.FileName;
    content->fileSize = static_cast<uint64_t>(file.FileSize);
    content->fileMd5 = file.FileMd5;
    content->offlineOp = data_manager::FileRecStatus2OfflineOp(file.FileState);
    return content;
}

}  // namespace

namespace session_pack_manager {

// Returns a packet with its common fields filled, or null for a null message or one that no
// builder accepts.
packet_ptr ContentToPacket(const std::shared_ptr<parlo::types::MessageItem>& message) {
    if (!message) return nullptr;
    if (message->messageType == MessageType::MSG_TYPE_UNKNOWN) {
        QEL_LOG_ERROR(L"MessageType is Unknown!!!");
        // The unknown type still yields a packet, but a bare one: sender, session, message id and
        // time are not filled in, so callers must check the packet type before using them.
        return std::make_shared<packet_unknown>();
    }
    packet_ptr packet = packet_of_kind(*message);
    if (!packet) return nullptr;
    // Placed between the builders and the return, so a packet from any builder passes through here
    // before a caller sees its paths.
    confine_peer_file_paths(*packet, *message);
    packet->MsgTime = static_cast<int64_t>(message->msgTime);
    // Sender and session ids go through a signed 32-bit value before they become text, so an id
    // with all 32 low bits set is written as a negative number.
    packet->SenderId = decimal_text(static_cast<int32_t>(message->senderId));
    packet->SenderType = static_cast<int32_t>(message->senderType);
    packet->SessionId = decimal_text(static_cast<int32_t>(message->sessionId));
    packet->MsgId = message->msgId;
    packet->SessionType = static_cast<int32_t>(message->sessionType);
    // Only code 200 means sent; every other value, 0 included, marks the message as not sent.
    packet->IsSendOk = message->sendCode == 200;
    return packet;
}

// Gives the body alone: sender, session, time and message id are not written. The result is null
// for a null packet, for a class that does not fit its type and for a type without a case, such as
// packet_type_revoke or packet_type_biz.
std::shared_ptr<parlo::types::MessageContent> PacketToContent(const packet_ptr& packet) {
    if (!packet) return nullptr;
    switch (packet->PacketType) {
        case packet_type_message:
        case packet_type_sign:
            return rich_text_content(packet);
        case packet_type_audio_offline:
            if (const auto* audio = as<packet_audio_offline>(packet)) {
                auto content = std::make_shared<MessageAudioOffline>();
                content->audioUrl = audio->AudioUrl;
                content->duration = static_cast<uint32_t>(audio->Duration);
                return content;
            }
            return nullptr;
        case packet_type_video_offline:
            if (const auto* video = as<packet_video_offline>(packet)) {
                auto content = std::make_shared<MessageVideoOffline>();
                content->videoUrl = video->VideoUrl;
                content->imageUrl = video->ImageUrl;
                content->duration = static_cast<uint32_t>(video->VideoValue);
                return content;
            }
            return nullptr;
        case packet_type_position:
            if (const auto* place = as<packet_position>(packet)) {
                auto content = std::make_shared<MessageLocation>();
                content->address = place->PlaceText2;
                content->title = place->PlaceText;
                // The cast rounds each coordinate to about seven significant digits: 116.397428
                // goes out as roughly 116.39743.
                content->longitude = static_cast<float>(place->CoordA);
                content->latitude = static_cast<float>(place->CoordB);
                return content;
            }
            return nullptr;
        case packet_type_window_shake:
            // The kind is the whole message, so the body stays empty; custom_packet recognises it
            // without parsing.
            return as<packet_window_shake>(packet) ? custom_content(custom_window_shake, {}) : nullptr;
        case packet_type_online_file:
            if (const auto* file = as<packet_online_file>(packet))
                return custom_content(custom_online_file, write_online_file_body(*file));
            return nullptr;
        case packet_type_offline_file:
        case packet_type_group_send_file:
            // User and group files give the same content. Nothing in it tells them apart;
            // ContentToPacket goes by the message's session type.
            if (const auto* file = as<packet_base_offline>(packet)) return offline_file_content(*file);
            return nullptr;
        case packet_type_audio:
        case packet_type_video:
            // Both call kinds are written through their common base, so the sub-type is taken from
            // PacketType and not from the class.
            if (const auto* call = as<packet_media>(packet))
                return custom_content(
                    packet->PacketType == packet_type_audio ? custom_audio_call : custom_video_call,
                    write_call_body(*call));
            return nullptr;
        case packet_type_link:
            if (const auto* link = as<packet_link_share>(packet)) {
                auto content = std::make_shared<MessageLink>();
                content->linkType = static_cast<uint32_t>(link->LinkKind);
                content->title = link->Title;
                content->text = link->Text;
                content->imageUrl = link->ImageUrl;
                content->linkUrl = link->LinkUrl;
                content->from = link->From;
                return content;
            }
            return nullptr;
        case packet_type_meeting:
            if (const auto* meeting = as<packet_meeting>(packet))
                return custom_content(custom_meeting, write_meeting_body(*meeting));
            return nullptr;
        case packet_type_forward:
            if (const auto* bundle = as<packet_forward>(packet)) {
                auto content = std::make_shared<MessageForwardMsgs>();
                // Written in the order forward_packet reads them; the two lists must change
                // together.
                content->forwardInfo1 = static_cast<uint32_t>(bundle->ForwardHeader.first);
                content->forwardInfo2 = static_cast<uint32_t>(bundle->ForwardHeader.second);
                content->forwardInfo3 = static_cast<uint32_t>(bundle->ForwardHeader.third);
                content->messages = bundle->ForwardItems;
                return content;
            }
            return nullptr;
        case packet_type_user_define_video_meeting:
            // Goes out as a custom content with its own sub-type, separate from the
            // packet_type_meeting invitations and answers above.
            if (const auto* signal = as<packet_user_define_video_meeting>(packet))
                return custom_content(custom_web_meeting_signal, write_web_meeting_body(*signal));
            return nullptr;
        default:
            return nullptr;
    }
}

}  // namespace session_pack_manager

namespace data_manager {

// Translates a stored file state into the op that offline_file_content sends. States 2, 3 and 4
// become 1, 2 and 3, one lower each, so a received file (4) goes out as 3, while 0 stays 0.
int32_t FileRecStatus2OfflineOp(int32_t state) {
    switch (state) {
        case 0:
            return 0;
        case 2:
            return 1;
        case 3:
            return 2;
        case 4:
            return 3;
        default:
            // A state outside the table, 1 for example, is logged and sent as op 0, the same as a
            // file with no state yet.
            QEL_LOG_INFO(L"data_manager::FileRecStatus2OfflineOp default status=%d", state);
            return 0;
    }
}

}  // namespace data_manager

}  // namespace qel::talkpane
