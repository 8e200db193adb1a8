/*
 * Scopes one transaction: construction begins a level on the database's current connection and
 * keeps that connection, and leaving the scope commits unless commit() or rollback() has already
 * taken it. With a null table or database, or a failed begin, there is no connection and both
 * calls do nothing.
 */
#include "parlo_tables/auto_transaction.h"

#include "parlo_tables/db_base.h"
#include "parlo_tables/t_base.h"

namespace parlo::database {

AutoTransaction::AutoTransaction(DBBase* database, Level level)
    : database_(database), connection_(database ? database->beginTransaction(level) : nullptr) {}

AutoTransaction::AutoTransaction(TBase* table) : AutoTransaction(table ? table->getDatabase() : nullptr) {}

AutoTransaction::~AutoTransaction() {
    commit();
}

bool AutoTransaction::commit() {
    if (!connection_) return false;
    // Taken out first, so a second commit or the destructor's finds nothing to end.
    const std::shared_ptr<sqlite::Connection> connection = std::move(connection_);
    sqlite::CommitOutcome outcome = sqlite::CommitOutcome::NoTransaction;
    if (!database_->commitTransaction(*connection, &outcome)) {
        database_->rollbackTransaction(*connection);
        return false;
    }
    return outcome == sqlite::CommitOutcome::Committed || outcome == sqlite::CommitOutcome::LevelReleased;
}

void AutoTransaction::rollback() {
    if (!connection_) return;
    const std::shared_ptr<sqlite::Connection> connection = std::move(connection_);
    database_->rollbackTransaction(*connection);
}

}  // namespace parlo::database
