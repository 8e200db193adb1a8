/*
 * Stores chat messages in the SQLite table message and reads them back by id, by session, by time
 * and by text search. Message items and protobuf payloads are first converted to a DBMessageItem,
 * which writeRow validates, binds and writes as an insert, replace or update. Reads take whole
 * rows and rebuild items in toMessageItem, so the binding code, the SQL and that reader share one
 * fixed column order. Searches match rows against the message_fts index by rowid. Failed
 * statements are logged and come back as false, zero, null or a list, which often looks the same
 * as finding nothing.
 */
#include "parlo_tables/t_message.h"

#include <algorithm>

#include "id_list_statements.h"
#include "parlo_base/account_mgr.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_database/fts_query_builder.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_managers/sync_info_mgr.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/t_sync_info.h"
#include "sql_error_text.h"

namespace parlo::database::message {
namespace {

// Single-bit masks for the payload's flags, tested with & so that other bits do not disturb them.
// Flags of 6 contain both: 6 & 2 is 2 and 6 & 4 is 4.
constexpr std::uint32_t kOfflineFlag = 2;
constexpr std::uint32_t kDoNotStoreFlag = 4;

// Copies the blob by its explicit length, so zero bytes inside the data survive. The copy matters
// because SQLite's blob pointer is valid only until the row is left. A null pointer or a size of 0
// gives an empty string.
std::string blobText(const sqlite::SqlResult& row, int column) {
    int size = 0;
    const void* data = row.getBlob(column, size);
    return data != nullptr && size > 0 ? std::string(static_cast<const char*>(data), size) : std::string();
}

void bindBlob(sqlite::Statement& statement, int index, const std::string& bytes) {
    // An empty string binds an empty blob, not NULL.
    static const char empty = 0;
    // The size bound for an empty string is still 0, so the placeholder byte provides an address
    // and never becomes part of the stored value.
    statement.bind(index, bytes.empty() ? static_cast<const void*>(&empty) : bytes.data(),
                   static_cast<int>(bytes.size()));
}

// Fills parameters 1 to 16 in the column order of the table. The insert and replace statements
// name no columns, the update lists them in this same order, and toMessageItem reads each one at
// the index minus one: msgTime is bound at 9 and read at 8. A new column therefore has to be
// carried through all of these, and also moves the update's parameter 17 and the hit count index
// in searchMessageByKey.
void bindRow(sqlite::Statement& statement, const DBMessageItem& message) {
    statement.bind(1, message.msgId);
    // Widened to 64 bits so that unsigned ids above 2147483647 stay positive: 3000000000 is stored
    // as it is, while as a 32-bit int it would turn into -1294967296.
    statement.bind(2, static_cast<std::int64_t>(message.sessionId));
    statement.bind(3, static_cast<std::int64_t>(message.sessionType));
    statement.bind(4, static_cast<std::int64_t>(message.senderId));
    statement.bind(5, static_cast<std::int64_t>(message.senderType));
    statement.bind(6, message.senderDevice);
    statement.bind(7, message.msgType);
    bindBlob(statement, 8, message.msgContent);
    statement.bind(9, static_cast<std::int64_t>(message.msgTime));
    // Flags are stored as 1 or 0. is_read is written here, but toMessageItem does not read it
    // back.
    statement.bind(10, message.isRead ? 1 : 0);
    statement.bind(11, message.isOffline ? 1 : 0);
    statement.bind(12, message.isSync ? 1 : 0);
    statement.bind(13, message.sendCode);
    bindBlob(statement, 14, message.extendData);
    statement.bind(15, static_cast<std::int64_t>(message.customType));
    statement.bind(16, message.writeType);
}

// Pages read newest first come back oldest first.
void sortByTime(std::list<types::MessageItem>& items) {
    // std::list::sort is stable, so messages with equal msgTime keep the relative order in which
    // the query returned them.
    items.sort(
        [](const types::MessageItem& a, const types::MessageItem& b) { return a.msgTime < b.msgTime; });
}

// Runs a statement whose parameters are already bound and adds its rows to the end of the list.
// Exceptions pass through to the caller, whose list then keeps the rows read so far.
void appendRows(sqlite::Statement& statement, std::list<types::MessageItem>& items) {
    for (auto row = statement.query(); !row->eof(); row->nextRow())
        items.push_back(TMessage::toMessageItem(*row));
}

// The match sub-select of the message index, its filter taking the SQL parameter `parameter`; the
// keyword itself is bound, never written into the statement.
std::string searchSubSelect(const char* parameter) {
    return FtsQueryBuilder("message_fts", "").build(parameter);
}

// Gives the text to bind to the parameter that searchSubSelect wrote into the SQL. Both have to
// name the same index, since one produces the match clause and the other its argument.
std::string searchFilter(const char* keyword) {
    return FtsQueryBuilder("message_fts", keyword).filter();
}

// The index finds one session's entries by its key, without reading the rest of the store.
std::string sessionSearchFilter(const char* keyword, std::uint32_t sessionId, std::uint32_t sessionType) {
    FtsQueryBuilder builder("message_fts", keyword);
    // The key has to be added before filter() is called, because filter() returns the finished
    // text that gets bound.
    builder.requireKey(DBMessage::sessionKey(sessionId, sessionType));
    return builder.filter();
}

}  // namespace

// Built once on the first call, even with several threads, and owned by this function; callers
// must not delete the pointer.
TMessage* TMessage::getInstance() {
    static TMessage instance;
    return &instance;
}

// Checks the id, sender, session and time in that order and logs the first failure alone: a row
// with an empty msgId and senderId 0 reports just the msgId. The null pointer at the end of the
// chain stands for a row that passed.
bool TMessage::validateMessage(const DBMessageItem& message) {
    const char* failure = message.msgId.empty()    ? "message.msgId is empty"
                          : message.senderId == 0  ? "message.senderId == 0"
                          : message.sessionId == 0 ? "message.receiverId == 0"
                          : message.msgTime == 0   ? "message.msgTime == 0"
                                                   : nullptr;
    if (failure == nullptr) return true;
    PARLO_LOGE << failure;
    return false;
}

// Shared path of insert, replace and update: validate, bind, execute, and succeed only if at least
// one row changed. An update for an unknown id thus returns false, although SQLite reports no
// error for it. The failure text is used for the log of that zero-change case, while exceptions
// are logged with the message id.
bool TMessage::writeRow(const char* sql, const DBMessageItem& message, const char* failure, bool keyedById) {
    if (!validateMessage(message)) {
        PARLO_LOGE << "validateMessage failed!";
        return false;
    }
    try {
        auto statement = compileCachedSQL(sql);
        bindRow(*statement, message);
        // Only the update has a seventeenth placeholder, the id in its where clause; binding it
        // for insert or replace would be out of range.
        if (keyedById) statement->bind(17, message.msgId);
        const ImageRow values{message.msgId,    message.msgTime,   message.sessionId,
                              message.sessionType, message.senderId, message.senderType};
        // Not used by name again, but its lifetime matters: it is constructed before execDML and
        // destroyed when the try block ends. As an unnamed temporary it would already be gone when
        // the write runs.
        const DBMessage::WrittenRow written(values, message.msgContent);
        // A write takes the connection lock before SQLite's mutex (execDML), so that the hook's
        // own writes never wait for another thread's transaction while holding that mutex.
        const int changes = statement->execDML();
        if (changes > 0) return true;
        PARLO_LOGE << failure << message.msgId << " changeSum=" << changes;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " message.msgId=" << message.msgId;
    }
    return false;
}

// Without a column list SQLite expects a value for each column of the table, so the sixteen
// placeholders must match the table definition exactly.
bool TMessage::insert(const DBMessageItem& message) {
    return writeRow("insert into message values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", message,
                    "insert message failed. msgid: ", false);
}

// REPLACE removes a row that conflicts on a unique key and then inserts the new one, so it does
// not need the message to exist beforehand, as update does.
bool TMessage::replace(const DBMessageItem& message) {
    return writeRow("replace into message values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", message,
                    "replace message failed. msgid: ", false);
}

// Rewrites all sixteen columns, so the caller has to supply a complete row; for extend_data alone
// there is updateExtendData. The id is bound twice, at 1 for the set list and at 17 for the where
// clause, with the same value, so the message keeps its id.
bool TMessage::update(const DBMessageItem& message) {
    return writeRow(
        "update message set msg_id=?, session_id=?, session_type=?, sender_id=?, sender_type=?, "
        "sender_device=?, msg_type=?, msg_content=?, msg_time=?, is_read=?, is_offline=?, is_sync=?, "
        "send_code=?, extend_data=?, custom_type=?, write_type=? where msg_id=?",
        message, "Update message failed. msgid: ", true);
}

// Converts an item held by the client into a row. The id changes from wide text to UTF-8, which is
// the form the lookups by std::string compare against.
DBMessageItem TMessage::toDBMessage(const types::MessageItem& item, int writeType) {
    DBMessageItem row;
    row.msgId = common::Utils::toUTF8(item.msgId);
    row.sessionId = item.sessionId;
    row.sessionType = static_cast<std::uint32_t>(item.sessionType);
    row.senderId = item.senderId;
    row.senderType = item.senderType;
    // The device comes from the current account and not from the item, unlike payloadToDBMessage,
    // which takes it from the payload.
    row.senderDevice = manager::accountMgr.getDeviceType();
    row.msgType = static_cast<std::int32_t>(item.messageType);
    row.msgTime = item.msgTime;
    // The content is stored as serialized protobuf bytes, and toMessageItem parses them again with
    // the help of msg_type. A failure here is logged, and the row is still returned.
    if (!common::MessageUtils::MessageSerializeToProtobufBuffer(row.msgContent, item.content))
        PARLO_LOGE << "TMessage::toDBMessage MessageSerializeToProtobufBuffer fail.";
    row.isOffline = item.isOffline;
    row.isSync = item.isSync;
    row.sendCode = static_cast<std::int32_t>(item.sendCode);
    row.extendData = item.extendData;
    row.writeType = writeType;
    return row;
}

// Converts a received payload into a row. The time is taken from the parameter, while session and
// sender are derived from the payload by MessageUtils. sendCode is not set here; storePayload adds
// it afterwards.
DBMessageItem TMessage::payloadToDBMessage(const proto::MsgPayload& payload, common::Uint64 time, bool isSync,
                                           int writeType) {
    DBMessageItem row;
    row.msgId = payload.msg_id();
    row.msgType = static_cast<std::int32_t>(payload.msg_type());
    row.sessionId = common::MessageUtils::GetSessionId(payload);
    row.sessionType = static_cast<std::uint32_t>(common::MessageUtils::GetSessionType(payload));
    row.senderId = common::MessageUtils::GetSenderId(payload);
    row.senderType = common::MessageUtils::GetSenderType(payload);
    row.senderDevice = static_cast<std::int32_t>(common::MessageUtils::GetSenderDeviceType(payload));
    // bound() is also what the queries in this table bind for Uint64 times, so stored values and
    // query limits are compared in the same form.
    row.msgTime = static_cast<std::uint64_t>(time.bound());
    row.msgContent = payload.content();
    row.isOffline = (payload.flags() & kOfflineFlag) != 0;
    // Offline takes precedence over sync, so a row from a payload never carries both. Flags of 2
    // with isSync true give isOffline true and isSync false; flags of 0 with isSync true give
    // false and true.
    row.isSync = row.isOffline ? false : isSync;
    row.writeType = writeType;
    return row;
}

// Needs a row whose first sixteen columns are those of the table in their own order, as select *
// delivers them. Queries may add further columns behind these, such as max(msg_time) or a hit
// count, without shifting the positions read here.
types::MessageItem TMessage::toMessageItem(const sqlite::SqlResult& row) {
    types::MessageItem item(row.getWString(0), row.getUInt(1), static_cast<types::SessionType>(row.getInt(2)),
                            row.getUInt(3), row.getUInt(4), static_cast<types::MessageType>(row.getInt(6)));
    // The stored bytes do not go to the parser alone: the message type from column 6 is passed
    // along. With a column type of 0 the content keeps the state the constructor gave it.
    if (row.getColumnType(7) != 0)
        item.content = common::MessageUtils::MessageParseFromProtobufBuffer(blobText(row, 7), row.getInt(6));
    item.msgTime = row.getUInt64(8);
    item.isOffline = row.getInt(10) != 0;
    item.isSync = row.getInt(11) != 0;
    item.sendCode = static_cast<std::uint32_t>(row.getInt(12));
    item.extendData = blobText(row, 13);
    return item;
}

// The caller has to know whether the message is already stored, because there is no fallback from
// one path to the other: an update that finds no row returns false and inserts nothing.
bool TMessage::saveMessageItem(const types::MessageItem& item, bool isUpdate, int writeType) {
    const DBMessageItem row = toDBMessage(item, writeType);
    return isUpdate ? update(row) : insert(row);
}

namespace {

// Common part of the three payload methods, which differ only in the write they pass in. A payload
// flagged as not to be stored returns true without any write, so true means handled and not
// necessarily present in the table.
template <class Write>
bool storePayload(const proto::MsgPayload& payload, common::Uint64 time, bool isSync, int sendCode,
                  Write write) {
    if (!TMessage::isStoredPayload(payload)) return true;
    DBMessageItem row = TMessage::payloadToDBMessage(payload, time, isSync, 0);
    // Set after the conversion, because payloadToDBMessage does not know the send code, and before
    // write(row), which stores it with the other columns.
    row.sendCode = sendCode;
    return write(row);
}

}  // namespace

// Flags of 4 or 6 give false, flags of 0 or 2 give true. It is public, so callers can find out
// whether a true from the methods below involved a write.
bool TMessage::isStoredPayload(const proto::MsgPayload& payload) {
    return (payload.flags() & kDoNotStoreFlag) == 0;
}

bool TMessage::insertMessage(const proto::MsgPayload& payload, common::Uint64 time, bool isSync,
                             int sendCode) {
    return storePayload(payload, time, isSync, sendCode,
                        [this](const DBMessageItem& row) { return insert(row); });
}

bool TMessage::replaceMessage(const proto::MsgPayload& payload, common::Uint64 time, bool isSync,
                              int sendCode) {
    return storePayload(payload, time, isSync, sendCode,
                        [this](const DBMessageItem& row) { return replace(row); });
}

// False if the message is not in the table yet, since the update then changes no row. A payload
// that is not stored gives true even so.
bool TMessage::updateMessage(const proto::MsgPayload& payload, common::Uint64 time, bool isSync,
                             int sendCode) {
    return storePayload(payload, time, isSync, sendCode,
                        [this](const DBMessageItem& row) { return update(row); });
}

// An empty id is refused before the database is asked. An id that matches no row returns false, in
// contrast to deleteMessages, which tolerates missing ids.
bool TMessage::deleteMessage(const std::string& msgId) {
    if (msgId.empty()) {
        PARLO_LOGE << "msgid is empty!!!";
        return false;
    }
    try {
        auto statement = compileSQL("delete from message where msg_id=?");
        statement->bind(1, msgId);
        if (statement->execDML() > 0) return true;
        PARLO_LOGE << "msgid: " << msgId << " not exsits!";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " msgId=" << msgId;
    }
    return false;
}

// The ids may be spread over several statements, which run one after the other. A statement that
// deletes nothing is logged but does not change the result; only an exception makes it false, and
// statements executed before it are not undone here.
bool TMessage::deleteMessages(const std::set<std::string>& msgIds) {
    const std::string head = "delete from message where msg_id in(";
    try {
        // The log skips the 36 characters of head and shows the next 150, so a long id list does
        // not flood it.
        for (const std::string& sql : idListStatements(head, msgIds))
            if (compileSQL(sql)->execDML() == 0)
                PARLO_LOGE << " strMsgIds.substr(0, 150)=" << sql.substr(head.size(), 150)
                           << " msgIds.size()=" << msgIds.size();
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " msgIds.size()=" << msgIds.size();
        return false;
    }
}

// Deletes a session's messages and then records the span from 0 to endTime in the sync
// information. A negative count is handed back unchanged, while an exception gives 0, the same as
// a session without messages. In both cases the sync information is left alone, because the
// messages may still be there.
int TMessage::deleteMessageBySession(std::uint32_t sessionId, std::uint32_t sessionType) {
    // Read before the delete, so the recorded span ends at the time known when the deletion began.
    const std::uint64_t endTime = TSyncInfo::getInstance()->getMaxTimeBySessionId(sessionId, sessionType);
    try {
        auto statement = compileSQL("delete from message where session_id=? and session_type=?;");
        statement->bind(1, static_cast<std::int64_t>(sessionId));
        statement->bind(2, static_cast<std::int64_t>(sessionType));
        const int deleted = statement->execDML();
        if (deleted < 0) {
            PARLO_LOGE << "delete from message ret < 0???"
                       << " sessionId=" << sessionId << " sessionType=" << sessionType;
            return deleted;
        }
        // The emptied span counts as fetched, so the history is not asked for it again.
        manager::syncInfoMgr.updateSyncInfo(sessionId, static_cast<types::SessionType>(sessionType), 0,
                                            endTime, false, manager::SyncInfoType::SyncMessage);
        return deleted;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " sessionId=" << sessionId << " sessionType=" << sessionType;
        return 0;
    }
}

// Returns the first row as an independent object, or null if there is none. It does not catch
// SqlException: the callers do, since they know which ids belong in the log. The callback runs
// before query(), when parameters can still be set.
std::shared_ptr<types::MessageItem> TMessage::queryOne(const char* sql,
                                                       const std::function<void(sqlite::Statement&)>& bind) {
    auto statement = compileCachedSQL(sql);
    bind(*statement);
    auto row = statement->query();
    if (row->eof()) return nullptr;
    return std::make_shared<types::MessageItem>(toMessageItem(*row));
}

// For callers that expect the message to exist: a miss is logged as an error. findMessage does the
// same lookup without that log, for cases where absence is normal.
std::shared_ptr<types::MessageItem> TMessage::queryMessage(const std::string& msgId) {
    auto item = findMessage(msgId);
    if (!item) PARLO_LOGE << msgId << " not exists!!!";
    return item;
}

std::shared_ptr<types::MessageItem> TMessage::findMessage(const std::string& msgId) {
    try {
        return queryOne("select * from message where msg_id=?;", [&](sqlite::Statement& s) { s.bind(1, msgId); });
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " msgId=" << msgId;
        return nullptr;
    }
}

// Matches the exact time, without any tolerance. Should several messages of the session share it,
// one of them is returned, and the query does not define which.
std::shared_ptr<types::MessageItem> TMessage::queryMessageByTime(std::uint32_t sessionId,
                                                                 std::uint32_t sessionType,
                                                                 std::uint64_t time) {
    try {
        auto item = queryOne("select * from message where session_id=? and session_type=? and msg_time=?;",
                             [&](sqlite::Statement& s) {
                                 s.bind(1, static_cast<std::int64_t>(sessionId));
                                 s.bind(2, static_cast<std::int64_t>(sessionType));
                                 s.bind(3, time);
                             });
        if (!item)
            PARLO_LOGE << " sessionId=" << sessionId << " sessionType=" << sessionType << " time=" << time
                       << " not exists!!!";
        return item;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return nullptr;
    }
}

// Relies on a rule of SQLite: beside a single max(), plain columns take their values from the row
// that holds the maximum. So select * describes the newest message without sorting the table. The
// extra max column comes after the sixteen that toMessageItem reads.
std::shared_ptr<types::MessageItem> TMessage::getLastMessage() {
    try {
        return queryOne("select *, max(msg_time) from message", [](sqlite::Statement&) {});
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return nullptr;
    }
}

// Same technique as getLastMessage, limited to one session. Both session_id and session_type are
// needed, because the two together identify a session.
std::shared_ptr<types::MessageItem> TMessage::getLastMessageBySession(std::uint32_t sessionId,
                                                                      std::uint32_t sessionType) {
    try {
        return queryOne("select *, max(msg_time) from message where session_id=? and session_type=?;",
                        [&](sqlite::Statement& s) {
                            s.bind(1, static_cast<std::int64_t>(sessionId));
                            s.bind(2, static_cast<std::int64_t>(sessionType));
                        });
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return nullptr;
    }
}

// Restricts the search to rows with send_code 200, so a newer message with another code is passed
// over.
std::shared_ptr<types::MessageItem> TMessage::getLastSuccMessageItem() {
    try {
        return queryOne("select *, max(msg_time) from message where send_code=200",
                        [](sqlite::Statement&) {});
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return nullptr;
    }
}

namespace {

// The first column of the first row as a 64-bit integer (0 without a row); 0 on failure.
std::int64_t scalar(TMessage& table, const char* sql, const std::function<void(sqlite::Statement&)>& bind) {
    try {
        auto statement = table.compileCachedSQL(sql);
        bind(*statement);
        auto row = statement->query();
        return row->eof() ? 0 : row->getInt64(0);
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return 0;
    }
}

// Fills the first two parameters of statements that start with session_id=? and session_type=?;
// further parameters begin at 3. The ids are captured by value, since the returned function is
// used after this call has ended.
std::function<void(sqlite::Statement&)> sessionBinding(std::uint32_t sessionId, std::uint32_t sessionType) {
    return [=](sqlite::Statement& s) {
        s.bind(1, static_cast<std::int64_t>(sessionId));
        s.bind(2, static_cast<std::int64_t>(sessionType));
    };
}

// scalar calls its callback unconditionally, so queries without parameters need this one that does
// nothing; calling an empty std::function would throw.
const std::function<void(sqlite::Statement&)> noBinding = [](sqlite::Statement&) {};

}  // namespace

// Considers all messages of the session whatever their send_code, whereas the overload without
// arguments looks only at those with 200.
std::uint64_t TMessage::getLastMessageTime(std::uint32_t sessionId, std::uint32_t sessionType) {
    return scalar(*this, "select max(msg_time) from message where session_id=? and session_type=?",
                  sessionBinding(sessionId, sessionType));
}

std::uint64_t TMessage::getLastMessageTime() {
    return scalar(*this, "select max(msg_time) from message where send_code=200", noBinding);
}

int TMessage::getMessageCount(std::uint32_t sessionId, std::uint32_t sessionType) {
    return static_cast<int>(scalar(*this,
                                   "select count(rowid) from message where session_id=? and session_type=?;",
                                   sessionBinding(sessionId, sessionType)));
}

int TMessage::getMessageCount() {
    return static_cast<int>(scalar(*this, "select count(rowid) from message;", noBinding));
}

// Returns 0 for an unknown id. This cannot be confused with a message saved through writeRow,
// since validateMessage refuses a msgTime of 0.
std::uint64_t TMessage::getMessageTime(const std::string& msgId) {
    return scalar(*this, "select msg_time from message where msg_id=?;",
                  [&](sqlite::Statement& s) { s.bind(1, msgId); });
}

bool TMessage::isExistByMsgId(const std::string& msgId) {
    return scalar(*this, "select count(msg_id) from message where msg_id=?",
                  [&](sqlite::Statement& s) { s.bind(1, msgId); }) != 0;
}

// Asks about a moment in one session and not about a particular message, so a message with a
// different id at the same time also counts.
bool TMessage::isExistByTime(std::uint32_t sessionId, std::uint32_t sessionType, common::Uint64 time) {
    return scalar(*this,
                  "select count(msg_id) from message where session_id=? and session_type=? and msg_time=?;",
                  [&](sqlite::Statement& s) {
                      sessionBinding(sessionId, sessionType)(s);
                      s.bind(3, time.bound());
                  }) != 0;
}

// Counts the messages between two times but stops at the limit: with 50 matches and a limit of 10
// the result is 10, which means at least 10. The limit sits in the inner select for that reason;
// on the outer one it would apply to the single result row. SQLite treats a negative limit as
// none.
int TMessage::queryMessageCount(std::uint32_t sessionId, std::uint32_t sessionType, common::Uint64 beginTime,
                                common::Uint64 endTime, bool includeBegin, bool includeEnd, int limit) {
    return static_cast<int>(scalar(
        *this,
        // Rows, not a column: the chat's time index alone answers it, without a read of every row
        // it counts.
        "select count(*) from (select 1 from message where session_id=? and session_type=? and msg_time>? and "
        "msg_time<? limit ?);",
        [&](sqlite::Statement& s) {
            sessionBinding(sessionId, sessionType)(s);
            // The SQL compares strictly, so an included end is moved outward by one. For 100 to
            // 200 with both ends included, the bounds become 99 and 201, which admits exactly 100
            // to 200.
            s.bind(3, (includeBegin ? beginTime.minusOne() : beginTime).bound());
            s.bind(4, (includeEnd ? endTime.plusOne() : endTime).bound());
            s.bind(5, limit);
        }));
}

// Counts what lies strictly before or after a time, up to the limit. With messages at 100, 200 and
// 300 and a time of 200, either direction gives 1, because the message at 200 itself is left out.
// Both statements have the same parameter order, so one binding serves them.
int TMessage::countMessagesBeyond(std::uint32_t sessionId, std::uint32_t sessionType, common::Uint64 time,
                                  bool newer, int limit) {
    return static_cast<int>(scalar(*this,
                                   newer ? "select count(*) from (select 1 from message where session_id=? and "
                                           "session_type=? and msg_time>? limit ?);"
                                         : "select count(*) from (select 1 from message where session_id=? and "
                                           "session_type=? and msg_time<? limit ?);",
                                   [&](sqlite::Statement& s) {
                                       sessionBinding(sessionId, sessionType)(s);
                                       s.bind(3, time.bound());
                                       s.bind(4, limit);
                                   }));
}

// Ids without a row are simply missing from the result, and the rows do not follow the order of
// the ids. After a failure the items read up to then are returned.
std::list<types::MessageItem> TMessage::queryMessage(const std::set<std::string>& msgIds) {
    std::list<types::MessageItem> items;
    if (msgIds.empty()) return items;
    try {
        for (const std::string& sql : idListStatements("select * from message where msg_id in(", msgIds))
            appendRows(*compileSQL(sql), items);
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " msgIds.size()=" << msgIds.size();
    }
    return items;
}

// Reads one page next to queryTime, older messages if front is true and newer ones otherwise, and
// returns it oldest first. With messages at 10, 20, 30 and 40, a count of 2 and a time of 40,
// front reads 30 and 20 and returns 20, 30. The descending order makes the limit keep the nearest
// messages instead of the oldest of all. A count of 0 gives an empty page.
std::list<types::MessageItem> TMessage::queryMessage(std::uint32_t sessionId, std::uint32_t sessionType,
                                                     common::Uint64 queryTime, std::uint8_t count, bool front,
                                                     bool includeTimestamp) {
    std::list<types::MessageItem> items;
    try {
        auto statement = compileCachedSQL(
            front
                ? "select * from message where session_id=? and session_type=? and msg_time<? order by msg_time desc "
                  "limit ?;"
                : "select * from message where session_id=? and session_type=? and msg_time>? order by msg_time "
                  "limit ?;");
        // Moves the strict bound by one to take in queryTime itself: for front and a time of 40
        // the condition becomes msg_time<41, otherwise msg_time>39.
        const common::Uint64 bound = !includeTimestamp ? queryTime
                                     : front           ? queryTime.plusOne()
                                                       : queryTime.minusOne();
        sessionBinding(sessionId, sessionType)(*statement);
        statement->bind(3, bound.bound());
        statement->bind(4, static_cast<int>(count));
        appendRows(*statement, items);
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
    }
    // The ascending query already delivers the final order, so only the descending page needs
    // sorting.
    if (front) sortByTime(items);
    return items;
}

// Returns an empty string for a missing message, for one without extend data and for a failed
// query; the log message is the only difference.
std::string TMessage::queryExtendData(const std::string& msgId) {
    try {
        auto statement = compileSQL("select extend_data from message where msg_id=?;");
        statement->bind(1, msgId);
        auto row = statement->query();
        if (row->eof()) {
            PARLO_LOGE << msgId << " not exists!!!";
            return {};
        }
        std::string bytes = blobText(*row, 0);
        if (bytes.empty()) PARLO_LOGE << "buffer is nullptr!!!";
        return bytes;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " msgId=" << msgId;
        return {};
    }
}

// The keys are wide strings, like msgId in MessageItem, although the ids passed in are narrow. Ids
// without a row get no entry, while a row with empty data gets an empty string. On failure the
// entries collected so far are dropped, unlike in queryMessage for a set of ids.
std::map<std::wstring, std::string> TMessage::queryExtendDataByIds(const std::list<std::string>& msgIds) {
    std::map<std::wstring, std::string> found;
    try {
        for (const std::string& sql :
             idListStatements("select msg_id, extend_data from message where msg_id in(", msgIds)) {
            auto statement = compileSQL(sql);
            for (auto row = statement->query(); !row->eof(); row->nextRow())
                found[row->getWString(0)] = blobText(*row, 1);
        }
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " msgIds.size()=" << msgIds.size();
        return {};
    }
    return found;
}

// Changes this one column and leaves the rest of the row as it is, without going through writeRow
// and its validation. An empty string clears the data and still counts as success, because the row
// was changed.
bool TMessage::updateExtendData(const std::string& msgId, const std::string& extendData) {
    try {
        auto statement = compileSQL("update message set extend_data=? where msg_id=?;");
        bindBlob(*statement, 1, extendData);
        statement->bind(2, msgId);
        if (statement->execDML() > 0) return true;
        PARLO_LOGE << "Update message failed. msgid: " << msgId;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " msgId=" << msgId;
    }
    return false;
}

// Searches one session, and the order of the two times sets the direction. From 100 to 200 it
// reads upward and the limit keeps the oldest hits; from 200 to 100 it reads downward and keeps
// the newest. Both ends are included, and the result is oldest first in either case. A null or
// empty keyword or a count of 0 returns nothing without a query.
std::list<types::MessageItem> TMessage::searchMessage(std::uint32_t sessionId, std::uint32_t sessionType,
                                                      common::Uint64 firstTime, common::Uint64 secondTime,
                                                      std::uint16_t count, const char* keyword) {
    std::list<types::MessageItem> items;
    if (keyword == nullptr || *keyword == '\0' || count == 0) return items;
    const bool ascending = firstTime.value() <= secondTime.value();
    // The explicit numbers are needed because ?6 is written before ?5 in the text. They also let
    // both directions share one set of binds: ?1 is firstTime and ?2 is secondTime each time.
    const std::string sql = std::string("select * from message where ") +
                            (ascending ? "msg_time>=?1 and msg_time<=?2" : "msg_time<=?1 and msg_time>=?2") +
                            " and session_id=?3 and session_type=?4 and rowid in (" + searchSubSelect("?6") +
                            ") order by msg_time " + (ascending ? "asc" : "desc") + " limit ?5;";
    try {
        auto statement = compileSQL(sql);
        statement->bind(1, firstTime.bound());
        statement->bind(2, secondTime.bound());
        statement->bind(3, static_cast<std::int64_t>(sessionId));
        statement->bind(4, static_cast<std::int64_t>(sessionType));
        statement->bind(5, static_cast<int>(count));
        statement->bind(6, sessionSearchFilter(keyword, sessionId, sessionType));
        appendRows(*statement, items);
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
    }
    if (!ascending) sortByTime(items);
    return items;
}

// Returns one entry per session with its number of hits and its newest hit, the session with the
// latest hit first. A sessionType of 0 searches all types, and a count of 0 means no limit, unlike
// in searchMessage. The time range includes both ends but is not swapped, so a beginTime after
// endTime finds nothing.
std::list<types::SessionMessageCount> TMessage::searchMessageByKey(std::uint32_t sessionType,
                                                                   const char* keyword,
                                                                   common::Uint64 beginTime,
                                                                   common::Uint64 endTime,
                                                                   std::uint8_t count) {
    std::list<types::SessionMessageCount> sessions;
    if (keyword == nullptr || *keyword == '\0') return sessions;
    // The chats are grouped over each hit's chat, time and row id only; the newest hit's whole row is
    // read once per chat afterwards. Grouping the hits' whole rows sorted every hit's content, which
    // outgrew the sorter's memory in a large store and cost each hit more the more there were.
    std::string sql = "select t1.*, newest.time, newest.hits from (select t1.rowid as id, max(t1.msg_time) as time, "
                      "count(t1.rowid) as hits from message t1 inner join (" +
                      searchSubSelect("?5") + ") t2 on t1.msg_time between ?1 and ?2 and t2.rowid = t1.rowid";
    if (sessionType != 0) sql += " where t1.session_type=?3";
    // Grouped by both columns, because the same session_id can occur under different session
    // types.
    sql += " group by t1.session_id, t1.session_type) newest inner join message t1 on t1.rowid = newest.id"
           " order by newest.time desc";
    if (count != 0) sql += " limit ?4";
    try {
        auto statement = compileSQL(sql);
        statement->bind(1, beginTime.bound());
        statement->bind(2, endTime.bound());
        // ?3 and ?4 are in the SQL only if their condition holds, and the binds repeat the same
        // tests. With both values 0 the text contains just ?1, ?2 and ?5, and the fixed number
        // keeps the keyword at 5.
        if (sessionType != 0) statement->bind(3, static_cast<std::int64_t>(sessionType));
        if (count != 0) statement->bind(4, static_cast<int>(count));
        // Uses the filter without a session key, since the hits of all sessions are wanted here.
        statement->bind(5, searchFilter(keyword));
        for (auto row = statement->query(); !row->eof(); row->nextRow()) {
            auto item = std::make_shared<types::MessageItem>(toMessageItem(*row));
            // Column 17 is the hit count: t1.* occupies 0 to 15 and newest.time is 16. It shifts
            // as soon as the message table gains a column.
            sessions.push_back({item->sessionId, static_cast<std::uint32_t>(item->sessionType),
                                static_cast<std::uint32_t>(row->getInt(17)), item});
        }
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
    }
    return sessions;
}

}  // namespace parlo::database::message
