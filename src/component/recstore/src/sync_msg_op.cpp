#include "recstore/sync_msg_op.h"

#include "interface/container_impl.h"
#include "recstore/databases.h"

namespace qel::data {
namespace {

isqlite3_db* user_db() {
    return recstore::databases().user;
}

isync_msg_info* record_from_row(isqlite3_table* table) {
    const db_row row(table);
    auto* record = new sync_msg_info_impl;
    record->type = row.get_int(L"type");
    record->session_id = static_cast<uint32_t>(row.get_int(L"session_id"));
    record->timestamp = row.get_int64(L"timestamp");
    return record;
}

// True when the statement ran and changed a row.
bool changed_rows(const std::wstring& sql) {
    isqlite3_db* const user = user_db();
    return user && user->execDML(sql.c_str()) > 0;
}

}  // namespace

const wchar_t* sync_msg_info_impl::name() {
    return kx::recstore_names::isync_msg_info;
}

bool sync_msg_info_impl::clone(isync_msg_info** out) {
    if (!out) return false;
    auto* copy = new sync_msg_info_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool sync_msg_info_impl::copy_from(isync_msg_info* source) {
    if (!source) return false;
    type = source->type;
    session_id = source->session_id;
    timestamp = source->timestamp;
    return true;
}

sync_msg_op_impl::sync_msg_op_impl() : db_transaction_slots(recstore::databases().user) {}

const wchar_t* sync_msg_op_impl::name() {
    return kx::recstore_names::isync_msg_op;
}

bool sync_msg_op_impl::insert(isync_msg_info* record) {
    isqlite3_db* const user = user_db();
    if (!user || !record) return false;
    // One statement, so two savers of one conversation cannot move its time back: the stored
    // time changes only to a greater one. No row changed is still a success.
    std::wstring sql;
    kx::format_wstring(sql,
                       L"insert into sync_msg (type, session_id, timestamp) values (%d, %u, %lld) "
                       L"on conflict (type, session_id) do update set timestamp = excluded.timestamp "
                       L"where excluded.timestamp > sync_msg.timestamp;",
                       record->type, record->session_id, static_cast<long long>(record->timestamp));
    return user->execDML(sql.c_str()) >= 0;
}

bool sync_msg_op_impl::get_by_type_session_id(int32_t type, uint32_t session_id, isync_msg_info** out) {
    isqlite3_db* const user = user_db();
    if (!user || !out) return false;
    std::wstring sql;
    isqlite3_table* table = nullptr;
    kx::format_wstring(sql, L"select * from sync_msg where type=%d and session_id=%u;", type, session_id);
    if (!user->getTable(sql.c_str(), &table)) return false;
    kx::iface_holder<isqlite3_table> held(table);
    *out = table && table->row_count() > 0 ? record_from_row(table) : nullptr;
    return true;
}

bool sync_msg_op_impl::get_all(kx::ivec_dll** out) {
    isqlite3_db* const user = user_db();
    if (!user || !out) return false;
    isqlite3_table* table = nullptr;
    if (!user->getTable(L"select * from sync_msg;", &table)) return false;
    kx::iface_holder<isqlite3_table> held(table);
    auto* list = new kx::ivec_dll_impl;
    for (int32_t row = 0; table && table->set_row(row); ++row) list->push_back(record_from_row(table));
    *out = list;
    return true;
}

bool sync_msg_op_impl::delete_all() {
    return changed_rows(L"delete from sync_msg;");
}

bool sync_msg_op_impl::delete_by_type_session_id(int32_t type, uint32_t session_id) {
    std::wstring sql;
    return changed_rows(
        kx::format_wstring(sql, L"delete from sync_msg where type=%d and session_id=%u;", type, session_id));
}

}  // namespace qel::data
