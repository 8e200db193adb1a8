#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "interface/interface_base.h"
#include "interface/isqlite3_db.h"

// Statements whose values are bound as parameters, never written into the SQL text.
namespace recstore {

using sql_value = std::variant<int32_t, int64_t, std::wstring>;
using sql_values = std::vector<sql_value>;

// Binds `values` from parameter 1; false at the first that fails.
bool bind_values(isqlite3_stmt* statement, const sql_values& values);

// Runs `sql` once: the rows changed, -1 on failure or without a database.
int32_t bound_exec(isqlite3_db* db, const std::string& sql, const sql_values& values);

// Runs the query `sql` and calls `each_row` for every row in order; false on failure or without a
// database.
bool bound_query(isqlite3_db* db, const std::string& sql, const sql_values& values,
                 const std::function<void(isqlite3_query&)>& each_row);
// The same with texts only, bound as given (a null text binds NULL).
bool bound_query(isqlite3_db* db, const std::string& sql, std::initializer_list<const wchar_t*> texts,
                 const std::function<void(isqlite3_query&)>& each_row);

// Every row's text of `column` of the query `sql`, in order, appended to `out` in one call of the
// cursor; false on failure or without a database (what was appended stays).
bool bound_texts(isqlite3_db* db, const std::string& sql, const sql_values& values, int32_t column,
                 qel::kx::text_list* out);
// The same for the integers of `column` (0 for NULL).
bool bound_int64s(isqlite3_db* db, const std::string& sql, const sql_values& values, int32_t column,
                  std::vector<int64_t>* out);

// The integer in the first column of the first row (0 for no row or NULL); false on failure,
// `out` untouched.
bool bound_scalar(isqlite3_db* db, const std::string& sql, const sql_values& values, int64_t* out);

// Every row of `sql`, which selects `columns` in that order, as a result table read by those
// names (one reference for the caller); false on failure, `out` untouched.
bool bound_table(isqlite3_db* db, const std::string& sql, const sql_values& values,
                 const std::vector<std::string>& columns, isqlite3_table** out);

// The SQL text of a prepared statement, for log lines.
std::wstring statement_sql(isqlite3_stmt& statement);

// What a batch did: the elements walked and the rows their runs changed together.
struct batch_count {
    uint32_t size = 0;
    int32_t changed = 0;
};

// Prepares `sql` once and runs it for every element of `list` (walked with its own cursor),
// bound by `bind(statement, element)`; a run that changes no row, or an element `bind` refuses
// (-1), goes to `row_failed(result, statement text)` and the walk goes on. Null when `sql` cannot
// be prepared.
template <class List, class Bind, class RowFailed>
std::optional<batch_count> run_batch(isqlite3_db& db, const char* sql, List& list, Bind bind,
                                     RowFailed row_failed) {
    isqlite3_stmt* statement = nullptr;
    if (!db.compileStatement(sql, &statement) || !statement) return std::nullopt;
    qel::kx::iface_holder<isqlite3_stmt> held(statement);
    batch_count count;
    for (list.move_first(); !list.is_end(); list.move_next(), ++count.size) {
        const int32_t result = bind(*statement, list.get()) ? statement->execDML() : -1;
        if (result >= 1)
            count.changed += result;
        else
            row_failed(result, statement_sql(*statement));
    }
    statement->reset();
    return count;
}

}  // namespace recstore
