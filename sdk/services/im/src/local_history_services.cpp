#include "parlo_services/im/local_history_services.h"

#include <algorithm>

#include "parlo_core/log.h"
#include "parlo_core/utf16.h"
#include "parlo_core/utils.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/t_message.h"
#include "parlo_tables/t_message_image.h"

namespace parlo::service::im {
namespace {

database::message::TMessage& messageTable() {
    return *database::message::TMessage::getInstance();
}

}  // namespace

std::uint32_t GetExtendDataService::doService(const std::wstring& id) {
    msgId = id;
    runOnPool(reqid, [self = shared_from_this()] {
        auto result = std::make_shared<result::GetExtendDataResult>();
        result->resultcode = 200;
        result->extendData = messageTable().queryExtendData(common::Utils::toUTF8(self->msgId));
        result->msgId = self->msgId;
        manager::handlerMgr.callbackByIM(self->reqid, result);
    });
    return reqid;
}

std::uint32_t UpdateExtendDataService::doService(const std::wstring& id, const std::string& data) {
    msgId = id;
    extendData = data;
    runOnPool(reqid, [self = shared_from_this()] { self->onComplete(self->reqid); });
    return reqid;
}

void UpdateExtendDataService::onComplete(std::uint32_t id) {
    auto result = std::make_shared<result::UpdateExtendDataResult>();
    if (messageTable().updateExtendData(common::Utils::toUTF8(msgId), extendData)) {
        result->resultcode = 200;
    } else {
        result->resultcode = 60200;
        result->resultmsg = common::Utils::toUnicode("更新数据失败");
    }
    result->msgId = msgId;
    manager::handlerMgr.callbackByIM(id, result);
}

std::uint32_t GetMessageImageRecordService::doService(std::uint32_t sessionId, types::SessionType sessionType,
                                                      std::uint64_t timestamp, std::uint8_t count, bool front,
                                                      bool includeTimestamp, bool isDesc) {
    PARLO_LOGI << " reqid=" << reqid << ","
               << " sessionId=" << sessionId << ","
               << " sessionType=" << static_cast<std::int32_t>(sessionType) << ","
               << " timestamp=" << common::Uint64(timestamp).bound() << ","
               << " count=" << static_cast<unsigned>(count) << ","
               << " front=" << front << ","
               << " includeTimestamp=" << includeTimestamp << ",";
    runOnPool(reqid, [self = shared_from_this(), sessionId, sessionType, timestamp, count, front,
                      includeTimestamp, isDesc] {
        self->readPage(sessionId, sessionType, timestamp, count, front, includeTimestamp, isDesc);
    });
    return reqid;
}

void GetMessageImageRecordService::readPage(std::uint32_t sessionId, types::SessionType sessionType,
                                            std::uint64_t timestamp, std::uint8_t count, bool front,
                                            bool includeTimestamp, bool isDesc) {
    auto result = std::make_shared<result::ImageRecordResult>();
    result->resultcode = 200;
    database::AutoTransaction transaction(database::message::DBMessage::getInstance());
    // One record beyond the page tells whether more exist; 255 + 1 still fits the table's count.
    const auto asked = static_cast<std::uint16_t>(count + 1);
    auto& records = result->records;
    records = database::message::TMessageImage::getInstance()->queryImageMessage(
        sessionId, static_cast<std::uint32_t>(sessionType), timestamp, asked, front, includeTimestamp);
    std::list<std::string> ids;
    for (const auto& record : records) ids.push_back(common::Utils::toUTF8(record.msgId));
    const auto extendData = messageTable().queryExtendDataByIds(ids);
    for (auto& record : records) {
        const auto found = extendData.find(record.msgId);
        if (found != extendData.end()) record.extendData = found->second;
    }
    if (records.size() > count) {
        result->hasMore = true;
        if (front)
            records.pop_front();
        else
            records.pop_back();
    }
    records.sort([isDesc](const types::ImageRecord& a, const types::ImageRecord& b) {
        return isDesc ? a.msgTime > b.msgTime : a.msgTime < b.msgTime;
    });
    onComplete(reqid, result);
}

void GetMessageImageRecordService::onComplete(std::uint32_t id,
                                              std::shared_ptr<result::ImageRecordResult> result) {
    PARLO_LOGI << "GetMessageImageRecordService"
               << " is complete. reqid: " << id << " local req. ";
    manager::handlerMgr.callbackByIM(id, result);
}

bool Utf16Less::operator()(const std::wstring& a, const std::wstring& b) const {
    return common::utf16::toUtf16(a) < common::utf16::toUtf16(b);
}

std::uint32_t QueryMessageByIds::doService(const std::list<std::wstring>& ids) {
    msgIds.insert(ids.begin(), ids.end());
    runOnPool(reqid, [self = shared_from_this()] { self->onAttach(self->reqid); });
    return reqid;
}

void QueryMessageByIds::onAttach(std::uint32_t id) {
    database::AutoTransaction transaction(database::message::DBMessage::getInstance());
    std::set<std::string> wanted;
    for (const auto& msgId : msgIds) wanted.insert(common::Utils::toUTF8(msgId));
    auto rows = messageTable().queryMessage(wanted);
    for (const auto& item : rows) msgIds.erase(item.msgId);
    auto result = std::make_shared<result::QueryMessagesResult>();
    result->resultcode = 200;
    for (auto& item : rows) result->messages.push_back(std::make_shared<types::MessageItem>(std::move(item)));
    result->notFound.assign(msgIds.begin(), msgIds.end());
    manager::handlerMgr.callbackByIM(id, result);
}

}  // namespace parlo::service::im
