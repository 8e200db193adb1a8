#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "talkpane/packets.h"

// What the conversation view shows of one message, resolved for display before an item is built
// or updated. Made on the UI thread and shared by the items and builders that show it.
namespace qel::talkpane {

// The part every record starts with.
struct CChatMsgInfo {
    CChatMsgInfo() = default;
    // Copies kind, id, time (now when the packet has none), the delivery flags and the sender;
    // a null packet gives empty texts and zero numbers. Display name, avatar and the own flag are
    // the view's to resolve.
    explicit CChatMsgInfo(const std::shared_ptr<const packet_base>& packet);
    virtual ~CChatMsgInfo() = default;

    int32_t kind = 0;
    std::wstring msg_id;
    int64_t time = 0;
    std::wstring spare_text;
    bool own = false;
    bool tribe = false;
    bool send_ok = false;
    bool is_recv = false;
    bool is_sync = false;
    bool is_self_sync = false;
    std::wstring avatar_path;
    std::wstring display_name;
    std::wstring sender_id;
};

// A text or receipt message.
struct CTextChatMsgInfo : CChatMsgInfo {
    CTextChatMsgInfo() = default;
    explicit CTextChatMsgInfo(const std::shared_ptr<const packet_base>& packet);

    // 2 = sending failed; the view sets it.
    int32_t send_state = 1;
    std::wstring text;
    // The text packet itself, when the packet is one.
    std::shared_ptr<const packet_message> message;
    std::wstring font_face = L"微软雅黑";
    int32_t font_size = 14;
    uint32_t text_color = 0xff000000;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::wstring extra_text;
};

// A file card (kinds 8 to 10): the view fills it from the packet.
struct FileChatMsgInfo : CChatMsgInfo {
    using CChatMsgInfo::CChatMsgInfo;

    std::wstring file_name;
    std::wstring size_text;
    std::wstring status_text;
    std::wstring local_path;
    std::wstring download_url;
    std::wstring file_text1;
    std::wstring file_text2;
    std::wstring file_id;
    int64_t file_size = 0;
    // The transfer finished successfully.
    bool completed = false;
    // False when the local file is known to be missing.
    bool local_copy = true;
};

// A shared link (kind 13).
struct LinkChatMsg : CChatMsgInfo {
    LinkChatMsg() = default;
    explicit LinkChatMsg(const std::shared_ptr<const packet_base>& packet);

    std::wstring title;
    std::wstring description;
    std::wstring link_url;
    // The local copy of the link's icon once fetched (the view resolves it).
    std::wstring icon_path;
    std::wstring source;
    // The icon's address as the packet gives it.
    std::wstring icon_url;
};

// A location (kind 6).
struct LocationChatMsgInfo : CChatMsgInfo {
    LocationChatMsgInfo() = default;
    explicit LocationChatMsgInfo(const std::shared_ptr<const packet_base>& packet);

    std::wstring place;
    std::wstring address;
    double coord_a = 0;
    double coord_b = 0;
};

// A video message (kind 5); download states: 1 available, 2 failed, 5 downloading.
struct VedioChatMsgInfo : CChatMsgInfo {
    VedioChatMsgInfo() = default;
    explicit VedioChatMsgInfo(const std::shared_ptr<const packet_base>& packet);

    std::wstring video_url;
    std::wstring image_url;
    int32_t length = 0;
    std::wstring image_path;
    int32_t download_state = 5;
};

// A voice message (kind 4); read states: 1 available, 2 failed, 3 unread, 4 read, 5 downloading.
struct AudioChatMsgInfo : CChatMsgInfo {
    AudioChatMsgInfo() = default;
    explicit AudioChatMsgInfo(const std::shared_ptr<const packet_base>& packet);

    std::wstring voice_url;
    int32_t length = 0;
    int32_t read_state = 3;
};

// A voice or video call record (kinds 11 and 12).
struct MediaChatMsgInfo : CChatMsgInfo {
    MediaChatMsgInfo() = default;
    explicit MediaChatMsgInfo(const std::shared_ptr<const packet_base>& packet);

    std::wstring text;
    // 0 refused, 1 no answer, 2 talked, 3 cancelled, 4 failed.
    int32_t result = 1;
    int32_t talk_time = 0;
    bool audio = false;
    bool unread = false;
};

// A forwarded bundle (kind 17): its two participants, where it came from and its messages.
struct ForwardMsgInfo : CChatMsgInfo {
    ForwardMsgInfo() = default;
    // The bundle's messages become packets through the chat core's conversion.
    explicit ForwardMsgInfo(const std::shared_ptr<const packet_base>& packet);

    // "forwardmsg_title_tribe", or the participants' names in "forwardmsg_title_single(_2_single)".
    std::wstring Title() const;
    // One "name：text" line per forwarded message, joined by "\r\n".
    std::wstring ContentLines() const;

    std::wstring first_id;
    std::wstring second_id;
    // 2 from a tribe chat, 1 from a single chat.
    int32_t forward_kind = 0;
    std::vector<packet_ptr> packets;
    int64_t earliest_time = 0;
    std::wstring earliest_sender;
    int64_t latest_time = 0;
    std::wstring latest_sender;
};

}  // namespace qel::talkpane
