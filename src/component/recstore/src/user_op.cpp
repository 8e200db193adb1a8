#include "recstore/user_op.h"

#include "framework/text.h"
#include "interface/container_impl.h"
#include "recstore/bound_sql.h"
#include "recstore/databases.h"
#include "recstore/sql_helpers.h"
#include "recstore/user_op_support.h"

namespace qel::data {
namespace {

using namespace recstore::user_op_support;

// Nine of the twenty columns at positions 9, 16 and 20 are filled by position only.
constexpr const char* kBatchInsert =
    "replace into user_info values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, 0);";
constexpr const char* kSelectAll = "select * from user_info;";

std::wstring text_of(kx::istr* text) {
    return text ? text->c_str() : L"";
}

recstore::sql_values batch_values(iuser_info* u) {
    return {text_of(u->user_id),
            text_of(u->nickname),
            text_of(u->byname),
            u->sex,
            text_of(u->birthday),
            u->province_id,
            u->city_id,
            text_of(u->email),
            text_of(u->bind_mobile),
            text_of(u->tel_fix_home),
            text_of(u->remark),
            u->auth,
            u->info_version,
            text_of(u->face_url),
            text_of(u->bind_mobile),
            u->buddy_list_version,
            u->update_srv,
            u->info_update_time};
}

// A record of the current row, read by the table's column positions.
iuser_info* record_from(isqlite3_query& row) {
    auto* record = new user_info_impl;
    const std::pair<int32_t, kx::istr*> texts[] = {
        {0, record->user_id},  {1, record->nickname},  {2, record->byname},
        {4, record->birthday}, {7, record->email},     {9, record->tel_fix_home},
        {10, record->remark},  {13, record->face_url}, {14, record->bind_mobile}};
    for (const auto& [column, text] : texts) text->assign(row.get_text(column, L""));
    record->sex = row.get_int(3, 0);
    record->province_id = row.get_int(5, 0);
    record->city_id = row.get_int(6, 0);
    record->auth = row.get_int(11, 0);
    record->info_version = row.get_int(12, 0);
    record->buddy_list_version = row.get_int(16, 0);
    record->update_srv = row.get_int(17, 0);
    record->info_update_time = row.get_int64(18, 0);
    return record;
}

// Every row of user_info, one new record each, handed to `take`.
bool read_all(const std::function<void(iuser_info*)>& take) {
    isqlite3_db* const user = user_db();
    if (!user) return false;
    isqlite3_stmt* statement = nullptr;
    if (!user->compileStatement(kSelectAll, &statement) || !statement) {
        log_error(__LINE__, L"g_db_user->compileStatement(sql, stmt) failed. sql: %ls",
                  L"select * from user_info;");
        return false;
    }
    kx::iface_holder<isqlite3_stmt> held(statement);
    isqlite3_query* query = nullptr;
    if (!statement->execQuery(&query) || !query) {
        log_error(__LINE__, L"stmt->execQuery(result) failed. sql: %ls", L"select * from user_info;");
        return false;
    }
    kx::iface_holder<isqlite3_query> rows(query);
    for (; !query->eof(); query->next_row()) take(record_from(*query));
    return true;
}

std::wstring replace_sql(iuser_info* r) {
    std::wstring sql;
    return kx::format_wstring(
        sql,
        L"replace into user_info (user_id, nickname, byname, birthday, email, tel_fix_home, remark, face_url, "
        L"bind_mobile, sex, province_id, city_id, auth, info_version, buddy_list_version, update_srv, "
        L"info_update_time) values ('%ls', '%ls', '%ls', '%ls', '%ls', '%ls', '%ls', '%ls', '%ls', %d, %d, %d, "
        L"%d, %d, %d, %d, %lld);",
        sql_quoted(r->user_id->c_str()).c_str(), sql_quoted(r->nickname->c_str()).c_str(),
        sql_quoted(r->byname->c_str()).c_str(), sql_quoted(r->birthday->c_str()).c_str(),
        sql_quoted(r->email->c_str()).c_str(), sql_quoted(r->tel_fix_home->c_str()).c_str(),
        sql_quoted(r->remark->c_str()).c_str(), sql_quoted(r->face_url->c_str()).c_str(),
        sql_quoted(r->bind_mobile->c_str()).c_str(), r->sex, r->province_id, r->city_id, r->auth,
        r->info_version, r->buddy_list_version, r->update_srv, static_cast<long long>(r->info_update_time));
}

std::wstring update_sql(iuser_info* r) {
    std::wstring sql;
    return kx::format_wstring(
        sql,
        L"update user_info set nickname='%ls', byname='%ls', birthday='%ls', email='%ls', tel_fix_home='%ls', "
        L"remark='%ls', face_url='%ls', bind_mobile='%ls', sex=%d, province_id=%d, city_id=%d, auth=%d, "
        L"info_version=%d, buddy_list_version=%d, update_srv=%d, info_update_time=%lld where user_id='%ls';",
        sql_quoted(r->nickname->c_str()).c_str(), sql_quoted(r->byname->c_str()).c_str(),
        sql_quoted(r->birthday->c_str()).c_str(), sql_quoted(r->email->c_str()).c_str(),
        sql_quoted(r->tel_fix_home->c_str()).c_str(), sql_quoted(r->remark->c_str()).c_str(),
        sql_quoted(r->face_url->c_str()).c_str(), sql_quoted(r->bind_mobile->c_str()).c_str(), r->sex,
        r->province_id, r->city_id, r->auth, r->info_version, r->buddy_list_version, r->update_srv,
        static_cast<long long>(r->info_update_time), sql_quoted(r->user_id->c_str()).c_str());
}

}  // namespace

user_op_impl::user_op_impl() : db_transaction_slots(recstore::databases().user) {}

const wchar_t* user_op_impl::name() {
    return kx::recstore_names::iuser_op;
}

bool user_op_impl::insert(kx::ivec_dll* records, bool transaction) {
    isqlite3_db* const user = user_db();
    if (!user || !records) return false;
    if (transaction) user->BeginTransaction();
    const auto count = recstore::run_batch(
        *user, kBatchInsert, *records,
        [](isqlite3_stmt& statement, kx::interface_base* element) {
            auto* record = static_cast<iuser_info*>(element);
            return record && recstore::bind_values(&statement, batch_values(record));
        },
        [](int32_t result, const std::wstring& text) {
            log_error(__LINE__, L"user_op_impl::insert ret=%d, sql=%ls", result, text.c_str());
        });
    if (!count) {
        log_error(__LINE__, L"user_op_impl::insert(). compileStatement error. sql: %ls",
                  kx::utility::utf8_to_wide(kBatchInsert).c_str());
    } else if (static_cast<int64_t>(count->changed) != count->size) {
        log_error(__LINE__, L"user_op_impl::insert nRowsChanged != lst->size(). changed=%d, size=%u",
                  count->changed, count->size);
    }
    if (transaction) user->CommitTransaction();
    return count.has_value();
}

bool user_op_impl::replace_user_info(iuser_info* record) {
    return record && user_db() && post_statement(replace_sql(record));
}

bool user_op_impl::delete_user_info_by_user_id(const wchar_t* user_id) {
    if (!has_text(user_id)) return false;
    std::wstring sql;
    return post_statement(
        kx::format_wstring(sql, L"delete from user_info where user_id='%ls';", sql_quoted(user_id).c_str()));
}

bool user_op_impl::delete_user_info() {
    return post_statement(L"delete from user_info;");
}

bool user_op_impl::update_user_info_by_user_id(iuser_info* record) {
    if (!record || !user_db()) return false;
    bool exists = false;
    if (!count_user_info_by_user_id(record->user_id->c_str(), &exists)) return false;
    return post_statement(exists ? update_sql(record) : replace_sql(record));
}

bool user_op_impl::update_user_info_face_url_by_user_id(const wchar_t* user_id, const wchar_t* face_url) {
    if (!face_url) return false;
    bool exists = false;
    if (!count_user_info_by_user_id(user_id, &exists) || !exists) return false;
    std::wstring sql;
    return post_statement(kx::format_wstring(sql, L"update user_info set face_url='%ls' where user_id='%ls';",
                                             sql_quoted(face_url).c_str(), sql_quoted(user_id).c_str()));
}

bool user_op_impl::count_user_info_by_user_id(const wchar_t* user_id, bool* exists) {
    if (!has_text(user_id) || !exists) return false;
    int64_t count = 0;
    if (!recstore::bound_scalar(user_db(), "select count(*) from user_info where user_id=?",
                                {std::wstring(user_id)}, &count) ||
        count < 0) {
        return false;
    }
    *exists = count > 0;
    return true;
}

bool user_op_impl::get_user_info_by_user_id(const wchar_t* user_id, iuser_info** out) {
    if (!has_text(user_id) || !out) return false;
    auto* record = new user_info_impl;
    *out = record;
    bool found = false;
    return recstore::bound_query(user_db(), "select * from user_info where user_id=?;", {user_id},
                                 [&](isqlite3_query& row) {
                                     if (found) return;
                                     found = true;
                                     kx::iface_holder<iuser_info> read(record_from(row));
                                     record->copy_from(read.get());
                                 });
}

bool user_op_impl::get_user_info(kx::ivec_dll** out) {
    if (!out) return false;
    auto* list = new kx::ivec_dll_impl;
    *out = list;
    return read_all([list](iuser_info* record) { list->push_back(record); });
}

bool user_op_impl::get_user_info_map(std::unordered_map<std::wstring, iuser_info*>* map) {
    if (!map) return false;
    return read_all([map](iuser_info* record) { (*map)[record->user_id->c_str()] = record; });
}

bool user_op_impl::clean_user_buddy_info(const wchar_t* user_id) {
    if (!has_text(user_id)) {
        log_error(__LINE__, L"user_op_impl::clean_user_buddy_info(LPCTSTR userId) userId is null or empty!");
        return false;
    }
    std::wstring sql;
    return post_statement(kx::format_wstring(
        sql,
        L"update user_info set bind_mobile='', birthday='', email='', tel_fix_home=''  where user_id='%ls';",
        sql_quoted(user_id).c_str()));
}

}  // namespace qel::data
