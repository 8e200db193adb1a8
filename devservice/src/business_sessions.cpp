/*
 * Builds the messages of business sessions, the reply that lists sessions, and a handler that
 * shares out sync requests among sessions. A session is told by its id and type together, in
 * payloads, list entries and the handler's map alike.
 */
#include "peers/loopback/business_sessions.h"

#include <memory>
#include <proto/GetSyncMsgRequest.pb.h>
#include <proto/MessageType.pb.h>
#include <proto/SessionListResponse.pb.h>

namespace loopback {
namespace {

constexpr std::uint32_t kOneToOne = 1;

}  // namespace

proto::MsgPayload business_payload(SessionRef session, std::uint32_t user, const std::string& msg_id,
                                   const std::string& json) {
    proto::MsgPayload payload;
    payload.set_msg_id(msg_id);
    // The session itself stands as the sender, and the user is the receiver in a one-to-one
    // session, whatever the sender's type.
    payload.mutable_from()->set_id(session.id);
    payload.mutable_from()->set_session_type(session.type);
    auto* receiver = payload.add_to();
    receiver->set_id(user);
    receiver->set_session_type(kOneToOne);
    payload.set_msg_type(proto::MSG_TYPE_BIZ);
    payload.set_content(json);
    return payload;
}

std::string session_list_reply(const std::vector<ListedSession>& sessions) {
    proto::SessionListResponse reply;
    reply.mutable_base_response()->set_code(200);
    for (const auto& listed : sessions) {
        auto* entry = reply.add_sessions();
        entry->set_session_id(listed.session.id);
        entry->set_session_type(listed.session.type);
        // A non-zero removal time marks a removed session. Its entry has only the id, the type and
        // that time, with no unread count, sync flag or last message.
        if (listed.removed_at != 0) {
            entry->set_timestamp(listed.removed_at);
            continue;
        }
        entry->set_unread_count(listed.unread);
        entry->set_timestamp(listed.last.msg_time());
        entry->set_sync_flag(true);
        *entry->mutable_msg() = listed.last;
    }
    return reply.SerializeAsString();
}

LcHandler syncs_by_session(std::map<SessionRef, LcHandler> sessions, LcHandler others) {
    // The map is held by shared pointer, so copies of the returned handler use one map instead of
    // copying each handler in it.
    auto held = std::make_shared<const std::map<SessionRef, LcHandler>>(std::move(sessions));
    return [held, others = std::move(others)](const LcRequest& request) -> std::optional<std::string> {
        proto::GetSyncMsgRequest asked;
        if (!proto::ParseMessage(request.message, asked)) return std::nullopt;
        const auto found = held->find(SessionRef{asked.session_id(), asked.session_type()});
        if (found != held->end()) return found->second(request);
        // The chosen handler gets the request unchanged. With no match and no fallback given, the
        // answer is nullopt, the same as for a request that does not parse.
        return others ? others(request) : std::nullopt;
    };
}

}  // namespace loopback
