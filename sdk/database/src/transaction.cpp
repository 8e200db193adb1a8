/*
 * Holds one transaction level for a scope: the constructor begins it, and commit() or else the
 * destructor ends it through end(), which rolls back when the commit fails.
 */
#include "parlo_database/transaction.h"

#include "parlo_core/log.h"
#include "parlo_database/connection.h"
#include "parlo_database/sql_exception.h"

namespace parlo::sqlite {
namespace {

void logFailure(const char* function, const SqlException& e) {
    PARLO_LOG_AS(log::error, log::qualifiedFunctionName(function))
        << " e.getCode()=" << e.getCode() << ","
        << " e.getMessage()=" << e.getMessage() << ",";
}

}  // namespace

Transaction::Transaction(Connection* connection) : connection_(connection) {
    try {
        connection_->begin();
        active_ = true;
    } catch (const SqlException& e) {
        // A failed begin is only logged; active_ stays false, so ending does nothing.
        logFailure(__PRETTY_FUNCTION__, e);
    }
}

Transaction::~Transaction() {
    try {
        end(__PRETTY_FUNCTION__);
    } catch (const SqlException&) {
        // Logged and rolled back; a destructor has no one to tell.
    }
}

void Transaction::commit() {
    end(__PRETTY_FUNCTION__);
}

void Transaction::end(const char* function) {
    if (!active_) return;
    // Cleared before committing, so that after commit() throws, the destructor does not end the
    // level again.
    active_ = false;
    try {
        connection_->commit();
    } catch (const SqlException& e) {
        logFailure(function, e);
        try {
            connection_->rollback();
        } catch (const SqlException& again) {
            logFailure(function, again);
        }
        // Rethrows the commit's error, even when the rollback failed too.
        throw;
    }
}

}  // namespace parlo::sqlite
