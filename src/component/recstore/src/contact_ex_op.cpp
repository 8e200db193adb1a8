#include "recstore/contact_ex_op.h"

#include "interface/container_impl.h"
#include "recstore/bound_sql.h"
#include "recstore/databases.h"
#include "recstore/sql_helpers.h"

namespace qel::data {
namespace {

const std::vector<std::string> kContactColumns = {"id", "name", "content", "version", "flag", "group_id"};
constexpr const char* kSelectContacts = "select id, name, content, version, flag, group_id from contact_ex";
const std::vector<std::string> kGroupListColumns = {"id", "group_id", "content"};
const std::vector<std::string> kGroupColumns = {"id", "name"};

isqlite3_db* user_db() {
    return recstore::databases().user;
}

bool post_statement(const std::wstring& sql) {
    return user_db() && recstore::post_write(recstore::write_queue::user, std::make_unique<thrd_data_t>(sql));
}

std::wstring text_of(const wchar_t* text) {
    return text ? text : L"";
}

// The contact's text found inside the element of `field`.
std::wstring field_pattern(const std::wstring& field, const wchar_t* text) {
    return L"%<" + field + L">%" + text_of(text) + L"%</" + field + L">%";
}

bool contacts(const std::string& where, const recstore::sql_values& values, isqlite3_table** out) {
    return recstore::bound_table(user_db(), std::string(kSelectContacts) + " where flag = 0" + where, values,
                                 kContactColumns, out);
}

int32_t scalar(const std::string& sql, const recstore::sql_values& values) {
    int64_t result = 0;
    return recstore::bound_scalar(user_db(), sql, values, &result) ? static_cast<int32_t>(result) : -1;
}

// Decimal keys separated by commas, nothing else.
bool is_key_list(const std::wstring& ids) {
    bool digit_before = false;
    for (const wchar_t c : ids) {
        if (c >= L'0' && c <= L'9') {
            digit_before = true;
        } else if (c == L',' && digit_before) {
            digit_before = false;
        } else {
            return false;
        }
    }
    return digit_before;
}

constexpr const char* kThreeFields = " and (content like ? or content like ? or content like ?)";

recstore::sql_values three_fields(const wchar_t* text) {
    return {field_pattern(L"mobilephone", text), field_pattern(L"telephone", text),
            field_pattern(L"ferlo", text)};
}

std::wstring write_statement(icontact_info_ex* record, bool update) {
    record->parse_content();
    const std::wstring name = sql_quoted(record->get_field(L"name"));
    const std::wstring content = sql_quoted(record->content->c_str());
    std::wstring sql;
    if (update) {
        return kx::format_wstring(
            sql,
            L"update contact_ex set content = '%ls', name = '%ls', version = %d, flag = %d, "
            L"group_id = %d where id = %d;",
            content.c_str(), name.c_str(), record->version, record->flag, record->group_id, record->id);
    }
    return kx::format_wstring(
        sql,
        L"insert into contact_ex (id, name, content, version, flag, group_id) values(%d, '%ls', '%ls', %d, %d, %d);",
        record->id, name.c_str(), content.c_str(), record->version, record->flag, record->group_id);
}

std::wstring delete_statement(const std::wstring& keys, bool hard) {
    std::wstring sql;
    return hard ? kx::format_wstring(sql, L"delete from contact_ex where id in (%ls);", keys.c_str())
                : kx::format_wstring(
                      sql, L"update contact_ex set flag = 1, version = version + 1 where id in (%ls);",
                      keys.c_str());
}

}  // namespace

contact_op_ex_impl::contact_op_ex_impl() : db_transaction_slots(recstore::databases().user) {}

const wchar_t* contact_op_ex_impl::name() {
    return kx::recstore_names::icontact_op_ex;
}

bool contact_op_ex_impl::insert(icontact_info_ex* record) {
    return record && post_statement(write_statement(record, false));
}

bool contact_op_ex_impl::delete_by_id(const wchar_t* ids, bool hard) {
    // The list reaches SQL as text, so only keys pass.
    return ids && is_key_list(ids) && post_statement(delete_statement(ids, hard));
}

bool contact_op_ex_impl::delete_by_id_2(int32_t id, bool hard) {
    return post_statement(delete_statement(std::to_wstring(id), hard));
}

bool contact_op_ex_impl::update_by_id(icontact_info_ex* record) {
    return record && post_statement(write_statement(record, true));
}

bool contact_op_ex_impl::update_group_id_by_flag_id(int32_t id, int32_t group_id) {
    std::wstring sql;
    return post_statement(kx::format_wstring(
        sql, L"update contact_ex set group_id = %d where flag = 0 and id = %d;", group_id, id));
}

bool contact_op_ex_impl::search_by_flag_content(const wchar_t* text, isqlite3_table** out) {
    return contacts(" and content like ?", {field_pattern(L"ferlo", text)}, out);
}

bool contact_op_ex_impl::get_info(int32_t id, icontact_info_ex** out) {
    if (!out) return false;
    *out = new contact_info_ex_impl;
    return get_by_flag_id(id, *out);
}

bool contact_op_ex_impl::get_by_flag_id(int32_t id, icontact_info_ex* record) {
    isqlite3_table* table = nullptr;
    if (!record || !get_by_flag_id_2(id, &table)) return false;
    kx::iface_holder<isqlite3_table> held(table);
    if (table->row_count() < 1) return false;
    const db_row row(table);
    record->id = row.get_int(L"id");
    record->content->assign(row.get_string(L"content").c_str());
    record->parse_content();
    record->version = row.get_int(L"version");
    record->flag = row.get_int(L"flag");
    record->group_id = row.get_int(L"group_id");
    return true;
}

bool contact_op_ex_impl::get_by_flag_id_2(int32_t id, isqlite3_table** out) {
    return contacts(" and id = ?", {id}, out);
}

bool contact_op_ex_impl::get_by_flag(isqlite3_table** out) {
    return contacts(" order by name", {}, out);
}

int32_t contact_op_ex_impl::count_by_flag() {
    return scalar("select count(*) from contact_ex where flag = 0", {});
}

int32_t contact_op_ex_impl::get() {
    const int32_t largest = scalar("select max(id) from contact_ex", {});
    return largest < 1 ? 100 : largest + 1;
}

bool contact_op_ex_impl::get_by_group(int32_t group_id, isqlite3_table** out) {
    return recstore::bound_table(
        user_db(),
        "select id, group_id, content from contact_ex where flag = 0 and group_id = ? "
        "order by id",
        {group_id}, kGroupListColumns, out);
}

int32_t contact_op_ex_impl::count_by_flag_group_id(int32_t group_id) {
    return scalar("select count(*) as t from contact_ex where flag = 0 and group_id = ?", {group_id});
}

bool contact_op_ex_impl::get_by_group_page(int32_t group_id, int32_t page_size, int32_t page,
                                           isqlite3_table** out) {
    if (page_size < 1 || page < 1) return false;
    return recstore::bound_table(
        user_db(),
        "select id, group_id, content from contact_ex where flag = 0 and group_id = ? "
        "limit ? offset ?",
        {group_id, page_size, int64_t{page_size} * (page - 1)}, kGroupListColumns, out);
}

int32_t contact_op_ex_impl::count_search_by_flag_content(const wchar_t* field, const wchar_t* text) {
    return scalar("select count(*) as t from contact_ex where flag = 0 and content like ?",
                  {field_pattern(text_of(field), text)});
}

bool contact_op_ex_impl::search_by_flag_content_2(const wchar_t* text) {
    isqlite3_table* table = nullptr;
    if (!search_by_flag_content_3(text, &table)) return false;
    kx::iface_holder<isqlite3_table> held(table);
    return table->row_count() > 0;
}

bool contact_op_ex_impl::search_by_flag_content_3(const wchar_t* text, isqlite3_table** out) {
    return contacts(kThreeFields, three_fields(text), out);
}

bool contact_op_ex_impl::search_by_flag_content_4(const wchar_t* text, isqlite3_table** out) {
    return contacts(" and content like ?", {field_pattern(L"%", text)}, out);
}

bool contact_op_ex_impl::search_by_flag_content_5(const wchar_t* field, const wchar_t* text,
                                                  isqlite3_table** out) {
    return contacts(" and content like ?", {field_pattern(text_of(field), text)}, out);
}

const wchar_t* contact_group_ex_impl::name() {
    return kx::recstore_names::icontact_group_ex;
}

bool contact_group_ex_impl::insert(int32_t id, const wchar_t* group_name) {
    std::wstring sql;
    return post_statement(kx::format_wstring(sql,
                                             L"insert into contact_group_ex (id, name) values (%d, '%ls');",
                                             id, sql_quoted(group_name).c_str()));
}

bool contact_group_ex_impl::delete_by_id_group_id(int32_t id, bool with_contacts) {
    std::wstring sql;
    return post_statement(
        with_contacts
            ? kx::format_wstring(
                  sql, L"delete from contact_group_ex where id=%d; delete from contact_ex where group_id=%d;",
                  id, id)
            : kx::format_wstring(sql, L"delete from contact_group_ex where id=%d", id));
}

bool contact_group_ex_impl::update_name_by_id(int32_t id, const wchar_t* group_name) {
    if (!group_name) return false;
    std::wstring sql;
    return post_statement(kx::format_wstring(sql, L"update contact_group_ex set name='%ls' where id = %d;",
                                             sql_quoted(group_name).c_str(), id));
}

bool contact_group_ex_impl::get_by_id(int32_t id, isqlite3_table** out) {
    return recstore::bound_table(user_db(), "select id, name from contact_group_ex where id = ?", {id},
                                 kGroupColumns, out);
}

bool contact_group_ex_impl::get(isqlite3_table** out) {
    return recstore::bound_table(user_db(), "select id, name from contact_group_ex order by id", {},
                                 kGroupColumns, out);
}

bool contact_group_ex_impl::count_by_name(const wchar_t* group_name) {
    return group_name &&
           scalar("select count(*) as t from contact_group_ex where name=?", {text_of(group_name)}) > 0;
}

int32_t contact_group_ex_impl::get_by_name(const wchar_t* group_name) {
    if (!group_name) return 0;
    return scalar("select id from contact_group_ex where name=?", {text_of(group_name)});
}

}  // namespace qel::data
