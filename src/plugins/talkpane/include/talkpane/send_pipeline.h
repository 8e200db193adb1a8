#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "talkpane/packets.h"

namespace qel::pub {
class ChatSendSuccessImpl;
class ChatSendFailedImpl;
class IRevokeMessage;
}  // namespace qel::pub

// The send side: a packet becomes an SDK message record, is stamped and announced, and one
// tracked send thread uploads its pictures and hands it to the bridge; the bridge's results find
// the packet again by request id. Recalls of own messages are filed the same way.
namespace qel::talkpane::session_pack_manager {

// The SDK record of the packet (its message id written into MsgId); empty on failure.
std::shared_ptr<parlo::types::MessageItem> create_message_item(const packet_ptr& packet);
// Stamps and announces the packet, then sends it on a send thread; returns at once.
void send_message_async(int32_t chat_type, const packet_ptr& packet,
                        const std::shared_ptr<parlo::types::MessageItem>& record);
void ResendMessage(const std::wstring& msg_id, const packet_ptr& packet, int32_t chat_type);
// Uploads the local pictures of a rich text (one upload per path); false when one failed, whose
// paths are in `failed` and whose extension holds "Status" 2.
bool upload_message(int32_t& count, std::list<std::wstring>& failed, parlo::types::MessageRichText& content);
// The bridge call; files request id -> packet. False when the bridge refused (request id 0).
bool do_send(const std::shared_ptr<parlo::types::MessageItem>& record, const packet_ptr& packet);

void on_send_msg_success(const pub::ChatSendSuccessImpl* success);
// A failed send leaves the table.
void on_send_msg_failed(const pub::ChatSendFailedImpl* failure);

// Asks the bridge to recall an own message; the request is filed whatever its id.
void revoke_message(const std::wstring& msg_id, int32_t chat_type, const std::wstring& session_id,
                    int64_t tag);
// A failed recall leaves the table too.
void OnRevokeMsgResult(pub::IRevokeMessage* result);

// How many sends and recalls wait for their results (tests).
size_t pending_sends();
size_t pending_recalls();

}  // namespace qel::talkpane::session_pack_manager
