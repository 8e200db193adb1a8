#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "interface/isqlite3_db.h"

// Statements whose values are bound as parameters, never written into the SQL text.
namespace qel::data {

using sql_value = std::variant<int64_t, std::wstring>;
using sql_values = std::vector<sql_value>;

// Runs `sql` once with `values` bound to parameters 1.. in order: the rows changed, -1 when the
// statement cannot be prepared, bound or run, or `db` is null.
int32_t exec_bound(isqlite3_db* db, const char* sql, const sql_values& values);

// Runs the query `sql` with `values` bound and calls `each_row` for every row; false when it
// cannot be prepared, bound or run, or `db` is null.
bool query_bound(isqlite3_db* db, const char* sql, const sql_values& values,
                 const std::function<void(isqlite3_query&)>& each_row);

}  // namespace qel::data
