#include "recstore/sys_msg_op.h"

#include "interface/container_impl.h"
#include "recstore/bound_sql.h"
#include "recstore/databases.h"

namespace qel::data {
namespace {

// True when the statement ran and changed a row; -1 (a failure) is false.
bool changed_rows(const std::wstring& sql) {
    isqlite3_db* const user = recstore::databases().user;
    return user && user->execDML(sql.c_str()) > 0;
}

}  // namespace

const wchar_t* sys_msg_info_impl::name() {
    return kx::recstore_names::isys_msg_info;
}

bool sys_msg_info_impl::clone(isys_msg_info** out) {
    if (!out) return false;
    auto* copy = new sys_msg_info_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool sys_msg_info_impl::copy_from(isys_msg_info* source) {
    if (!source) return false;
    id = source->id;
    type = source->type;
    timestamp = source->timestamp;
    text_.assign(source->content ? source->content->c_str() : L"");
    return true;
}

sys_msg_op_impl::sys_msg_op_impl() : db_transaction_slots(recstore::databases().user) {}

const wchar_t* sys_msg_op_impl::name() {
    return kx::recstore_names::isys_msg_op;
}

bool sys_msg_op_impl::insert(isys_msg_info* record) {
    isqlite3_db* const user = recstore::databases().user;
    if (!user || !record) return false;
    // The id is drawn inside the insert, so two callers at once can never store the same id.
    isqlite3_stmt* statement = nullptr;
    if (!user->compileStatement("insert into sys_msg (id, type, content, timestamp) "
                                "select coalesce(max(id) + 1, 100), ?, ?, ? from sys_msg;",
                                &statement) ||
        !statement)
        return false;
    kx::iface_holder<isqlite3_stmt> held(statement);
    statement->bind_int(1, record->type);
    statement->bind_text(2, record->content ? record->content->c_str() : L"");
    statement->bind_int64(3, record->timestamp);
    return statement->execDML() > 0;
}

bool sys_msg_op_impl::get_by_type(int32_t type, kx::ivec_dll** out) {
    if (!out) return false;
    auto* list = new kx::ivec_dll_impl;
    *out = list;
    isqlite3_db* const user = recstore::databases().user;
    if (!user) return false;
    std::wstring sql;
    isqlite3_table* table = nullptr;
    kx::format_wstring(sql, L"select * from sys_msg where type=%d order by timestamp asc;", type);
    if (!user->getTable(sql.c_str(), &table)) return false;
    kx::iface_holder<isqlite3_table> held(table);
    const db_row row(table);
    for (int32_t index = 0; table && table->set_row(index); ++index) {
        auto* record = new sys_msg_info_impl;
        record->id = row.get_int(L"id");
        record->type = row.get_int(L"type");
        record->timestamp = row.get_int64(L"timestamp");
        record->content->assign(row.get_string(L"content").c_str());
        list->push_back(record);
    }
    return true;
}

bool sys_msg_op_impl::delete_by_type(int32_t type) {
    std::wstring sql;
    return changed_rows(kx::format_wstring(sql, L"delete from sys_msg where type=%d;", type));
}

bool sys_msg_op_impl::delete_by_id(int32_t id) {
    std::wstring sql;
    return changed_rows(kx::format_wstring(sql, L"delete from sys_msg where id=%d;", id));
}

}  // namespace qel::data
