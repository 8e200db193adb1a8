#include "message_list_replies.h"

#include <proto/GetSyncMsgResponse.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/SessionListResponse.pb.h>
#include <proto/parse.h>

#include "parlo_message_convert/type_convertor.h"

namespace sdk_fuzz {
namespace {

// As a list's entry is read: the chat message packed inside it, when it is one, converted as the
// services convert it (a session list's entries as pushes, the pages' as synchronised messages).
void read_listed_message(const proto::MessageListItem& item, bool is_sync) {
    proto::SendMsgRequest message;
    if (!proto::ParseMessage(item.msg_data(), message)) return;
    if (message.has_payload()) parlo::common::TypeConvertor::From(message.payload(), is_sync);
}

void read_session_list(const uint8_t* data, size_t size) {
    proto::SessionListResponse response;
    if (!proto::ParseMessage(data, size, response)) return;
    for (const proto::RecentSessionInfo& entry : response.sessions()) {
        if (!entry.msg().msg_data().empty()) read_listed_message(entry.msg(), false);
        read_listed_message(entry.at_msg(), false);
    }
}

void read_message_page(const uint8_t* data, size_t size) {
    proto::GetSyncMsgResponse response;
    if (!proto::ParseMessage(data, size, response)) return;
    for (const proto::MessageListItem& item : response.msgs()) read_listed_message(item, true);
}

}  // namespace

void read_message_list_reply(const uint8_t* data, size_t size) {
    if (size == 0) return;
    if (data[0] & 1)
        read_session_list(data + 1, size - 1);
    else
        read_message_page(data + 1, size - 1);
}

}  // namespace sdk_fuzz
