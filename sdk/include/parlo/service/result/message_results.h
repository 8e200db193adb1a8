#pragma once

// Results of the message calls: history pages, searches, recalls, deletions and extend data.

#include <list>
#include <memory>
#include <parlo/service/result/base_result.h>
#include <parlo/types/history.h>
#include <parlo/types/message.h>
#include <string>

namespace parlo::service::result {

using MessageList = std::list<std::shared_ptr<types::MessageItem>>;

struct DeleteMessageResult : BaseResult {
    bool isDeleteLastMessage = false;  // the deletion removed its session's last message
    std::shared_ptr<types::MessageItem> lastMessage;
};

struct GetExtendDataResult : BaseResult {
    std::wstring msgId;
    std::string extendData;
};

struct ImageRecordResult : BaseResult {
    std::list<types::ImageRecord> records;
    bool hasMore = false;
};

struct MessageRecordResult : BaseResult {
    MessageList messages;
    bool hasMore = false;
};

struct OfflineFileRecordResult : BaseResult {
    bool hasMore = false;
    std::list<types::OfflineFileRecord> records;
};

struct QueryMessagesResult : BaseResult {
    MessageList messages;
    std::list<std::wstring> notFound;  // the asked ids that are not stored
};

struct RecallMessageResult : BaseResult {
    std::wstring msgId;
};

struct RoamingContextResult : BaseResult {
    MessageList messages;
    std::wstring msgId;  // the message whose context was asked
};

struct SearchMessageByTotalResult : BaseResult {
    std::list<types::SessionMessageCount> result;
    uint32_t total = 0;  // sum of the sessions' counts
};

struct UpdateExtendDataResult : BaseResult {
    std::wstring msgId;
};

}  // namespace parlo::service::result
