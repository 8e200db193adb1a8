#include "peers/loopback/message_service.h"

#include <algorithm>
#include <chrono>
#include <proto/GetSyncMsgRequest.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/SendMsgResponse.pb.h>
#include <proto/parse.h>

#include "peers/loopback/business_sessions.h"
#include "peers/loopback/chat_pushes.h"
#include "peers/loopback/im_history_replies.h"
#include "peers/loopback/im_replies.h"
#include "peers/loopback/message_store.h"

namespace loopback {
namespace {

std::uint64_t now_microseconds() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

std::string send_reply(std::uint32_t code, const std::string& msg_id) {
    proto::SendMsgResponse reply;
    reply.mutable_base_response()->set_code(code);
    reply.set_msg_id(msg_id);
    return reply.SerializeAsString();
}

std::optional<std::string> session_list(const ServiceStore& store, const LcRequest& request) {
    std::vector<ListedSession> sessions;
    for (const UserConversation& conversation : conversations_of(store, request.user_id)) {
        const auto messages = messages_of(store, conversation.key);
        if (!messages.empty()) sessions.push_back({conversation.session, messages.back(), 0});
    }
    return session_list_reply(sessions);
}

std::optional<std::string> history(const ServiceStore& store, const LcRequest& request) {
    proto::GetSyncMsgRequest asked;
    if (!proto::ParseMessage(request.message, asked)) return std::nullopt;
    std::vector<proto::MessageListItem> messages;
    for (const UserConversation& conversation : conversations_of(store, request.user_id))
        if (conversation.session == SessionRef{asked.session_id(), asked.session_type()})
            messages = messages_of(store, conversation.key);
    return history_server(std::move(messages))(request);
}

class Sender {
public:
    Sender(LongConnectionService& service, std::shared_ptr<ServiceStore> store,
           std::shared_ptr<GroupStore> groups)
        : service_(service), store_(std::move(store)), groups_(std::move(groups)) {}

    std::optional<std::string> operator()(const LcRequest& request) const {
        proto::SendMsgRequest message;
        if (!proto::ParseMessage(request.message, message) || message.payload().to_size() == 0)
            return send_reply(400, std::string());
        proto::MsgPayload& payload = *message.mutable_payload();
        payload.mutable_from()->set_id(request.user_id);
        payload.mutable_from()->set_session_type(kUserSession);
        const auto parties = parties_of(payload);
        if (!parties) return send_reply(403, payload.msg_id());
        const std::uint64_t time = now_microseconds();
        store_message(*store_, message_list_item(time, payload), *parties);
        for (const std::uint32_t user : *parties)
            if (user != request.user_id) service_.push(proto::CID_SendMsg, message, {user, time});
        return send_reply(200, payload.msg_id());
    }

private:
    // The sender first, then every receiver; nothing for a group the sender is no member of.
    std::optional<std::vector<std::uint32_t>> parties_of(const proto::MsgPayload& payload) const {
        const std::uint32_t sender = payload.from().id();
        const auto& to = payload.to(0);
        if (to.session_type() != kGroupSession) return std::vector<std::uint32_t>{sender, to.id()};
        const auto members = groups_->members(static_cast<std::int32_t>(to.id()));
        if (!members) return std::nullopt;
        std::vector<std::uint32_t> parties{sender};
        bool member = false;
        for (const auto& row : *members) {
            const auto user = static_cast<std::uint32_t>(row.userMember);
            if (user == sender)
                member = true;
            else
                parties.push_back(user);
        }
        if (!member) return std::nullopt;
        return parties;
    }

    LongConnectionService& service_;
    std::shared_ptr<ServiceStore> store_;
    std::shared_ptr<GroupStore> groups_;
};

}  // namespace

void install_message_service(LongConnectionService& service, std::shared_ptr<ServiceStore> store,
                             std::shared_ptr<GroupStore> groups) {
    service.on_request(proto::CID_SessionList,
                       [store](const LcRequest& request) { return session_list(*store, request); });
    service.on_request(proto::CID_GetSyncMsg,
                       [store](const LcRequest& request) { return history(*store, request); });
    service.on_request(proto::CID_SendMsg, Sender(service, store, std::move(groups)));
}

}  // namespace loopback
