#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <thread>

#include "hook_api_impl.h"

namespace parlo::sqlite {

class SQLiteHook;

// What a connection shares with its statements and results: the handle and the state of the
// hook calls. Calls on the handle mark it in use, so that closing waits for calls of other
// threads instead of freeing the handle under them.
class SQLiteDB {
public:
    explicit SQLiteDB(sqlite3* handle) : hookApi(handle), handle_(handle) {}
    SQLiteDB(const SQLiteDB&) = delete;
    SQLiteDB& operator=(const SQLiteDB&) = delete;

    // The handle in use for a scope. Throws the no-handle SqlException (after logging
    // "db is nullptr!" under `function`) when the handle is closed.
    class Use {
    public:
        Use(SQLiteDB& database, const char* function);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        sqlite3* handle() const { return handle_; }

    private:
        friend class SQLiteDB;
        SQLiteDB& database_;
        sqlite3* handle_;
        // The call this thread was inside when this one began (uses nest in scopes).
        const Use* outer_ = nullptr;
    };

    // Closes the handle once no other thread is in a call on it; SQLite's result, with its
    // text in `message` on failure. Refused (SQLITE_MISUSE) from inside a call on it. Calls that
    // SQLite's hooks make while it closes find the handle closed. `leavingStatements`: live
    // statements do not refuse the close; SQLite frees the handle with the last of them.
    int close(std::string& message, bool leavingStatements = false);
    // Lets SQLite free the handle together with its last statement.
    void abandon();
    sqlite3* handle() const;

    std::atomic<int> op{0};
    std::atomic<std::int64_t> oldRowid{0};
    std::atomic<std::int64_t> rowid{0};
    std::atomic<SQLiteHook*> hook{nullptr};
    HookApiImpl hookApi;

private:
    bool usedByThisThread() const;
    bool closedByThisThread() const;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    sqlite3* handle_;
    int users_ = 0;
    bool closing_ = false;
    std::thread::id closer_;
};

// One prepared statement, finalized when its last holder lets go.
class SQLiteDB_stmt {
public:
    explicit SQLiteDB_stmt(sqlite3_stmt* statement) : stmt(statement) {}
    ~SQLiteDB_stmt() { sqlite3_finalize(stmt); }
    SQLiteDB_stmt(const SQLiteDB_stmt&) = delete;
    SQLiteDB_stmt& operator=(const SQLiteDB_stmt&) = delete;

    sqlite3_stmt* const stmt;
};

}  // namespace parlo::sqlite
