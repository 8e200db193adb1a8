#pragma once

#include <cstdint>
#include <map>
#include <proto/BaseDefine.pb.h>
#include <proto/MsgPayload.pb.h>
#include <string>
#include <utility>
#include <vector>

#include "peers/loopback/lc_service.h"

// The traffic of business sessions (neither one-to-one nor group) as the service sends it: their
// messages (type 2000 with a JSON text), the session list (20) that names them with their last
// messages, and the history syncs (38) answered session by session.
namespace loopback {

struct SessionRef {
    std::uint32_t id = 0;
    std::uint32_t type = 0;
    auto operator<=>(const SessionRef&) const = default;
};

// A business message of `session` to `user`: the session is its sender, the JSON text its body.
proto::MsgPayload business_payload(SessionRef session, std::uint32_t user, const std::string& msg_id,
                                   const std::string& json);

// One entry of a session list: the session and its last message.
struct ListedSession {
    SessionRef session;
    proto::MessageListItem last;
    std::uint32_t unread = 0;
    // Removed by the user (on any device) at this time (microseconds), with no message since: the
    // entry names the session removed (sync flag clear, this time, no message), so other devices
    // drop it.
    std::uint64_t removed_at = 0;
};

// A session-list reply (20) with code 200 naming `sessions` in order, their sync flag set unless
// removed, no pins.
std::string session_list_reply(const std::vector<ListedSession>& sessions);

// Answers each history sync (38) with the handler of the session it asks for, a sync of any other
// session with `others`; a request that does not decode stays unanswered.
LcHandler syncs_by_session(std::map<SessionRef, LcHandler> sessions, LcHandler others);

}  // namespace loopback
