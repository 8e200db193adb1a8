#include "recstore/chat_log_query.h"

#include "interface/container_impl.h"
#include "recstore/chat_log_op.h"
#include "recstore/databases.h"
#include "recstore/sql_helpers.h"

namespace recstore::chat_log_query {
namespace {

const std::vector<std::string> kColumns = {
    "id",      "msgid",        "chat_type", "session_id", "user_id", "user_nickname", "message",
    "content", "msg_datetime", "msg_type",  "offline",    "status",  "is_read",       "msg_from"};

const std::string& column_list() {
    static const std::string list = [] {
        std::string text;
        for (const auto& column : kColumns) text += (text.empty() ? "" : ", ") + column;
        return text;
    }();
    return list;
}

sql_values joined(sql_values first, const sql_values& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace

row_set row_set::and_also(const std::string& condition, const sql_values& more) const {
    return {where + " and " + condition, joined(values, more)};
}

row_set conversation(int32_t chat_type, const wchar_t* session_id, bool visible_only) {
    return {visible_only ? "chat_type = ? and session_id = ? and status <> 0"
                         : "chat_type = ? and session_id = ?",
            {chat_type, std::wstring(session_id ? session_id : L"")}};
}

std::wstring keyword_pattern(const wchar_t* keyword) {
    std::wstring text = keyword ? keyword : L"";
    // The backslash is the escape character, so one in the keyword must stand for itself.
    qel::data::replace_all(text, L"\\", L"\\\\");
    qel::data::sql_escape_like(text);
    return L"%" + text + L"%";
}

bool count(const row_set& rows, int32_t* out) {
    int64_t counted = 0;
    if (!out || !bound_scalar(databases().user, "select count(*) from chat_log where " + rows.where,
                              rows.values, &counted))
        return false;
    *out = static_cast<int32_t>(counted);
    return true;
}

bool select(const row_set& rows, const std::string& tail, const sql_values& tail_values,
            isqlite3_table** out) {
    return bound_table(databases().user,
                       "select " + column_list() + " from chat_log where " + rows.where + tail,
                       joined(rows.values, tail_values), kColumns, out);
}

bool page(const row_set& rows, int32_t page_size, int32_t page_number, isqlite3_table** out) {
    int32_t total = 0;
    int32_t row_count = 0;
    int32_t offset = 0;
    if (!out || !count(rows, &total) ||
        !qel::data::page_window(total, page_size, page_number, &row_count, &offset))
        return false;
    return select(rows, " order by msg_datetime limit ? offset ?", {row_count, offset}, out);
}

bool locate(const row_set& paged, int64_t time, int32_t page_size, int32_t* page_number, int32_t* position,
            isqlite3_table** out) {
    int32_t before = 0;
    if (page_size < 1 || !page_number || !position ||
        !count(paged.and_also("msg_datetime < ?", {time}), &before))
        return false;
    const int32_t found_page = before / page_size + 1;
    if (!page(paged, page_size, found_page, out)) return false;
    *page_number = found_page;
    *position = before % page_size + 1;
    return true;
}

int64_t time_of(const wchar_t* msgid) {
    int64_t time = 0;
    bound_scalar(databases().user, "select msg_datetime from chat_log where msgid = ?",
                 {std::wstring(msgid ? msgid : L"")}, &time);
    return time;
}

void fill_record(isqlite3_table* table, qel::data::ichat_log_info* record, bool with_offline) {
    const qel::data::db_row row(table);
    record->id = row.get_int(L"id");
    record->chat_type = row.get_int(L"chat_type");
    record->msg_type = row.get_int(L"msg_type");
    record->offline = with_offline ? row.get_int(L"offline") : 0;
    record->msg_from = row.get_int(L"msg_from");
    record->is_read = row.get_int(L"is_read");
    record->status = row.get_int(L"status");
    record->msg_datetime = row.get_int64(L"msg_datetime");
    record->msgid->assign(row.get_string(L"msgid").c_str());
    record->session_id->assign(row.get_string(L"session_id").c_str());
    record->user_id->assign(row.get_string(L"user_id").c_str());
    record->user_nickname->assign(row.get_string(L"user_nickname").c_str());
    record->message->assign(row.get_string(L"message").c_str());
    record->content->assign(row.get_string(L"content").c_str());
}

bool list_of(qel::kx::ivec_dll** out, const std::function<bool(isqlite3_table**)>& read, bool reversed) {
    if (!out) return false;
    auto* list = new qel::kx::ivec_dll_impl;
    *out = list;
    isqlite3_table* table = nullptr;
    if (!read(&table)) return false;
    qel::kx::iface_holder<isqlite3_table> held(table);
    const int32_t rows = table->row_count();
    for (int32_t i = 0; i < rows; ++i) {
        table->set_row(reversed ? rows - 1 - i : i);
        auto* record = new qel::data::chat_log_info_impl;
        fill_record(table, record, false);
        list->push_back(record);
    }
    return true;
}

}  // namespace recstore::chat_log_query
