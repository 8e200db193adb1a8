/*
 * Fetches message history and offline file records from the service. Each doService logs its
 * arguments, creates the session pack, fills the request and returns what send gives back; the
 * matching onComplete later builds a result and passes it to callbackByIM under the request id.
 * The two message queries share listedMessages for parsing and ordering, and keep the wanted order
 * in isDesc until the reply comes. The offline file query also reads the local message store, to
 * add extend data to the records it received.
 */
#include "parlo_services/im/server_history_services.h"

#include <exception>
#include <list>
#include <parlo/service/result/message_results.h>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/parse.h>

#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_message_convert/type_convertor.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/t_message.h"
#include "parlo_tables/uint64.h"

namespace parlo::service::im {
namespace {

// Passed to TypeConvertor::From for messages that come from the service's history rather than from
// a live send.
constexpr bool kIsSync = true;

// The listed messages at their server times, newest first when `descending`; an item that does
// not parse is logged and left out.
result::MessageList listedMessages(const google::protobuf::RepeatedPtrField<proto::MessageListItem>& items,
                                   const char* parseFailure, bool descending) {
    // Items are held by value while they are parsed and sorted, and are put behind shared pointers
    // only once the order is final.
    std::list<types::MessageItem> messages;
    for (const auto& listed : items) {
        proto::SendMsgRequest message;
        if (!proto::ParseMessage(listed.msg_data(), message)) {
            PARLO_LOGE << parseFailure << listed.msg_time();
            // Skipping keeps the rest of the page: with three items of which the second does not
            // parse, the list holds the first and the third.
            continue;
        }
        types::MessageItem item = common::TypeConvertor::From(message.payload(), kIsSync);
        // The listed time replaces the payload's own, and must be in place before the sort.
        item.msgTime = listed.msg_time();
        messages.push_back(std::move(item));
    }
    // A list sort is stable and the comparisons are strict, so messages with equal times stay in
    // the order the service listed them.
    messages.sort([descending](const types::MessageItem& a, const types::MessageItem& b) {
        return descending ? a.msgTime > b.msgTime : a.msgTime < b.msgTime;
    });
    result::MessageList list;
    for (auto& item : messages) list.push_back(std::make_shared<types::MessageItem>(std::move(item)));
    return list;
}

// Lets a missing reply be logged and reported like any other, through the default response. What
// it returns is a reference into the response, not a copy, so the caller has to keep the response
// alive while using it; the onComplete methods do so through their reply parameter.
template <class Res>
const proto::BaseResponse& baseOf(const std::shared_ptr<Res>& response) {
    return response ? response->base_response() : proto::BaseResponse::default_instance();
}

}  // namespace

// Asks for up to count messages on one side of a timestamp. The side is chosen by front and the
// order of the result by desc, and the two are independent: older messages can be listed oldest
// first.
std::uint32_t GetRoamingMsgService::doService(std::uint32_t sessionId, types::SessionType sessionType,
                                              std::uint64_t timestamp, bool front, std::uint8_t count,
                                              bool desc) {
    // The bounded time is both logged and sent, so the log shows the value the service receives.
    const auto time = common::Uint64(timestamp).bound();
    PARLO_LOGI << " reqid=" << reqid << ","
               << " sessionId=" << sessionId << ","
               << " sessionType=" << static_cast<std::int32_t>(sessionType) << ","
               << " timestamp=" << time << ","
               << " front=" << front << ","
               << " count=" << static_cast<unsigned>(count) << ",";
    // Kept for onComplete, since the request does not carry the order; it has to be set before the
    // send.
    isDesc = desc;
    createSessionPack(0);
    request->set_session_id(sessionId);
    request->set_session_type(static_cast<std::uint32_t>(sessionType));
    request->set_count(count);
    request->set_timestamp(static_cast<std::uint64_t>(time));
    request->set_direction(front ? proto::RoamingDirection_Older : proto::RoamingDirection_Newer);
    return send(proto::CID_GetRoamingMsg);
}

void GetRoamingMsgService::onComplete(std::shared_ptr<proto::GetRoamingMsgRequest>,
                                      std::shared_ptr<proto::GetRoamingMsgResponse> reply) {
    try {
        const auto& base = baseOf(reply);
        PARLO_LOGI << "GetRoamingMsgService"
                   << " is complete. reqid: " << reqid << ", code: " << base.code()
                   << ", message: " << base.message();
        auto result = std::make_shared<result::MessageRecordResult>();
        result->resultcode = static_cast<int>(base.code());
        result->resultmsg = common::Utils::toUnicode(base.message());
        // The messages are taken whenever there is a reply, whatever its code. Without one the
        // result carries only the code and text of the default response.
        if (reply) {
            result->hasMore = reply->has_more();
            result->messages =
                listedMessages(reply->msgs(), "SendMsg ParseFromString failed. server timestamp: ", isDesc);
        }
        manager::handlerMgr.callbackByIM(reqid, result);
    } catch (const std::exception& e) {
        PARLO_LOGE << "exception. " << e.what();
    }
}

// Works around a message id instead of a timestamp, so there is no direction to choose; desc only
// orders the list that comes back.
std::uint32_t GetRoamingContextService::doService(std::uint32_t sessionId, types::SessionType sessionType,
                                                  const std::string& msgId, std::uint32_t count, bool desc) {
    PARLO_LOGI << " reqid=" << reqid << ","
               << " sessionId=" << sessionId << ","
               << " sessionType=" << static_cast<std::int32_t>(sessionType) << ","
               << " msgId=" << msgId << ","
               << " count=" << count << ",";
    isDesc = desc;
    createSessionPack(0);
    request->set_session_id(sessionId);
    request->set_session_type(static_cast<std::uint32_t>(sessionType));
    request->set_msg_id(msgId);
    request->set_count(count);
    return send(proto::CID_GetContextMsg);
}

void GetRoamingContextService::onComplete(std::shared_ptr<proto::GetContextRequest>,
                                          std::shared_ptr<proto::GetContextResponse> reply) {
    try {
        const auto& base = baseOf(reply);
        PARLO_LOGI << "GetRoamingContextService"
                   << " is complete. reqid: " << reqid << ", code: " << base.code()
                   << ", message: " << base.message();
        auto result = std::make_shared<result::RoamingContextResult>();
        result->resultcode = static_cast<int>(base.code());
        result->resultmsg = common::Utils::toUnicode(base.message());
        if (reply) {
            // The id is the one the reply names, not one remembered from the request, as the
            // service object keeps only the order.
            result->msgId = common::Utils::toUnicode(reply->msg_id());
            result->messages =
                listedMessages(reply->msgs(), "ParseFromString failed. server timestamp: ", isDesc);
        }
        manager::handlerMgr.callbackByIM(reqid, result);
    } catch (const std::exception& e) {
        PARLO_LOGE << "exception. " << e.what();
    }
}

// Unlike the message queries, this one keeps no order flag: the records stay in the order of the
// reply. The times are sent as given, without going through common::Uint64.
std::uint32_t GetOfflineFileRecordService::doService(int type, std::uint32_t mateId, std::uint32_t count,
                                                     std::uint64_t beginTime, std::uint64_t endTime,
                                                     bool includeTime) {
    PARLO_LOGI << " reqid=" << reqid << ","
               << " (int)type=" << type << ","
               << " mateId=" << mateId << ","
               << " count=" << count << ","
               << " beginTime=" << beginTime << ","
               << " endTime=" << endTime << ","
               << " includeTime=" << includeTime << ",";
    createSessionPack(0);
    request->set_type(static_cast<proto::OfflineFileListType>(type));
    request->set_mate_id(mateId);
    request->set_begin_time(beginTime);
    request->set_end_time(endTime);
    request->set_count(count);
    request->set_include_time(includeTime);
    return send(proto::CID_OfflineFileList);
}

void GetOfflineFileRecordService::onComplete(std::shared_ptr<proto::OfflineFileListReq>,
                                             std::shared_ptr<proto::OfflineFileListRes> reply) {
    try {
        const auto& base = baseOf(reply);
        PARLO_LOGI << "GetOfflineFileRecordService"
                   << " is complete. reqid: " << reqid << ", code: " << base.code()
                   << ", message: " << base.message();
        auto result = std::make_shared<result::OfflineFileRecordResult>();
        result->resultcode = static_cast<int>(base.code());
        result->resultmsg = common::Utils::toUnicode(base.message());
        // Records are read, and the local store queried, only for a successful reply. Any other
        // outcome still reaches the handler, with its code and text alone.
        if (base.code() == 200 && reply) {
            result->hasMore = reply->has_more();
            // Holds the ids as received, for the query below. There is one entry per file, so a
            // message with two files puts its id in twice.
            std::list<std::string> ids;
            for (const auto& file : reply->files()) {
                types::OfflineFileRecord record;
                record.senderId = file.sender_id();
                record.sessionId = file.session_id();
                record.extraValue = file.opaque_3();
                record.fileTime = file.file_time();
                record.fileName = common::Utils::toUnicode(file.filename());
                record.filePath = common::Utils::toUnicode(file.filepath());
                record.fileSize = file.filesize();
                record.msgId = common::Utils::toUnicode(file.mid());
                record.md5 = common::Utils::toUnicode(file.md5());
                result->records.push_back(std::move(record));
                ids.push_back(file.mid());
            }
            // Lives until the end of this block, so it is gone before callbackByIM is called. One
            // query for all the ids replaces a look-up per record.
            database::AutoTransaction transaction(database::message::DBMessage::getInstance());
            const auto extendData = database::message::TMessage::getInstance()->queryExtendDataByIds(ids);
            // Copied, not moved: every file of a message carries its extend data.
            for (auto& record : result->records) {
                // The map is searched by the converted id held in the record, not by the received
                // form used for the query. A record whose message has no entry keeps its default
                // extend data.
                const auto found = extendData.find(record.msgId);
                if (found != extendData.end()) record.extendData = found->second;
            }
        }
        manager::handlerMgr.callbackByIM(reqid, result);
    } catch (const std::exception& e) {
        PARLO_LOGE << "exception. " << e.what();
    }
}

}  // namespace parlo::service::im
