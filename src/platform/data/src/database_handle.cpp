#include "database_handle.h"

#include "data_store.h"
#include "framework/text.h"

namespace data_dll {

using qel::kx::utility::wide_to_utf8;

bool database_handle::create_user_db(const wchar_t* user_id, int32_t) {
    return store_.open_user(user_id);
}

bool database_handle::init_cef_db() {
    return store_.open_user_part(user_part::browser);
}

bool database_handle::init_ent_db(int32_t) {
    return store_.open_user_part(user_part::enterprise);
}

bool database_handle::init_biz_db(int32_t) {
    return store_.open_user_part(user_part::business);
}

int32_t database_handle::exec_sql_a(const char* sql) {
    return sql && connection_->exec_dml(sql) >= 0 ? 1 : 0;
}

int32_t database_handle::execDML(const wchar_t* sql) {
    return sql ? connection_->exec_dml(wide_to_utf8(sql)) : -1;
}

bool database_handle::compileStatement(const char* sql, isqlite3_stmt** out) {
    if (!sql || !out) return false;
    isqlite3_stmt* made = connection_->compile(sql);
    if (made) *out = made;
    return made != nullptr;
}

int64_t database_handle::execScalar(const wchar_t* sql) {
    return sql ? connection_->exec_scalar(wide_to_utf8(sql)) : -1;
}

bool database_handle::getTable_a(const char* sql, isqlite3_table** out) {
    if (!sql || !out) return false;
    isqlite3_table* made = connection_->get_table(sql);
    if (made) *out = made;
    return made != nullptr;
}

bool database_handle::getTable(const wchar_t* sql, isqlite3_table** out) {
    return sql && getTable_a(wide_to_utf8(sql).c_str(), out);
}

}  // namespace data_dll
