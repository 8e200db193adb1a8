/*
 * Builds the same messages on two sides, the SDK's encrypted message database and a plain SQLite
 * file, and runs matching searches and counts on both so that callers can compare answers and
 * times. A StoreFolder comes first, since it sets up the configuration under which the encrypted
 * side is opened; then a side is opened, filled with rows from `messageRow` and searched. The
 * encrypted functions share the single instances of DBMessage and TMessage, while the plain ones
 * work on the handle they are given. Both sides use session type 1 throughout, in the rows as in
 * the searches.
 */
#include "message_store.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdlib.h>

#include "parlo/sdk.h"
#include "parlo_base/config_mgr.h"
#include "parlo_core/utils.h"
#include "parlo_database/fts_query_builder.h"
#include "parlo_database/sql_exception.h"
#include "parlo_database/sql_functions.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/t_message.h"
#include "winport/service_keys.h"
#include "test_folders.h"

namespace bench {
namespace {

using parlo::database::message::DBMessage;

// A word lands in 15 of every 64 consecutive messages: 8 have it first, 8 have it second, and one
// has it in both places.
const char* const kWords[] = {"walnut", "meeting", "report", "lunch", "invoice", "travel", "budget", "design"};

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The session key narrows the full-text match itself to one chat, so hits in other chats are not
// handed to the outer query. Its type, 1, has to equal the one the rows are stored with.
std::string sessionFilter(std::uint32_t sessionId, const char* keyword) {
    parlo::database::FtsQueryBuilder builder("message_fts", keyword);
    builder.requireKey(DBMessage::sessionKey(sessionId, 1));
    return builder.filter();
}

}  // namespace

// Each of these must also be in `kWords`, or its searches would find nothing.
const char* const kKeywords[4] = {"walnut", "report", "budget", "lunch"};

// The number alone decides the id and the text. Stores that give a message another time or chat
// can therefore still be compared by id.
MessageRow messageRow(int number, std::uint32_t sessionId, std::uint64_t msgTime) {
    MessageRow row;
    row.msgId = "m" + std::to_string(number);
    row.sessionId = sessionId;
    row.msgTime = msgTime;
    // Number 19 gives "lunch note 19 about report": 19 % 8 = 3 picks the first word, 19 / 8 = 2
    // the second.
    row.words = std::string(kWords[number % 8]) + " note " + std::to_string(number) + " about " +
                kWords[(number / 8) % 8];
    auto content = std::make_shared<parlo::types::MessageRichText>();
    // Widening char by char is right only for ASCII, which the vocabulary and the digits are.
    parlo::common::MessageUtils::AppendText(content, std::wstring(row.words.begin(), row.words.end()), {});
    parlo::common::MessageUtils::MessageSerializeToProtobufBuffer(row.body, content);
    return row;
}

StoreFolder::StoreFolder() {
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/message-store-bench-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (folder == nullptr) std::abort();
    root_ = folder;
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    winport::set_service_keys_file(test_folders::source(L"/resources/data/service_keys.ini"));
    SDKSettings settings;
    settings.server_host = L"127.0.0.1";
    settings.server_port = 9000;
    settings.sid = L"12";
    const std::string data = (root_ / "data").string();
    settings.user_data_path = std::wstring(data.begin(), data.end());
    parlo::manager::configMgr.init(settings);
}

StoreFolder::~StoreFolder() {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root_, ignored);
}

bool openEncrypted(std::uint32_t uid) {
    return DBMessage::getInstance()->initDB(uid);
}

void closeEncrypted() {
    DBMessage::getInstance()->closeDB();
}

// `perTransaction` must be above zero unless there are no rows, or the outer loop would not
// advance. The last batch may be short: 120,000 rows by 50,000 go in as 50,000, 50,000 and 20,000.
bool insertEncrypted(const std::vector<MessageRow>& rows, std::size_t perTransaction) {
    using namespace parlo::database::message;
    for (std::size_t first = 0; first < rows.size(); first += perTransaction) {
        parlo::database::AutoTransaction transaction(DBMessage::getInstance());
        for (std::size_t i = first; i < std::min(rows.size(), first + perTransaction); ++i) {
            DBMessageItem item;
            item.msgId = rows[i].msgId;
            item.sessionId = rows[i].sessionId;
            item.sessionType = 1;
            item.senderId = 9;
            item.msgType = 1;
            item.msgContent = rows[i].body;
            item.msgTime = rows[i].msgTime;
            if (!TMessage::getInstance()->insert(item)) return false;
        }
    }
    return true;
}

// The caller owns the handle and closes it. The create statements run on every open, so a second
// connection to the same file needs them to succeed on an existing schema too.
sqlite3* openPlain(const std::string& path, bool sdkCache) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK || parlo::sqlite::registerFunctions(db) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, so it is closed here too;
        // closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // The file as the SDK's connection makes it, without the encryption.
    exec(db, "PRAGMA encoding = 'UTF-16le';");
    // Encoding and page size take effect only while the database is still empty, hence before the
    // create statements.
    exec(db, "PRAGMA page_size = 4096;");
    // A negative size counts KiB, so this is 8 MiB. It holds for this connection only and is not
    // stored in the file.
    if (sdkCache) exec(db, "PRAGMA cache_size = -8192;");
    for (const std::string& sql : DBMessage::getInstance()->getCreateSqls())
        if (!exec(db, sql.c_str())) {
            sqlite3_close(db);
            return nullptr;
        }
    return db;
}

