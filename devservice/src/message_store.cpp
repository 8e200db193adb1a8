#include "peers/loopback/message_store.h"

#include <algorithm>
#include <cstdio>
#include <proto/SendMsgRequest.pb.h>
#include <proto/parse.h>

#include "peers/loopback/chat_pushes.h"

namespace loopback {
namespace {

constexpr const char* messageKind = "message";
constexpr const char* conversationKind = "conversation";
constexpr const char* marksKind = "session_marks";

std::string key_of(SessionRef session) {
    return std::to_string(session.id) + ":" + std::to_string(session.type);
}

// A conversation row: "<session id>:<session type>|<conversation key>".
std::string conversation_row(const UserConversation& conversation) {
    return key_of(conversation.session) + "|" + conversation.key;
}

std::optional<UserConversation> parsed_row(const std::string& row) {
    UserConversation conversation;
    unsigned long id = 0, type = 0;
    const auto bar = row.find('|');
    if (bar == std::string::npos || std::sscanf(row.c_str(), "%lu:%lu|", &id, &type) != 2)
        return std::nullopt;
    conversation.session = {static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(type)};
    conversation.key = row.substr(bar + 1);
    return conversation;
}

}  // namespace

std::optional<proto::MsgPayload> payload_of(const proto::MessageListItem& item) {
    proto::SendMsgRequest message;
    if (!proto::ParseMessage(item.msg_data(), message) || !message.has_payload()) return std::nullopt;
    return message.payload();
}

void index_message_ids(ServiceStore& store) {
    store.index_keys(messageKind);
}

std::optional<proto::MessageListItem> stored_message(const ServiceStore& store, const std::string& msg_id) {
    if (!store.might_hold(messageKind, msg_id)) return std::nullopt;
    const auto bytes = store.find_bytes(messageKind, msg_id);
    proto::MessageListItem item;
    if (!bytes || !proto::ParseMessage(*bytes, item)) return std::nullopt;
    return item;
}

bool replace_message(ServiceStore& store, const proto::MessageListItem& item) {
    const auto payload = payload_of(item);
    return payload && store.replace_bytes(messageKind, payload->msg_id(), item.SerializeAsString());
}

SessionMarks session_marks(const ServiceStore& store, std::uint32_t user, const std::string& key) {
    SessionMarks marks;
    const auto row = store.find_bytes(marksKind, std::to_string(user) + "|" + key);
    unsigned long long read = 0, hidden = 0, stick = 0;
    if (row && std::sscanf(row->c_str(), "%llu %llu %llu", &read, &hidden, &stick) == 3)
        marks = {read, hidden, stick};
    return marks;
}

void set_session_marks(ServiceStore& store, std::uint32_t user, const std::string& key,
                       const SessionMarks& marks) {
    const std::string row_key = std::to_string(user) + "|" + key;
    const std::string row =
        std::to_string(marks.read) + " " + std::to_string(marks.hidden) + " " + std::to_string(marks.stick);
    if (!store.replace_bytes(marksKind, row_key, row))
        store.put_bytes(marksKind, row_key, std::to_string(user), row);
}

std::optional<UserConversation> conversation_of(const proto::MsgPayload& payload, std::uint32_t user) {
    if (payload.to_size() == 0) return std::nullopt;
    const auto& from = payload.from();
    const auto& to = payload.to(0);
    if (to.session_type() == kGroupSession)
        return UserConversation{{to.id(), kGroupSession}, "g:" + std::to_string(to.id())};
    if (from.session_type() != kUserSession)
        return UserConversation{
            {from.id(), from.session_type()},
            "b:" + key_of({from.id(), from.session_type()}) + ":" + std::to_string(to.id())};
    const std::uint32_t low = std::min(from.id(), to.id()), high = std::max(from.id(), to.id());
    const std::uint32_t other = from.id() == user ? to.id() : from.id();
    return UserConversation{{other, kUserSession}, "u:" + std::to_string(low) + ":" + std::to_string(high)};
}

std::vector<StoreRow> message_rows(const ServiceStore& store, const proto::MessageListItem& item,
                                   const proto::MsgPayload& payload, const std::vector<std::uint32_t>& users,
                                   ListedConversations& listed) {
    std::vector<StoreRow> rows;
    if (users.empty()) return rows;
    const auto first = conversation_of(payload, users.front());
    if (!first) return rows;
    rows.push_back({messageKind, payload.msg_id(), first->key, item.SerializeAsString()});
    for (const std::uint32_t user : users) {
        const auto seen = conversation_of(payload, user);
        if (!seen) continue;
        std::string key = std::to_string(user) + "|" + seen->key;
        if (listed.count(key) > 0) continue;
        const bool added = std::any_of(rows.begin(), rows.end(), [&](const StoreRow& row) {
            return row.kind == conversationKind && row.key == key;
        });
        if (added) continue;
        if (store.find_bytes(conversationKind, key))
            listed.insert(std::move(key));
        else
            rows.push_back({conversationKind, std::move(key), std::to_string(user), conversation_row(*seen)});
    }
    return rows;
}

std::optional<std::vector<StoreRow>> message_rows(const ServiceStore& store, const proto::MessageListItem& item,
                                                  const std::vector<std::uint32_t>& users) {
    const auto payload = payload_of(item);
    if (!payload) return std::nullopt;
    ListedConversations unknown;
    auto rows = message_rows(store, item, *payload, users, unknown);
    if (rows.empty()) return std::nullopt;
    return rows;
}

std::vector<std::string> conversation_row_keys(const std::vector<StoreRow>& rows) {
    std::vector<std::string> keys;
    for (const StoreRow& row : rows)
        if (row.kind == conversationKind) keys.push_back(row.key);
    return keys;
}

bool store_message(ServiceStore& store, const proto::MessageListItem& item,
                   const std::vector<std::uint32_t>& users) {
    const auto rows = message_rows(store, item, users);
    if (!rows) return false;
    for (const StoreRow& row : *rows) store.put_bytes(row.kind, row.key, row.parent, row.body);
    return true;
}

std::vector<UserConversation> conversations_of(const ServiceStore& store, std::uint32_t user) {
    std::vector<UserConversation> found;
    for (const std::string& row : store.list_bytes(conversationKind, std::to_string(user)))
        if (auto conversation = parsed_row(row)) found.push_back(std::move(*conversation));
    return found;
}

std::vector<proto::MessageListItem> messages_of(const ServiceStore& store, const std::string& key) {
    std::vector<proto::MessageListItem> found;
    for (const std::string& bytes : store.list_bytes(messageKind, key))
        if (proto::MessageListItem item; proto::ParseMessage(bytes, item)) found.push_back(std::move(item));
    return found;
}

}  // namespace loopback
