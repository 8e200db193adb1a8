#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "parlo_database/connection.h"
#include "parlo_database/sqlite_hook.h"

namespace parlo::sqlite {
class Statement;
}

namespace parlo::database {

// One of the two encrypted per-user databases. It is open for at most one user at a time; the
// file lies in that user's database folder, named and keyed from secrets that are random per
// local user (the names and keys never leave this machine). It receives its connection's hooks.
class DBBase : public sqlite::SQLiteHook {
public:
    // Throws SqlException (-1) when the database is not open; subclasses call it first.
    void onPreUpdate(sqlite::IHookApi& api, int op, const char* table, std::int64_t oldRowid,
                     std::int64_t newRowid) override;
    void onUpdate(sqlite::IHookApi& api, int op, const char* table, std::int64_t rowid) override;
    bool onCommit() override { return true; }
    void onRollback() override {}
    virtual ~DBBase();

    // The file name for the current user: the prefix and makeDatabaseFile of the stem, the user
    // id and ".db". Empty when the name salt is unavailable.
    virtual std::string getDatabaseName() const;
    virtual std::vector<std::string> getCreateSqls() const = 0;
    virtual int getCurrentVersion() const = 0;
    virtual bool onDatabaseUpdate(int oldVersion, int newVersion) = 0;
    virtual void prepareHookStatements() = 0;
    virtual void releaseHookStatements() = 0;
    virtual bool isTableExists(const std::string& name);
    virtual bool isIndexExists(const std::string& name);
    virtual int getDBVersion();
    // Runs one statement as a write (inside a transaction level); false when it fails.
    virtual bool execSql(const std::string& sql);
    // Prepares on the open connection; throws SqlException (-1) when the database is closed.
    virtual std::shared_ptr<sqlite::Statement> compileSQL(const std::string& sql);
    // The same for the hot statements of a constant text, kept prepared (sqlite::Connection).
    std::shared_ptr<sqlite::Statement> compileCachedSQL(const char* sql);
    // The connection the new level holds the lock of; null when the database is closed or the
    // begin failed. The level ends on that connection, whatever the database did meanwhile.
    virtual std::shared_ptr<sqlite::Connection> beginTransaction(
        sqlite::Connection::Level level = sqlite::Connection::Level::Shared);
    // Ends a level on the connection it began on, also once the database closed or opened another
    // connection: a thread never keeps a level's lock. False when the commit failed; `outcome`
    // tells what the level did.
    virtual bool commitTransaction(sqlite::Connection& connection, sqlite::CommitOutcome* outcome = nullptr);
    virtual bool rollbackTransaction(sqlite::Connection& connection);

    // Opens the database of `uid` (closing another user's first); true at once when it is open
    // for `uid` already, and for uid 0 on a database never opened. A failed open is tried again.
    // `usable`, when given, hears the same answer as soon as the tables are checked, before the
    // hook's statements are prepared: readers may go on from then, and a write waits for them on
    // the connection's lock, which the opening thread holds until they are ready.
    bool initDB(std::uint32_t uid, const std::function<void(bool)>& usable = {});
    // Tests: called on the opening thread once the tables are checked, before the hook's
    // statements are prepared; empty for none.
    static void setBeforeHookStatements(std::function<void(const DBBase&)> call);
    // Waits for a transaction of another thread to end, then closes, also while statements of
    // other threads are alive (they fail from then on). False only when called from inside a
    // call on the database (a hook).
    bool closeDB();
    bool checkDB() const;
    bool isDbOpen() const { return ready_; }
    bool isReady() const { return ready_; }
    std::uint32_t getUserId() const { return uid_; }

    // 32 upper-case hex digits of the MD5 digest of `name` followed by the name salt.
    static std::string makeDatabaseFile(const std::string& name);
    // The passphrase of the current file: the MD5 digest (32 upper-case hex digits) of the file
    // name encrypted with AES-128-CBC under the passphrase key. Empty when that key is unavailable.
    std::string makeDatabaseKey() const;

    std::string readConfigByString(const std::string& key, const std::string& defaultValue);
    int readConfigByInt(const std::string& key, int defaultValue);
    bool saveConfig(const std::string& key, const std::string& value);
    bool saveConfig(const char* key, int value);
    bool saveConfig(const char* key, unsigned long long value);

    // The open connection (the last one after a close), for what the tables do not wrap. Each
    // call holds its own reference: another thread may close the database and open it for
    // another user meanwhile, which lets the earlier connection go.
    std::shared_ptr<sqlite::Connection> getConnection() const;

protected:
    DBBase(std::string prefix, std::string stem) : prefix_(std::move(prefix)), stem_(std::move(stem)) {}

    bool openDB();
    bool createTables();

private:
    // The passphrase of the file `name`; empty for an empty name or without the key.
    static std::string passphraseFor(const std::string& name);

    const std::string prefix_;
    const std::string stem_;
    mutable std::mutex connectionMutex_;
    std::shared_ptr<sqlite::Connection> connection_;
    std::atomic<std::uint32_t> uid_{0};
    std::atomic<bool> ready_{false};
};

}  // namespace parlo::database
