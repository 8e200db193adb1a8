#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "parlo_services/im/get_message_record_service.h"

namespace parlo::service::im {

// What both deletions share: when a deleted message was its conversation's newest, a page of
// older history names the message that becomes the newest, and the rows go once that page is in.
class MessageDeletion : public GetMessageRecordService {
public:
    void doLocalComplete(std::uint32_t reqid, bool hasMore) override;
    // Its page finds the new last message.
    bool discardsPage() const override { return false; }
    void onComplete(std::shared_ptr<proto::GetSyncMsgRequest> request,
                    std::shared_ptr<proto::GetSyncMsgResponse> response) override;

protected:
    // The page that names the new newest message: `count` messages older than `time`.
    void findLastMessage(std::uint32_t reqid, const types::MessageItem& deleted, std::uint64_t time,
                         std::uint8_t count);
    void doSuccessedHandler(std::uint32_t reqid, bool isDeleteLastMessage,
                            std::shared_ptr<types::MessageItem> lastMessage);
    void doFailedHandler(std::uint32_t reqid, int code, const std::string& text);

    virtual const char* className() const = 0;
    // Deletes the rows; false when the statement failed.
    virtual bool deleteRows() = 0;
    virtual void logDeleteFailure(std::uint32_t reqid) const = 0;

    // The ids being deleted; a page entry among them never becomes the last message.
    std::set<std::string> deleting;

private:
    void completeWithPage(std::uint32_t reqid);
};

// Deletes one stored message.
class DeleteMessageById : public MessageDeletion {
public:
    std::uint32_t doService(const std::string& msgId);
    void onAttach(std::uint32_t reqid);

protected:
    const char* className() const override { return "DeleteMessageById"; }
    bool deleteRows() override;
    void logDeleteFailure(std::uint32_t reqid) const override;

private:
    std::string msgId;
};

// Deletes a set of stored messages, expected to be of one conversation.
class DeleteMessageByIds : public MessageDeletion {
public:
    std::uint32_t doService(const std::set<std::string>& msgIds);
    void onAttach(std::uint32_t reqid);

protected:
    const char* className() const override { return "DeleteMessageByIds"; }
    bool deleteRows() override;
    void logDeleteFailure(std::uint32_t reqid) const override;
    // The time of the newest stored message older than `time`, where a complete range holds
    // `time`; 0 otherwise.
    std::uint64_t queryPrevMessageTime(std::uint32_t sessionId, types::SessionType sessionType,
                                       std::uint64_t time);

private:
    std::set<std::string> msgIds;
};

}  // namespace parlo::service::im
