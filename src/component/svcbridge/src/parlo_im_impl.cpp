#include "svcbridge/parlo_im_impl.h"

#include "parlo/service/message.h"
#include "parlo/utils.h"
#include "svcbridge/im_service_handler.h"
#include "svcbridge/request_mgr.h"
#include "svcbridge/send_message_handler.h"

namespace qel::pub {
namespace {

using parlo::service::Message;
using parlo::types::FileListType;
using parlo::types::SessionType;
using ImHandler = IMServiceHandler;

// The facade takes session types as numbers and files them so; the SDK takes its enumeration.
SessionType session(uint32_t type) {
    return static_cast<SessionType>(type);
}

}  // namespace

ParloImImpl::Item ParloImImpl::CreateMessage(uint32_t sessionId, uint32_t sessionType,
                                             std::shared_ptr<parlo::types::MessageContent> content) {
    return Message::CreateMessage(sessionId, session(sessionType), std::move(content));
}

ParloImImpl::Item ParloImImpl::CreateCustomMessage(uint32_t sessionId, uint32_t sessionType, uint32_t type,
                                                   const std::string& buffer) {
    return Message::CreateCustomMessage(sessionId, session(sessionType), type, buffer);
}

int64_t ParloImImpl::GetNowTimeMicroseconds() {
    return parlo::utils::GetNowTimeMicroseconds();
}

void ParloImImpl::CreateUUID(kx::istr** out) {
    if (!out) return;
    auto* text = new kx::str_impl;
    text->assign(parlo::utils::CreateUUID().c_str());
    *out = text;
}

uint32_t ParloImImpl::SendMessage(Item message, uint32_t flag, parlo::types::DeviceType device) {
    return Message::SendMessageW(std::move(message), std::make_shared<SendMessageHandler>(), flag, device);
}

uint32_t ParloImImpl::SendCustomMessage(Item message, const std::wstring& pushText, uint32_t flag,
                                        parlo::types::DeviceType device) {
    return Message::SendCustomMessage(std::move(message), std::make_shared<SendMessageHandler>(), pushText,
                                      flag, device);
}

uint32_t ParloImImpl::ResendMessage(const std::wstring& msgId) {
    // Whatever message is re-sent, the SDK gets flag 0 and device 0.
    return Message::ResendMessage(msgId, std::make_shared<SendMessageHandler>(), 0,
                                  parlo::types::DeviceType::Unknown);
}

uint32_t ParloImImpl::RecallMessage(const std::wstring& msgId, int64_t tag) {
    const uint32_t id = Message::RecallMessage(msgId, ImHandler::OnRecallMessage);
    requestMgr().AddRequest(id, MakeParamList(tag), "parlo::service::IMessage::RecallMessage");
    return id;
}

bool ParloImImpl::InsertMessage(Item message) {
    return Message::InsertMessage(std::move(message));
}

uint32_t ParloImImpl::GetMessageRecord(uint32_t sessionId, uint32_t sessionType, uint64_t timestamp,
                                       uint8_t count, bool front, bool includeTimestamp, bool isDesc,
                                       bool isLocalLoad) {
    return requestMgr().DoRequest(
        [](uint32_t id, uint32_t type, uint64_t time, uint8_t size, bool before, bool withTime, bool desc,
           bool local, auto handler) {
            return Message::GetMessageRecord(id, session(type), time, size, before, withTime, desc, local,
                                             handler);
        },
        "parlo::service::Message::GetMessageRecord", ImHandler::OnGetMessageRecord, sessionId, sessionType,
        timestamp, count, front, includeTimestamp, isDesc, isLocalLoad);
}

uint32_t ParloImImpl::GetMessageImageRecord(uint32_t sessionId, uint32_t sessionType, uint64_t timestamp,
                                            uint8_t count, bool front, bool includeTimestamp, bool isDesc) {
    return requestMgr().DoRequest(
        [](uint32_t id, uint32_t type, uint64_t time, uint8_t size, bool before, bool withTime, bool desc,
           auto handler) {
            return Message::GetMessageImageRecord(id, session(type), time, size, before, withTime, desc,
                                                  handler);
        },
        "parlo::service::Message::GetMessageImageRecord", ImHandler::OnGetMessageImageRecord, sessionId,
        sessionType, timestamp, count, front, includeTimestamp, isDesc);
}

uint32_t ParloImImpl::SearchMessage(uint32_t sessionId, uint32_t sessionType, const std::wstring& keyword,
                                    uint64_t beginTime, uint64_t endTime, uint8_t count, bool isDesc) {
    return requestMgr().DoRequest(
        [](uint32_t id, uint32_t type, const std::wstring& text, uint64_t begin, uint64_t end, uint8_t size,
           bool desc, auto handler) {
            return Message::SearchMessage(id, session(type), text, begin, end, size, desc, handler);
        },
        "parlo::service::Message::SearchMessage", ImHandler::OnSearchMessage, sessionId, sessionType, keyword,
        beginTime, endTime, count, isDesc);
}

uint32_t ParloImImpl::SearchMessageByTotal(uint32_t sessionType, const std::wstring& keyword,
                                           uint64_t beginTime, uint64_t endTime, uint8_t count, bool isDesc) {
    return requestMgr().DoRequest(
        [](uint32_t type, const std::wstring& text, uint64_t begin, uint64_t end, uint8_t size, bool desc,
           auto handler) {
            return Message::SearchMessageByTotal(session(type), text, begin, end, size, desc, handler);
        },
        "parlo::service::Message::SearchMessageByTotal", ImHandler::OnSearchMessageByTotal, sessionType,
        keyword, beginTime, endTime, count, isDesc);
}

uint32_t ParloImImpl::GetRoamingMessage(uint32_t sessionId, uint32_t sessionType, uint64_t timestamp,
                                        bool front, uint8_t count, bool isDesc) {
    return requestMgr().DoRequest(
        [](uint32_t id, uint32_t type, uint64_t time, bool before, uint8_t size, bool desc, auto handler) {
            return Message::GetRoamingMessage(id, session(type), time, before, size, desc, handler);
        },
        "parlo::service::Message::GetRoamingMessage", ImHandler::OnGetRoamingMessage, sessionId, sessionType,
        timestamp, front, count, isDesc);
}

uint32_t ParloImImpl::GetRoamingContext(uint32_t sessionId, uint32_t sessionType, const std::wstring& msgId,
                                        uint32_t count, bool isDesc) {
    return requestMgr().DoRequest(
        [](uint32_t id, uint32_t type, const std::wstring& message, uint32_t size, bool desc, auto handler) {
            return Message::GetRoamingContext(id, session(type), message, size, desc, handler);
        },
        "parlo::service::Message::GetRoamingContext", ImHandler::OnGetRoamingContext, sessionId, sessionType,
        msgId, count, isDesc);
}

uint32_t ParloImImpl::SearchRoamingMessage(uint32_t sessionId, uint32_t sessionType,
                                           const std::wstring& keyword, uint64_t beginTime, uint64_t endTime,
                                           uint8_t count, bool isDesc) {
    return requestMgr().DoRequest(
        [](uint32_t id, uint32_t type, const std::wstring& text, uint64_t begin, uint64_t end, uint8_t size,
           bool desc, auto handler) {
            return Message::SearchRoamingMessage(id, session(type), text, begin, end, size, desc, handler);
        },
        "parlo::service::Message::SearchRoamingMessage", ImHandler::OnSearchRoamingMessage, sessionId,
        sessionType, keyword, beginTime, endTime, count, isDesc);
}

uint32_t ParloImImpl::GetFileRecord(uint32_t sessionType, uint32_t mateId, uint32_t count, uint64_t beginTime,
                                    uint64_t endTime, bool includeTime) {
    return requestMgr().DoRequest(Message::GetFileRecord, "parlo::service::Message::GetFileRecord",
                                  ImHandler::OnGetFileRecord, sessionType, mateId, count, beginTime, endTime,
                                  includeTime);
}

uint32_t ParloImImpl::GetFileRecordByTotal(uint32_t sessionType, FileListType fileType, uint32_t count,
                                           uint64_t beginTime, uint64_t endTime, bool includeTime) {
    return requestMgr().DoRequest(
        Message::GetFileRecordByTotal, "parlo::service::Message::GetFileRecordByTotal",
        ImHandler::OnGetFileRecordByTotal, sessionType, fileType, count, beginTime, endTime, includeTime);
}

bool ParloImImpl::UpdateExtendData(const std::wstring& msgId, const std::string& extendData) {
    return Message::UpdateExtendData(msgId, extendData);
}

uint32_t ParloImImpl::UpdateExtendDataAsync(const std::wstring& msgId, const std::string& extendData) {
    return requestMgr().DoRequest(Message::UpdateExtendDataAsync,
                                  "parlo::service::Message::UpdateExtendDataAsync",
                                  ImHandler::OnUpdateExtendDataAsync, msgId, extendData);
}

std::string ParloImImpl::GetExtendDataById(const std::wstring& msgId) {
    return Message::GetExtendDataById(msgId);
}

uint32_t ParloImImpl::GetExtendDataByIdAsync(const std::wstring& msgId) {
    return requestMgr().DoRequest(Message::GetExtendDataByIdAsync,
                                  "parlo::service::Message::GetExtendDataByIdAsync",
                                  ImHandler::OnGetExtendDataByIdAsync, msgId);
}

uint32_t ParloImImpl::DeleteMessageBySession(uint32_t sessionId, uint32_t sessionType) {
    return Message::DeleteMessageBySession(sessionId, session(sessionType));
}

ParloImImpl::Item ParloImImpl::GetMessageById(const std::wstring& msgId) {
    return Message::GetMessageById(msgId);
}

uint64_t ParloImImpl::GetMessageTimeById(const std::wstring& msgId) {
    return Message::GetMessageTimeById(msgId);
}

ParloImImpl::Item ParloImImpl::GetMessageByTime(uint32_t sessionId, uint32_t sessionType,
                                                uint64_t timestamp) {
    return Message::GetMessageByTime(sessionId, session(sessionType), timestamp);
}

ParloImImpl::Item ParloImImpl::GetLastMessage() {
    return Message::GetLastMessage();
}

ParloImImpl::Item ParloImImpl::GetLastMessageBySession(uint32_t sessionId, uint32_t sessionType) {
    return Message::GetLastMessageBySession(sessionId, session(sessionType));
}

uint32_t ParloImImpl::GetMessageCount() {
    return Message::GetMessageCount();
}

uint32_t ParloImImpl::GetMessageCountBySession(uint32_t sessionId, uint32_t sessionType) {
    return Message::GetMessageCountBySession(sessionId, session(sessionType));
}

ParloImImpl& imFacade() {
    static ParloImImpl facade;
    return facade;
}

}  // namespace qel::pub
