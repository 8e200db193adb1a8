/*
 * Builds the stored row for a sent message from its payload and the account's current state.
 */
#include "sent_message_row.h"

#include "parlo_base/account_mgr.h"

namespace parlo::service::im {

// A user id of 0 counts as nobody signed in.
std::uint32_t ownUserId() {
    const std::int32_t uid = manager::accountMgr.getUserId();
    return static_cast<std::uint32_t>(uid != 0 ? uid : manager::accountMgr.readLastLoginUid());
}

database::message::DBMessageItem sentMessageRow(const proto::MsgPayload& payload, std::uint32_t senderType,
                                                std::uint64_t msgTime) {
    database::message::DBMessageItem row;
    row.msgId = payload.msg_id();
    // The first receiver names the session; a payload without receivers leaves both session fields
    // at their defaults instead of reading a missing element.
    if (payload.to_size() > 0) {
        row.sessionId = payload.to(0).id();
        row.sessionType = payload.to(0).session_type();
    }
    row.senderId = ownUserId();
    row.senderType = senderType;
    row.senderDevice = manager::accountMgr.getDeviceType();
    row.msgType = static_cast<std::int32_t>(payload.msg_type());
    row.msgContent = payload.content();
    row.msgTime = msgTime;
    row.isRead = true;
    row.isOffline = false;
    row.isSync = false;
    row.sendCode = 0;
    return row;
}

}  // namespace parlo::service::im
