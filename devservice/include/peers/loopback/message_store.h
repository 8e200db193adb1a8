#pragma once

#include <cstdint>
#include <optional>
#include <proto/BaseDefine.pb.h>
#include <proto/MsgPayload.pb.h>
#include <string>
#include <unordered_set>
#include <vector>

#include "peers/loopback/business_sessions.h"
#include "peers/loopback/service_store.h"

// The messages a store keeps for the program, by conversation, and each user's conversations as
// that user sees them (the other party: a user, a group or a business session).
namespace loopback {

// One of a user's conversations: the session as the user sees it and the conversation's key.
struct UserConversation {
    SessionRef session;
    std::string key;
};

// The conversation `payload` belongs to from the view of `user` (its sender or a receiver):
// a one-to-one chat (the other user), a group (type 2) or a business session that sent it.
std::optional<UserConversation> conversation_of(const proto::MsgPayload& payload, std::uint32_t user);

// Stores the listed message under the conversation, and the conversation in each of `users`'
// lists (the sender and every receiver; a group's members). False when the item holds no payload.
bool store_message(ServiceStore& store, const proto::MessageListItem& item,
                   const std::vector<std::uint32_t>& users);
// The rows store_message adds: the message's, and the conversation's of each user whose list
// lacks it. Nothing when the item holds no payload.
std::optional<std::vector<StoreRow>> message_rows(const ServiceStore& store, const proto::MessageListItem& item,
                                                  const std::vector<std::uint32_t>& users);

// The conversation rows ("<user>|<conversation key>") a writer of messages knows to be in the
// store. No conversation row is ever removed (nor is a store emptied under a running message
// service), so one found or added once is not looked up again.
using ListedConversations = std::unordered_set<std::string>;
// The same rows for the item made of `payload`, without reading the payload out of the item
// again (empty when it names no conversation); the users' conversations found in the store are
// added to `listed`, those the rows add are for the caller to add once the store took them
// (conversation_row_keys).
std::vector<StoreRow> message_rows(const ServiceStore& store, const proto::MessageListItem& item,
                                   const proto::MsgPayload& payload, const std::vector<std::uint32_t>& users,
                                   ListedConversations& listed);
// The keys of the conversation rows among `rows`.
std::vector<std::string> conversation_row_keys(const std::vector<StoreRow>& rows);
// The user's conversations, in the order each first got a message.
std::vector<UserConversation> conversations_of(const ServiceStore& store, std::uint32_t user);
// The conversation's messages, in the order stored.
std::vector<proto::MessageListItem> messages_of(const ServiceStore& store, const std::string& key);

// The payload a listed message carries; nothing when it carries none.
std::optional<proto::MsgPayload> payload_of(const proto::MessageListItem& item);
// Keeps the stored messages' ids in memory, so that a look-up of an id never stored (every new
// message's) does not read the database.
void index_message_ids(ServiceStore& store);
// The stored message with that id.
std::optional<proto::MessageListItem> stored_message(const ServiceStore& store, const std::string& msg_id);
// Replaces the stored message of the item's id where it stands (a recall); false when none.
bool replace_message(ServiceStore& store, const proto::MessageListItem& item);

// What a user has done with one conversation (times in microseconds, 0: never): read up to
// `read`, removed it from the list at `hidden` (it comes back with a later message), pinned it
// at `stick`.
struct SessionMarks {
    std::uint64_t read = 0;
    std::uint64_t hidden = 0;
    std::uint64_t stick = 0;
};
SessionMarks session_marks(const ServiceStore& store, std::uint32_t user, const std::string& key);
void set_session_marks(ServiceStore& store, std::uint32_t user, const std::string& key,
                       const SessionMarks& marks);

}  // namespace loopback
