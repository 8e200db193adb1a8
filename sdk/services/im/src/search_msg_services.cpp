/*
 * Searches messages in two places: the local store, on a pool thread, and the service, through a
 * request and its reply. A local search takes one session or, when the session id is 0, a session
 * type as a whole, and its outcome goes to handlerMgr.callback under the request id. The roaming
 * search fills a request and sends it, and onComplete later turns the reply into a result for
 * callbackByIM. The wanted order is kept in isDesc between those two steps. A single session's
 * hits and the roaming hits both end as a MessageRecordResult sorted by message time.
 */
#include "parlo_services/im/search_msg_services.h"

#include <exception>
#include <parlo/service/result/message_results.h>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/parse.h>

#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_managers/chat_message_mgr.h"
#include "parlo_message_convert/type_convertor.h"
#include "parlo_services/handler_mgr.h"

namespace parlo::service::im {
namespace {

// Stable, so messages of equal times keep their order.
void sortByTime(result::MessageList& messages, bool newestFirst) {
    // Both comparisons are strict, so two messages with the same time compare false either way
    // round, which the sort requires and which leaves them in place.
    messages.sort([newestFirst](const auto& left, const auto& right) {
        return newestFirst ? left->msgTime > right->msgTime : left->msgTime < right->msgTime;
    });
}

// Finds one page of a session's messages. The time range also gives the direction: a begin later
// than the end means searching back in time. The order of the returned list is a separate choice,
// made by isDesc.
std::shared_ptr<result::MessageRecordResult> searchSession(std::uint32_t sessionId, std::uint32_t sessionType,
                                                           const std::string& keyword,
                                                           common::Uint64 beginTime, common::Uint64 endTime,
                                                           std::uint8_t count, bool isDesc) {
    auto result = std::make_shared<result::MessageRecordResult>();
    result->resultcode = 200;
    // One row beyond the page tells whether more exist.
    auto found = manager::chatMessageMgr.searchMessage(
        sessionId, sessionType, beginTime, endTime, static_cast<std::uint16_t>(count + 1), keyword.c_str());
    // With count 20 the store is asked for 21 rows: 21 found means more exist and one is dropped,
    // while 20 or fewer are all kept. The sum is made as int, so a count of 255 asks for 256
    // rather than wrapping to 0.
    if (found.size() > count) {
        result->hasMore = true;
        // The extra row lies beyond the page's far end: the oldest when searching back in time.
        if (beginTime.bound() > endTime.bound())
            found.pop_front();
        else
            found.pop_back();
    }
    // The rows are moved out, so found must not be read after this loop.
    for (auto& item : found)
        result->messages.push_back(std::make_shared<types::MessageItem>(std::move(item)));
    // Sorting has to wait until the extra row is gone, because the trimming above relies on the
    // order in which the store returned the rows.
    sortByTime(result->messages, isDesc);
    return result;
}

// Gives the sessions that have hits with their counts, not a sorted message list, so it takes no
// order flag. Here count goes to the store as it is, without an extra row.
std::shared_ptr<result::SearchMessageByTotalResult> searchAllSessions(std::uint32_t sessionType,
                                                                      const std::string& keyword,
                                                                      common::Uint64 beginTime,
                                                                      common::Uint64 endTime,
                                                                      std::uint8_t count) {
    auto result = std::make_shared<result::SearchMessageByTotalResult>();
    result->resultcode = 200;
    result->result =
        manager::chatMessageMgr.searchMessageByKey(sessionType, keyword.c_str(), beginTime, endTime, count);
    // The total covers the sessions returned by the store: two sessions with counts 3 and 5 add 8.
    for (const auto& session : result->result) result->total += session.count;
    return result;
}

}  // namespace

// Returns the request id at once; the result arrives later under the same id.
std::uint32_t SearchMsgService::doService(std::uint32_t sessionId, std::uint32_t sessionType,
                                          const std::string& keyword, const common::Uint64& beginTime,
                                          const common::Uint64& endTime, std::uint8_t count, bool isDesc) {
    PARLO_LOGI << " reqid=" << reqid << ", sessionId=" << sessionId << ", sessionType=" << sessionType
               << ", keyword.size=" << keyword.size() << ", beginTime=" << beginTime.value()
               << ", endTime=" << endTime.value() << ", count=" << static_cast<int>(count)
               << ", isDesc=" << isDesc;
    // The task gets copies of the id and the arguments and does not capture the service, so it
    // does not depend on the caller's strings or on this object still being there when it runs.
    const std::uint32_t id = reqid;
    runOnPool(id, [id, sessionId, sessionType, keyword, beginTime, endTime, count, isDesc] {
        std::shared_ptr<result::BaseResult> result;
        // Session id 0 stands for no particular session. In that case isDesc has no effect.
        if (sessionId != 0)
            result = searchSession(sessionId, sessionType, keyword, beginTime, endTime, count, isDesc);
        else
            result = searchAllSessions(sessionType, keyword, beginTime, endTime, count);
        manager::handlerMgr.callback(id, result);
    });
    return reqid;
}

std::uint32_t SearchRoamingMsgService::doService(std::uint32_t sessionId, std::uint32_t sessionType,
                                                 const std::string& keyword, common::Uint64 beginTime,
                                                 common::Uint64 endTime, std::uint8_t count,
                                                 bool newestFirst) {
    PARLO_LOGI << " reqid=" << reqid << ", sessionId=" << sessionId << ", sessionType=" << sessionType
               << ", keyword.size=" << keyword.size() << ", beginTime=" << beginTime.value()
               << ", endTime=" << endTime.value() << ", count=" << static_cast<int>(count);
    // Must be set before the send: the order is not part of the request, and onComplete reads it
    // when sorting the reply.
    isDesc = newestFirst;
    createSessionPack(0);
    request->set_session_id(sessionId);
    request->set_session_type(sessionType);
    request->set_keyword(keyword);
    // The service gets the bound() form of both times, the same form searchSession compares to
    // find the direction.
    request->set_begin_time(static_cast<std::uint64_t>(beginTime.bound()));
    request->set_end_time(static_cast<std::uint64_t>(endTime.bound()));
    request->set_count(count);
    return send(proto::CID_SearchMsg);
}

void SearchRoamingMsgService::onComplete(std::shared_ptr<proto::SearchMsgRequest>,
                                         std::shared_ptr<proto::SearchMsgResponse> reply) {
    try {
        // A missing reply is read as an empty response, so the handler still gets a result, with
        // no messages in it.
        const auto& response = reply ? *reply : proto::SearchMsgResponse::default_instance();
        const auto& base = response.base_response();
        PARLO_LOGI << "SearchRoamingMsgService"
                   << " is complete. reqid: " << reqid << ", code: " << base.code()
                   << ", message: " << base.message();
        auto result = std::make_shared<result::MessageRecordResult>();
        result->resultcode = static_cast<int>(base.code());
        result->resultmsg = common::Utils::toUnicode(base.message());
        result->hasMore = response.has_more();
        for (const auto& listed : response.msgs()) {
            proto::SendMsgRequest message;
            if (!proto::ParseMessage(listed.msg_data(), message))
                PARLO_LOGE << "ParseFromString failed. server timestamp: " << listed.msg_time();
            auto item =
                std::make_shared<types::MessageItem>(common::TypeConvertor::From(message.payload(), true));
            // The time listed by the service replaces the one from the payload, and must do so
            // before the sort below, which orders by it.
            item->msgTime = listed.msg_time();
            result->messages.push_back(std::move(item));
        }
        sortByTime(result->messages, isDesc);
        manager::handlerMgr.callbackByIM(reqid, result);
    } catch (const std::exception& e) {
        PARLO_LOGE << "exception. " << e.what();
    }
}

}  // namespace parlo::service::im
