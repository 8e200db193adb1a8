/*
 * Stores received messages in the message table, records their times as synced through
 * syncInfoMgr, and answers lookups and searches from the same table. saveReceivedMessages takes a
 * batch in one transaction: a recall first removes the message it names, then the payload goes to
 * saveMessage or, for a recall with the offline flag, straight into the table. replaceMessage
 * stores single messages whose time is not yet synced. Both saveMessage and replaceMessage ask
 * isFilter and mayStoreUnderItsId first, which keep out change notices and ids that belong to
 * another session.
 */
#include "parlo_managers/chat_message_mgr.h"

#include <exception>
#include <proto/SendMsgRequest.pb.h>
#include <rapidjson/document.h>

#include "parlo_base/static_order.h"
#include "parlo_core/json_utils.h"
#include "parlo_core/log.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_message.h"
#include "saturated_time.h"
#include "winport/outside_json.h"

namespace parlo::manager {

ChatMessageMgr chatMessageMgr PARLO_STATIC_OBJECT(chatMessageMgr);

namespace {

// Tested as a bit of the payload's flags: the values 2 and 3 have it, 1 and 4 do not.
constexpr std::uint32_t kOfflineFlag = 2;
constexpr bool kNotSync = false;
constexpr int kSendCodeOk = 200;

database::message::TMessage& messages() {
    return *database::message::TMessage::getInstance();
}

const proto::MsgPayload& payloadOf(const network::NewMessageBody& body) {
    return body.request ? body.request->payload() : proto::MsgPayload::default_instance();
}

// True, logged with `refusal` and the ids (never the content), when the stored row of the
// payload's id belongs to another session (id and type).
bool heldByAnotherSession(const types::MessageItem& stored, const proto::MsgPayload& payload,
                          const char* refusal) {
    const std::uint32_t sessionId = common::MessageUtils::GetSessionId(payload);
    const types::SessionType sessionType = common::MessageUtils::GetSessionType(payload);
    // Id and type must both match: a stored row of session 7 with another session type still
    // counts as another session.
    if (stored.sessionId == sessionId && stored.sessionType == sessionType) return false;
    PARLO_LOGE << refusal << " msg.msg_id()=" << payload.msg_id() << ","
               << " sessionId=" << sessionId << ","
               << " stored->sessionId=" << stored.sessionId << ","
               << " stored->sessionType=" << static_cast<std::uint32_t>(stored.sessionType) << ",";
    return true;
}

}  // namespace

// True for a message that must stay out of the message table: a change notice, by the same tests
// as in BizMessageMgr::onNewMessages, so the two should change together. Content that cannot be
// read gives false, and the message is stored like any other.
bool ChatMessageMgr::isFilter(const proto::MsgPayload& payload) {
    const types::SessionType sessionType = common::MessageUtils::GetSessionType(payload);
    if (sessionType == types::SessionType::User || sessionType == types::SessionType::Group ||
        payload.msg_type() != proto::MSG_TYPE_BIZ)
        return false;
    rapidjson::Document json;
    // Without recursion: a content nested as deep as a packet allows would end the stack.
    winport::json::parse(json, payload.content().data(), payload.content().size());
    // Only an object has members; any other JSON value is as unreadable as broken text.
    if (json.HasParseError() || !json.IsObject()) {
        PARLO_LOGE << "parse error. "
                   << " msg.content().size()=" << payload.content().size() << ",";
        return false;
    }
    return common::JSONUtils::GetInt(json, "msgType", -1) == 0;
}

// Clears the way for a recall notice, which carries the id of the message it recalls. True means
// that the caller may store the notice with `noticeTime`; false means that it must skip it.
bool ChatMessageMgr::removeRecalledMessage(const proto::MsgPayload& recall, std::uint64_t packetTime,
                                           std::uint64_t& noticeTime) {
    const auto content =
        common::MessageUtils::MessageParseFromProtobufBuffer(recall.content(), recall.msg_type());
    // The cast gives null when the content is not a recall body; the next step treats that like a
    // body without a time.
    const auto body = std::dynamic_pointer_cast<types::MessageRecall>(content);
    // A service that leaves the body empty names no time: the notice takes the packet's.
    noticeTime = saturatedTime(body && body->msgTime != 0 ? body->msgTime : packetTime);
    if (noticeTime == 0) {
        PARLO_LOGE << "recall without a time, not stored."
                   << " msg.msg_id()=" << recall.msg_id() << ",";
        // Returns before the delete below, so a refused recall leaves the stored message in place.
        return false;
    }
    const auto stored = messages().queryMessage(recall.msg_id());
    // A recall of a message that was never stored here is still kept as a notice.
    if (!stored) return true;
    if (heldByAnotherSession(*stored, recall, "recall of a message of another session, not stored."))
        return false;
    // The old row goes first because the caller writes the notice under the same id. In
    // saveReceivedMessages both steps share one transaction.
    messages().deleteMessage(recall.msg_id());
    return true;
}

// Guards one conversation's row against a message of another that arrives with the same id. A row
// of the same session passes, so a message received twice is not refused.
bool ChatMessageMgr::mayStoreUnderItsId(const proto::MsgPayload& payload) {
    const auto stored = messages().findMessage(payload.msg_id());
    return !stored || !heldByAnotherSession(*stored, payload, "message id of another session, not stored.");
}

// False only when an exception ends the batch. A single message that cannot be written is logged
// and the rest go on; null bodies are skipped.
bool ChatMessageMgr::saveReceivedMessages(const MessageBodies& bodies) {
    if (bodies.empty()) return true;
    try {
        database::AutoTransaction transaction(database::message::DBMessage::getInstance());
        for (const auto& body : bodies) {
            if (!body) continue;
            const proto::MsgPayload& payload = payloadOf(*body);
            std::uint64_t time = body->timestamp;
            const bool isRecall = payload.msg_type() == proto::MSG_TYPE_RECALL;
            // The call runs for recalls only and also sets `time` to the notice's time. Other
            // messages keep the packet's time.
            if (isRecall && !removeRecalledMessage(payload, body->timestamp, time)) continue;
            // With the offline flag, an ordinary message is not stored here. A recall is inserted
            // directly, which records no synced time as saveMessage would.
            if ((payload.flags() & kOfflineFlag) == 0) {
                if (!saveMessage(payload, time))
                    PARLO_LOGE << "insert message failed!! msgid: " << payload.msg_id();
            } else if (isRecall && !messages().insertMessage(payload, time, kNotSync, kSendCodeOk)) {
                PARLO_LOGE << "recall message failed..."
                           << " msg.msg_id()=" << payload.msg_id() << ",";
            }
        }
        return true;
    } catch (const std::exception& e) {
        // The transaction object is already destroyed when a handler runs, since it lives inside
        // the try block.
        PARLO_LOGE << "std::exception " << e.what();
    } catch (...) {
        PARLO_LOGE << "unknown exception!!!";
    }
    return false;
}

// Returns true also for a message that is left out on purpose; false means that a write failed.
bool ChatMessageMgr::saveMessage(const proto::MsgPayload& payload, std::uint64_t time) {
    if (isFilter(payload) || !mayStoreUnderItsId(payload)) return true;
    // The row comes before the synced time: if a time were recorded without its message,
    // replaceMessage would find it synced and never store the message.
    if (!messages().replaceMessage(payload, time, kNotSync, kSendCodeOk)) return false;
    // Begin and end are the same, so a message at 5000 records the range 5000 to 5000: its own
    // moment and nothing around it.
    return syncInfoMgr.updateSyncInfo(common::MessageUtils::GetSessionId(payload),
                                      common::MessageUtils::GetSessionType(payload), time, time, false,
                                      SyncInfoType::OnlineMessage);
}

bool ChatMessageMgr::replaceMessage(const proto::MsgPayload& payload, std::uint64_t time) {
    const std::uint32_t sessionId = common::MessageUtils::GetSessionId(payload);
    const types::SessionType sessionType = common::MessageUtils::GetSessionType(payload);
    // The synced test comes first and spares the JSON parse and the table lookup for messages
    // already covered. All three cases return true, as nothing needs to be written.
    if (syncInfoMgr.isSynced(sessionId, sessionType, saturatedTime(time)) || isFilter(payload) ||
        !mayStoreUnderItsId(payload))
        return true;
    // Unlike saveMessage, this records no synced time.
    return messages().insertMessage(payload, time, kNotSync, kSendCodeOk);
}

bool ChatMessageMgr::updateMessage(const database::message::DBMessageItem& message,
                                   SyncInfoType syncInfoType) {
    // A failed update returns before the range is touched, so no time is recorded for a row that
    // was not written.
    if (!messages().update(message)) return false;
    return syncInfoMgr.updateSyncInfo(message.sessionId, static_cast<types::SessionType>(message.sessionType),
                                      message.msgTime, message.msgTime, false, syncInfoType);
}

std::shared_ptr<types::MessageItem> ChatMessageMgr::queryMessage(const char* msgId) {
    // Building a std::string from a null pointer is undefined, so a null id is answered here as
    // not found.
    if (msgId == nullptr) return nullptr;
    return messages().queryMessage(std::string(msgId));
}

std::list<types::MessageItem> ChatMessageMgr::searchMessage(std::uint32_t sessionId,
                                                            std::uint32_t sessionType,
                                                            common::Uint64 firstTime,
                                                            common::Uint64 secondTime, std::uint16_t count,
                                                            const char* keyword) {
    return messages().searchMessage(sessionId, sessionType, firstTime, secondTime, count, keyword);
}

// `count` has 8 bits here but 16 in searchMessage: a caller's 300 would arrive as 44.
std::list<types::SessionMessageCount> ChatMessageMgr::searchMessageByKey(std::uint32_t sessionType,
                                                                         const char* keyword,
                                                                         common::Uint64 beginTime,
                                                                         common::Uint64 endTime,
                                                                         std::uint8_t count) {
    return messages().searchMessageByKey(sessionType, keyword, beginTime, endTime, count);
}

}  // namespace parlo::manager
