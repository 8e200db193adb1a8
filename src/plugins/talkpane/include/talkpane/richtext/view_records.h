#pragma once

#include <cstdint>
#include <memory>
#include <string>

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

}  // namespace qel::talkpane
