#pragma once

#include <atomic>
#include <unordered_map>

#include "parlo_tables/db_base.h"

namespace parlo::database::message {

// The values of a message row that its image rows repeat.
struct ImageRow {
    std::string msgId;
    std::uint64_t msgTime = 0;
    std::uint32_t sessionId = 0;
    std::uint32_t sessionType = 0;
    std::uint32_t senderId = 0;
    std::uint32_t senderType = 0;
};

// The user's message database ("m_..." in the user's database folder). Its pre-update hook keeps
// the full-text index `message_fts` and the image index `message_image` in step with `message`.
class DBMessage final : public DBBase {
public:
    // 10001: each full-text entry begins with its session's key (one-chat searches look it up).
    static constexpr int kVersion = 10001;

    // The process's message database, made on the first call.
    static DBMessage* getInstance();

    void onPreUpdate(sqlite::IHookApi& api, int op, const char* table, std::int64_t oldRowid,
                     std::int64_t newRowid) override;
    std::vector<std::string> getCreateSqls() const override;
    int getCurrentVersion() const override { return kVersion; }
    bool onDatabaseUpdate(int oldVersion, int newVersion) override;
    void prepareHookStatements() override;
    void releaseHookStatements() override;

    // The full-text key of a session, and the text the index holds for a rich text's content.
    static std::string sessionKey(std::uint32_t sessionId, std::uint32_t sessionType);
    static std::string indexedText(std::uint32_t sessionId, std::uint32_t sessionType, const std::string& content);

    // While it lives, the next row this thread inserts into `message` is indexed under `text`,
    // which the caller made with `indexedText` from that row's own values (on a thread of its
    // own, before the write), instead of the hook parsing the row's content again.
    class GivenIndexedText {
    public:
        explicit GivenIndexedText(const std::string& text);
        ~GivenIndexedText();
        GivenIndexedText(const GivenIndexedText&) = delete;
        GivenIndexedText& operator=(const GivenIndexedText&) = delete;
    };

    // While it lives, the next row this thread inserts into `message` holds `values` and
    // `content` (the writer's own, as bound), so the hook takes them instead of reading them back:
    // the file keeps its text as UTF-16, and the id read back is converted again.
    class WrittenRow {
    public:
        WrittenRow(const ImageRow& values, const std::string& content);
        ~WrittenRow();
        WrittenRow(const WrittenRow&) = delete;
        WrittenRow& operator=(const WrittenRow&) = delete;
    };

    // While it lives, the full-text entries that this thread's row writes add and delete are held
    // in order instead of written, until `write` writes them: the receive thread's write batch
    // writes them as its last write. The full-text table writes out what it holds at the end of
    // every savepoint, so each reply of a run, a savepoint of its own, wrote an index segment of
    // its own where one transaction writes one. A second one made on the thread while one lives
    // holds nothing itself: the first keeps the order of every entry.
    class HeldFullText {
    public:
        HeldFullText();
        // Drops what was not written: the write it was held for did not reach the store.
        ~HeldFullText();
        HeldFullText(const HeldFullText&) = delete;
        HeldFullText& operator=(const HeldFullText&) = delete;
        // Writes the held entries in the order they came; later ones are written at once.
        void write();

        // A level of its own rollback on this thread: the entries its writes held go when it is
        // taken back, as its rows do.
        class Level {
        public:
            Level();
            void takeBack() const;

        private:
            std::size_t held_;
        };

    private:
        bool holds_;
    };

    // The settings of this database as the session list keeps them.
    std::string readConfig(const std::string& key) { return readConfigByString(key, "0"); }
    bool saveConfig64(const char* key, unsigned long long value) { return saveConfig(key, value); }
    // Called by the hook inside every write to `sync_info` and `session_update` (the tables whose
    // newest times the session list resumes from), before the row changes, on the writing
    // thread; null for none. The database's close drops it.
    void setBeforeTimesWrite(void (*call)()) { beforeTimesWrite_.store(call); }

private:
    DBMessage() : DBBase("m_", "msg_") {}
    void messageHook(sqlite::IHookApi& api, int op, std::int64_t oldRowid, std::int64_t newRowid);
    void insertImages(const ImageRow& row, const std::string& content);
    void insertImages(const ImageRow& row, const std::unordered_map<std::uint32_t, std::string>& images);
    // The index's text of a row: its session's key, then the body's text.
    static std::string keyedText(std::uint32_t sessionId, std::uint32_t sessionType, const std::string& text);
    void writeFullText(sqlite::Statement& statement, std::int64_t rowid, const std::string& text,
                       const char* name, const std::string& msgId);
    // Version 10000 indexed the bare text: the index is made again from the stored rich texts.
    bool reindexFullText();

    std::shared_ptr<sqlite::Statement> insertMessageFtsStmt;
    std::shared_ptr<sqlite::Statement> deleteMessageFtsStmt;
    std::shared_ptr<sqlite::Statement> insertImageStmt;
    std::shared_ptr<sqlite::Statement> deleteImageStmt;
    std::atomic<void (*)()> beforeTimesWrite_{nullptr};
};

}  // namespace parlo::database::message
