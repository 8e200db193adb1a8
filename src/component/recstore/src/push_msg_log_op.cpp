#include "recstore/push_msg_log_op.h"

#include "recstore/databases.h"
#include "recstore/sql_helpers.h"
#include "recstore/user_db_statements.h"

namespace qel::data {
namespace {

using recstore::user_db;
constexpr auto& post_statement = recstore::post_user_statement;
constexpr auto& scalar = recstore::user_scalar;
constexpr auto& table = recstore::user_table;

// The search text as a quote-doubled pattern matching it anywhere.
std::wstring content_pattern(const wchar_t* text) {
    return L"%" + sql_quoted(text) + L"%";
}

}  // namespace

push_msg_log_info_impl::push_msg_log_info_impl() {
    title = &title_text_;
    content = &content_text_;
    url = &url_text_;
    param = &param_text_;
}

const wchar_t* push_msg_log_info_impl::name() {
    return L"ipush_msg_info";
}

bool push_msg_log_info_impl::clone(ipush_msg_info** out) {
    if (!out) return false;
    auto* copy = new push_msg_log_info_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool push_msg_log_info_impl::copy_from(ipush_msg_info* source) {
    if (!source) return false;
    title->assign(source->title->c_str());
    content->assign(source->content->c_str());
    url->assign(source->url->c_str());
    param->assign(source->param->c_str());
    id = source->id;
    type = source->type;
    is_read = source->is_read;
    datetime = source->datetime;
    return true;
}

push_msg_log_op_impl::push_msg_log_op_impl() : db_transaction_slots(recstore::databases().user) {}

const wchar_t* push_msg_log_op_impl::name() {
    return L"ipush_msg_op";
}

bool push_msg_log_op_impl::insert(ipush_msg_info* record) {
    if (!user_db() || !record) return false;
    // The id is taken when the write thread runs the statement, so inserts queued in one write
    // period each see the rows of those before them and get distinct ids.
    std::wstring sql;
    return post_statement(kx::format_wstring(
        sql,
        L"insert into push_msg_log \t\t(id,\t\ttype,\t\tis_read,\t\ttitle,\t\tcontent,\t\turl,\t\tparam, "
        L"\t\tdatetime)\t\tvalues\t\t((select case when max(id) > 0 then max(id) + 1 else 100 end from "
        L"push_msg_log), %d, %d,'%ls', '%ls', '%ls', '%ls', %lld)",
        record->type, record->is_read, sql_quoted(record->title->c_str()).c_str(),
        sql_quoted(record->content->c_str()).c_str(), sql_quoted(record->url->c_str()).c_str(),
        sql_quoted(record->param->c_str()).c_str(), static_cast<long long>(record->datetime)));
}

bool push_msg_log_op_impl::keep_latest(int32_t count) {
    std::wstring sql;
    return post_statement(kx::format_wstring(
        sql, L"delete from push_msg_log where id<=((select max(id) from push_msg_log)-%d)", count));
}

bool push_msg_log_op_impl::delete_by_id(int32_t id) {
    std::wstring sql;
    return post_statement(kx::format_wstring(sql, L"delete from push_msg_log where id=%d", id));
}

bool push_msg_log_op_impl::delete_all() {
    return post_statement(L"delete from push_msg_log");
}

bool push_msg_log_op_impl::update(ipush_msg_info* record) {
    if (!user_db() || !record) return false;
    std::wstring sql;
    return post_statement(kx::format_wstring(
        sql,
        L"update push_msg_log set \t\ttitle='%ls',\t\tcontent='%ls',\t\turl='%ls',\t\tparam='%ls',"
        L"\t\tdatetime=%lld,\t\tis_read=%d \t\twhere id=%d;",
        sql_quoted(record->title->c_str()).c_str(), sql_quoted(record->content->c_str()).c_str(),
        sql_quoted(record->url->c_str()).c_str(), sql_quoted(record->param->c_str()).c_str(),
        static_cast<long long>(record->datetime), record->is_read, record->id));
}

bool push_msg_log_op_impl::update_is_read_by_id(int32_t id, int32_t is_read) {
    if (!user_db()) return false;
    std::wstring sql;
    return post_statement(
        kx::format_wstring(sql, L"update push_msg_log set is_read=%d where id=%d;", is_read, id));
}

bool push_msg_log_op_impl::get_info(int32_t id, ipush_msg_info** out) {
    if (!out) return false;
    *out = new push_msg_log_info_impl;
    return get_by_id(id, *out);
}

bool push_msg_log_op_impl::get_by_id(int32_t id, ipush_msg_info* record) {
    isqlite3_table* found = nullptr;
    std::wstring sql;
    if (!record || !table(kx::format_wstring(sql, L"select * from push_msg_log where id=%d", id), &found)) {
        return false;
    }
    kx::iface_holder<isqlite3_table> held(found);
    if (!found || !found->set_row(0)) return false;
    const db_row row(found);
    record->id = row.get_int(L"id");
    record->type = row.get_int(L"type");
    record->is_read = row.get_int(L"is_read");
    record->title->assign(row.get_string(L"title").c_str());
    record->content->assign(row.get_string(L"content").c_str());
    record->url->assign(row.get_string(L"url").c_str());
    record->param->assign(row.get_string(L"param").c_str());
    record->datetime = row.get_int64(L"datetime");
    return true;
}

bool push_msg_log_op_impl::get_by_id_2(int32_t id, isqlite3_table** out) {
    std::wstring sql;
    return table(kx::format_wstring(sql, L"select * from push_msg_log where id=%d", id), out);
}

bool push_msg_log_op_impl::get_latest(int32_t count, isqlite3_table** out, int32_t before_id) {
    std::wstring sql;
    if (before_id == 0) {
        kx::format_wstring(sql, L"select * from push_msg_log order by id desc limit %d ;", count);
    } else {
        kx::format_wstring(sql, L"select * from push_msg_log where id<%d order by id desc limit %d ;",
                           before_id, count);
    }
    return table(sql, out);
}

int32_t push_msg_log_op_impl::count_by_datetime(int64_t datetime) {
    std::wstring sql;
    return scalar(kx::format_wstring(sql, L"select count(*) as T from push_msg_log where datetime > %lld;",
                                     static_cast<long long>(datetime)));
}

int32_t push_msg_log_op_impl::count() {
    return scalar(L"select count(*) as T from push_msg_log");
}

int32_t push_msg_log_op_impl::count_by_is_read() {
    return scalar(L"select count(*) as T from push_msg_log where is_read = 0");
}

bool push_msg_log_op_impl::read_page(const std::wstring& prefix, int32_t total, int32_t page_size,
                                     int32_t page, isqlite3_table** out) {
    int32_t rows = 0;
    int32_t offset = 0;
    if (total < 0 || !get_page_range(total, page_size, page, &rows, &offset)) return false;
    std::wstring sql;
    return table(kx::format_wstring(sql, L"%ls limit %d offset %d;", prefix.c_str(), rows, offset), out);
}

bool push_msg_log_op_impl::get_page(int32_t page_size, int32_t page, isqlite3_table** out) {
    return read_page(L"select * from push_msg_log order by id", count(), page_size, page, out);
}

int32_t push_msg_log_op_impl::count_search_by_datetime_content(int64_t datetime, const wchar_t* text) {
    std::wstring sql;
    return scalar(kx::format_wstring(
        sql, L"select count(*) as T from push_msg_log where datetime > %lld and content like '%ls'",
        static_cast<long long>(datetime), content_pattern(text).c_str()));
}

int32_t push_msg_log_op_impl::count_search_by_content(const wchar_t* text) {
    std::wstring sql;
    return scalar(kx::format_wstring(sql, L"select count(*) as T from push_msg_log where content like '%ls'",
                                     content_pattern(text).c_str()));
}

bool push_msg_log_op_impl::search_by_datetime_content_page(int64_t datetime, const wchar_t* text,
                                                           int32_t page_size, int32_t page,
                                                           isqlite3_table** out) {
    std::wstring prefix;
    kx::format_wstring(prefix,
                       L"select * from push_msg_log where datetime > %lld and content like '%ls' order by id",
                       static_cast<long long>(datetime), content_pattern(text).c_str());
    return read_page(prefix, count_search_by_datetime_content(datetime, text), page_size, page, out);
}

bool push_msg_log_op_impl::search_by_content_page(const wchar_t* text, int32_t page_size, int32_t page,
                                                  isqlite3_table** out) {
    std::wstring prefix;
    kx::format_wstring(prefix, L"select * from push_msg_log where content like '%ls' order by id",
                       content_pattern(text).c_str());
    return read_page(prefix, count_search_by_content(text), page_size, page, out);
}

bool push_msg_log_op_impl::locate(int32_t smaller, int32_t page_size, int32_t* page, int32_t* position,
                                  isqlite3_table** out) {
    if (smaller < 0 || page_size < 1 || !page || !position) return false;
    const int32_t found_page = smaller / page_size + 1;
    if (!get_page(page_size, found_page, out)) return false;
    *page = found_page;
    *position = smaller % page_size + 1;
    return true;
}

bool push_msg_log_op_impl::locate_page_by_id(int32_t id, int32_t page_size, int32_t* page, int32_t* position,
                                             isqlite3_table** out) {
    std::wstring sql;
    return locate(scalar(kx::format_wstring(sql, L"select count(*) from push_msg_log where id < %d", id)),
                  page_size, page, position, out);
}

bool push_msg_log_op_impl::locate_page_by_datetime(int64_t start, int64_t end, int32_t page_size,
                                                   int32_t* page, int32_t* position, isqlite3_table** out) {
    std::wstring sql;
    const int32_t between = scalar(kx::format_wstring(
        sql, L"select count(*) as T from push_msg_log where datetime > %lld and datetime < %lld",
        static_cast<long long>(start), static_cast<long long>(end)));
    if (between < 1) return false;
    return locate(
        scalar(kx::format_wstring(sql, L"select count(*) as T from push_msg_log where datetime < %lld",
                                  static_cast<long long>(start))),
        page_size, page, position, out);
}

bool push_msg_log_op_impl::get_by_datetime(int64_t datetime, isqlite3_table** out) {
    std::wstring sql;
    return table(kx::format_wstring(sql, L"select * from push_msg_log where datetime > %lld order by id;",
                                    static_cast<long long>(datetime)),
                 out);
}

bool push_msg_log_op_impl::get_all(isqlite3_table** out) {
    return table(L"select * from push_msg_log order by id;", out);
}

}  // namespace qel::data
