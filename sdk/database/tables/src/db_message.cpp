/*
 * Stores messages and keeps the full-text index and the picture table in step with `message` from
 * SQLite's pre-update hook. A changed row passes through onPreUpdate to messageHook, which writes
 * rich texts to both with statements prepared when the database opens. Writers can lend the hook
 * the indexed text and the row through thread-local scope objects, sparing it reading them back,
 * and a batch can hold its full-text writes until it ends. The index stores no text, so each
 * removal must rebuild exactly what was indexed.
 */
#include "parlo_tables/db_message.h"

#include <cstring>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "parlo_core/log.h"
#include "parlo_database/fts_key.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_message_convert/message_utils.h"
#include "sql_error_text.h"

namespace parlo::database::message {
namespace {

// Columns of `message` the hook reads.
enum Column {
    // Zero-based positions in the CREATE TABLE list of `message`; 5, `sender_device`, is left out
    // because the hook does not read it. A column added there before one of these would shift the
    // numbers and make the hook read the wrong values.
    kMsgId = 0,
    kSessionId = 1,
    kSessionType = 2,
    kSenderId = 3,
    kSenderType = 4,
    kMsgType = 6,
    kContent = 7,
    kMsgTime = 8
};
// The one `msg_type` that is indexed and searched for pictures; the hook passes over rows of other
// types.
constexpr int kRichText = 1;

// The indexed text a caller made for the row it is inserting (DBMessage::GivenIndexedText).
thread_local const std::string* givenIndexedText = nullptr;

// The values of the row a writer is inserting (DBMessage::WrittenRow).
struct Written {
    // Both pointers are borrowed from the writer and are set or null together, which is why the
    // hook tests only this one.
    const ImageRow* values = nullptr;
    const std::string* content = nullptr;
};
thread_local Written writtenRow;

// A full-text entry held for the batch's last write (DBMessage::HeldFullText).
struct HeldEntry {
    bool removes = false;
    std::int64_t rowid = 0;
    std::string text;
    std::string msgId;  // for the logs of a failed write
};
// Null means that no batch on this thread is holding entries; an empty vector means that one is,
// with nothing held so far.
thread_local std::unique_ptr<std::vector<HeldEntry>> heldEntries;

// Takes the length from SQLite instead of looking for a terminator, so content with zero bytes
// stays whole. A NULL or empty blob gives the empty text.
std::string bytes(const void* data, int size) {
    return data != nullptr && size > 0 ? std::string(static_cast<const char*>(data), size) : std::string();
}

std::string oldContent(sqlite::IHookApi& api) {
    int size = 0;
    const void* data = api.getOldBlob(kContent, size);
    return bytes(data, size);
}

std::string newContent(sqlite::IHookApi& api) {
    int size = 0;
    const void* data = api.getNewBlob(kContent, size);
    return bytes(data, size);
}

// The values follow the field order of ImageRow, where several neighbours are integers, so a swap
// would still compile. The message id is passed in because the update case takes it from the old
// row.
ImageRow newImageRow(sqlite::IHookApi& api, std::string msgId) {
    return ImageRow{std::move(msgId),           api.getNewUInt64(kMsgTime),
                    api.getNewUInt(kSessionId), api.getNewUInt(kSessionType),
                    api.getNewUInt(kSenderId),  api.getNewUInt(kSenderType)};
}

}  // namespace

// Only the address is kept, so the text must outlive this object. It serves one insert into
// `message`: the hook clears the pointer as it takes it.
DBMessage::GivenIndexedText::GivenIndexedText(const std::string& text) {
    givenIndexedText = &text;
}

DBMessage::GivenIndexedText::~GivenIndexedText() {
    // Clears a text that no insert took, for instance because the statement failed before the hook
    // ran; otherwise the pointer would dangle.
    givenIndexedText = nullptr;
}

// Keeps the addresses of both arguments, which must therefore live as long as this object and
// describe the very row being inserted.
DBMessage::WrittenRow::WrittenRow(const ImageRow& values, const std::string& content) {
    writtenRow = Written{&values, &content};
}

DBMessage::WrittenRow::~WrittenRow() {
    writtenRow = Written{};
}

// Only the outermost object on a thread holds entries. For a nested one holds_ is false, so its
// write() and destructor do nothing and its entries go out with the outer batch.
DBMessage::HeldFullText::HeldFullText() : holds_(heldEntries == nullptr) {
    if (holds_) heldEntries = std::make_unique<std::vector<HeldEntry>>();
}

DBMessage::HeldFullText::~HeldFullText() {
    // Entries not written by now are dropped, so a batch that is to keep its rows has to call
    // write() before this object goes.
    if (holds_) heldEntries.reset();
}

void DBMessage::HeldFullText::write() {
    if (!holds_ || !heldEntries) return;
    // Moving the list out leaves heldEntries null. Without that, writeFullText would see a batch
    // still holding and append each entry again instead of writing it.
    const auto entries = std::move(heldEntries);
    auto* database = getInstance();
    // The statements are gone once the database has closed, and the entries are dropped with them.
    if (!database->insertMessageFtsStmt || !database->deleteMessageFtsStmt) return;
    // Written in the order they were held, because a removal and a later insert may concern the
    // same row id. Each entry has its own try block, so one failure does not keep back the rest.
    for (const auto& entry : *entries) {
        try {
            if (entry.removes)
                database->writeFullText(*database->deleteMessageFtsStmt, entry.rowid, entry.text, nullptr,
                                        entry.msgId);
            else
                database->writeFullText(*database->insertMessageFtsStmt, entry.rowid, entry.text,
                                        "insertMessageFtsStmt", entry.msgId);
        } catch (const sqlite::SqlException& e) {
            PARLO_LOGE << e << " msg_id=" << entry.msgId;
        } catch (const std::exception& e) {
            // Runs as a write batch ends: nothing may leave it.
            PARLO_LOGE << "exception. " << e.what() << " msg_id=" << entry.msgId;
        }
    }
}

// Remembers how many entries were held when an inner level began. With 3 held here and 5 at
// takeBack(), the last 2 are dropped and the first 3 stay, matching a rollback of the rows written
// in between.
DBMessage::HeldFullText::Level::Level() : held_(heldEntries ? heldEntries->size() : 0) {}

void DBMessage::HeldFullText::Level::takeBack() const {
    if (heldEntries && heldEntries->size() > held_) heldEntries->resize(held_);
}

DBMessage* DBMessage::getInstance() {
    static DBMessage instance;
    return &instance;
}

std::vector<std::string> DBMessage::getCreateSqls() const {
    return {
        "CREATE TABLE IF NOT EXISTS `message` (`msg_id` TEXT NOT NULL UNIQUE, `session_id` INTEGER NOT NULL, "
        "`session_type` INTEGER NOT NULL, `sender_id` INTEGER, `sender_type` INTEGER, `sender_device` INTEGER, "
        "`msg_type` INTEGER, `msg_content` BLOB, `msg_time` INTEGER NOT NULL, `is_read` INTEGER, "
        "`is_offline` INTEGER, `is_sync` INTEGER, `send_code` INTEGER, 'extend_data' BLOB, "
        "'custom_type' INTEGER, `write_type` INTEGER DEFAULT 0);",
        "CREATE VIRTUAL TABLE IF NOT EXISTS `message_fts` USING fts5('text', tokenize='single', content='');",
        "CREATE INDEX IF NOT EXISTS `message_session_index` ON `message` (`session_id`, `session_type`);",
        "CREATE INDEX IF NOT EXISTS `message_msg_time` ON `message` (`msg_time`);",
        // One chat's rows in time order: its searches and pages stop at their count instead of
        // sorting every row of the chat. Files of earlier versions get it on their next open.
        "CREATE INDEX IF NOT EXISTS `message_session_time` ON `message` (`session_id`, `session_type`, `msg_time`);",
        "CREATE TABLE IF NOT EXISTS `sync_info` (`id` INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE, "
        "`session_id` INTEGER, `session_type` INTEGER, `begin_time` INTEGER, `end_time` INTEGER, "
        "`has_more` INTEGER);",
        // A chat's fetched ranges, read at each of its history pages, and its pictures by time,
        // read at each page of the picture viewer: a look-up, not a pass over every chat's rows.
        "CREATE INDEX IF NOT EXISTS `sync_info_session` ON `sync_info` (`session_id`, `session_type`, `begin_time`);",
        "CREATE TABLE IF NOT EXISTS `message_image` (`msg_id` TEXT NOT NULL, `msg_time` INTEGER, "
        "`session_id` TEXT, `session_type` INTEGER, `sender_id` TEXT, `sender_type` INTEGER, "
        "`image_url` TEXT NOT NULL, `image_index` INTEGER NOT NULL, "
        "PRIMARY KEY(`msg_id`, `image_url`, `image_index`));",
        "CREATE INDEX IF NOT EXISTS `message_image_session_time` ON `message_image` (`session_id`, `session_type`, "
        "`msg_time`);",
        "CREATE TABLE IF NOT EXISTS `session_update` (`session_id` INTEGER, `session_type` INTEGER, "
        "`update_time` INTEGER, `op_time` INTEGER, PRIMARY KEY(`session_id`, `session_type`, `update_time`));",
    };
}

bool DBMessage::onDatabaseUpdate(int oldVersion, int newVersion) {
    PARLO_LOGI << " oldVersion=" << oldVersion << " newVersion=" << newVersion;
    // A stored 10000 is indexed again, while 10001 is not. DBBase saves the new version only when
    // this returns true.
    return oldVersion < 10001 ? reindexFullText() : false;
}

bool DBMessage::reindexFullText() {
    // Runs inside the opening transaction, before the hook's statements exist. A failure keeps the
    // old version, so the next open starts again from an emptied index.
    try {
        // FTS5's own command for emptying a contentless index, which has no stored rows to delete
        // one by one.
        if (!execSql("insert into message_fts(message_fts) values('delete-all')")) return false;
        auto insert = compileSQL("insert into message_fts(rowid, text) values(?1, ?2)");
        auto rows = compileSQL("select rowid, session_id, session_type, msg_content from message where msg_type=?");
        rows->bind(1, kRichText);
        std::size_t count = 0;
        for (auto row = rows->query(); !row->eof(); row->nextRow(), ++count) {
            int size = 0;
            const void* data = row->getBlob(3, size);
            // The entry takes the message's own rowid, as in the hook, so a search hit leads back
            // to its row and a later 'delete' names the right entry.
            insert->bind(1, row->getInt64(0));
            insert->bind(2, indexedText(row->getUInt(1), row->getUInt(2), bytes(data, size)));
            // One row that was not written fails the whole pass, so the version stays old and a
            // partly filled index is not taken as complete.
            if (insert->execDML() == 0) return false;
        }
        PARLO_LOGI << "full text indexed again: " << count << " rows";
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

// initDB calls this once the tables exist. Until all four statements are set, messageHook returns
// early and indexes nothing.
void DBMessage::prepareHookStatements() {
    insertMessageFtsStmt = compileSQL("insert into message_fts(rowid, text) values(?1, ?2)");
    // The 'delete' command needs the row id and the very text that was indexed, since a
    // contentless table cannot look it up.
    deleteMessageFtsStmt =
        compileSQL("insert into message_fts(message_fts, rowid, text) values('delete', ?1, ?2)");
    insertImageStmt = compileSQL("insert into message_image values(?, ?, ?, ?, ?, ?, ?, ?)");
    deleteImageStmt = compileSQL("delete from message_image where msg_id = ?");
}

void DBMessage::releaseHookStatements() {
    insertMessageFtsStmt.reset();
    deleteMessageFtsStmt.reset();
    insertImageStmt.reset();
    deleteImageStmt.reset();
    // A pull of the session list ends with its connection: nothing more is stored for it.
    beforeTimesWrite_.store(nullptr);
}

void DBMessage::onPreUpdate(sqlite::IHookApi& api, int op, const char* table, std::int64_t oldRowid,
                            std::int64_t newRowid) {
    DBBase::onPreUpdate(api, op, table, oldRowid, newRowid);
    if (table == nullptr) return;
    // The hook's own writes go to other tables, such as `message_image`, which match none of these
    // names, so it does not feed itself.
    if (std::strcmp(table, "message") == 0) {
        messageHook(api, op, oldRowid, newRowid);
    } else if (std::strcmp(table, "sync_info") == 0 || std::strcmp(table, "session_update") == 0) {
        // Loaded once into a local, because releaseHookStatements may store null between a test
        // and the call.
        if (const auto call = beforeTimesWrite_.load()) call();
    }
}

// Session 42 of type 1 gives "S1.42". The dot keeps the two numbers apart, so type 1 with session
// 42 cannot be confused with type 14 with session 2.
std::string DBMessage::sessionKey(std::uint32_t sessionId, std::uint32_t sessionType) {
    return "S" + std::to_string(sessionType) + "." + std::to_string(sessionId);
}

std::string DBMessage::indexedText(std::uint32_t sessionId, std::uint32_t sessionType, const std::string& content) {
    return keyedText(sessionId, sessionType, common::MessageUtils::ParseToText(content));
}

// Puts the session's key ahead of the message text in each entry. Inserts and removals both build
// their text here, and a change to this form would leave entries already in a file impossible to
// delete until they are indexed again.
std::string DBMessage::keyedText(std::uint32_t sessionId, std::uint32_t sessionType, const std::string& text) {
    return ftsKey(sessionKey(sessionId, sessionType)) + text;
}

// While a batch is holding, the write is only noted, and the statement's address tells whether it
// was a removal. Removals pass a null `name`, so one that reports no changed rows is not logged.
void DBMessage::writeFullText(sqlite::Statement& statement, std::int64_t rowid, const std::string& text,
                              const char* name, const std::string& msgId) {
    if (heldEntries) {
        heldEntries->push_back({&statement == deleteMessageFtsStmt.get(), rowid, text, msgId});
        return;
    }
    statement.bind(1, rowid);
    statement.bind(2, text);
    if (statement.execDML() == 0 && name != nullptr) PARLO_LOGE << name << " failed. msg_id=" << msgId;
}

void DBMessage::insertImages(const ImageRow& row, const std::string& content) {
    insertImages(row, common::MessageUtils::ParseImage(content));
}

// Writes one row per picture. The position is part of the primary key, so one address may occur
// twice in a message, and the map's order does not matter because the position is stored.
void DBMessage::insertImages(const ImageRow& row, const std::unordered_map<std::uint32_t, std::string>& images) {
    for (const auto& [position, url] : images) {
        insertImageStmt->bind(1, row.msgId);
        insertImageStmt->bind(2, row.msgTime);
        insertImageStmt->bind(3, row.sessionId);
        insertImageStmt->bind(4, row.sessionType);
        insertImageStmt->bind(5, row.senderId);
        insertImageStmt->bind(6, row.senderType);
        insertImageStmt->bind(7, url);
        insertImageStmt->bind(8, static_cast<int>(static_cast<std::uint8_t>(position)));
        if (insertImageStmt->execDML() == 0)
            PARLO_LOGE << "insertImageStmt failed. msg_id=" << row.msgId << " it.second=" << url;
    }
}

void DBMessage::messageHook(sqlite::IHookApi& api, int op, std::int64_t oldRowid, std::int64_t newRowid) {
    // Before the hook is prepared and after it is released, `message` can still change, but
    // nothing is indexed for it.
    if (!insertMessageFtsStmt || !deleteMessageFtsStmt || !insertImageStmt || !deleteImageStmt) return;
    switch (op) {
        case sqlite::kHookInsert: {
            // Taken and cleared before the type test, so values lent for a row that is not a rich
            // text cannot be picked up by a later insert.
            const std::string* const given = std::exchange(givenIndexedText, nullptr);
            const Written written = std::exchange(writtenRow, Written{});
            if (api.getNewInt(kMsgType) != kRichText) return;
            // Everything is read first: a nested write ends SQLite's access to this row's values.
            ImageRow readBack;
            std::string readContent;
            if (written.values == nullptr) {
                readBack = newImageRow(api, api.getNewText(kMsgId));
                readContent = newContent(api);
            }
            const ImageRow& image = written.values != nullptr ? *written.values : readBack;
            const std::string& content = written.values != nullptr ? *written.content : readContent;
            // The given text is indexed as it stands, so it must already carry the session's key
            // and equal indexedText() of this row. The later removal rebuilds it from the stored
            // content and would not match otherwise.
            if (given != nullptr) {
                writeFullText(*insertMessageFtsStmt, newRowid, *given, "insertMessageFtsStmt", image.msgId);
                insertImages(image, content);
                return;
            }
            // One pass over the content yields both the text and the pictures. Its text has to
            // agree with that of ParseToText, which updates and deletes use to rebuild the entry.
            const auto reading = common::MessageUtils::ReadRichText(content);
            writeFullText(*insertMessageFtsStmt, newRowid, keyedText(image.sessionId, image.sessionType, reading.text),
                          "insertMessageFtsStmt", image.msgId);
            insertImages(image, reading.images);
            return;
        }
        case sqlite::kHookUpdate: {
            // The index is contentless: it only takes a 'delete' of exactly what it indexed, which
            // is the text of a rich text, and holds entries of rich texts only.
            const bool wasRichText = api.getOldInt(kMsgType) == kRichText;
            const bool isRichText = api.getNewInt(kMsgType) == kRichText;
            if (!wasRichText && !isRichText) return;
            // Old and new values are all copied before the first nested write, which would end
            // access to them.
            const std::string before = oldContent(api);
            const std::string after = newContent(api);
            const std::uint32_t oldSessionId = api.getOldUInt(kSessionId);
            const std::uint32_t oldSessionType = api.getOldUInt(kSessionType);
            const std::string msgId = api.getOldText(kMsgId);
            const ImageRow image = newImageRow(api, msgId);
            // The entry carries its session's key: a row moved to another session is indexed again.
            if (wasRichText == isRichText && before == after && oldSessionId == image.sessionId &&
                oldSessionType == image.sessionType)
                return;
            // The old pictures go first; those that did not change would otherwise collide with
            // the table's primary key when inserted again.
            deleteImageStmt->bind(1, msgId);
            deleteImageStmt->execDML();
            if (isRichText) insertImages(image, after);
            // A row that becomes a rich text has no old entry and only gets the insert below; one
            // that stops being a rich text only gets this removal. When both apply, the old entry
            // goes before the new one, which normally has the same row id.
            if (wasRichText)
                writeFullText(*deleteMessageFtsStmt, oldRowid, indexedText(oldSessionId, oldSessionType, before),
                              nullptr, msgId);
            if (isRichText)
                writeFullText(*insertMessageFtsStmt, newRowid, indexedText(image.sessionId, image.sessionType, after),
                              "insertMessageFtsStmt", msgId);
            return;
        }
        case sqlite::kHookDelete: {
            if (api.getOldInt(kMsgType) != kRichText) return;
            // Copied before the full-text write because it is needed again after it. The other old
            // values are arguments of that call and so are read before it runs.
            const std::string msgId = api.getOldText(kMsgId);
            writeFullText(*deleteMessageFtsStmt, oldRowid,
                          indexedText(api.getOldUInt(kSessionId), api.getOldUInt(kSessionType), oldContent(api)),
                          nullptr, msgId);
            deleteImageStmt->bind(1, msgId);
            deleteImageStmt->execDML();
            return;
        }
        default:
            return;
    }
}

}  // namespace parlo::database::message
