#pragma once

#include <memory>

#include "parlo_database/connection.h"

namespace parlo::database {

class DBBase;
class TBase;

// One transaction level for a scope: begun when made, committed at the end of the scope (rolled
// back when that commit fails) unless it was ended before. Holds the database's connection lock
// for its whole scope. Inside an outer level, a `Shared` level's rollback marks the whole
// transaction for rollback, an `OwnRollback` level's takes back only its own writes.
class AutoTransaction {
public:
    using Level = sqlite::Connection::Level;

    explicit AutoTransaction(DBBase* database, Level level = Level::Shared);
    explicit AutoTransaction(TBase* table);
    virtual ~AutoTransaction();
    AutoTransaction(const AutoTransaction&) = delete;
    AutoTransaction& operator=(const AutoTransaction&) = delete;

    // Ends the level with a commit (a rollback when the commit fails). True only when the level
    // committed: its own changes reached the file, or (for an inner level) were handed to the
    // outer one; false when it rolled back, failed or was not active.
    bool commit();
    void rollback();
    bool isActive() const { return connection_ != nullptr; }

private:
    DBBase* database_;
    // The connection whose lock the level holds, until it ends; null when not active.
    std::shared_ptr<sqlite::Connection> connection_;
};

}  // namespace parlo::database
