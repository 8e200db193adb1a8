#include "interface/container_impl.h"
#include "recstore/bound_sql.h"
#include "recstore/databases.h"
#include "recstore/history_tables_op.h"

namespace qel::data {
namespace {

isqlite3_db* user_db() {
    return recstore::databases().user;
}

bool has_clan(const wchar_t* clan_id) {
    return clan_id && *clan_id;
}

// Counts one mention; `timestamp` null keeps the stored time.
bool count_mention(const wchar_t* clan_id, const wchar_t* user_id, const int64_t* timestamp) {
    isqlite3_db* const user = user_db();
    if (!user || !has_clan(clan_id) || !user_id) return false;
    int64_t row_id = 0;
    const bool found = recstore::bound_scalar(user, "select id from at_record where clan_id=? and user_id=?",
                                              {std::wstring(clan_id), std::wstring(user_id)}, &row_id) &&
                       row_id > 0;
    if (found) {
        return timestamp ? recstore::bound_exec(
                               user, "update at_record set at_count=at_count+1, timestamp=? where id=?",
                               {*timestamp, row_id}) >= 0
                         : recstore::bound_exec(user, "update at_record set at_count=at_count+1 where id=?",
                                                {row_id}) >= 0;
    }
    return timestamp ? recstore::bound_exec(user,
                                            "insert into at_record(clan_id, user_id, at_count, timestamp) "
                                            "values(?, ?, 1, ?)",
                                            {std::wstring(clan_id), std::wstring(user_id), *timestamp}) >= 0
                     : recstore::bound_exec(
                           user, "insert into at_record(clan_id, user_id, at_count) values(?, ?, 1)",
                           {std::wstring(clan_id), std::wstring(user_id)}) >= 0;
}

bool read_members(const wchar_t* clan_id, const char* order, bool skip_placeholder, kx::ivec_str** out) {
    isqlite3_db* const user = user_db();
    if (!user || !has_clan(clan_id) || !out) return false;
    auto* list = new kx::ivec_str_impl;
    *out = list;
    isqlite3_table* table = nullptr;
    if (!recstore::bound_table(user,
                               std::string("select user_id from at_record where clan_id=? order by ") + order,
                               {std::wstring(clan_id)}, {"user_id"}, &table))
        return false;
    kx::iface_holder<isqlite3_table> held(table);
    const db_row row(table);
    for (int32_t i = 0; table->set_row(i); ++i) {
        const std::wstring member = row.get_string(L"user_id");
        if (!(skip_placeholder && member == L"-1")) list->push_back(member.c_str());
    }
    return true;
}

}  // namespace

at_record_op_impl::at_record_op_impl() : db_transaction_slots(recstore::databases().user) {}

const wchar_t* at_record_op_impl::name() {
    return kx::recstore_names::iat_record_op;
}

bool at_record_op_impl::update_by_id(const wchar_t* clan_id, const wchar_t* user_id, int64_t timestamp) {
    return count_mention(clan_id, user_id, &timestamp);
}

bool at_record_op_impl::update_at_count_by_id(const wchar_t* clan_id, const wchar_t* user_id) {
    return count_mention(clan_id, user_id, nullptr);
}

bool at_record_op_impl::delete_by_clan_id(const wchar_t* clan_id) {
    return has_clan(clan_id) && recstore::bound_exec(user_db(), "delete from at_record where clan_id=?",
                                                     {std::wstring(clan_id)}) >= 0;
}

bool at_record_op_impl::delete_by_clan_id_user_id(const wchar_t* clan_id, const wchar_t* user_id) {
    return has_clan(clan_id) && user_id &&
           recstore::bound_exec(user_db(), "delete from at_record where clan_id=? and user_id=?",
                                {std::wstring(clan_id), std::wstring(user_id)}) >= 0;
}

bool at_record_op_impl::get_by_clan_id(const wchar_t* clan_id, kx::ivec_str** out) {
    return read_members(clan_id, "at_count desc", false, out);
}

bool at_record_op_impl::get_by_clan_id_order_timestamp(const wchar_t* clan_id, kx::ivec_str** out) {
    return read_members(clan_id, "timestamp desc", true, out);
}

}  // namespace qel::data
