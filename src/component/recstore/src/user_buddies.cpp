#include "interface/container_impl.h"
#include "recstore/bound_sql.h"
#include "recstore/databases.h"
#include "recstore/db_write_threads.h"
#include "recstore/sql_helpers.h"
#include "recstore/user_op.h"
#include "recstore/user_op_support.h"

// The friend, friend-group and online-notification operations of the user store.
namespace qel::data {
namespace {

using namespace recstore::user_op_support;

// Rows of a two-text query into a new map handed out before the query; a key that comes again
// keeps its first row's value.
bool read_text_map(const char* sql, kx::istr2str_map** out) {
    if (!out) return false;
    auto* map = new kx::istr2str_map_impl;
    *out = map;
    return recstore::bound_query(user_db(), sql, recstore::sql_values{}, [map](isqlite3_query& row) {
        map->insert(row.get_text(0, L""), row.get_text(1, L""), false);
    });
}

}  // namespace

bool user_op_impl::insert_buddy(const wchar_t* user_id, const wchar_t* group_name) {
    if (!has_text(user_id) || !user_db()) return false;
    std::wstring sql;
    return post_statement(kx::format_wstring(sql,
                                             L"insert into buddy(user_id, group_name) values('%ls', '%ls');",
                                             sql_quoted(user_id).c_str(), sql_quoted(group_name).c_str()));
}

bool user_op_impl::buddy_del(const wchar_t* user_id) {
    if (!has_text(user_id)) {
        log_error(__LINE__, L"user_op_impl::buddy_del(const wchar_t* user_id) user_id is null or empty!");
        return false;
    }
    std::wstring sql;
    return post_statement(
        kx::format_wstring(sql, L"delete from buddy where user_id='%ls';", sql_quoted(user_id).c_str()));
}

bool user_op_impl::delete_buddy() {
    return post_statement(L"delete from buddy;");
}

bool user_op_impl::get_buddy_by_group_name(const wchar_t* group_name, kx::ivec_str** out) {
    if (!has_text(group_name) || !out) return false;
    auto* list = new kx::ivec_str_impl;
    *out = list;
    return recstore::bound_query(user_db(), "select user_id from buddy where group_name=?;", {group_name},
                                 [list](isqlite3_query& row) { list->push_back(row.get_text(0, L"")); });
}

bool user_op_impl::get_buddy(kx::istr2str_map** out) {
    return read_text_map("select user_id, group_name from buddy;", out);
}

bool user_op_impl::insert_buddy_group(int32_t group_id, const wchar_t* group_name) {
    if (!has_text(group_name)) return false;
    std::wstring sql;
    return post_statement(
        kx::format_wstring(sql, L"insert into buddy_group(group_id, group_name) values(%d, '%ls');", group_id,
                           sql_quoted(group_name).c_str()));
}

bool user_op_impl::delete_buddy_group_by_group_name(const wchar_t* group_name) {
    if (!has_text(group_name)) return false;
    std::wstring sql;
    return post_statement(kx::format_wstring(sql, L"delete from buddy_group where group_name='%ls';",
                                             sql_quoted(group_name).c_str()));
}

bool user_op_impl::delete_buddy_group() {
    return post_statement(L"delete from buddy_group;");
}

bool user_op_impl::update_buddy_group_group_name_by_group_name(const wchar_t* old_name,
                                                               const wchar_t* new_name) {
    if (!has_text(old_name) || !has_text(new_name)) return false;
    std::wstring sql;
    return post_statement(
        kx::format_wstring(sql, L"update buddy_group set group_name='%ls' where group_name='%ls';",
                           sql_quoted(new_name).c_str(), sql_quoted(old_name).c_str()));
}

bool user_op_impl::get_buddy_group(kx::istr2int_map** out) {
    if (!out) return false;
    auto* map = new kx::istr2int_map_impl;
    *out = map;
    return recstore::bound_query(
        user_db(), "select group_name, group_id from buddy_group;", recstore::sql_values{},
        [map](isqlite3_query& row) { map->insert(row.get_text(0, L""), row.get_int(1, 0), false); });
}

bool user_op_impl::insert_online_notify(const wchar_t* user_id, const wchar_t* nickname) {
    if (!has_text(user_id) || !has_text(nickname) || !user_db()) return false;
    std::wstring sql;
    return post_statement(
        kx::format_wstring(sql, L"insert into online_notify(user_id, nickname) values('%ls', '%ls');",
                           sql_quoted(user_id).c_str(), sql_quoted(nickname).c_str()));
}

bool user_op_impl::delete_online_notify_by_user_id(const wchar_t* user_id) {
    if (!has_text(user_id) || !user_db()) return false;
    std::wstring sql;
    return post_statement(kx::format_wstring(sql, L"delete from online_notify where user_id='%ls';",
                                             sql_quoted(user_id).c_str()));
}

bool user_op_impl::delete_online_notify() {
    return user_db() && post_statement(L"delete from online_notify;");
}

bool user_op_impl::delete_online_notify_by_user_ids(kx::ivec_str* user_ids) {
    if (!user_ids || user_ids->size() == 0) return false;
    auto item = std::make_unique<thrd_data_t>();
    item->type = recstore::item_type::online_notify_batch;
    item->list = new kx::ivec_str_impl;
    std::wstring sql;
    for (user_ids->move_first(); !user_ids->is_end(); user_ids->move_next()) {
        item->list->push_back(kx::format_wstring(sql, L"delete from online_notify where user_id='%ls';",
                                                 sql_quoted(user_ids->get()).c_str())
                                  .c_str());
    }
    return recstore::post_write(recstore::write_queue::user, std::move(item));
}

bool user_op_impl::get_online_notify(kx::istr2str_map** out) {
    if (!user_db()) return false;
    return read_text_map("select user_id, nickname from online_notify;", out);
}

}  // namespace qel::data
