#pragma once

#include <cstddef>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "interface/isqlite3_db.h"
#include "row_texts.h"

namespace data_dll {

// Every row of one query, copied out of SQLite; NULL values stay distinguishable from texts.
class result_table : public isqlite3_table {
public:
    // Takes the column names of `statement`; rows follow with add_row.
    explicit result_table(sqlite3_stmt* statement);
    void add_row(sqlite3_stmt* statement);

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"isqlite3_table"; }

    int32_t row_count() override;
    const char* field_value(const char* column, const char* fallback) override;
    const char* fieldText(int32_t column, const char* fallback) override;
    const wchar_t* fieldWText(int32_t column, const wchar_t* fallback) override;
    bool set_row(int32_t row) override;

private:
    // Where one value's text lies in `bytes_` (NUL-terminated there), or `null`.
    struct cell {
        static constexpr std::size_t null = static_cast<std::size_t>(-1);
        std::size_t offset;
        std::size_t size;
    };

    const cell* at(int32_t column) const;

    std::vector<std::string> columns_;
    std::string bytes_;        // the texts of every value, one after another
    std::vector<cell> cells_;  // row after row, a cell per column
    int32_t rows_ = 0;
    int32_t current_ = 0;
    row_texts wide_;  // of the current row
};

}  // namespace data_dll
