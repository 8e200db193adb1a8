#include "recstore/bound_sql.h"

#include "interface/interface_base.h"

namespace qel::data {
namespace {

// The prepared statement with every value bound, or null.
isqlite3_stmt* prepare(isqlite3_db* db, const char* sql, const sql_values& values) {
    isqlite3_stmt* statement = nullptr;
    if (!db || !db->compileStatement(sql, &statement) || !statement) return nullptr;
    int32_t index = 1;
    for (const sql_value& value : values) {
        const bool bound = std::holds_alternative<int64_t>(value)
                               ? statement->bind_int64(index, std::get<int64_t>(value))
                               : statement->bind_text(index, std::get<std::wstring>(value).c_str());
        if (!bound) {
            statement->release();
            return nullptr;
        }
        ++index;
    }
    return statement;
}

}  // namespace

int32_t exec_bound(isqlite3_db* db, const char* sql, const sql_values& values) {
    isqlite3_stmt* const statement = prepare(db, sql, values);
    if (!statement) return -1;
    kx::iface_holder<isqlite3_stmt> held(statement);
    return statement->execDML();
}

bool query_bound(isqlite3_db* db, const char* sql, const sql_values& values,
                 const std::function<void(isqlite3_query&)>& each_row) {
    isqlite3_stmt* const statement = prepare(db, sql, values);
    if (!statement) return false;
    kx::iface_holder<isqlite3_stmt> held(statement);
    isqlite3_query* query = nullptr;
    if (!statement->execQuery(&query) || !query) return false;
    kx::iface_holder<isqlite3_query> held_query(query);
    for (; !query->eof(); query->next_row()) each_row(*query);
    return true;
}

}  // namespace qel::data
