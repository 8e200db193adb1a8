#include "parlo_tables/auto_transaction.h"

#include "parlo_tables/db_base.h"
#include "parlo_tables/t_base.h"

namespace parlo::database {

AutoTransaction::AutoTransaction(DBBase* database, Level level)
    : database_(database), active_(database != nullptr && database->beginTransaction(level)) {}

AutoTransaction::AutoTransaction(TBase* table) : AutoTransaction(table ? table->getDatabase() : nullptr) {}

AutoTransaction::~AutoTransaction() {
    commit();
}

bool AutoTransaction::commit() {
    if (!active_ || database_ == nullptr) return false;
    active_ = false;
    sqlite::CommitOutcome outcome = sqlite::CommitOutcome::NoTransaction;
    if (!database_->commitTransaction(&outcome)) {
        database_->rollbackTransaction();
        return false;
    }
    return outcome == sqlite::CommitOutcome::Committed || outcome == sqlite::CommitOutcome::LevelReleased;
}

void AutoTransaction::rollback() {
    if (!active_ || database_ == nullptr) return;
    active_ = false;
    database_->rollbackTransaction();
}

}  // namespace parlo::database
