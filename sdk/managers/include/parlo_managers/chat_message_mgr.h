#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <parlo/types/history.h>
#include <parlo/types/message.h>

#include "parlo_managers/sync_info_mgr.h"
#include "parlo_net/new_message_body.h"
#include "parlo_tables/t_message.h"

namespace proto {
class MsgPayload;
}

namespace parlo::manager {

// Stores received chat messages in the message database and extends their sessions' synced
// ranges: a received burst, a session list's last message and the row of a recalled message.
// Holds no state and no lock of its own.
class ChatMessageMgr {
public:
    using MessageBodies = std::list<std::shared_ptr<network::NewMessageBody>>;

    virtual ~ChatMessageMgr() = default;

    // True for a business notice outside one-to-one and group sessions whose JSON object has
    // "msgType" 0: such notices are not stored.
    bool isFilter(const proto::MsgPayload& payload);
    // The burst in one transaction; a message that fails is logged and skipped. False only when
    // an exception ended the batch (what was stored before it is committed).
    bool saveReceivedMessages(const MessageBodies& bodies);
    // Replaces the row of the payload's id, unless that row belongs to another session (then
    // nothing is stored: true, as for a filtered notice).
    bool saveMessage(const proto::MsgPayload& payload, std::uint64_t time);
    // A session list's last message: written unless its time lies in a complete range or its id
    // is another session's.
    bool replaceMessage(const proto::MsgPayload& payload, std::uint64_t time);
    bool updateMessage(const database::message::DBMessageItem& message, SyncInfoType syncInfoType);
    // The first step of storing a recall (type 201), for every path that stores one: sets
    // `noticeTime`, the time the notice is stored under (the recalled message's time its body
    // names, else the packet's), deletes the row of its id and answers true. False, with nothing
    // changed (logged), when the notice has no time at all (no page would find it) or the row
    // belongs to another session: the recall must not be stored then.
    bool removeRecalledMessage(const proto::MsgPayload& recall, std::uint64_t packetTime,
                               std::uint64_t& noticeTime);
    // The rule for every store of a peer's payload by its id: false, logged with the ids only,
    // when the id names a stored message of another session (id and type), so that no push or
    // listing overwrites or lends another conversation's message.
    bool mayStoreUnderItsId(const proto::MsgPayload& payload);

    // Empty for a null id.
    std::shared_ptr<types::MessageItem> queryMessage(const char* msgId);
    std::list<types::MessageItem> searchMessage(std::uint32_t sessionId, std::uint32_t sessionType,
                                                common::Uint64 firstTime, common::Uint64 secondTime,
                                                std::uint16_t count, const char* keyword);
    std::list<types::SessionMessageCount> searchMessageByKey(std::uint32_t sessionType, const char* keyword,
                                                             common::Uint64 beginTime, common::Uint64 endTime,
                                                             std::uint8_t count);
};

extern ChatMessageMgr chatMessageMgr;

}  // namespace parlo::manager
