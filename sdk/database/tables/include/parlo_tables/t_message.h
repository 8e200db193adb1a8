#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <parlo/types/history.h>
#include <parlo/types/message.h>
#include <set>
#include <string>

#include "parlo_tables/t_base.h"
#include "parlo_tables/uint64.h"

namespace proto {
class MsgPayload;
}
namespace parlo::sqlite {
class SqlResult;
class Statement;
}

namespace parlo::database::message {

// One row of table `message`, fields in column order.
struct DBMessageItem {
    std::string msgId;
    std::uint32_t sessionId = 0;
    std::uint32_t sessionType = 0;
    std::uint32_t senderId = 0;
    std::uint32_t senderType = 0;
    std::int32_t senderDevice = 0;
    std::int32_t msgType = 0;
    std::string msgContent;
    std::uint64_t msgTime = 0;
    bool isRead = true;
    bool isOffline = false;
    bool isSync = false;
    std::int32_t sendCode = 200;
    std::string extendData;
    std::uint32_t customType = 0;
    std::int32_t writeType = 0;
};

// The table `message`: the only way the SDK reads and writes message rows. Its full-text and
// image side tables follow through the database's hook. Failures are logged and give the
// operation's failure value.
class TMessage final : public TBase {
public:
    static TMessage* getInstance();

    bool insert(const DBMessageItem& message);
    bool replace(const DBMessageItem& message);
    bool update(const DBMessageItem& message);
    static bool validateMessage(const DBMessageItem& message);

    static DBMessageItem toDBMessage(const types::MessageItem& item, int writeType);
    static DBMessageItem payloadToDBMessage(const proto::MsgPayload& payload, common::Uint64 time,
                                            bool isSync, int writeType);
    static types::MessageItem toMessageItem(const sqlite::SqlResult& row);
    // Whether the payload writes below store a row for `payload` at all: one flagged not to be
    // stored is taken as written without one.
    static bool isStoredPayload(const proto::MsgPayload& payload);

    bool saveMessageItem(const types::MessageItem& item, bool isUpdate, int writeType);
    bool insertMessage(const proto::MsgPayload& payload, common::Uint64 time, bool isSync, int sendCode);
    bool replaceMessage(const proto::MsgPayload& payload, common::Uint64 time, bool isSync, int sendCode);
    bool updateMessage(const proto::MsgPayload& payload, common::Uint64 time, bool isSync, int sendCode);

    bool deleteMessage(const std::string& msgId);
    bool deleteMessages(const std::set<std::string>& msgIds);
    int deleteMessageBySession(std::uint32_t sessionId, std::uint32_t sessionType);

    std::shared_ptr<types::MessageItem> queryMessage(const std::string& msgId);
    // Like queryMessage, for callers to whom a missing row is the ordinary case: not logged.
    std::shared_ptr<types::MessageItem> findMessage(const std::string& msgId);
    std::shared_ptr<types::MessageItem> queryMessageByTime(std::uint32_t sessionId, std::uint32_t sessionType,
                                                           std::uint64_t time);
    std::shared_ptr<types::MessageItem> getLastMessage();
    std::shared_ptr<types::MessageItem> getLastMessageBySession(std::uint32_t sessionId,
                                                                std::uint32_t sessionType);
    std::shared_ptr<types::MessageItem> getLastSuccMessageItem();

    std::uint64_t getLastMessageTime(std::uint32_t sessionId, std::uint32_t sessionType);
    std::uint64_t getLastMessageTime();
    int getMessageCount(std::uint32_t sessionId, std::uint32_t sessionType);
    int getMessageCount();
    std::uint64_t getMessageTime(const std::string& msgId);
    bool isExistByMsgId(const std::string& msgId);
    bool isExistByTime(std::uint32_t sessionId, std::uint32_t sessionType, common::Uint64 time);
    // The chat's stored messages between the two times, counted up to `limit`: a page only needs
    // to know whether there are enough, not how many a long range holds.
    int queryMessageCount(std::uint32_t sessionId, std::uint32_t sessionType, common::Uint64 beginTime,
                          common::Uint64 endTime, bool includeBegin, bool includeEnd, int limit);
    // The chat's stored messages newer than `time` (older when not `newer`), counted up to `limit`.
    int countMessagesBeyond(std::uint32_t sessionId, std::uint32_t sessionType, common::Uint64 time, bool newer,
                            int limit);

    std::list<types::MessageItem> queryMessage(const std::set<std::string>& msgIds);
    // `count` messages next to `queryTime` (before it with `front`), oldest first.
    std::list<types::MessageItem> queryMessage(std::uint32_t sessionId, std::uint32_t sessionType,
                                               common::Uint64 queryTime, std::uint8_t count, bool front,
                                               bool includeTimestamp);

    std::string queryExtendData(const std::string& msgId);
    std::map<std::wstring, std::string> queryExtendDataByIds(const std::list<std::string>& msgIds);
    bool updateExtendData(const std::string& msgId, const std::string& extendData);

    // Up to `count` (at most 256) matches in the window between the two times, oldest first; a
    // first time later than the second gives the newest matches.
    std::list<types::MessageItem> searchMessage(std::uint32_t sessionId, std::uint32_t sessionType,
                                                common::Uint64 firstTime, common::Uint64 secondTime,
                                                std::uint16_t count, const char* keyword);
    std::list<types::SessionMessageCount> searchMessageByKey(std::uint32_t sessionType, const char* keyword,
                                                             common::Uint64 beginTime, common::Uint64 endTime,
                                                             std::uint8_t count);

private:
    TMessage() : TBase(kMessageDatabase) {}
    // `keyedById`: the statement's parameter 17 is the row's msg_id.
    bool writeRow(const char* sql, const DBMessageItem& message, const char* failure, bool keyedById);
    // `sql` is a literal: its prepared statement is kept for the next call.
    std::shared_ptr<types::MessageItem> queryOne(const char* sql,
                                                 const std::function<void(sqlite::Statement&)>& bind);
};

}  // namespace parlo::database::message
