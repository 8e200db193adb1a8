#include "recstore/db_write_threads.h"

#include <string>

#include "framework/text.h"
#include "recstore/databases.h"

namespace recstore {
namespace {

// The two tables the reply rewrite serves; a table name reaches SQL as text, so no other passes.
bool is_reply_table(const std::wstring& table) {
    return table == L"reply_auto" || table == L"reply_quick";
}

}  // namespace

db_write_thread::db_write_thread(write_timing timing)
    : write_thread(L"g_db_user", L"src/component/recstore/db_write_thread", databases().user, timing) {}

void db_write_thread::run_item(qel::data::thrd_data_t& item) {
    isqlite3_db* const user = databases().user;
    isqlite3_db* const system = databases().system;
    switch (item.type) {
        case item_type::reply_rows:
            return rewrite_replies(item);
        case item_type::hotkey_batch:
        case item_type::online_notify_batch:
        case item_type::chat_log_batch:
            return run_list(user, item);
        case item_type::login_save:
        case item_type::login_replace_all:
        case item_type::login_clear_password:
            // A saved login is replaced by a deletion and an insert: a crash between the two
            // must not lose it.
            return run_list_atomically(system, item);
        case item_type::login_statement:
        case item_type::login_delete:
            return run_single(system, item);
        case item_type::user_config:
            return run_single(item.flag ? system : user, item);
        default:
            return run_single(user, item);
    }
}

void db_write_thread::rewrite_replies(qel::data::thrd_data_t& item) {
    isqlite3_db* const user = databases().user;
    if (!has_database(user, item)) return;
    if (!is_reply_table(item.text)) {
        log_drop(item, L"not a reply table");
        return;
    }
    std::wstring sql;
    user->execDML(qel::kx::format_wstring(sql, L"delete from %ls;", item.text.c_str()).c_str());
    if (!item.list) return;
    isqlite3_stmt* statement = nullptr;
    const std::string insert =
        "insert into " + qel::kx::utility::wide_to_utf8(item.text) + " (id, content) values (?, ?);";
    if (!user->compileStatement(insert.c_str(), &statement)) return;
    qel::kx::iface_holder<isqlite3_stmt> held(statement);
    int32_t row_id = 1;
    for (item.list->move_first(); !item.list->is_end(); item.list->move_next(), ++row_id) {
        const wchar_t* text = item.list->get();
        if (!text || !*text) continue;
        statement->bind_int(1, row_id);
        statement->bind_text(2, text);
        statement->execDML();
    }
    statement->reset();
}

db_ent_write_thread::db_ent_write_thread(write_timing timing)
    : write_thread(L"g_db_ent", L"src/component/recstore/db_ent_write_thread", databases().enterprise,
                   timing) {}

void db_ent_write_thread::run_item(qel::data::thrd_data_t& item) {
    run_single(databases().enterprise, item);
}

db_biz_write_thread::db_biz_write_thread(write_timing timing)
    : write_thread(L"g_db_biz", L"src/component/recstore/db_biz_write_thread", databases().business, timing) {
}

void db_biz_write_thread::run_item(qel::data::thrd_data_t& item) {
    if (item.type == item_type::business_batch) return run_list(databases().business, item);
    run_single(databases().business, item);
}

}  // namespace recstore
