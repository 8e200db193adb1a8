#pragma once

#include <cstdint>
#include <string>

#include "interface/data_interface.h"

// Statements on the user database that carry their values as text: immediate reads and queued
// writes of the stores that keep no bound form.
namespace recstore {

// The signed-in user's database, null before one is open.
isqlite3_db* user_db();
// Queues `sql` to the user database's write thread; false when it cannot be queued.
bool post_user_statement(const std::wstring& sql);
// The first column of the first row as an integer; -1 without a database or on failure.
int32_t user_scalar(const std::wstring& sql);
// The rows of `sql` as a result table for the caller; false without a database or on failure.
bool user_table(const std::wstring& sql, isqlite3_table** out);

}  // namespace recstore
