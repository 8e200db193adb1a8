/*
 * Runs SQL on one SQLite database, plain or encrypted, with all work serialised by a recursive
 * gate. Public calls take the gate and then use the private helpers, which rely on it being held.
 * Nested transactions are counted in level_, and only the outermost level issues BEGIN, COMMIT or
 * ROLLBACK. Prepared statements are borrowed from a cache by their SQL text and put back after
 * use. Closing raises the generation, which cuts off statements made on the earlier file.
 */
#include "connection.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cipherdb/cipherdb.h"
#include "interface/log_interface.h"
#include "result_table.h"
#include "statement.h"

namespace data_dll {
namespace {

// Owner-only from the start: SQLite gives its journals the database file's mode.
bool make_private_file(const std::string& path) {
    // Without O_TRUNC an existing database keeps its content; O_NOFOLLOW makes the open fail when
    // the last path component is a symbolic link.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // The mode given to open applies only to a file it creates, so one that already existed is
    // narrowed here.
    bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

// Statements carry user content; logs name the failure only.
void log_sqlite_failure(const wchar_t* operation, int code) {
    QEL_LOG_ERROR(L"data.dll %ls failed: %d %hs", operation, code, sqlite3_errstr(code));
}

struct statement_guard {
    sqlite3_stmt* held = nullptr;
    ~statement_guard() { sqlite3_finalize(held); }
};

}  // namespace

// A statement of the connection for one use under the gate, kept again after it.
struct connection::kept_statement {
    // The text is kept as a pointer, not copied, so it must outlive this object. Declare it after
    // the gate lock: destruction runs in reverse, and the statement must be back in the cache
    // before the gate opens.
    kept_statement(connection& owner, const char* text) : conn(owner), sql(text), held(owner.statement_of(text)) {}
    ~kept_statement() {
        if (held) conn.kept_.put(sql, held);
    }
    kept_statement(const kept_statement&) = delete;
    kept_statement& operator=(const kept_statement&) = delete;

    connection& conn;
    const char* const sql;
    sqlite3_stmt* const held;
};

connection::~connection() {
    auto held = lock();
    close_locked();
}

bool connection::open(const std::string& path, const std::string& key, std::span<const char* const> schema) {
    auto held = lock();
    close_locked();
    if (open_locked(path, key, schema)) return true;
    // SQLite can set db_ even when opening fails, so a failed attempt also has to be closed.
    close_locked();
    return false;
}

bool connection::open_locked(const std::string& path, const std::string& key,
                             std::span<const char* const> schema) {
    if (!make_private_file(path)) {
        QEL_LOG_ERROR(L"data.dll cannot create a database file: errno %d", errno);
        return false;
    }
    // Every call on the connection runs under the gate: SQLite's own mutex would only be taken
    // again inside each of them.
    int rc = key.empty()
                 ? sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
                 : cipherdb::open(path.c_str(), &db_, SQLITE_OPEN_NOMUTEX);
    // The key must be set before the first statement reads the file.
    if (rc == SQLITE_OK && !key.empty()) rc = cipherdb::key(db_, key.data(), static_cast<int>(key.size()));
    if (rc != SQLITE_OK) {
        log_sqlite_failure(L"open", rc);
        return false;
    }
    sqlite3_busy_timeout(db_, static_cast<int>(busy_timeout_.count()));
    // The journal mode cannot be changed inside a transaction, so it is set first. The schema then
    // runs in one transaction, so a failing statement leaves none of it behind. level_ stays 0
    // because this does not go through begin.
    if (!run_once("PRAGMA journal_mode=DELETE") || !run("BEGIN IMMEDIATE")) return false;
    for (const char* statement : schema) {
        if (!run_once(statement)) {
            run("ROLLBACK");
            return false;
        }
    }
    return run("COMMIT");
}

void connection::close() {
    auto held = lock();
    close_locked();
}

void connection::close_locked() {
    // Levels the closing thread still holds end with the file (SQLite rolls their work back).
    for (; level_ > 0; --level_) gate_.unlock();
    doomed_ = false;
    // Emptied before the close because sqlite3_close_v2 keeps a database alive until its last
    // statement is finalized; statements still held by callers delay it in the same way.
    kept_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    // From here database_of gives null for statements made on the closed file, even after another
    // one is opened.
    ++generation_;
}

bool connection::is_open() {
    auto held = lock();
    return db_ != nullptr;
}

bool connection::run_once(const char* sql) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) log_sqlite_failure(L"statement", rc);
    return rc == SQLITE_OK;
}

bool connection::run(const char* sql) {
    kept_statement statement(*this, sql);
    // SQLITE_ROW only serves to enter the loop; without a statement the loop is skipped and the
    // connection's error is reported.
    int rc = statement.held ? SQLITE_ROW : sqlite3_errcode(db_);
    while (rc == SQLITE_ROW) rc = sqlite3_step(statement.held);
    if (rc != SQLITE_DONE) log_sqlite_failure(L"statement", rc);
    return rc == SQLITE_DONE;
}

sqlite3_stmt* connection::statement_of(const char* sql) {
    if (sqlite3_stmt* kept = kept_.take(sql)) return kept;
    sqlite3_stmt* made = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &made, nullptr) == SQLITE_OK) return made;
    sqlite3_finalize(made);
    return nullptr;
}

// A statement belongs to the database it was prepared on, so one from an earlier generation must
// not enter the cache of the current file.
void connection::give_back(std::string_view sql, sqlite3_stmt* statement, uint64_t generation) {
    if (database_of(generation))
        kept_.put(sql, statement);
    else
        sqlite3_finalize(statement);
}

