/*
 * Deletes one stored message or a set of them and tells the caller whether the conversation's last
 * message was among them and which message now takes its place. A pooled task looks the rows up;
 * if the newest message survives, the rows go at once. Otherwise a page of older messages is first
 * read through GetMessageRecordService, whose completion hooks are overridden here so that the
 * page ends in the deletion instead of being delivered. The rows are still stored while that page
 * is read, so `deleting` must be filled beforehand to keep them from being chosen as the
 * replacement.
 */
#include "parlo_services/im/delete_message_services.h"

#include <algorithm>

#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_managers/sync_info_mgr.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_services/task_pool_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/t_message.h"

namespace parlo::service::im {
namespace {

constexpr int kDatabaseError = 60200;
// The page size travels as a std::uint8_t: without this cap, 255 deleted messages below the start
// would ask for 256, which wraps to 0.
constexpr std::size_t kMaxPage = 255;

database::message::TMessage& messageTable() {
    return *database::message::TMessage::getInstance();
}

}  // namespace

// Reads backwards from `time`, itself excluded: with time 900 and count 1 the page is the newest
// message before 900. `deleted` only supplies the conversation. The last argument marks the read
// as a pre-load.
void MessageDeletion::findLastMessage(std::uint32_t id, const types::MessageItem& deleted, std::uint64_t time,
                                      std::uint8_t count) {
    GetMessageRecordService::doService(id, deleted.sessionId, deleted.sessionType, time, count, true, false,
                                       false, false, true);
}

void MessageDeletion::doLocalComplete(std::uint32_t id, bool) {
    PARLO_LOGI << className() << " is complete. reqid: " << id << " local req. ";
    completeWithPage(id);
}

// Calls GetSyncMsgService::onComplete directly, passing over the record service's own handling
// with its re-reads and repeats. The reply's code is logged but does not stop the deletion: after
// a failed request it goes on with whatever `messages` holds.
void MessageDeletion::onComplete(std::shared_ptr<proto::GetSyncMsgRequest> sent,
                                 std::shared_ptr<proto::GetSyncMsgResponse> reply) {
    const auto& base =
        reply ? reply->base_response() : proto::GetSyncMsgResponse::default_instance().base_response();
    PARLO_LOGI << className() << " is complete. reqid: " << reqid << ", code: " << base.code()
               << ", message: " << base.message();
    GetSyncMsgService::onComplete(sent, reply);
    completeWithPage(reqid);
}

void MessageDeletion::completeWithPage(std::uint32_t id) {
    // The page may reach into the deleted run: the newest entry that is not being deleted.
    const types::MessageItem* newest = nullptr;
    for (const auto& item : messages) {
        // `deleting` holds UTF-8 ids, so the item's id is converted before the lookup.
        if (deleting.count(common::Utils::toUTF8(item.msgId)) != 0) continue;
        if (!newest || item.msgTime >= newest->msgTime) newest = &item;
    }
    // The result gets its own copy, since `newest` points into this service's list. With no
    // survivor in the page it is null, while isDeleteLastMessage stays true.
    doSuccessedHandler(id, true, newest ? std::make_shared<types::MessageItem>(*newest) : nullptr);
}

void MessageDeletion::doSuccessedHandler(std::uint32_t id, bool isDeleteLastMessage,
                                         std::shared_ptr<types::MessageItem> lastMessage) {
    PARLO_LOGI << " reqid=" << id << ","
               << " isDeleteLastMessage=" << (isDeleteLastMessage ? 1 : 0) << ","
               << " (lastMessage ? true : false)=" << (lastMessage ? 1 : 0) << ",";
    // The rows go before success is reported, so a failed delete reaches the caller as a single
    // failure result and never as a 200 first.
    if (!deleteRows()) {
        logDeleteFailure(id);
        doFailedHandler(id, kDatabaseError, "删除消息的时候出现未知错误");
        return;
    }
    auto result = std::make_shared<result::DeleteMessageResult>();
    result->resultcode = 200;
    result->isDeleteLastMessage = isDeleteLastMessage;
    result->lastMessage = std::move(lastMessage);
    manager::handlerMgr.callbackByIM(id, result);
    manager::serviceCenterMgr.remove(id);
}

void MessageDeletion::doFailedHandler(std::uint32_t id, int code, const std::string& text) {
    PARLO_LOGI << " reqid=" << id << ","
               << " code=" << code << ",";
    auto result = std::make_shared<result::DeleteMessageResult>();
    result->resultcode = code;
    result->resultmsg = common::Utils::toUnicode(text);
    manager::handlerMgr.callbackByIM(id, result);
    manager::serviceCenterMgr.remove(id);
}

std::uint32_t DeleteMessageById::doService(const std::string& id) {
    msgId = id;
    deleting = {id};
    // shared_from_this needs the service to be owned by a shared_ptr already; the captured copy
    // keeps it alive until the task has run.
    auto self = std::static_pointer_cast<DeleteMessageById>(shared_from_this());
    // Read before the task starts: its page request sets reqid again (createSessionPack).
    const std::uint32_t started = reqid;
    manager::taskPoolMgr.postTask([self, started] { self->onAttach(started); });
    return started;
}

void DeleteMessageById::onAttach(std::uint32_t id) {
    database::AutoTransaction transaction(database::message::DBMessage::getInstance());
    const auto message = messageTable().queryMessage(msgId);
    if (!message) {
        PARLO_LOGE << " reqid=" << id << ","
                   << " msgId=" << msgId << ","
                   << " not exists!!";
        doFailedHandler(id, kDatabaseError, "需要删除的消息id不存在");
        return;
    }
    const std::uint64_t newest = messageTable().getLastMessageTime(
        message->sessionId, static_cast<std::uint32_t>(message->sessionType));
    // Being last is judged by time, not by id. Only then is a replacement looked for; any other
    // message is deleted straight away, inside the transaction opened above.
    if (newest == message->msgTime)
        findLastMessage(id, *message, newest, 1);
    else
        doSuccessedHandler(id, false, nullptr);
}

bool DeleteMessageById::deleteRows() {
    return messageTable().deleteMessage(msgId);
}

void DeleteMessageById::logDeleteFailure(std::uint32_t id) const {
    PARLO_LOGE << " reqid=" << id << ","
               << " this->msgId=" << msgId << ","
               << " delete message error!!";
}

std::uint32_t DeleteMessageByIds::doService(const std::set<std::string>& ids) {
    msgIds = ids;
    deleting = ids;
    auto self = std::static_pointer_cast<DeleteMessageByIds>(shared_from_this());
    // Read before the task starts: its page request sets reqid again (createSessionPack).
    const std::uint32_t started = reqid;
    manager::taskPoolMgr.postTask([self, started] { self->onAttach(started); });
    return started;
}

void DeleteMessageByIds::onAttach(std::uint32_t id) {
    database::AutoTransaction transaction(database::message::DBMessage::getInstance());
    auto found = messageTable().queryMessage(msgIds);
    // Fails only when none of the ids is stored; a partly known set carries on with the rows
    // found.
    if (found.empty()) {
        PARLO_LOGE << " reqid=" << id << ","
                   << " message.size()=" << 0 << ",";
        doFailedHandler(id, kDatabaseError, "需要删除的消息id集不存在");
        return;
    }
    found.sort(
        [](const types::MessageItem& a, const types::MessageItem& b) { return a.msgTime < b.msgTime; });
    // The oldest row found decides which conversation is checked for a new last message.
    const types::MessageItem& oldest = found.front();
    const std::uint32_t sessionId = oldest.sessionId;
    const types::SessionType sessionType = oldest.sessionType;
    const auto isFoundAt = [&found](std::uint64_t time) {
        return std::any_of(found.begin(), found.end(),
                           [time](const auto& item) { return item.msgTime == time; });
    };
    const std::uint64_t newest =
        messageTable().getLastMessageTime(sessionId, static_cast<std::uint32_t>(sessionType));
    if (!isFoundAt(newest)) {
        doSuccessedHandler(id, false, nullptr);
        return;
    }
    std::uint64_t start = newest;
    // Steps down through the unbroken run of deleted messages at the top. With 100, 200, 300, 400
    // and 500 stored in a synced range and 200, 400 and 500 being deleted, start goes from 500 to
    // 400 and stops there, because 300 stays.
    for (;;) {
        const std::uint64_t previous = queryPrevMessageTime(sessionId, sessionType, start);
        if (previous == 0 || !isFoundAt(previous)) break;
        start = previous;
    }
    // Deleted messages the walk could not pass lie below the start: one more message per such
    // message keeps a message that stays within the page.
    const auto below = std::count_if(found.begin(), found.end(), [&](const types::MessageItem& item) {
        return item.sessionId == sessionId && item.sessionType == sessionType && item.msgTime < start;
    });
    // In that example 200 lies below 400, so count is 2: the page holds 300 and 200, and
    // completeWithPage skips 200 and picks 300.
    const auto count =
        static_cast<std::uint8_t>(std::min<std::size_t>(kMaxPage, 1 + static_cast<std::size_t>(below)));
    findLastMessage(id, oldest, start, count);
}

// Returns 0, which ends the walk, when no synced range is reported for `time` or no older row is
// stored. The row's time is below `time`, so each step of the walk moves down and the loop ends.
std::uint64_t DeleteMessageByIds::queryPrevMessageTime(std::uint32_t sessionId,
                                                       types::SessionType sessionType, std::uint64_t time) {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    if (!manager::syncInfoMgr.getSyncedRange(sessionId, sessionType, time, begin, end)) return 0;
    const auto older =
        messageTable().queryMessage(sessionId, static_cast<std::uint32_t>(sessionType), time, 1, true, false);
    return older.empty() ? 0 : older.back().msgTime;
}

bool DeleteMessageByIds::deleteRows() {
    return messageTable().deleteMessages(msgIds);
}

void DeleteMessageByIds::logDeleteFailure(std::uint32_t id) const {
    PARLO_LOGE << " reqid=" << id << ","
               << " this->msgIds.size()=" << msgIds.size() << ","
               << " delete messages error!!";
}

}  // namespace parlo::service::im
