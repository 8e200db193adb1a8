// Stores 100,000 rich texts in the encrypted message database (full text fed by its hook) and the
// same texts in a plain SQLite file with the same FTS5 table, then runs the same one-session
// searches on both and prints the searches per second of each and, last, their ratio.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "parlo/sdk.h"
#include "parlo_base/config_mgr.h"
#include "parlo_database/fts_query_builder.h"
#include "parlo_database/sql_functions.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/t_message.h"
#include "winport/service_keys.h"

namespace {

constexpr int kMessages = 100000;
constexpr int kSessions = 50;
constexpr int kSearches = 2000;
const char* const kWords[] = {"walnut",  "meeting", "report", "lunch",
                              "invoice", "travel",  "budget", "design"};
const char* const kKeywords[] = {"walnut", "report", "budget", "lunch"};

std::string text(int i) {
    return std::string(kWords[i % 8]) + " note " + std::to_string(i) + " about " + kWords[(i / 8) % 8];
}

std::string richBody(int i) {
    auto content = std::make_shared<parlo::types::MessageRichText>();
    const std::string words = text(i);
    parlo::common::MessageUtils::AppendText(content, std::wstring(words.begin(), words.end()), {});
    std::string bytes;
    parlo::common::MessageUtils::MessageSerializeToProtobufBuffer(bytes, content);
    return bytes;
}

double rate(int searches, std::chrono::steady_clock::time_point start) {
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return searches / seconds.count();
}

double searchEncrypted() {
    using namespace parlo::database::message;
    {
        parlo::database::AutoTransaction transaction(DBMessage::getInstance());
        for (int i = 0; i < kMessages; ++i) {
            DBMessageItem row;
            row.msgId = "m" + std::to_string(i);
            row.sessionId = 1 + i % kSessions;
            row.sessionType = 1;
            row.senderId = 9;
            row.msgType = 1;
            row.msgContent = richBody(i);
            row.msgTime = 1000 + i;
            if (!TMessage::getInstance()->insert(row)) return 0;
        }
    }
    std::size_t found = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSearches; ++i)
        found += TMessage::getInstance()
                     ->searchMessage(1 + i % kSessions, 1, 0, 1000 + kMessages, 20, kKeywords[i % 4])
                     .size();
    const double result = rate(kSearches, start);
    std::printf("encrypted: %.0f searches/s (%zu rows)\n", result, found);
    return result;
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

double searchPlain(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK || parlo::sqlite::registerFunctions(db) != SQLITE_OK)
        return 0;
    for (const std::string& sql : parlo::database::message::DBMessage::getInstance()->getCreateSqls())
        if (!exec(db, sql.c_str())) return 0;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* index = nullptr;
    exec(db, "begin");
    sqlite3_prepare_v2(
        db,
        "insert into message(msg_id, session_id, session_type, sender_id, msg_type, msg_content, "
        "msg_time) values(?, ?, 1, 9, 1, ?, ?)",
        -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "insert into message_fts(rowid, text) values(?, ?)", -1, &index, nullptr);
    for (int i = 0; i < kMessages; ++i) {
        const std::string id = "m" + std::to_string(i), body = richBody(i), words = text(i);
        sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, 1 + i % kSessions);
        sqlite3_bind_blob(insert, 3, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 4, 1000 + i);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_bind_int64(index, 1, sqlite3_last_insert_rowid(db));
        sqlite3_bind_text(index, 2, words.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(index);
        sqlite3_reset(index);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(index);
    exec(db, "commit");
    std::size_t found = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSearches; ++i) {
        const std::string sql =
            "select * from message where msg_time>=?1 and msg_time<=?2 and session_id=?3 and "
            "session_type=?4 and rowid in (" +
            parlo::database::FtsQueryBuilder("message_fts", kKeywords[i % 4]).build() +
            ") order by msg_time asc limit ?5;";
        sqlite3_stmt* search = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &search, nullptr);
        sqlite3_bind_int64(search, 1, 0);
        sqlite3_bind_int64(search, 2, 1000 + kMessages);
        sqlite3_bind_int(search, 3, 1 + i % kSessions);
        sqlite3_bind_int(search, 4, 1);
        sqlite3_bind_int(search, 5, 20);
        while (sqlite3_step(search) == SQLITE_ROW) {
            // Read the row as the message table does: every column, the content parsed.
            int size = sqlite3_column_bytes(search, 7);
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(search, 7));
            parlo::common::MessageUtils::MessageParseFromProtobufBuffer(std::string(bytes, size), 1);
            ++found;
        }
        sqlite3_finalize(search);
    }
    const double result = rate(kSearches, start);
    std::printf("plain: %.0f searches/s (%zu rows)\n", result, found);
    sqlite3_close(db);
    return result;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/message-search-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (folder == nullptr) return 1;
    const std::filesystem::path root(folder);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    winport::set_service_keys_file(L"" QEL_SOURCE_DIR "/resources/data/service_keys.ini");
    SDKSettings settings;
    settings.server_host = L"127.0.0.1";
    settings.server_port = 9000;
    settings.sid = L"12";
    const std::string data = (root / "data").string();
    settings.user_data_path = std::wstring(data.begin(), data.end());
    parlo::manager::configMgr.init(settings);
    if (!parlo::database::message::DBMessage::getInstance()->initDB(42)) return 1;

    const double encrypted = searchEncrypted();
    const double plain = searchPlain((root / "plain.db").string());
    parlo::database::message::DBMessage::getInstance()->closeDB();
    std::filesystem::remove_all(root);
    if (encrypted <= 0 || plain <= 0) return 1;
    std::printf("ratio search encrypted/plain: %.2f\n", encrypted / plain);
    return 0;
}
