#include "sqlite_db.h"

#include <utility>

#include "parlo_core/log.h"
#include "parlo_database/sql_exception.h"

namespace parlo::sqlite {
namespace {

// The innermost call this thread is inside (a hook may call into the same database again); each
// call's scope links to the one around it. A plain pointer, so nothing is left for the thread's
// end to destroy: a thread-local object with a destructor would have the main thread's exit call
// into this library after the host has unloaded it.
thread_local const SQLiteDB::Use* tInnermostCall = nullptr;

}  // namespace

bool SQLiteDB::usedByThisThread() const {
    for (const Use* call = tInnermostCall; call; call = call->outer_) {
        if (&call->database_ == this) return true;
    }
    return false;
}

bool SQLiteDB::closedByThisThread() const {
    return closing_ && closer_ == std::this_thread::get_id();
}

SQLiteDB::Use::Use(SQLiteDB& database, const char* function) : database_(database) {
    std::unique_lock lock(database.mutex_);
    // A hook that sqlite3_close runs on the closing thread cannot wait for the close.
    const bool closingHere = database.closedByThisThread();
    if (!closingHere && !database.usedByThisThread())
        database.changed_.wait(lock, [&] { return !database.closing_; });
    handle_ = closingHere ? nullptr : database.handle_;
    if (handle_ == nullptr) {
        lock.unlock();
        PARLO_LOG_AS(log::error, log::qualifiedFunctionName(function)) << "db is nullptr!";
        throw SqlException(kNoHandleCode, kNoHandleMessage);
    }
    ++database.users_;
    outer_ = tInnermostCall;
    tInnermostCall = this;
}

SQLiteDB::Use::~Use() {
    std::lock_guard lock(database_.mutex_);
    tInnermostCall = outer_;
    if (--database_.users_ == 0) database_.changed_.notify_all();
}

int SQLiteDB::close(std::string& message, bool leavingStatements) {
    if (usedByThisThread()) {
        message = "closed from inside a call on the same connection";
        return SQLITE_MISUSE;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !closing_; });
    if (handle_ == nullptr) return SQLITE_OK;
    closing_ = true;
    closer_ = std::this_thread::get_id();
    changed_.wait(lock, [&] { return users_ == 0; });
    // Closing runs the rollback hook, whose object may call this connection, and SQLite's calls
    // take the handle's own mutex, which a hook called inside a step holds while it waits for
    // ours: no SQLite call under the mutex.
    sqlite3* handle = handle_;
    lock.unlock();
    int rc = leavingStatements ? sqlite3_close_v2(handle) : sqlite3_close(handle);
    if (rc != SQLITE_OK) message = sqlite3_errmsg(handle);
    lock.lock();
    if (rc == SQLITE_OK) handle_ = nullptr;
    closing_ = false;
    closer_ = std::thread::id();
    changed_.notify_all();
    return rc;
}

void SQLiteDB::abandon() {
    sqlite3* handle = nullptr;
    {
        std::lock_guard lock(mutex_);
        std::swap(handle, handle_);
    }
    if (handle != nullptr) sqlite3_close_v2(handle);
}

sqlite3* SQLiteDB::handle() const {
    std::unique_lock lock(mutex_);
    if (closedByThisThread()) return nullptr;
    if (!usedByThisThread()) changed_.wait(lock, [&] { return !closing_; });
    return handle_;
}

}  // namespace parlo::sqlite
