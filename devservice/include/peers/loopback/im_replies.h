#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <proto/BaseDefine.pb.h>
#include <proto/MsgPayload.pb.h>
#include <string>
#include <vector>

#include "peers/loopback/lc_service.h"

// Replies of the IM commands the SDK's services send (logout 17, own status 18, session list 20,
// device status 24, history sync 38), in the shapes the tests script them with.
namespace loopback {

// One listed message: the server's time and the payload inside a SendMsgRequest.
proto::MessageListItem message_list_item(std::uint64_t time, const proto::MsgPayload& payload);
// The same for a SendMsgRequest already serialized (which holds nothing but the payload).
proto::MessageListItem message_list_item(std::uint64_t time, std::string send_request);

// A handler answering the requests of one command in turn with `replies`; the last one repeats
// once the others are used. A reply of nothing leaves that request unanswered.
LcHandler replies_in_turn(std::vector<std::optional<std::string>> replies);

// A history-sync reply (38): the code, the listed messages in the given order, the more flag.
std::string sync_messages_reply(std::uint32_t code, const std::vector<proto::MessageListItem>& messages,
                                bool has_more);

}  // namespace loopback
