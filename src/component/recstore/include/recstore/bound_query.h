#pragma once

#include <functional>
#include <initializer_list>

#include "interface/data_interface.h"

namespace recstore {

// Runs the query `sql` (8-bit text, "?" marks) on `db` with `texts` bound as its parameters 1..n
// and calls `on_row` for each row in order. False when there is no database or the statement
// cannot be prepared or run; outside text never becomes part of the SQL.
bool query_bound(isqlite3_db* db, const char* sql, std::initializer_list<const wchar_t*> texts,
                 const std::function<void(isqlite3_query&)>& on_row);

}  // namespace recstore
