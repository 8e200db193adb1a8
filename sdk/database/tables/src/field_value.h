#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parlo_tables/t_base.h"

namespace parlo::database::user {

// A caller's C string as a column's text: "" for none.
inline std::string textOrEmpty(const char* value) {
    return value != nullptr ? value : "";
}

// A key column of a table and the name its value is logged under (" uid=").
struct KeyColumn {
    const char* column;
    const char* logName;
};

// One row of a contacts table addressed by its key: the table's name and key columns are
// constants of the table class, the ids the caller's, always bound as values. Text keys (a
// department id) follow the numeric ones.
struct FieldRow {
    TBase& table;
    const char* tableName;
    std::vector<KeyColumn> keys;
    std::vector<std::uint32_t> ids;
    std::vector<KeyColumn> textKeys = {};
    std::vector<std::string> texts = {};
};

// "update <table> set <column>=? where <key>=? [and <key>=?]": the value as parameter 1, the ids
// (unsigned, widened to 64 bits) after it. True when a row changed; a missing row or an SQL error
// is logged and gives false. `column` is one of the table's fixed column names.
bool updateFieldValue(const FieldRow& row, const char* column, const std::string& value);
bool updateFieldValue(const FieldRow& row, const char* column, std::uint32_t value);  // widened unsigned
bool updateFieldValue(const FieldRow& row, const char* column, std::int32_t value);   // sign-extended
bool updateFieldValue(const FieldRow& row, const char* column, std::uint64_t value);

// "select <column> from <table> where <key>=? ...": column 0 of the first row as UTF-8 text
// (empty for NULL) or as a 64-bit integer (0 for NULL); the default when there is no row or on an
// SQL error.
std::string queryFieldValue(const FieldRow& row, const char* column, const char* defaultValue);
std::int64_t queryFieldValue(const FieldRow& row, const char* column, std::int64_t defaultValue);

}  // namespace parlo::database::user
