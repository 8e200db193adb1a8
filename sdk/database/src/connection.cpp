#include "parlo_database/connection.h"

#include "cipherdb/cipherdb.h"
#include "hook_callbacks.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_database/sql_exception.h"
#include "parlo_database/sql_functions.h"
#include "parlo_database/statement.h"
#include "sqlite_db.h"

namespace parlo::sqlite {
namespace {

int openHandle(const std::string& fileName, bool encrypted, sqlite3** handle) {
    if (encrypted) return cipherdb::open(fileName.c_str(), handle);
    return sqlite3_open_v2(fileName.c_str(), handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
}

// Ends a Connect that failed after the open: the handle goes, the exception carries its text.
[[noreturn]] void failAfterOpen(sqlite3* handle, int rc) {
    std::string message = sqlite3_errmsg(handle);
    sqlite3_close_v2(handle);
    throw SqlException(rc, message);
}

// cipherdb's own refusal of other files, which this authorizer replaces, with a log line.
int refuseOtherFiles(void*, int action, const char* file, const char*, const char*, const char*) {
    if (!cipherdb::attaches_another_file(action, file)) return SQLITE_OK;
    PARLO_LOGE << "an encrypted database is not copied or attached to another file";
    return SQLITE_DENY;
}

// The statement of `verb` ("savepoint", "release", "rollback to") for the level at `depth`.
std::string savepointSql(const char* verb, int depth) {
    return std::string(verb) + " level_" + std::to_string(depth);
}

}  // namespace

std::shared_ptr<Connection> Connection::Connect(const std::string& fileName, const void* key, int keyLength,
                                                std::chrono::milliseconds busyTimeout) {
    const bool keyed = key != nullptr && keyLength != 0;
    sqlite3* handle = nullptr;
    int rc = openHandle(fileName, keyed, &handle);
    if (rc != SQLITE_OK) {
        PARLO_LOGE << "open filed.. "
                   << " filename=" << fileName << ","
                   << " ret=" << rc << ",";
        sqlite3_close_v2(handle);
        throw SqlException(rc, sqlite3_errstr(rc));
    }
    // Files the SDK creates store their text as UTF-16le; an existing file keeps its own.
    sqlite3_exec(handle, "PRAGMA encoding = 'UTF-16le';", nullptr, nullptr, nullptr);
    if (keyed) {
        rc = cipherdb::key(handle, key, keyLength);
        if (rc != SQLITE_OK) {
            PARLO_LOGE << "sqlite3_key failed. "
                       << " filename=" << fileName << ","
                       << " ret=" << rc << ",";
            failAfterOpen(handle, rc);
        }
        sqlite3_set_authorizer(handle, refuseOtherFiles, nullptr);
    }
    rc = registerFunctions(handle);
    if (rc != SQLITE_OK) {
        PARLO_LOGE << "init tokenizer failed.. "
                   << " filename=" << fileName << ","
                   << " ret=" << rc << ",";
        failAfterOpen(handle, rc);
    }
    sqlite3_exec(handle, "PRAGMA page_size = 4096;", nullptr, nullptr, nullptr);
    sqlite3_exec(handle, "PRAGMA cipher_page_size = 4096;", nullptr, nullptr, nullptr);
    sqlite3_exec(handle, "PRAGMA cache_size = -8192;", nullptr, nullptr, nullptr);
    // A rollback journal synced once per commit (not twice): a killed process loses nothing it
    // committed, the journal's checksums cover a power cut, and each commit waits for one disk
    // flush fewer.
    sqlite3_exec(handle, "PRAGMA synchronous = NORMAL;", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(handle, static_cast<int>(busyTimeout.count()));

    auto database = std::make_shared<SQLiteDB>(handle);
    std::shared_ptr<Connection> connection(new Connection(database));
    sqlite3_preupdate_hook(handle, sqlitePreUpdateHook, database.get());
    sqlite3_update_hook(handle, sqliteUpdateHook, database.get());
    sqlite3_commit_hook(handle, sqliteCommitHook, database.get());
    sqlite3_rollback_hook(handle, sqliteRollbackHook, database.get());
    return connection;
}

Connection::Connection(std::shared_ptr<SQLiteDB> database)
    : sqliteDB_(database.get()), sharedDB_(std::move(database)) {}

Connection::~Connection() {
    try {
        close();
    } catch (const SqlException&) {
        // Statements still hold the handle; SQLite frees it with the last of them.
        sqliteDB_->abandon();
    }
}

sqlite3* Connection::handle() const {
    return sqliteDB_->handle();
}

void Connection::runTransactionSql(sqlite3* handle, const char* sql, bool throwOnFailure,
                                   const char* function) {
    char* error = nullptr;
    int rc = sqlite3_exec(handle, sql, nullptr, nullptr, &error);
    if (rc == SQLITE_OK) return;
    std::string message = error ? error : sqlite3_errmsg(handle);
    sqlite3_free(error);
    PARLO_LOG_AS(log::error, log::qualifiedFunctionName(function)) << " rc=" << rc << ","
                                                                   << " msg=" << message << ",";
    if (throwOnFailure) throw SqlException(rc, message);
}

int Connection::begin(Level level) {
    // The lock first: a thread waiting here for another's transaction does not hold the handle,
    // so a close meanwhile does not wait for it.
    const int depth = lock();
    try {
        SQLiteDB::Use use(*sqliteDB_, __PRETTY_FUNCTION__);
        if (depth == 1) {
            runTransactionSql(use.handle(), "begin", true, __PRETTY_FUNCTION__);
            return 0;
        }
        if (level == Level::OwnRollback) {
            runTransactionSql(use.handle(), savepointSql("savepoint", depth).c_str(), true,
                              __PRETTY_FUNCTION__);
            ownLevels_.push_back(depth);
        }
        return depth;
    } catch (const SqlException&) {
        // The callers treat a failed begin as never begun: give the level back.
        unlock();
        throw;
    }
}

bool Connection::commit(CommitOutcome* outcome) {
    CommitOutcome result = CommitOutcome::NoTransaction;
    SQLiteDB::Use use(*sqliteDB_, __PRETTY_FUNCTION__);
    // Only the lock's holder has levels to end: another thread's are not this one's.
    const bool holdsLevel = holdsLock();
    if (holdsLevel && depth_ == 1 && rollbackPendingWithin_) {
        rollback();
        result = CommitOutcome::RolledBack;
    } else if (holdsLevel) {
        if (depth_ == 1)
            runTransactionSql(use.handle(), "commit", true, __PRETTY_FUNCTION__);
        else if (innermostHasOwnRollback())
            endOwnLevel(use.handle(), false);
        result = depth_ == 1 ? CommitOutcome::Committed : CommitOutcome::LevelReleased;
        unlock();
    }
    if (outcome) *outcome = result;
    return true;
}

void Connection::rollback() {
    PARLO_FUNCTION_TRACER();
    try {
        SQLiteDB::Use use(*sqliteDB_, __PRETTY_FUNCTION__);
        if (depth_ == 0 || !holdsLock()) return;  // no level of this thread's to end
        if (depth_ == 1) {
            rollbackPendingWithin_.reset();
            ownLevels_.clear();
            runTransactionSql(use.handle(), "rollback", false, __PRETTY_FUNCTION__);
        } else if (innermostHasOwnRollback()) {
            endOwnLevel(use.handle(), true);
        } else {
            rollbackPendingWithin_ =
                std::min(rollbackPendingWithin_.value_or(ownLevels_.size()), ownLevels_.size());
        }
        unlock();
    } catch (const SqlException&) {
        // Without a handle the level still ends, so that the lock does not stay held.
        if (holdsLock() && innermostHasOwnRollback()) ownLevels_.pop_back();
        unlock();
        throw;
    }
}

void Connection::endOwnLevel(sqlite3* handle, bool rollBack) {
    const int depth = depth_;
    if (rollBack) {
        char* error = nullptr;
        if (sqlite3_exec(handle, savepointSql("rollback to", depth).c_str(), nullptr, nullptr, &error) !=
            SQLITE_OK) {
            // The level's changes could not be taken back alone: the whole transaction goes.
            PARLO_LOGE << " msg=" << (error ? error : sqlite3_errmsg(handle)) << ",";
            sqlite3_free(error);
            rollbackPendingWithin_ = 0;
        }
    }
    // A failing release throws and keeps the level for the caller's rollback.
    runTransactionSql(handle, savepointSql("release", depth).c_str(), !rollBack, __PRETTY_FUNCTION__);
    ownLevels_.pop_back();
    // Marks left inside the level: taken back with it, or now inside the levels around it.
    if (rollbackPendingWithin_ && *rollbackPendingWithin_ > ownLevels_.size()) {
        if (rollBack)
            rollbackPendingWithin_.reset();
        else
            rollbackPendingWithin_ = ownLevels_.size();
    }
}

void Connection::close() {
    PARLO_FUNCTION_TRACER();
    closeHandle(false);
}

void Connection::closeLeavingStatements() {
    PARLO_FUNCTION_TRACER();
    closeHandle(true);
}

void Connection::closeHandle(bool leavingStatements) {
    {
        std::lock_guard lock(idleMutex_);
        closing_ = true;
        idle_.clear();
    }
    std::string message;
    int rc = sqliteDB_->close(message, leavingStatements);
    if (rc != SQLITE_OK) {
        PARLO_LOGE << " rc=" << rc << ","
                   << " msg=" << message << ",";
        throw SqlException(rc, message);
    }
    // SQLite rolled back what this thread had open; its levels end with the handle.
    while (holdsLock() && depth_ > 0) unlock();
    ownLevels_.clear();
    rollbackPendingWithin_.reset();
}

std::shared_ptr<SQLiteDB_stmt> Connection::prepare(const char* sql) {
    SQLiteDB::Use use(*sqliteDB_, __PRETTY_FUNCTION__);
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(use.handle(), sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        const char* message = sqlite3_errmsg(use.handle());
        PARLO_LOGE << " rc=" << rc << ","
                   << " msg=" << message << ","
                   << " sql=" << sql << ",";
        throw SqlException(rc, message);
    }
    if (statement == nullptr) throw SqlException(SQLITE_MISUSE, "no SQL statement in the text");
    return std::make_shared<SQLiteDB_stmt>(statement);
}

std::shared_ptr<Statement> Connection::compileSQL(const char* sql) {
    return std::make_shared<Statement>(weak_from_this(), sharedDB_, prepare(sql));
}

std::shared_ptr<Statement> Connection::compileCachedSQL(const char* sql) {
    IdleStatements::node_type entry;
    {
        std::lock_guard lock(idleMutex_);
        if (const auto found = idle_.find(std::string_view(sql)); found != idle_.end())
            entry = idle_.extract(found);
    }
    if (!entry) {
        IdleStatements fresh;
        entry = fresh.extract(fresh.emplace(sql, prepare(sql)));
    }
    // The holders share a lease on the prepared statement; the last one hands it back.
    SQLiteDB_stmt* raw = entry.mapped().get();
    std::shared_ptr<SQLiteDB_stmt> lease(
        raw, [connection = weak_from_this(), entry = std::move(entry)](SQLiteDB_stmt*) mutable {
            if (auto owner = connection.lock()) owner->giveBack(std::move(entry));
        });
    return std::make_shared<Statement>(weak_from_this(), sharedDB_, std::move(lease));
}

void Connection::giveBack(IdleStatements::node_type entry) {
    {
        std::lock_guard lock(idleMutex_);
        if (closing_) return;  // finalized on the way out
    }
    try {
        SQLiteDB::Use use(*sqliteDB_, __PRETTY_FUNCTION__);
        sqlite3_reset(entry.mapped()->stmt);  // its result was the last step's, already reported
        sqlite3_clear_bindings(entry.mapped()->stmt);
    } catch (const SqlException&) {
        return;  // the handle closed meanwhile
    }
    std::lock_guard lock(idleMutex_);
    if (!closing_) idle_.insert(std::move(entry));
}

void Connection::setHook(SQLiteHook* hook) {
    SQLiteDB::Use use(*sqliteDB_, __PRETTY_FUNCTION__);
    sqliteDB_->hook = hook;
}

int Connection::lock() {
    if (!mutex_.try_lock()) {
        ++waiting_;
        mutex_.lock();
        --waiting_;
    }
    if (++depth_ == 1) owner_ = std::this_thread::get_id();
    return depth_;
}

int Connection::unlock() {
    // Only the thread that holds the lock can give a level of it back.
    if (depth_ == 0 || !holdsLock()) return depth_;
    if (--depth_ == 0) owner_ = std::thread::id();
    int depth = depth_;
    mutex_.unlock();
    return depth;
}

}  // namespace parlo::sqlite
