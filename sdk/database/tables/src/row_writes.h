#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "parlo_core/log.h"
#include "parlo_database/sql_exception.h"
#include "parlo_database/statement.h"
#include "sql_error_text.h"

namespace parlo::sqlite {
class Statement;
}

namespace parlo::database {

class TBase;

// What a table's `remove` returns: callers treat only kRemoveRefused as a failure.
inline constexpr int kRemoved = 0;
inline constexpr int kRemoveRefused = 1;
inline constexpr int kNothingRemoved = 2;

// One line a table's write logs about its row: `before`, the row's keys (unless `namesKeys` is
// false), `after`; a line about removed rows ends with their number.
struct RowLine {
    int severity = log::warning;
    const char* before = "";
    const char* after = "";
    bool namesKeys = true;
};

// How a table's write speaks of its row. `function` is the table's own member (PARLO_FUNCTION_NAME()
// at its call site), so the lines read as they did when each table logged them itself; `keys` names
// the row (" enterId=5, deptId=d,") in every line, the database's refusal included.
struct RowLog {
    std::string_view function;
    std::string keys;
};

// Runs `sql` with the values `bind` gives it: kRemoved when rows went (then the line `removed`, when
// given), kNothingRemoved when none matched (then `none`, when given), kRemoveRefused when the
// database refused.
int removeRows(TBase& table, const char* sql, const std::function<void(sqlite::Statement&)>& bind,
               const RowLog& log, const RowLine* none, const RowLine* removed = nullptr);

// Runs a write prepared and bound by `boundWrite` that must change a row: false, with `failed` and
// the keys logged at error level, when it changed none or the database refused.
bool writeRow(const std::function<std::shared_ptr<sqlite::Statement>()>& boundWrite, const RowLog& log,
              const char* failed);

// How a batch write speaks: `function` and `keys` as a RowLog's (the keys name the batch in the
// line about the database's refusal); a row the statement changed nothing for is logged at
// `severity` as `unwritten` followed by what the batch's `describe` writes of the row, and ends
// the batch when `stops`.
struct RowsLog {
    std::string_view function;
    std::string keys;
    int severity = log::error;
    const char* unwritten = "";
    bool stops = true;
};

// Runs one statement, made by `prepare`, over `rows`, each bound by `bind(statement, row)`: true
// when every row was written (or, when a row that changes nothing does not stop the batch, when
// the database refused none); false at the first row that changed nothing when that stops the
// batch, and when the database refused.
template <class Rows, class Prepare, class Bind, class Describe>
bool writeRows(Prepare&& prepare, const Rows& rows, Bind&& bind, Describe&& describe, const RowsLog& log) {
    try {
        std::shared_ptr<sqlite::Statement> statement = prepare();
        for (const auto& row : rows) {
            bind(*statement, row);
            if (statement->execDML() > 0) continue;
            if (log::enabled(log.severity)) {
                log::RecordStream line(log.severity, log.function, __LINE__);
                line << log.unwritten;
                describe(line, row);
            }
            if (log.stops) return false;
        }
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOG_AS(log::error, log.function) << e << log.keys;
        return false;
    }
}

}  // namespace parlo::database
