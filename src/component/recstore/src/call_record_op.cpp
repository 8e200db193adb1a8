#include <algorithm>

#include "interface/container_impl.h"
#include "recstore/bound_sql.h"
#include "recstore/databases.h"
#include "recstore/history_tables_op.h"
#include "recstore/sql_helpers.h"

namespace qel::data {
namespace {

// The columns in the order the reads take them by position.
constexpr const char* kSelect =
    "select id, call_state, unanswer_flag, multi_flag, voice_flag, phone, call_datetime, call_duration, "
    "record_file, nickname, user_id, addr_province, addr_city, isp, end_res";

// The order of one phone's calls: newest first, calls of one time the later stored first.
constexpr const char* kPhoneOrder = "order by call_datetime desc, id desc";

isqlite3_db* user_db() {
    return recstore::databases().user;
}

bool post_statement(const std::wstring& sql) {
    return user_db() && recstore::post_write(recstore::write_queue::user, std::make_unique<thrd_data_t>(sql));
}

std::wstring text_of(kx::istr* text) {
    return text ? text->c_str() : L"";
}

bool append_calls(const std::string& sql, const recstore::sql_values& values, kx::ivec_dll_impl* list) {
    return recstore::bound_query(user_db(), sql, values, [list](isqlite3_query& row) {
        auto* call = new call_record_info_impl;
        call->id = row.get_int(0, 0);
        call->call_state = row.get_int(1, 0);
        call->unanswer_flag = row.get_int(2, 0);
        call->multi_flag = row.get_int(3, 0);
        call->voice_flag = row.get_int(4, 0);
        call->phone->assign(row.get_text(5, L""));
        call->call_datetime = row.get_int64(6, 0);
        call->call_duration = row.get_int64(7, 0);
        call->record_file->assign(row.get_text(8, L""));
        call->nickname->assign(row.get_text(9, L""));
        call->user_id->assign(row.get_text(10, L""));
        call->addr_province->assign(row.get_text(11, L""));
        call->addr_city->assign(row.get_text(12, L""));
        call->isp->assign(row.get_text(13, L""));
        call->end_res = row.get_int(14, 0);
        list->push_back(call);
    });
}

bool read_calls(const std::string& sql, const recstore::sql_values& values, kx::ivec_dll** out) {
    if (!out) return false;
    auto* list = new kx::ivec_dll_impl;
    *out = list;
    return append_calls(sql, values, list);
}

}  // namespace

call_record_info_impl::call_record_info_impl() {
    kx::istr** const members[] = {&phone,         &record_file, &nickname, &user_id,
                                  &addr_province, &addr_city,   &isp};
    for (std::size_t i = 0; i < std::size(members); ++i) *members[i] = &texts_[i];
}

const wchar_t* call_record_info_impl::name() {
    return kx::recstore_names::icall_record_info;
}

bool call_record_info_impl::clone(icall_record_info** out) {
    if (!out) return false;
    auto* copy = new call_record_info_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool call_record_info_impl::copy_from(icall_record_info* source) {
    if (!source) return false;
    id = source->id;
    unanswer_flag = source->unanswer_flag;
    call_state = source->call_state;
    end_res = source->end_res;
    multi_flag = source->multi_flag;
    voice_flag = source->voice_flag;
    call_datetime = source->call_datetime;
    call_duration = source->call_duration;
    phone->assign(source->phone->c_str());
    record_file->assign(source->record_file->c_str());
    nickname->assign(source->nickname->c_str());
    user_id->assign(source->user_id->c_str());
    addr_province->assign(source->addr_province->c_str());
    addr_city->assign(source->addr_city->c_str());
    isp->assign(source->isp->c_str());
    return true;
}

call_record_op_impl::call_record_op_impl() : db_transaction_slots(recstore::databases().user) {}

const wchar_t* call_record_op_impl::name() {
    return kx::recstore_names::icall_record_op;
}

bool call_record_op_impl::insert(icall_record_info* record) {
    isqlite3_db* const user = user_db();
    if (!user || !record) return false;
    return recstore::bound_exec(
               user,
               "insert into call_record (id, call_state, unanswer_flag, multi_flag, voice_flag, phone, "
               "call_datetime, call_duration, record_file, nickname, user_id, addr_province, addr_city, isp, "
               "end_res) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
               {next_table_id(L"call_record"), record->call_state, record->unanswer_flag, record->multi_flag,
                record->voice_flag, text_of(record->phone), record->call_datetime, record->call_duration,
                text_of(record->record_file), text_of(record->nickname), text_of(record->user_id),
                text_of(record->addr_province), text_of(record->addr_city), text_of(record->isp),
                record->end_res}) > 0;
}

bool call_record_op_impl::delete_all() {
    // The newest calls first: the calls' delete trigger then has no newest call to replace.
    return post_statement(L"delete from call_record_newest; delete from call_record;");
}

bool call_record_op_impl::delete_by_phone(const wchar_t* phone) {
    std::wstring sql;
    return post_statement(
        kx::format_wstring(sql, L"delete from call_record where phone='%ls';", sql_quoted(phone).c_str()));
}

bool call_record_op_impl::delete_by_user_id(const wchar_t* user_id) {
    std::wstring sql;
    return post_statement(kx::format_wstring(sql, L"delete from call_record where user_id='%ls';",
                                             sql_quoted(user_id).c_str()));
}

bool call_record_op_impl::get(kx::ivec_dll** out) {
    return read_calls(std::string(kSelect) +
                          " from call_record where id in (select id from call_record_newest) " + kPhoneOrder +
                          ";",
                      {}, out);
}

bool call_record_op_impl::get_by_phone(const wchar_t* phone, kx::ivec_dll** out) {
    return read_calls(std::string(kSelect) + " from call_record where phone=? " + kPhoneOrder + ";",
                      {std::wstring(phone ? phone : L"")}, out);
}

bool call_record_op_impl::get_phones(kx::ivec_str** out) {
    if (!out) return false;
    auto* list = new kx::ivec_str_impl;
    *out = list;
    kx::text_list phones;
    if (!get_phone_list(-1, &phones)) return false;
    list->data()->reserve(phones.size());
    for (std::size_t i = 0; i < phones.size(); ++i) list->data()->emplace_back(phones.view(i));
    return true;
}

bool call_record_op_impl::get_phone_list(int32_t count, kx::text_list* out) {
    if (!out) return false;
    out->clear();
    // SQLite reads a negative limit as none.
    if (recstore::bound_texts(
            user_db(), std::string("select phone from call_record_newest ") + kPhoneOrder + " limit ?;",
            {std::max<int32_t>(count, -1)}, 0, out))
        return true;
    out->clear();
    return false;
}

bool call_record_op_impl::count_phones(int32_t* out) {
    int64_t counted = 0;
    if (!out || !recstore::bound_scalar(user_db(), "select count(*) from call_record_newest;", {}, &counted))
        return false;
    *out = static_cast<int32_t>(counted);
    return true;
}

bool call_record_op_impl::get_times_by_phone(const wchar_t* phone, kx::ivec_int64** out) {
    if (!out) return false;
    auto* list = new kx::ivec_int64_impl;
    *out = list;
    if (recstore::bound_int64s(user_db(),
                               std::string("select call_datetime from call_record where phone=? ") + kPhoneOrder + ";",
                               {std::wstring(phone ? phone : L"")}, 0, list->data()))
        return true;
    list->data()->clear();
    return false;
}

bool call_record_op_impl::get_page_by_phone(const wchar_t* phone, int64_t newest, int32_t skip, int32_t count,
                                            kx::ivec_dll** out) {
    if (skip < 0 || count < 0) {
        if (out) *out = new kx::ivec_dll_impl;
        return false;
    }
    return read_calls(std::string(kSelect) + " from call_record where phone=? and call_datetime<=? " + kPhoneOrder +
                          " limit ? offset ?;",
                      {std::wstring(phone ? phone : L""), newest, count, skip}, out);
}

bool call_record_op_impl::get_newest_by_phones(kx::ivec_str* phones, kx::ivec_dll** out) {
    if (!out) return false;
    auto* list = new kx::ivec_dll_impl;
    *out = list;
    if (!phones) return false;
    const std::vector<std::wstring>& wanted = *phones->data();
    // Within SQLite's smallest limit of parameters per statement.
    constexpr std::size_t kPerStatement = 500;
    for (std::size_t from = 0; from < wanted.size(); from += kPerStatement) {
        const std::size_t to = std::min(wanted.size(), from + kPerStatement);
        // Joined rather than matched with "id in": SQLite then builds no table of the ids.
        std::string sql = std::string(kSelect) +
                          " from (select id as newest from call_record_newest where phone in (?";
        recstore::sql_values values{wanted[from]};
        for (std::size_t i = from + 1; i < to; ++i) {
            sql += ", ?";
            values.emplace_back(wanted[i]);
        }
        if (!append_calls(sql + ")) join call_record on id = newest;", values, list)) return false;
    }
    return true;
}

bool call_record_op_impl::get_by_user_id(const wchar_t* user_id, kx::ivec_dll** out) {
    return read_calls(std::string(kSelect) + " from call_record where user_id=? order by call_datetime desc;",
                      {std::wstring(user_id ? user_id : L"")}, out);
}

bool call_record_op_impl::count_by_unanswer_flag(int32_t* out) {
    isqlite3_db* const user = user_db();
    if (!user || !out) return false;
    const int64_t counted = user->execScalar(L"select count(*) from call_record where unanswer_flag=1;");
    if (counted < 0) return false;
    *out = static_cast<int32_t>(counted);
    return true;
}

bool call_record_op_impl::update_unanswer_flag_by_unanswer_flag() {
    return post_statement(L"update call_record set unanswer_flag=0 where unanswer_flag=1;");
}

}  // namespace qel::data
