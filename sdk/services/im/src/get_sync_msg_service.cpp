#include "parlo_services/im/get_sync_msg_service.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/parse.h>

#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_managers/chat_message_mgr.h"
#include "parlo_net/write_batch.h"
#include "parlo_managers/sync_info_mgr.h"
#include "parlo_message_convert/type_convertor.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/t_message.h"
#include "history_fetches.h"
#include "history_page_ahead.h"

namespace parlo::service::im {
namespace {

constexpr bool kIsSync = true;
constexpr int kSendCodeOk = 200;

bool isForward(std::int32_t syncMode) {
    return syncMode == 0 || syncMode == 2;
}

std::uint64_t nowMicroseconds() {
    return static_cast<std::uint64_t>(std::max<std::int64_t>(0, common::Utils::getNowMicroseconds()));
}

std::atomic<GetSyncMsgService::FaultHook> faultHook{nullptr};

}  // namespace

void GetSyncMsgService::setFaultHook(FaultHook hook) {
    faultHook = hook;
}

void GetSyncMsgService::reached(StoreStep step) {
    if (const auto hook = faultHook.load()) hook(step);
}

std::uint32_t GetSyncMsgService::doService(std::uint32_t id, std::uint32_t sessionId,
                                           types::SessionType sessionType, std::uint64_t beginTimestamp,
                                           std::uint64_t endTimestamp, std::uint8_t maxCount,
                                           bool includeBegin, bool includeEnd) {
    if (id == 0) id = reqid;
    const common::Uint64 begin(beginTimestamp);
    const common::Uint64 end(endTimestamp);
    PARLO_LOGI << " reqid=" << id << ","
               << " sessionId=" << sessionId << ","
               << " sessionType=" << static_cast<std::int32_t>(sessionType) << ","
               << " beginTimestamp=" << begin.bound() << ","
               << " endTimestamp=" << end.bound() << ","
               << " maxCount=" << static_cast<unsigned>(maxCount) << ","
               << " includeBegin=" << (includeBegin ? 1 : 0) << ","
               << " includeEnd=" << (includeEnd ? 1 : 0) << ",";
    createSessionPack(id);
    syncBeginTime = end.bound() < begin.bound() ? end : begin;
    const common::Uint64 later = end.bound() > begin.bound() ? end : begin;
    const std::uint64_t now = nowMicroseconds();
    syncEndTime = static_cast<std::uint64_t>(later.bound()) < now ? later : common::Uint64(now);

    request->set_session_id(sessionId);
    request->set_session_type(static_cast<std::uint32_t>(sessionType));
    request->set_begin_time(static_cast<std::uint64_t>(begin.bound()));
    request->set_end_time(static_cast<std::uint64_t>(end.bound()));
    request->set_max_count(maxCount);
    request->set_include_begin(includeBegin);
    request->set_include_end(includeEnd);
    const bool backward = end.value() < begin.value();
    historyFetches.fileSync(std::static_pointer_cast<GetSyncMsgService>(shared_from_this()),
                            {sessionId, sessionType, backward, beginTimestamp, maxCount});
    return send(proto::CID_GetSyncMsg);
}

void GetSyncMsgService::onComplete(std::shared_ptr<proto::GetSyncMsgRequest> sent,
                                   std::shared_ptr<proto::GetSyncMsgResponse> reply) {
    // Ends the fetch once its reply is committed, so a page waiting for it reads what it stored.
    const HistoryFetchEnd ended(this);
    try {
        const proto::GetSyncMsgResponse& response =
            reply ? *reply : proto::GetSyncMsgResponse::default_instance();
        const auto& base = response.base_response();
        PARLO_LOGI << "GetSyncMsgService"
                   << " is complete. reqid: " << reqid << ", code: " << base.code()
                   << ", message: " << (base.message().empty() ? std::string("(null)") : base.message());
        if (base.code() != 200 || !sent) return;
        if (before && !before->value) {
            PARLO_LOGW << "page asked ahead dropped, the page before it was not stored. reqid: " << reqid;
            return;
        }
        // The next page leaves as this reply arrives, before it is stored; its own reply is stored
        // only if this one was.
        askNextPageAhead(*sent, response);
        // The messages are written before the spans that claim them, and the whole reply is
        // one transaction level that an exception rolls back: no span is ever complete locally
        // without the messages it stands for. Inside the receive thread's write batch the level
        // takes back only this reply's writes, never the other replies' of the batch.
        // The full-text entries its rows hold for the batch's last write go with the level too.
        const database::message::DBMessage::HeldFullText::Level heldFullText;
        database::AutoTransaction transaction(database::message::DBMessage::getInstance(),
                                              database::AutoTransaction::Level::OwnRollback);
        try {
            if (!storeMessages(response)) {
                transaction.rollback();
                heldFullText.takeBack();
                PARLO_LOGE << "sync reply not stored, rolled back. reqid: " << reqid;
                return;
            }
            reached(StoreStep::MessagesStored);
            recordRanges(*sent, response);
            reached(StoreStep::SpansRecorded);
        } catch (...) {
            transaction.rollback();
            heldFullText.takeBack();
            throw;
        }
        if (transaction.commit())
            markStored();
        else
            heldFullText.takeBack();
    } catch (const std::exception& e) {
        PARLO_LOGE << "exception. " << e.what();
    }
}

void GetSyncMsgService::takeOverRun(const GetSyncMsgService& leftOut) {
    const std::uint8_t run = leftOut.pagesAhead.load();
    std::uint8_t asked = pagesAhead.load();
    while (asked < run && !pagesAhead.compare_exchange_weak(asked, run)) {
    }
}

void GetSyncMsgService::askNextPageAhead(const proto::GetSyncMsgRequest& sent,
                                         const proto::GetSyncMsgResponse& response) {
    const std::uint8_t run = pagesAhead.load();
    if (run == 0 || !response.has_more() || response.msgs_size() == 0) return;
    const bool backward = sent.end_time() < sent.begin_time();
    const auto [oldest, newest] = std::minmax_element(
        response.msgs().begin(), response.msgs().end(),
        [](const auto& a, const auto& b) { return a.msg_time() < b.msg_time(); });
    const std::uint64_t edge = backward ? oldest->msg_time() : newest->msg_time();
    HistoryPageAhead::ask(sent, edge, static_cast<std::uint8_t>(run - 1), stored_);
}

void GetSyncMsgService::markStored() {
    stored_->value = true;
    network::afterWriteBatch([stored = stored_](bool committed) {
        if (!committed) stored->value = false;
    });
}

bool GetSyncMsgService::storeMessages(const proto::GetSyncMsgResponse& response) {
    PARLO_LOGD << " reqid=" << reqid << ","
               << " syncBeginTime=" << syncBeginTime.bound() << ","
               << " syncEndTime=" << syncEndTime.bound() << ","
               << " response->msgs().size()=" << response.msgs_size() << ",";
    auto& table = *database::message::TMessage::getInstance();
    std::list<types::MessageItem> fetched;
    for (const auto& listItem : response.msgs()) {
        proto::SendMsgRequest message;
        if (!proto::ParseMessage(listItem.msg_data(), message)) {
            PARLO_LOGE << "SendMsg ParseFromString failed. server timestamp: " << listItem.msg_time();
            continue;
        }
        const proto::MsgPayload& payload = message.payload();
        std::uint64_t time = listItem.msg_time();
        if (payload.msg_type() == proto::MSG_TYPE_RECALL) {
            // The received-message store's rule: a recall never touches another session's row.
            if (!manager::chatMessageMgr.removeRecalledMessage(payload, listItem.msg_time(), time)) continue;
        } else if (!database::message::TMessage::isStoredPayload(payload) &&
                   !manager::chatMessageMgr.mayStoreUnderItsId(payload)) {
            // Not stored, so no insert finds its id taken: listed only when the id is free.
            continue;
        }
        // The id is unique in the table, so the insert itself finds an id already stored; only then
        // is the stored row looked at, rather than once per message (docs/sdk-services.md).
        if (!table.insertMessage(payload, time, kIsSync, kSendCodeOk)) {
            // Neither stored nor listed: the row under this id is another conversation's.
            if (!manager::chatMessageMgr.mayStoreUnderItsId(payload)) continue;
            PARLO_LOGE << "insert message failed. msgid=" << payload.msg_id()
                       << ", time=" << common::Uint64(time).bound()
                       << ", begin=" << syncBeginTime.bound() << ", end=" << syncEndTime.bound();
            // A row already stored under the id (fetched before, or listed twice) is no loss;
            // a message that is nowhere must not be counted inside a complete span.
            if (!table.queryMessage(payload.msg_id())) return false;
        }
        PARLO_LOGD << " msg.msgid=" << payload.msg_id() << ","
                   << " msg.timestamp=" << common::Uint64(time).bound() << ",";
        if (!keepsPage()) continue;
        types::MessageItem item = common::TypeConvertor::From(payload, kIsSync);
        item.msgTime = time;
        fetched.push_back(std::move(item));
    }
    messages.splice(messages.end(), fetched);
    messages.sort(
        [](const types::MessageItem& a, const types::MessageItem& b) { return a.msgTime < b.msgTime; });
    messages.unique(
        [](const types::MessageItem& a, const types::MessageItem& b) { return a.msgId == b.msgId; });
    return true;
}

bool GetSyncMsgService::recordRanges(const proto::GetSyncMsgRequest& sent,
                                     const proto::GetSyncMsgResponse& response) {
    const std::uint32_t sessionId = sent.session_id();
    const auto sessionType = static_cast<types::SessionType>(sent.session_type());
    const auto record = [&](std::uint64_t begin, std::uint64_t end, bool hasMore) {
        return manager::syncInfoMgr.updateSyncInfo(sessionId, sessionType, begin, end, hasMore,
                                                   manager::SyncInfoType::SyncMessage);
    };
    const auto begin = static_cast<std::uint64_t>(syncBeginTime.bound());
    const auto end = static_cast<std::uint64_t>(syncEndTime.bound());
    if (!response.has_more()) return record(begin, end, false);
    std::uint64_t earlier = nowMicroseconds();
    std::uint64_t later = earlier;
    if (response.msgs_size() > 0) {
        const std::uint64_t first = response.msgs(0).msg_time();
        const std::uint64_t last = response.msgs(response.msgs_size() - 1).msg_time();
        earlier = std::min(first, last);
        later = std::max(first, last);
    }
    const bool forward = isForward(syncMode);
    // The complete part first, then the part the service still has more of.
    const bool first = forward ? record(begin, later, false) : record(earlier, end, false);
    reached(StoreStep::FirstSpanRecorded);
    return first && (forward ? record(later, end, true) : record(begin, earlier, true));
}

}  // namespace parlo::service::im