bool insertPlain(sqlite3* db, const std::vector<MessageRow>& rows, std::size_t perTransaction) {
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* index = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into message(msg_id, session_id, session_type, sender_id, msg_type, msg_content, "
                       "msg_time) values(?, ?, 1, 9, 1, ?, ?)",
                       -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "insert into message_fts(rowid, text) values(?, ?)", -1, &index, nullptr);
    bool stored = insert != nullptr && index != nullptr;
    for (std::size_t first = 0; stored && first < rows.size(); first += perTransaction) {
        exec(db, "begin");
        for (std::size_t i = first; stored && i < std::min(rows.size(), first + perTransaction); ++i) {
            const MessageRow& row = rows[i];
            // The same text the hook indexes, taken from the stored content as it does.
            const std::string text = DBMessage::indexedText(row.sessionId, 1, row.body);
            sqlite3_bind_text(insert, 1, row.msgId.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, row.sessionId);
            sqlite3_bind_blob(insert, 3, row.body.data(), static_cast<int>(row.body.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 4, static_cast<sqlite3_int64>(row.msgTime));
            stored = sqlite3_step(insert) == SQLITE_DONE;
            // A stepped statement has to be reset before it can take the next row's values.
            sqlite3_reset(insert);
            // The full-text entry takes its message's rowid, which `searchPlain` matches on. It is
            // read before the index insert, which could change the last rowid.
            sqlite3_bind_int64(index, 1, sqlite3_last_insert_rowid(db));
            sqlite3_bind_text(index, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            stored = stored && sqlite3_step(index) == SQLITE_DONE;
            sqlite3_reset(index);
        }
        // The commit stands left of && so that it runs after a failed row too; the rows stored
        // before the failure stay.
        stored = exec(db, "commit") && stored;
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(index);
    return stored;
}

// A statement that does not compile gives an empty list, just like a search without hits.
std::vector<std::string> searchPlain(sqlite3* db, std::uint32_t sessionId, std::uint64_t endTime, int limit,
                                     const char* keyword) {
    // The message table's statement, compiled for each search as it compiles it.
    const char* sql =
        "select * from message where msg_time>=?1 and msg_time<=?2 and session_id=?3 and session_type=?4 and "
        "rowid in (select rowid from message_fts(?6)) order by msg_time asc limit ?5;";
    std::vector<std::string> ids;
    sqlite3_stmt* search = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &search, nullptr) != SQLITE_OK) return ids;
    const std::string filter = sessionFilter(sessionId, keyword);
    sqlite3_bind_int64(search, 1, 0);
    sqlite3_bind_int64(search, 2, static_cast<sqlite3_int64>(endTime));
    sqlite3_bind_int(search, 3, static_cast<int>(sessionId));
    sqlite3_bind_int(search, 4, 1);
    sqlite3_bind_int(search, 5, limit);
    sqlite3_bind_text(search, 6, filter.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(search) == SQLITE_ROW) {
        // Read the row as the message table does: the content parsed.
        const int size = sqlite3_column_bytes(search, 7);
        // With `select *` the numbers follow the table's column order: 7 is read as the content, 0
        // as the message id.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(search, 7));
        // The parsed result is dropped; only the time it takes matters here.
        parlo::common::MessageUtils::MessageParseFromProtobufBuffer(std::string(bytes, size), 1);
        ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(search, 0)));
    }
    sqlite3_finalize(search);
    return ids;
}

// The limit is narrowed to 16 bits, so it must not exceed 65,535: 65,556 would become 20. Ids are
// turned into UTF-8 to compare equal with those of `searchPlain`.
std::vector<std::string> searchEncrypted(std::uint32_t sessionId, std::uint64_t endTime, int limit,
                                         const char* keyword) {
    std::vector<std::string> ids;
    for (const auto& item : parlo::database::message::TMessage::getInstance()->searchMessage(
             sessionId, 1, 0, endTime, static_cast<std::uint16_t>(limit), keyword))
        ids.push_back(parlo::common::Utils::toUTF8(item.msgId));
    return ids;
}

std::int64_t countPlain(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::int64_t count = -1;
    // No row counts as a failure as well and leaves -1, which no real count can be.
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return count;
}

std::int64_t countEncrypted(const char* sql) {
    try {
        const auto result = DBMessage::getInstance()->compileSQL(sql)->execQuery();
        return result->eof() ? -1 : result->getInt64(0);
    } catch (const parlo::sqlite::SqlException&) {
        return -1;
    }
}

double nowSeconds() {
    // The steady clock never jumps with the system time, but its start is arbitrary: only
    // differences between two readings mean anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double secondsSince(double startSeconds) {
    return nowSeconds() - startSeconds;
}

}  // namespace bench
