/*
 * Asks the server for the session list and applies the reply. doService sends the request with a
 * starting timestamp; onComplete hands a reply with code 200 to applyReply and any other to
 * retryLater, carrying the same timestamp along. applyReply passes messages, sync spans and the
 * cleared fail time to the managers inside one transaction, and meanwhile gathers two lists that
 * go to the notify handler only after the transaction's scope has closed. retryLater waits in a
 * pool task and then starts a fresh service, whose own failure comes back to onComplete the same
 * way.
 */
#include "parlo_services/im/get_session_list_service.h"

#include <chrono>
#include <list>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/parse.h>
#include <thread>

#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_core/log.h"
#include "parlo_managers/chat_message_mgr.h"
#include "parlo_managers/session_update_mgr.h"
#include "parlo_managers/sync_info_mgr.h"
#include "parlo_message_convert/type_convertor.h"
#include "parlo_net/engine_timings.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_services/task_pool_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_message.h"
#include "session_list_resume.h"
#include "winport/clock.h"

namespace parlo::service::im {
namespace {

constexpr int kFewSessions = 20;  // below this many, each session gets a short sync
// Passed as the count of each short sync. A sync request takes its count as 8 bits, so a value
// above 255 would not fit.
constexpr std::uint8_t kSyncCount = 20;
// How often a waiting retry looks whether it is still wanted.
constexpr std::chrono::milliseconds kRetryCheck{50};

// The time comes from the session entry, not from the message, and is set after the conversion so
// that it replaces whatever msgTime the conversion left.
std::shared_ptr<types::MessageItem> convert(const proto::SendMsgRequest& message, std::uint64_t time) {
    auto item = std::make_shared<types::MessageItem>(common::TypeConvertor::From(message.payload(), false));
    item->msgTime = time;
    return item;
}

}  // namespace

std::uint32_t GetSessionListService::doService(std::uint64_t lastMsgTimestamp) {
    PARLO_LOGI << " reqid=" << reqid << " lastMsgTimestamp=" << lastMsgTimestamp;
    createSessionPack(0);
    request->set_last_msg_timestamp(lastMsgTimestamp);
    return send(proto::CID_SessionList);
}

void GetSessionListService::onComplete(std::shared_ptr<proto::SessionListRequest> sent,
                                       std::shared_ptr<proto::SessionListResponse> reply) {
    try {
        // A null reply reads as an empty response, whose code is not 200, so it is logged and
        // retried like a refusal by the server.
        const proto::SessionListResponse& response =
            reply ? *reply : proto::SessionListResponse::default_instance();
        const auto& base = response.base_response();
        PARLO_LOGI << "GetSessionListService"
                   << " is complete. reqid: " << reqid << ", code: " << base.code()
                   << ", message: " << base.message();
        const std::uint64_t askedFrom = sent ? sent->last_msg_timestamp() : 0;
        if (base.code() == 200) {
            applyReply(response, askedFrom);
            return;
        }
        PARLO_LOGE << "GetSessionList failed. reqid: " << reqid;
        // Withdrawn first, so that the next request is not taken for a duplicate of this one.
        manager::serviceCenterMgr.remove(reqid);
        retryLater(askedFrom);
    } catch (const std::exception& e) {
        PARLO_LOGE << "exception. " << e.what();
    }
}

void GetSessionListService::applyReply(const proto::SessionListResponse& response, std::uint64_t askedFrom) {
    // Both lists live outside the transaction's block because they are delivered after it has
    // closed.
    std::list<types::RecentSessionInfo> sessions;
    std::list<types::FixStickInfo> pinned;
    {
        database::AutoTransaction transaction(database::message::DBMessage::getInstance());
        // Judged once on the size of the whole reply: with 19 sessions each one that is kept gets
        // a short sync, with 20 none does.
        const bool fewSessions = response.sessions_size() < kFewSessions;
        int index = 0;
        for (const auto& entry : response.sessions()) {
            const std::uint32_t sessionId = entry.session_id();
            const auto sessionType = static_cast<types::SessionType>(entry.session_type());
            PARLO_LOGI << "index[" << index++ << "]="
                       << " session_id=" << sessionId << ","
                       << " session_type=" << entry.session_type() << ","
                       << " contactInfo.timestamp()=" << entry.timestamp() << ",";
            proto::SendMsgRequest message;
            const std::uint64_t msgTime = entry.msg().msg_time();
            if (!entry.msg().msg_data().empty()) {
                if (!proto::ParseMessage(entry.msg().msg_data(), message)) {
                    PARLO_LOGE << "msg ParseFromArray failed.";
                } else {
                    if (!manager::chatMessageMgr.replaceMessage(message.payload(), msgTime))
                        PARLO_LOGE << "replaceMessage failed.";
                    // Begin and end are the same time, so the span claims this one message and
                    // nothing before it; older history still counts as not fetched.
                    if (!manager::syncInfoMgr.updateSyncInfo(sessionId, sessionType, msgTime, msgTime, false,
                                                             manager::SyncInfoType::RecentSessionMessage))
                        PARLO_LOGE << "updateSyncInfo fail."
                                   << " session_id=" << sessionId << ","
                                   << " session_type=" << entry.session_type() << ","
                                   << " contactInfo.timestamp()=" << entry.timestamp() << ",";
                }
            }
            manager::sessionUpdateMgr.set(sessionId, sessionType, entry.timestamp());

            types::RecentSessionInfo record;
            record.unreadCount = entry.unread_count();
            record.timeStamp = entry.timestamp();
            // The sense is turned round: a set sync_flag gives syncType 0, a clear one gives 1.
            record.syncType = entry.sync_flag() ? 0 : 1;
            record.sessionType = entry.session_type();
            record.sessionId = sessionId;
            record.extraValue = entry.extra_value();
            // With empty msg_data nothing was parsed, so there is no payload and the record goes
            // out without a message.
            if (message.has_payload()) record.message = convert(message, msgTime);

            // The same object is parsed into twice; without the clear, the session's last message
            // could be taken for its at_msg.
            message.Clear();
            if (!proto::ParseMessage(entry.at_msg().msg_data(), message)) {
                PARLO_LOGE << "at_msg ParseFromArray failed.";
                // Leaves the session out of the notified list and without a short sync; the
                // manager calls already made for it above stand.
                continue;
            }
            if (message.payload().to_size() > 0)
                record.atMessage = convert(message, entry.at_msg().msg_time());
            sessions.push_back(std::move(record));
            if (fewSessions)
                manager::syncInfoMgr.readSyncMessage(sessionId, sessionType, entry.timestamp(), kSyncCount);
        }
        for (const auto& entry : response.fix_sticks()) {
            types::FixStickInfo stick;
            stick.sessionId = entry.session_id();
            stick.sessionType = entry.session_type();
            stick.stickTime = entry.stick_time();
            pinned.push_back(stick);
        }
        // The pull is done with the list: its resume point goes in the same commit.
        if (!manager::syncInfoMgr.setSessionListFailTime(0)) PARLO_LOGE << "saveSessionListFailTime(0) fail.";
        // Not applied, the list is asked again at the next sign-in, from the point still held.
        if (transaction.commit()) releaseResumePoint(askedFrom);
    }
    // From here on the transaction object is gone, so neither the cache merge nor the callback
    // runs inside its scope.
    manager::accountMgr.setSessionListLoaded(true);
    manager::syncInfoMgr.mergeSyncInfoCache();
    // The lists are moved into the task, which owns them until it has run; sessions and pinned
    // must not be read here afterwards.
    manager::taskPoolMgr.callbackByIM([sessions = std::move(sessions), pinned = std::move(pinned)] {
        // The handler is looked up when the task runs, not when it is queued, so one removed in
        // between is not called and the lists are simply dropped.
        if (const auto notify = manager::handlerMgr.getNotifyHandler())
            notify->OnSessionListUpdate(sessions, pinned);
    });
}

void GetSessionListService::retryLater(std::uint64_t lastMsgTimestamp) {
    // Never on the completing thread (the receiver's, which every other reply needs): a pool
    // task waits out the delay on the SDK's clock and gives up once the retry is no longer wanted.
    auto self = shared_from_this();
    // The task holds self, which keeps this service alive through the wait so that isCancelled can
    // still be asked.
    manager::taskPoolMgr.postTask([self, lastMsgTimestamp] {
        const auto wanted = [&self] {
            return !self->isCancelled() && manager::accountMgr.isOnline() && !manager::configMgr.isShutdown();
        };
        const auto delay = manager::engineTimings().sessionListRetry;
        // The deadline is read from the SDK's clock but the sleep between checks is real time, so
        // a clock that jumps ahead ends the wait at the next check, about 50 ms later at most.
        const auto deadline = winport::clock().steady_now() + delay;
        PARLO_LOGI << "session list asked again in " << delay.count() << " ms";
        while (wanted() && winport::clock().steady_now() < deadline) std::this_thread::sleep_for(kRetryCheck);
        // The loop ends for either of two reasons, the deadline or a retry no longer wanted, so
        // the condition is asked again to tell them apart.
        if (!wanted()) {
            PARLO_LOGW << "session list retry dropped. lastMsgTimestamp=" << lastMsgTimestamp;
            return;
        }
        // Starts a new request from the same point. Nothing here counts the attempts: while the
        // account stays online, each failure leads to another wait.
        manager::serviceCenterMgr.doServiceNoCB<GetSessionListService>(lastMsgTimestamp);
    });
}

}  // namespace parlo::service::im
