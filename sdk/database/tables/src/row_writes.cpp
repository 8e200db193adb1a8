/*
 * Runs single delete or write statements for the tables and turns the outcome into a return value
 * and a log line. The callers' lambdas run inside the try blocks, so a database error while
 * preparing or binding ends as a logged refusal, not as an exception.
 */
#include "row_writes.h"

#include "parlo_database/statement.h"
#include "parlo_tables/t_base.h"
#include "sql_error_text.h"

namespace parlo::database {
namespace {

std::string lineText(const RowLine& line, const RowLog& log) {
    return line.before + (line.namesKeys ? log.keys : std::string()) + line.after;
}

}  // namespace

int removeRows(TBase& table, const char* sql, const std::function<void(sqlite::Statement&)>& bind,
               const RowLog& log, const RowLine* none, const RowLine* removed) {
    try {
        auto statement = table.compileSQL(sql);
        bind(*statement);
        const int rows = statement->execDML();
        if (rows > 0) {
            // A null `removed` or `none` leaves that outcome unlogged; the code returned is the
            // same.
            if (removed != nullptr)
                PARLO_LOG_AS(removed->severity, log.function) << lineText(*removed, log) << rows;
            return kRemoved;
        }
        if (none != nullptr) PARLO_LOG_AS(none->severity, log.function) << lineText(*none, log);
        return kNothingRemoved;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOG_AS(log::error, log.function) << e << log.keys;
        return kRemoveRefused;
    }
}

bool writeRow(const std::function<std::shared_ptr<sqlite::Statement>()>& boundWrite, const RowLog& log,
              const char* failed) {
    try {
        // Zero changed rows falls through to the same false as a refusal.
        if (boundWrite()->execDML() > 0) return true;
        PARLO_LOG_AS(log::error, log.function) << failed << log.keys;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOG_AS(log::error, log.function) << e << log.keys;
    }
    return false;
}

}  // namespace parlo::database
