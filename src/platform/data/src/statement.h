#pragma once

#include <memory>
#include <sqlite3.h>
#include <string>

#include "connection.h"
#include "interface/isqlite3_db.h"
#include "row_texts.h"

namespace data_dll {

// A prepared SQLite statement, shared by its statement object and the cursor it hands out, and
// given back to its connection when both are gone. It only runs while its connection still has
// the file it was prepared on.
struct prepared {
    prepared(std::shared_ptr<connection> owner, sqlite3_stmt* statement, uint64_t made_on, std::string text)
        : conn(std::move(owner)), held(statement), generation(made_on), sql(std::move(text)) {}
    ~prepared();
    prepared(const prepared&) = delete;
    prepared& operator=(const prepared&) = delete;

    const std::shared_ptr<connection> conn;
    sqlite3_stmt* const held;
    const uint64_t generation;
    const std::string sql;  // as the caller gave it: the key it is kept under
};

class statement : public isqlite3_stmt {
public:
    explicit statement(std::shared_ptr<prepared> shared) : prepared_(std::move(shared)) {}

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"isqlite3_stmt"; }

    bool bind_int64(int32_t index, int64_t value) override;
    bool bind_uint(int32_t index, uint32_t value) override;
    bool bind_int(int32_t index, int32_t value) override;
    bool bind_text(int32_t index, const wchar_t* value) override;
    int32_t execDML() override;
    bool execQuery(isqlite3_query** out) override;
    bool reset() override;
    bool sql_text(std::wstring* out) override;

private:
    template <class Bind>
    bool bind(Bind&& call);

    std::shared_ptr<prepared> prepared_;
};

class query : public isqlite3_query {
public:
    // Under the gate.
    query(std::shared_ptr<prepared> shared, bool at_row);

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"isqlite3_query"; }

    int32_t get_int(int32_t column, int32_t fallback) override;
    int64_t get_int64(int32_t column, int64_t fallback) override;
    const wchar_t* get_text(int32_t column, const wchar_t* fallback) override;
    bool eof() override;
    bool next_row() override;
    bool read_texts(int32_t column, qel::kx::text_list* out) override;
    bool read_int64s(int32_t column, int64_t fallback, std::vector<int64_t>* out) override;

private:
    // Under the gate: the statement when `column` of the current row holds a value, else null.
    sqlite3_stmt* value_at(int32_t column) const;
    // Under the gate: steps to the next row (none after the last); false when the step failed.
    bool step();
    // Under the gate: true when the file closed under the cursor at a row (it is then at its end).
    bool file_gone();
    // Hands `read` the statement at each row from the current one to the end, under one gate for
    // the whole walk (the file cannot close during it), with whether `column` is one of the
    // cursor's; false when the file closed or a step failed.
    template <typename Read>
    bool read_rest(int32_t column, Read read);

    std::shared_ptr<prepared> prepared_;
    const int32_t columns_;
    bool at_row_;
    row_texts texts_;
};

}  // namespace data_dll
