#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interface/interface_base.h"
#include "interface/text_list.h"

// The database handles of the data component (data.dll) and the result objects they hand out.
// Operations keep the declaration order callers were built against; names not used by any caller
// are left out. 8-bit texts are UTF-8; wide texts are std::wstring's wchar_t.

namespace qel::data {

// A transaction over one database: a handle of the data component, or a table-operation object
// whose three operations reach its handle.
class IDataTransaction : public qel::kx::interface_base {
public:
    virtual bool BeginTransaction() = 0;
    virtual bool CommitTransaction() = 0;
    virtual bool RollbackTransaction() = 0;
};

}  // namespace qel::data

// Every row of a result in memory; row 0 is current when handed out. Texts returned stay valid
// until the current row changes or the table is released.
class isqlite3_table : public qel::kx::interface_base {
public:
    virtual int32_t row_count() = 0;
    // The current row's UTF-8 text of the column named `column`, or `fallback` when the column is
    // missing or the value is NULL.
    virtual const char* field_value(const char* column, const char* fallback) = 0;
    // The same by column index (from 0).
    virtual const char* fieldText(int32_t column, const char* fallback) = 0;
    virtual const wchar_t* fieldWText(int32_t column, const wchar_t* fallback) = 0;
    // Chooses the current row (from 0); false and no change for a row outside the result.
    virtual bool set_row(int32_t row) = 0;
};

// A cursor over the rows of a query, the first row current once run. Texts stay valid until
// the next row or the release.
class isqlite3_query : public qel::kx::interface_base {
public:
    // Column indexes from 0; the fallback for NULL, a missing column or no current row.
    virtual int32_t get_int(int32_t column, int32_t fallback) = 0;
    virtual int64_t get_int64(int32_t column, int64_t fallback) = 0;
    virtual const wchar_t* get_text(int32_t column, const wchar_t* fallback) = 0;
    virtual bool eof() = 0;
    // Steps to the next row; false at the end or on failure (eof() is then true).
    virtual bool next_row() = 0;
    // Appends the text of `column` of the current row and of every row after it to `out` (NULL
    // or a missing column as an empty text, a text up to its first NUL as get_text gives it) and
    // steps to the end: a whole column in one call. False when a step failed or `out` is null
    // (what was appended stays).
    virtual bool read_texts(int32_t column, qel::kx::text_list* out) = 0;
    // The same for integers: `fallback` for NULL or a missing column, as get_int64 gives them.
    virtual bool read_int64s(int32_t column, int64_t fallback, std::vector<int64_t>* out) = 0;
};

// A prepared statement; parameter indexes from 1. Bindings stay until changed or `reset`.
class isqlite3_stmt : public qel::kx::interface_base {
public:
    virtual bool bind_int64(int32_t index, int64_t value) = 0;
    virtual bool bind_uint(int32_t index, uint32_t value) = 0;
    virtual bool bind_int(int32_t index, int32_t value) = 0;
    virtual bool bind_text(int32_t index, const wchar_t* value) = 0;  // null binds NULL
    // Runs the statement: rows changed, -1 on failure. It is then ready to run again.
    virtual int32_t execDML() = 0;
    // Runs it as a query; the cursor (one reference for the caller) steps this statement, so
    // the statement is not run again while the cursor is in use.
    virtual bool execQuery(isqlite3_query** out) = 0;
    // Ends a run and clears every binding.
    virtual bool reset() = 0;
    // The statement's SQL text, for failure logs.
    virtual bool sql_text(std::wstring* out) = 0;
};

// One database of the data component. The six handles live as long as the module object; their
// `release` does nothing.
class isqlite3_db : public qel::data::IDataTransaction {
public:
    // Opens the user database of `user_id` (decimal digits only) and closes another user's
    // databases first. `reserved` is 0.
    virtual bool create_user_db(const wchar_t* user_id, int32_t reserved) = 0;
    // The UI-settings database: whether it is ready for reading.
    virtual bool done() = 0;
    virtual bool init_cef_db() = 0;
    virtual bool init_ent_db(int32_t reserved) = 0;
    virtual bool init_biz_db(int32_t reserved) = 0;
    virtual bool is_open() = 0;
    // Runs every statement of `sql`; nonzero on success.
    virtual int32_t exec_sql_a(const char* sql) = 0;
    // Runs every ';'-separated statement in order, all or none: the sum of changed rows, -1 on
    // failure.
    virtual int32_t execDML(const wchar_t* sql) = 0;
    virtual bool compileStatement(const char* sql, isqlite3_stmt** out) = 0;
    // The integer in the first column of the first row; 0 for no row or NULL, -1 on failure.
    virtual int64_t execScalar(const wchar_t* sql) = 0;
    virtual bool getTable_a(const char* sql, isqlite3_table** out) = 0;
    virtual bool getTable(const wchar_t* sql, isqlite3_table** out) = 0;
};
