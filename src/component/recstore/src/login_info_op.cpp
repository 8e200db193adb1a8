#include "recstore/login_info_op.h"

#include "interface/container_impl.h"
#include "recstore/databases.h"
#include "recstore/db_write_threads.h"
#include "recstore/login_password.h"
#include "recstore/sql_helpers.h"

namespace qel::data {
namespace {

using ilogin_info_list_impl =
    kx::std_container_impl<qel_param_name_ilogin_info_list_t, std::vector<ilogin_info*>, ilogin_info*>;

isqlite3_db* system_db() {
    return recstore::databases().system;
}

void fill_from_row(isqlite3_table* table, ilogin_info* record) {
    const db_row row(table);
    record->user_id->assign(row.get_string(L"user_id").c_str());
    record->user_def->assign(row.get_string(L"user_def").c_str());
    record->face_image->assign(row.get_string(L"face_image").c_str());
    record->password->assign(recstore::reveal_password(row.get_string(L"password")).c_str());
    record->last_login_time = row.get_int64(L"last_login_time");
    record->auto_login = row.get_int(L"auto_login");
    record->login_status = row.get_int(L"login_status");
    record->save_info = row.get_int(L"save_info");
    record->save_password = row.get_int(L"save_password");
    record->login_mode = row.get_int(L"login_mode");
}

ilogin_info* record_from_row(isqlite3_table* table) {
    auto* record = new login_info_impl;
    fill_from_row(table, record);
    return record;
}

// The insert of `record`'s row. A password is kept only while the account remembers it, and
// then only in its protected form; nothing when it cannot be protected.
std::optional<std::wstring> insert_statement(ilogin_info* record) {
    const std::optional<std::wstring> password =
        record->save_password ? recstore::protect_password(record->password->c_str()) : std::wstring();
    if (!password) return std::nullopt;
    std::wstring sql;
    return kx::format_wstring(
        sql,
        L"insert into login_info (user_id, user_def, face_image, password, last_login_time, auto_login, "
        L"login_status, save_info, save_password, login_mode) values ('%ls', '%ls', '%ls', '%ls', %lld, %d, %d, "
        L"%d, %d, %d);",
        sql_quoted(record->user_id->c_str()).c_str(), sql_quoted(record->user_def->c_str()).c_str(),
        sql_quoted(record->face_image->c_str()).c_str(), sql_quoted(password->c_str()).c_str(),
        static_cast<long long>(record->last_login_time), record->auto_login, record->login_status,
        record->save_info, record->save_password, record->login_mode);
}

// The statements that replace the account's row by `record`: the deletion of its old row (by
// user_id, else by user_def), then the insert.
std::optional<std::vector<std::wstring>> replace_statements(ilogin_info* record) {
    std::optional<std::wstring> insert = insert_statement(record);
    if (!insert) return std::nullopt;
    std::vector<std::wstring> statements;
    std::wstring sql;
    if (record->user_id->length() > 0) {
        statements.push_back(kx::format_wstring(sql, L"delete from login_info where user_id = '%ls'",
                                                sql_quoted(record->user_id->c_str()).c_str()));
    } else if (record->user_def->length() > 0) {
        statements.push_back(kx::format_wstring(sql, L"delete from login_info where user_def = '%ls'",
                                                sql_quoted(record->user_def->c_str()).c_str()));
    }
    statements.push_back(std::move(*insert));
    return statements;
}

bool post_statements(int32_t type, const std::vector<std::wstring>& statements) {
    auto item = std::make_unique<thrd_data_t>();
    item->type = type;
    item->list = new kx::ivec_str_impl;
    for (const auto& statement : statements) item->list->push_back(statement.c_str());
    return recstore::post_write(recstore::write_queue::user, std::move(item));
}

bool post_statement(int32_t type, std::wstring sql) {
    auto item = std::make_unique<thrd_data_t>(std::move(sql));
    item->type = type;
    return recstore::post_write(recstore::write_queue::user, std::move(item));
}

}  // namespace

login_info_impl::login_info_impl() {
    user_id = &user_id_text_;
    user_def = &user_def_text_;
    password = &password_text_;
    face_image = &face_image_text_;
}

const wchar_t* login_info_impl::name() {
    return kx::recstore_names::ilogin_info;
}

bool login_info_impl::clone(ilogin_info** out) {
    if (!out) return false;
    auto* copy = new login_info_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool login_info_impl::copy_from(ilogin_info* source) {
    if (!source) return false;
    user_id->assign(source->user_id->c_str());
    user_def->assign(source->user_def->c_str());
    password->assign(source->password->c_str());
    face_image->assign(source->face_image->c_str());
    mark = source->mark;
    auto_login = source->auto_login;
    login_status = source->login_status;
    save_info = source->save_info;
    save_password = source->save_password;
    login_mode = source->login_mode;
    last_login_time = source->last_login_time;
    return true;
}

login_info_op_impl::login_info_op_impl() : db_transaction_slots(recstore::databases().system) {}

const wchar_t* login_info_op_impl::name() {
    return kx::recstore_names::ilogin_info_op;
}

isqlite3_table* login_info_op_impl::select_rows(const std::wstring& where) {
    isqlite3_db* const system = system_db();
    if (!system) return nullptr;
    std::wstring sql;
    kx::format_wstring(sql,
                       L"select user_id, user_def, face_image, password, last_login_time, auto_login, "
                       L"login_status, save_info, save_password, login_mode from login_info %ls "
                       L"order by last_login_time desc;",
                       where.c_str());
    isqlite3_table* table = nullptr;
    return system->getTable(sql.c_str(), &table) ? table : nullptr;
}

isqlite3_table* login_info_op_impl::select_by_key(const wchar_t* key) {
    if (!key || !*key) return nullptr;
    std::wstring where;
    const std::wstring quoted = sql_quoted(key);
    isqlite3_table* table = select_rows(
        kx::format_wstring(where, L"where user_id='%ls' or user_def='%ls'", quoted.c_str(), quoted.c_str()));
    if (table && table->row_count() > 0) return table;
    if (table) table->release();
    return nullptr;
}

bool login_info_op_impl::delete_all() {
    return post_statement(recstore::item_type::login_delete, L"delete from login_info;");
}

bool login_info_op_impl::is_save_password(const wchar_t* user_id) {
    isqlite3_db* const system = system_db();
    if (!system) return false;
    std::wstring sql;
    isqlite3_table* table = nullptr;
    kx::format_wstring(sql, L"select * from login_info where user_id='%ls';", sql_quoted(user_id).c_str());
    if (!system->getTable(sql.c_str(), &table)) return false;
    kx::iface_holder<isqlite3_table> held(table);
    if (!table || table->row_count() < 1) return true;
    return db_row(table).get_int(L"save_password") != 0;
}

bool login_info_op_impl::clear_save_password(const wchar_t* key) {
    kx::iface_holder<isqlite3_table> table(select_by_key(key));
    if (!table) return false;
    kx::iface_holder<ilogin_info> found(record_from_row(table.get()));
    found->save_password = 0;
    found->auto_login = 0;
    // The found row goes, under whatever key it was saved: a row saved under an account name
    // would otherwise stay beside the new one with its password.
    const auto statements = replace_statements(found.get());
    return statements && post_statements(recstore::item_type::login_clear_password, *statements);
}

bool login_info_op_impl::save(ilogin_info* record) {
    if (!record) return false;
    const auto statements = replace_statements(record);
    return statements && post_statements(recstore::item_type::login_save, *statements);
}

bool login_info_op_impl::delete_by_user_def(const wchar_t* user_def) {
    std::wstring sql;
    return post_statement(recstore::item_type::login_delete,
                          kx::format_wstring(sql, L"delete from login_info where user_def='%ls';",
                                             sql_quoted(user_def).c_str()));
}

bool login_info_op_impl::delete_by_user_id(const wchar_t* user_id) {
    std::wstring sql;
    return post_statement(
        recstore::item_type::login_delete,
        kx::format_wstring(sql, L"delete from login_info where user_id='%ls';", sql_quoted(user_id).c_str()));
}

bool login_info_op_impl::get_last_login_info(ilogin_info** out) {
    if (!out) return false;
    kx::iface_holder<isqlite3_table> table(select_rows({}));
    if (!table || table->row_count() < 1) return false;
    *out = record_from_row(table.get());
    return true;
}

bool login_info_op_impl::get_by_user_id_user_def(const wchar_t* key, ilogin_info* record) {
    if (!record) return false;
    kx::iface_holder<isqlite3_table> table(select_by_key(key));
    if (!table) return false;
    fill_from_row(table.get(), record);
    return true;
}

bool login_info_op_impl::get_by_user_id_user_def_order_last_login_time(const wchar_t* key,
                                                                       ilogin_info** out) {
    if (!out) return false;
    kx::iface_holder<isqlite3_table> table(select_by_key(key));
    if (!table) return false;
    *out = record_from_row(table.get());
    return true;
}

bool login_info_op_impl::update_face_image_by_user_id(const wchar_t* user_id, const wchar_t* face_image) {
    std::wstring sql;
    return post_statement(
        recstore::item_type::login_statement,
        kx::format_wstring(sql, L"update login_info set face_image='%ls' where user_id='%ls';",
                           sql_quoted(face_image).c_str(), sql_quoted(user_id).c_str()));
}

bool login_info_op_impl::get_login_infos(ilogin_info_list** out) {
    if (!out) return false;
    kx::iface_holder<isqlite3_table> table(select_rows({}));
    if (!table) return false;
    auto* list = new ilogin_info_list_impl;
    for (int32_t row = 0; table->set_row(row); ++row) list->push_back(record_from_row(table.get()));
    *out = list;
    return true;
}

bool login_info_op_impl::replace_all(ilogin_info_list* records) {
    if (!records || records->size() == 0) return false;
    std::vector<std::wstring> statements{L"delete from login_info;"};
    for (records->move_first(); !records->is_end(); records->move_next()) {
        ilogin_info* record = records->get();
        if (!record) continue;
        std::optional<std::wstring> insert = insert_statement(record);
        if (!insert) return false;
        statements.push_back(std::move(*insert));
    }
    return post_statements(recstore::item_type::login_replace_all, statements);
}

}  // namespace qel::data
