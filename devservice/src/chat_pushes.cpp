/*
 * Builds rich text messages from pieces, ready to be pushed. A piece is a typed item whose content
 * is itself a serialized message, so text and mentions travel in one list. The push function packs
 * the pieces into the payload in the order given and gathers the mentioned users beside them.
 */
#include "peers/loopback/chat_pushes.h"

#include <proto/MessageType.pb.h>

namespace loopback {

proto::RichTextItem rich_text_piece(const std::string& text) {
    proto::TextMessage body;
    body.set_text(text);
    proto::RichTextItem item;
    item.set_type(proto::RICH_ITEM_TEXT);
    item.set_content(body.SerializeAsString());
    return item;
}

proto::RichTextItem mention_piece(std::uint32_t user_id, const std::string& nick) {
    proto::AtMessage body;
    body.set_user_id(user_id);
    body.set_user_nick(nick);
    proto::RichTextItem item;
    item.set_type(proto::RICH_ITEM_AT);
    item.set_content(body.SerializeAsString());
    return item;
}

proto::SendMsgRequest rich_text_push(const std::string& msg_id, std::uint32_t from, std::uint32_t to,
                                     std::uint32_t session_type,
                                     std::initializer_list<proto::RichTextItem> items) {
    proto::RichTextMessage body;
    for (const auto& item : items) *body.add_items() = item;
    proto::SendMsgRequest request;
    auto* payload = request.mutable_payload();
    payload->set_msg_id(msg_id);
    payload->mutable_from()->set_id(from);
    // The sender is a user even in a group chat; only the receiver takes the given session type.
    payload->mutable_from()->set_session_type(kUserSession);
    auto* receiver = payload->add_to();
    receiver->set_id(to);
    receiver->set_session_type(session_type);
    payload->set_msg_type(proto::MSG_TYPE_RICH_TEXT);
    payload->set_content(body.SerializeAsString());
    // The ids are read back from the pieces, so callers need not pass them separately. Someone
    // mentioned twice is added twice.
    for (const auto& item : items)
        if (proto::AtMessage mentioned;
            item.type() == proto::RICH_ITEM_AT && mentioned.ParseFromString(item.content()))
            payload->add_at_user_ids(mentioned.user_id());
    return request;
}

}  // namespace loopback