// Each successful level keeps one lock on the gate, which its commit or rollback releases. A
// failed begin keeps none, so it must not be paired with either.
bool connection::begin() {
    gate_.lock();
    if (!db_ || (level_ == 0 && !run("BEGIN IMMEDIATE"))) {
        gate_.unlock();
        return false;
    }
    ++level_;
    return true;
}

// Releases the lock kept by the outermost begin; the caller's own scoped lock still holds the gate
// until it returns.
void connection::end_transaction() {
    level_ = 0;
    doomed_ = false;
    gate_.unlock();
}

bool connection::commit() {
    auto held = lock();
    if (level_ == 0) return false;
    // An inner commit writes nothing and only reports whether the whole can still succeed. After
    // begin, begin, rollback, commit, the last call finds level 1 and doomed_ set, so it rolls
    // back and returns false.
    if (level_ > 1) {
        --level_;
        gate_.unlock();
        return !doomed_;
    }
    if (doomed_) {
        run("ROLLBACK");
        end_transaction();
        return false;
    }
    if (run("COMMIT")) {
        end_transaction();
        return true;
    }
    // A commit SQLite could not finish leaves the transaction for the caller's rollback.
    if (sqlite3_get_autocommit(db_)) end_transaction();
    return false;
}

bool connection::rollback() {
    auto held = lock();
    if (level_ == 0) return false;
    if (level_ > 1) {
        --level_;
        doomed_ = true;
        gate_.unlock();
        return true;
    }
    // SQLite may have ended the transaction itself after an error, which makes ROLLBACK fail;
    // autocommit being on again shows that the work is already undone.
    bool ok = run("ROLLBACK") || sqlite3_get_autocommit(db_);
    end_transaction();
    return ok;
}

int32_t connection::exec_dml(const std::string& sql) {
    auto held = lock();
    // A savepoint works both inside a transaction and outside one, where its release commits.
    if (!db_ || !run("SAVEPOINT data_exec_dml")) return -1;
    int64_t changed = 0;
    const char* rest = sql.c_str();
    bool ok = true;
    while (ok && *rest) {
        statement_guard statement;
        const char* tail = nullptr;
        // SQLite compiles one statement at a time and sets tail to the text after it, from which
        // the next pass continues.
        ok = sqlite3_prepare_v2(db_, rest, -1, &statement.held, &tail) == SQLITE_OK;
        rest = tail ? tail : "";
        if (!ok || !statement.held) continue;  // a failure, or only blanks and comments left
        const int64_t before = sqlite3_total_changes64(db_);
        int rc;
        while ((rc = sqlite3_step(statement.held)) == SQLITE_ROW) {
        }
        ok = rc == SQLITE_DONE;
        // The difference in total changes also counts rows changed by triggers: 3 rows deleted and
        // then 2 updated add up to 5.
        changed += sqlite3_total_changes64(db_) - before;
    }
    if (!ok || !run("RELEASE data_exec_dml")) {
        // ROLLBACK TO undoes the work but leaves the savepoint open, so it still has to be
        // released.
        run("ROLLBACK TO data_exec_dml");
        run("RELEASE data_exec_dml");
        log_sqlite_failure(L"execDML", sqlite3_errcode(db_));
        return -1;
    }
    return static_cast<int32_t>(std::min<int64_t>(changed, INT32_MAX));
}

int64_t connection::exec_scalar(const std::string& sql) {
    auto held = lock();
    if (!db_) return -1;
    kept_statement statement(*this, sql.c_str());
    if (!statement.held) {
        log_sqlite_failure(L"execScalar", sqlite3_errcode(db_));
        return -1;
    }
    int rc = sqlite3_step(statement.held);
    if (rc == SQLITE_DONE) return 0;
    if (rc != SQLITE_ROW) {
        log_sqlite_failure(L"execScalar", rc);
        return -1;
    }
    return sqlite3_column_int64(statement.held, 0);
}

isqlite3_table* connection::get_table(const char* sql) {
    auto held = lock();
    if (!db_) return nullptr;
    kept_statement statement(*this, sql);
    if (!statement.held) {
        log_sqlite_failure(L"getTable", sqlite3_errcode(db_));
        return nullptr;
    }
    // Columns are named after the first step: a kept statement is prepared again there when the
    // schema changed since it was kept.
    int rc = sqlite3_step(statement.held);
    // Made even when the first step gives no row, so an empty result is a table without rows and
    // null is left to mean failure.
    auto* table = new result_table(statement.held);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(statement.held)) table->add_row(statement.held);
    if (rc != SQLITE_DONE) {
        log_sqlite_failure(L"getTable", rc);
        // An error after some rows discards them all; the caller does not get a partial result.
        table->release();
        return nullptr;
    }
    return table;
}

isqlite3_stmt* connection::compile(const char* sql) {
    auto held = lock();
    if (!db_) return nullptr;
    sqlite3_stmt* prepared_statement = statement_of(sql);
    if (!prepared_statement) {
        log_sqlite_failure(L"compileStatement", sqlite3_errcode(db_));
        return nullptr;
    }
    // The shared pointer keeps the connection alive as long as the statement needs it, so the
    // connection itself must be owned by a shared_ptr.
    return new statement(std::make_shared<prepared>(shared_from_this(), prepared_statement, generation_, sql));
}

}  // namespace data_dll
