#include "parlo_database/full_text_leaves.h"

#include <sqlite3.h>
#include <string>
#include <vector>

namespace parlo::sqlite {
namespace {

// `name` as an SQL identifier.
std::string quoted(const std::string& name) {
    std::string text = "\"";
    for (const char c : name) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

// The first column of each row of `sql`; false when it failed.
bool firstColumn(sqlite3* handle, const std::string& sql, std::vector<std::string>& values) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, 0);
        values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

}  // namespace

int fitFullTextLeaves(sqlite3* handle) {
    std::vector<std::string> tables;
    if (!firstColumn(handle,
                     "select name from main.sqlite_schema where type='table' and "
                     "sql like 'create virtual table%using fts5%'",
                     tables))
        return sqlite3_errcode(handle);
    for (const std::string& table : tables) {
        std::vector<std::string> set;
        if (!firstColumn(handle, "select v from main." + quoted(table + "_config") + " where k='pgsz'", set))
            return sqlite3_errcode(handle);
        if (!set.empty()) continue;
        const std::string sql = "insert into main." + quoted(table) + "(" + quoted(table) + ", rank) values('pgsz', " +
                                std::to_string(kFullTextLeafSize) + ")";
        const int rc = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

}  // namespace parlo::sqlite
