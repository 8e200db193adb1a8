#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <sqlite3.h>
#include <string>
#include <string_view>

#include "statement_cache.h"

class isqlite3_stmt;
class isqlite3_table;

namespace data_dll {

// The SQLite connection behind one handle, reopened on another file when the user changes, and
// shared with the statements and cursors handed out (they fail once the file they were made on
// is closed). Every use runs under the gate. A thread that begins a transaction keeps the gate
// until its outermost commit or rollback, so other threads' calls wait for the transaction.
// Statements are kept prepared by SQL text while no caller holds them, until the file closes.
class connection : public std::enable_shared_from_this<connection> {
public:
    explicit connection(std::chrono::milliseconds busy_timeout) : busy_timeout_(busy_timeout) {}
    ~connection();
    connection(const connection&) = delete;
    connection& operator=(const connection&) = delete;

    // Opens `path` (UTF-8; made with mode 0600 when missing), encrypted under `key` unless it is
    // empty, and creates the tables of `schema` that are missing. Closes the file open before.
    bool open(const std::string& path, const std::string& key, std::span<const char* const> schema);
    void close();
    bool is_open();

    bool begin();
    bool commit();
    bool rollback();

    // All statements of `sql` or none: the sum of changed rows, -1 on failure.
    int32_t exec_dml(const std::string& sql);
    // First column of the first row; 0 for no row or NULL, -1 on failure.
    int64_t exec_scalar(const std::string& sql);
    // A new result table or statement with one reference for the caller; null on failure.
    isqlite3_table* get_table(const char* sql);
    isqlite3_stmt* compile(const char* sql);

    using gate_lock = std::unique_lock<std::recursive_mutex>;
    gate_lock lock() { return gate_lock(gate_); }
    // Under the gate: the open database when it is still the file of `generation`, else null.
    sqlite3* database_of(uint64_t generation) const { return generation == generation_ ? db_ : nullptr; }
    // Under the gate: a statement of `sql` handed back when no caller holds it any more; kept for
    // the next caller while the file of `generation` is open, else finalized.
    void give_back(std::string_view sql, sqlite3_stmt* statement, uint64_t generation);

private:
    struct kept_statement;

    bool open_locked(const std::string& path, const std::string& key, std::span<const char* const> schema);
    void close_locked();
    void end_transaction();
    // Statements run once (the schema at the open), not kept.
    bool run_once(const char* sql);
    // The transaction statements, kept.
    bool run(const char* sql);
    // Under the gate, the file open: the kept statement of `sql` or a new one; null with SQLite's
    // error on the connection when it cannot be prepared or holds no statement.
    sqlite3_stmt* statement_of(const char* sql);

    const std::chrono::milliseconds busy_timeout_;
    std::recursive_mutex gate_;
    sqlite3* db_ = nullptr;
    statement_cache kept_{64};  // more texts than the stores run again and again
    uint64_t generation_ = 0;
    int32_t level_ = 0;    // nested BeginTransaction calls of the thread holding the gate
    bool doomed_ = false;  // an inner level rolled back: the outermost end rolls back
};

}  // namespace data_dll
