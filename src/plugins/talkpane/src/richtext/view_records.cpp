/*
 * Turns message packets into the flat records a view shows. The CChatMsgInfo constructor fills
 * what messages share, such as time, sender, name and picture; each derived constructor then casts
 * the same packet to its own type and copies that type's fields. ForwardMsgInfo also unpacks the
 * bundled messages, and its Title and ContentLines build their texts from what the constructor
 * collected.
 */
#include "talkpane/richtext/view_records.h"

#include <chrono>
#include <uilib/language.h>

#include "talkpane/file_send_checks.h"
#include "talkpane/notices.h"
#include "talkpane/session_lookups.h"
#include "talkpane/session_pack_manager.h"
#include "talkpane/session_records.h"
#include "talkpane/util.h"

namespace qel::talkpane {

namespace {

// Message times are the bridge's microsecond counts.
int64_t now_microseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CChatMsgInfo::CChatMsgInfo(const std::shared_ptr<const packet_base>& packet) {
    // Without a packet the members keep their initial values; the derived constructors then stop
    // as well, since casting a null pointer gives null.
    if (!packet) return;
    kind = packet->PacketType;
    msg_id = packet->MsgId;
    // A packet with time 0 is dated to the moment its record is made.
    time = packet->MsgTime != 0 ? packet->MsgTime : now_microseconds();
    send_ok = packet->IsSendOk;
    is_recv = packet->IsRecv;
    is_sync = packet->IsSync;
    is_self_sync = packet->IsSelfSync;
    sender_id = packet->SenderId;
    // An empty sender is never the user's own, even if get_my_id gives an empty string too.
    own = !sender_id.empty() && sender_id == get_my_id();
    // A group member is named as the group knows him; anyone else by his display name.
    constexpr int32_t kGroupSession = 2;
    // The order of the tests matters: the member lookup, which writes display_name, runs only for
    // a group session with SenderType 1. If it fails or gives an empty name, the general name is
    // used, or an empty one without a sender.
    if (packet->SessionType != kGroupSession || packet->SenderType != 1 ||
        !get_tribe_member_name(packet->SessionId, sender_id, display_name) || display_name.empty())
        display_name = sender_id.empty() ? std::wstring() : get_session_name(0, sender_id);
    if (!sender_id.empty()) avatar_path = picture_file(get_user_icon(sender_id));
}

CTextChatMsgInfo::CTextChatMsgInfo(const std::shared_ptr<const packet_base>& packet) : CChatMsgInfo(packet) {
    message = std::dynamic_pointer_cast<const packet_message>(packet);
    // A packet of another type ends here, but the shared fields filled by the base constructor
    // stay. The other derived records do the same.
    if (!message) return;
    // Face, size and color replace the record's initial values only when the packet gives them;
    // bold, italic and underline are taken as they are.
    if (!message->FontName.empty()) font_face = message->FontName;
    if (message->FontSize > 0) font_size = message->FontSize;
    // The top byte is set to ff, which makes the color opaque: 0x336699 becomes 0xff336699.
    if (message->FontColor != 0) text_color = 0xff000000u | static_cast<uint32_t>(message->FontColor);
    bold = message->Bold;
    italic = message->Italic;
    underline = message->Underline;
}

LinkChatMsg::LinkChatMsg(const std::shared_ptr<const packet_base>& packet) : CChatMsgInfo(packet) {
    const auto link = std::dynamic_pointer_cast<const packet_base_link>(packet);
    if (!link) return;
    title = link->Title;
    description = link->Text;
    link_url = link->LinkUrl;
    icon_url = link->ImageUrl;
    source = link->From;
}

LocationChatMsgInfo::LocationChatMsgInfo(const std::shared_ptr<const packet_base>& packet) : CChatMsgInfo(packet) {
    const auto position = std::dynamic_pointer_cast<const packet_position>(packet);
    if (!position) return;
    place = position->PlaceText;
    address = position->PlaceText2;
    coord_a = position->CoordA;
    coord_b = position->CoordB;
}

VedioChatMsgInfo::VedioChatMsgInfo(const std::shared_ptr<const packet_base>& packet) : CChatMsgInfo(packet) {
    const auto video = std::dynamic_pointer_cast<const packet_video_offline>(packet);
    if (!video) return;
    video_url = video->VideoUrl;
    image_url = video->ImageUrl;
    length = video->VideoValue;
}

AudioChatMsgInfo::AudioChatMsgInfo(const std::shared_ptr<const packet_base>& packet) : CChatMsgInfo(packet) {
    const auto voice = std::dynamic_pointer_cast<const packet_audio_offline>(packet);
    if (!voice) return;
    voice_url = voice->AudioUrl;
    length = voice->Duration;
    read_state = voice->ReadState;
}

MediaChatMsgInfo::MediaChatMsgInfo(const std::shared_ptr<const packet_base>& packet) : CChatMsgInfo(packet) {
    const auto call = std::dynamic_pointer_cast<const packet_media>(packet);
    if (!call) return;
    text = call->Calling;
    result = call->OpCode;
    talk_time = call->CallTime;
}

ForwardMsgInfo::ForwardMsgInfo(const std::shared_ptr<const packet_base>& packet) : CChatMsgInfo(packet) {
    const auto bundle = std::dynamic_pointer_cast<const packet_forward>(packet);
    if (!bundle) return;
    // The cast keeps a negative number from being written with a minus sign: -1 gives
    // "4294967295".
    first_id = std::to_wstring(static_cast<uint32_t>(bundle->ForwardHeader.first));
    second_id = std::to_wstring(static_cast<uint32_t>(bundle->ForwardHeader.second));
    forward_kind = bundle->ForwardHeader.third;
    bool first = true;
    for (const parlo::types::MessageItem& item : bundle->ForwardItems) {
        packet_ptr message = session_pack_manager::ContentToPacket(std::make_shared<parlo::types::MessageItem>(item));
        // An item that cannot be converted is left out, so packets may hold fewer messages than
        // the bundle.
        if (!message) continue;
        // The items need not come in time order. For times 50, 30, 70, 30 the earliest sender is
        // that of the second message and the latest that of the third, as equal times keep the one
        // met first.
        if (first || message->MsgTime < earliest_time) {
            earliest_time = message->MsgTime;
            earliest_sender = message->SenderId;
        }
        if (first || message->MsgTime > latest_time) {
            latest_time = message->MsgTime;
            latest_sender = message->SenderId;
        }
        // Cleared only after a converted message, so that skipped items at the front do not count
        // as the first and the initial times are never compared.
        first = false;
        packets.push_back(std::move(message));
    }
}

// Kind 2 has a fixed title without names. Otherwise the two ids from the header are named, or just
// one name is filled in when both are the same. Names are looked up anew at each call.
std::wstring ForwardMsgInfo::Title() const {
    const auto text = [](const wchar_t* key) { return UiLib::CLanguageUI::GetString(L"frame_chat", key).str(); };
    if (forward_kind == 2) return text(L"forwardmsg_title_tribe");
    const std::wstring name_a = get_session_name(0, first_id);
    if (first_id == second_id) return file_sending::fill_text(text(L"forwardmsg_title_single_2_single"), {name_a});
    return file_sending::fill_text(text(L"forwardmsg_title_single"), {name_a, get_session_name(0, second_id)});
}

// Gives one entry for each packet, name, colon and text, with line breaks between them and none at
// the end. No packets give an empty string.
std::wstring ForwardMsgInfo::ContentLines() const {
    std::wstring lines;
    for (const packet_ptr& message : packets) {
        std::wstring text;
        bool mentions_me = false;
        bool placeholders = false;
        session_pack_manager::parse_notify_msg(message, text, mentions_me, placeholders);
        std::wstring name;
        // The kind decides where the name comes from: the group's member list for 2, the general
        // names for 1. With any other kind the entry starts with the colon.
        if (forward_kind == 2) {
            get_tribe_member_name(message->SessionId, message->SenderId, name);
        } else if (forward_kind == 1) {
            name = get_session_name(0, message->SenderId);
        }
        // Each entry holds at least the colon, so lines is empty only before the first.
        if (!lines.empty()) lines += L"\r\n";
        lines += name + L"：" + text;
    }
    return lines;
}

}  // namespace qel::talkpane
