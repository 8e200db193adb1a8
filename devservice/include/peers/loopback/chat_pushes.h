#pragma once

#include <cstdint>
#include <initializer_list>
#include <proto/RichTextMessage.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <string>

// Chat messages as the service pushes them to their recipients: the sender's SendMsgRequest under
// CID_SendMsg (LongConnectionService::push), built from the wire formats.
namespace loopback {

// Session types of a message's parties.
inline constexpr std::uint32_t kUserSession = 1;
inline constexpr std::uint32_t kGroupSession = 2;

// Elements of a rich-text body.
proto::RichTextItem rich_text_piece(const std::string& text);
proto::RichTextItem mention_piece(std::uint32_t user_id, const std::string& nick);

// A rich-text message `msg_id` from user `from` to the session `to` of `session_type`.
proto::SendMsgRequest rich_text_push(const std::string& msg_id, std::uint32_t from, std::uint32_t to,
                                     std::uint32_t session_type,
                                     std::initializer_list<proto::RichTextItem> items);

}  // namespace loopback
