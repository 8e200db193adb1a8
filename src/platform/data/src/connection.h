#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <sqlite3.h>
#include <string>

class isqlite3_stmt;
class isqlite3_table;

namespace data_dll {

// The SQLite connection behind one handle, reopened on another file when the user changes, and
// shared with the statements and cursors handed out (they fail once the file they were made on
// is closed). Every use runs under the gate. A thread that begins a transaction keeps the gate
// until its outermost commit or rollback, so other threads' calls wait for the transaction.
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
    isqlite3_table* get_table(const std::string& sql);
    isqlite3_stmt* compile(const std::string& sql);

    using gate_lock = std::unique_lock<std::recursive_mutex>;
    gate_lock lock() { return gate_lock(gate_); }
    // Under the gate: the open database when it is still the file of `generation`, else null.
    sqlite3* database_of(uint64_t generation) const { return generation == generation_ ? db_ : nullptr; }

private:
    bool open_locked(const std::string& path, const std::string& key, std::span<const char* const> schema);
    void close_locked();
    void end_transaction();
    bool run(const char* sql);

    const std::chrono::milliseconds busy_timeout_;
    std::recursive_mutex gate_;
    sqlite3* db_ = nullptr;
    uint64_t generation_ = 0;
    int32_t level_ = 0;    // nested BeginTransaction calls of the thread holding the gate
    bool doomed_ = false;  // an inner level rolled back: the outermost end rolls back
};

}  // namespace data_dll
