#include "peers/loopback/im_replies.h"

#include <memory>
#include <mutex>
#include <proto/GetSyncMsgResponse.pb.h>
#include <proto/SendMsgRequest.pb.h>

namespace loopback {

proto::MessageListItem message_list_item(std::uint64_t time, const proto::MsgPayload& payload) {
    proto::SendMsgRequest message;
    *message.mutable_payload() = payload;
    return message_list_item(time, message.SerializeAsString());
}

proto::MessageListItem message_list_item(std::uint64_t time, std::string send_request) {
    proto::MessageListItem item;
    item.set_msg_time(time);
    item.set_msg_data(std::move(send_request));
    return item;
}

LcHandler replies_in_turn(std::vector<std::optional<std::string>> replies) {
    struct Turns {
        std::mutex mutex;
        std::vector<std::optional<std::string>> replies;
        std::size_t next = 0;
    };
    auto turns = std::make_shared<Turns>();
    turns->replies = std::move(replies);
    return [turns](const LcRequest&) -> std::optional<std::string> {
        std::lock_guard lock(turns->mutex);
        if (turns->replies.empty()) return std::nullopt;
        const std::size_t index = std::min(turns->next, turns->replies.size() - 1);
        ++turns->next;
        return turns->replies[index];
    };
}

std::string sync_messages_reply(std::uint32_t code, const std::vector<proto::MessageListItem>& messages,
                                bool has_more) {
    proto::GetSyncMsgResponse reply;
    reply.mutable_base_response()->set_code(code);
    for (const auto& item : messages) *reply.add_msgs() = item;
    reply.set_has_more(has_more);
    return reply.SerializeAsString();
}

}  // namespace loopback
