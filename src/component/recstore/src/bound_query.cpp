#include "recstore/bound_query.h"

namespace recstore {

bool query_bound(isqlite3_db* db, const char* sql, std::initializer_list<const wchar_t*> texts,
                 const std::function<void(isqlite3_query&)>& on_row) {
    isqlite3_stmt* statement = nullptr;
    if (!db || !db->compileStatement(sql, &statement) || !statement) return false;
    qel::kx::iface_holder<isqlite3_stmt> held_statement(statement);
    int32_t index = 1;
    for (const wchar_t* text : texts) statement->bind_text(index++, text);
    isqlite3_query* query = nullptr;
    if (!statement->execQuery(&query) || !query) return false;
    qel::kx::iface_holder<isqlite3_query> held_query(query);
    for (; !query->eof(); query->next_row()) on_row(*query);
    return true;
}

}  // namespace recstore
