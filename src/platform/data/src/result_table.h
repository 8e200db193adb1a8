#pragma once

#include <map>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "interface/isqlite3_db.h"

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
    const std::optional<std::string>* cell(int32_t column) const;

    std::vector<std::string> columns_;
    std::vector<std::vector<std::optional<std::string>>> rows_;
    int32_t current_ = 0;
    std::map<int32_t, std::wstring> wide_fields_;  // of the current row
};

}  // namespace data_dll
