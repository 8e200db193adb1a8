#include "recstore/clan_op.h"

#include "framework/text.h"
#include "interface/log_interface.h"
#include "recstore/bound_sql.h"
#include "recstore/databases.h"
#include "recstore/sql_helpers.h"

namespace qel::data {
namespace {

constexpr const wchar_t* kSource = L"src/component/recstore/clan_op";

// The 24 named columns of clan in table order; the 25th is not ours.
const std::vector<std::string> kClanColumns = {"clan_id",
                                               "clan_name",
                                               "creater_id",
                                               "group_type",
                                               "bulletin",
                                               "synopsis",
                                               "identity_verification",
                                               "attribute",
                                               "version",
                                               "create_datetime",
                                               "notify_mode",
                                               "save_to_server",
                                               "avatar",
                                               "deptid",
                                               "ent_id",
                                               "open_ivitation",
                                               "show_record",
                                               "group_size",
                                               "group_state",
                                               "member_ivitation_flag",
                                               "all_forbit_talk",
                                               "reminder",
                                               "reminder_strategy",
                                               "numbers"};
const std::vector<std::string> kMemberColumns = {"user_id",     "pow",         "alias",
                                                 "forbid_talk", "forbid_type", "clan_nickname"};

isqlite3_db* user_db() {
    return recstore::databases().user;
}

std::wstring text_of(kx::istr* text) {
    return text ? text->c_str() : L"";
}
std::wstring text_of(const wchar_t* text) {
    return text ? text : L"";
}

template <class... Args>
void log_error(int line, const wchar_t* format, Args... args) {
    log_interface::instance()->write(QEL_BUG | QEL_LM_ERROR, kSource, line, format, args...);
}

bool post_statement(const std::wstring& sql) {
    return user_db() && recstore::post_write(recstore::write_queue::user, std::make_unique<thrd_data_t>(sql));
}

recstore::sql_values clan_values(iclan_info* c) {
    return {text_of(c->clan_id),
            text_of(c->clan_name),
            text_of(c->creater_id),
            c->group_type,
            text_of(c->bulletin),
            text_of(c->synopsis),
            c->identity_verification,
            c->attribute,
            c->version,
            c->create_datetime,
            c->notify_mode,
            c->save_to_server,
            text_of(c->avatar),
            text_of(c->deptid),
            c->ent_id,
            c->open_ivitation,
            c->show_record,
            c->group_size,
            c->group_state,
            c->member_ivitation_flag,
            c->all_forbit_talk,
            c->reminder,
            c->reminder_strategy,
            c->numbers};
}

recstore::sql_values member_values(iclan_member* m) {
    return {text_of(m->clan_id), text_of(m->user_id), m->pow,
            text_of(m->alias),   m->forbid_talk,      m->forbid_type};
}

// The messages of one batch operation.
struct batch_messages {
    const wchar_t* row_failed;     // ret, sql
    const wchar_t* mismatch;       // size, changed
    const wchar_t* compile_error;  // sql
};

// One statement run for each element of `list`: failed rows are logged and skipped, then a
// changed-row total that differs from the element count. With `transaction` the user database
// runs it in one transaction, ended also after a failed preparation.
template <class List, class ValuesOf>
bool run_batch(const char* sql, List* list, bool transaction, ValuesOf values_of,
               const batch_messages& messages) {
    isqlite3_db* const user = user_db();
    if (!user) return false;
    if (transaction) user->BeginTransaction();
    const auto count = recstore::run_batch(
        *user, sql, *list,
        [&](isqlite3_stmt& statement, auto element) {
            return recstore::bind_values(&statement, values_of(element));
        },
        [&](int32_t result, const std::wstring& text) {
            if (messages.row_failed) log_error(__LINE__, messages.row_failed, result, text.c_str());
        });
    if (!count) {
        log_error(__LINE__, messages.compile_error, kx::utility::utf8_to_wide(sql).c_str());
    } else if (messages.mismatch && static_cast<int64_t>(count->changed) != count->size) {
        log_error(__LINE__, messages.mismatch, count->size, count->changed);
    }
    if (transaction) user->CommitTransaction();
    return count.has_value();
}

bool read_all(const char* sql, isqlite3_stmt** statement, isqlite3_query** query) {
    isqlite3_db* const user = user_db();
    if (!user) {
        log_error(__LINE__, L"clan_op_impl::ReadAllTribe failed. g_db_user is nullptr");
        return false;
    }
    if (!statement || !query) return false;
    isqlite3_stmt* prepared = nullptr;
    if (!user->compileStatement(sql, &prepared) || !prepared) {
        log_error(__LINE__, L"clan_op_impl::ReadAllTribe compileStatement failed");
        return false;
    }
    isqlite3_query* rows = nullptr;
    if (!prepared->execQuery(&rows) || !rows) {
        log_error(__LINE__, L"clan_op_impl::ReadAllTribe execQuery failed");
        prepared->release();
        return false;
    }
    *statement = prepared;
    *query = rows;
    return true;
}

std::wstring text_at(isqlite3_query* query, int32_t column) {
    const wchar_t* text = query->get_text(column, L"");
    return text ? text : L"";
}

iclan_info* clan_at(isqlite3_query* q) {
    auto* c = new clan_info_impl;
    c->clan_id->assign(text_at(q, 0).c_str());
    c->clan_name->assign(text_at(q, 1).c_str());
    c->creater_id->assign(text_at(q, 2).c_str());
    c->group_type = q->get_int(3, 0);
    c->bulletin->assign(text_at(q, 4).c_str());
    c->synopsis->assign(text_at(q, 5).c_str());
    c->identity_verification = q->get_int(6, 0);
    c->attribute = q->get_int(7, 0);
    c->version = q->get_int(8, 0);
    c->create_datetime = q->get_int64(9, 0);
    c->notify_mode = q->get_int(10, 0);
    c->save_to_server = q->get_int(11, 0);
    c->avatar->assign(text_at(q, 12).c_str());
    c->deptid->assign(text_at(q, 13).c_str());
    c->ent_id = q->get_int(14, 0);
    c->open_ivitation = q->get_int(15, 0);
    c->show_record = q->get_int(16, 0);
    c->group_size = q->get_int(17, 0);
    c->group_state = q->get_int(18, 0);
    c->member_ivitation_flag = q->get_int(19, 0);
    c->all_forbit_talk = q->get_int(20, 0);
    c->reminder = q->get_int(21, 0);
    c->reminder_strategy = q->get_int(22, 0);
    c->numbers = q->get_int(23, 0);
    return c;
}

iclan_member* member_at(isqlite3_query* q) {
    auto* m = new clan_member_impl;
    m->clan_id->assign(text_at(q, 0).c_str());
    m->user_id->assign(text_at(q, 1).c_str());
    m->pow = q->get_int(2, 0);
    m->alias->assign(text_at(q, 3).c_str());
    m->forbid_talk = q->get_int(5, 0);
    m->forbid_type = q->get_int(6, 0);
    return m;
}

std::string clan_select() {
    std::string sql = "select ";
    for (const auto& column : kClanColumns) sql += column + (&column == &kClanColumns.back() ? "" : ", ");
    return sql + " from clan";
}

}  // namespace

clan_op_impl::clan_op_impl() : db_transaction_slots(recstore::databases().user) {}

const wchar_t* clan_op_impl::name() {
    return kx::recstore_names::iclan_op;
}

bool clan_op_impl::ReadAllTribe(isqlite3_stmt** statement, isqlite3_query** query) {
    return read_all("select * from clan", statement, query);
}

bool clan_op_impl::read_all_tribes(std::vector<iclan_info*>& out) {
    isqlite3_stmt* statement = nullptr;
    isqlite3_query* query = nullptr;
    if (!ReadAllTribe(&statement, &query)) return false;
    kx::iface_holder<isqlite3_stmt> held_statement(statement);
    kx::iface_holder<isqlite3_query> held_query(query);
    for (; !query->eof(); query->next_row()) out.push_back(clan_at(query));
    return true;
}

bool clan_op_impl::ReadAllTribe_2(isqlite3_stmt** statement, isqlite3_query** query) {
    return read_all("select * from clan_member", statement, query);
}

bool clan_op_impl::read_all_members(std::map<std::wstring, std::vector<iclan_member*>>& out) {
    isqlite3_stmt* statement = nullptr;
    isqlite3_query* query = nullptr;
    if (!ReadAllTribe_2(&statement, &query)) return false;
    kx::iface_holder<isqlite3_stmt> held_statement(statement);
    kx::iface_holder<isqlite3_query> held_query(query);
    for (; !query->eof(); query->next_row()) {
        iclan_member* member = member_at(query);
        out[member->clan_id->c_str()].push_back(member);
    }
    return true;
}

bool clan_op_impl::insert(iclan_info_vec* records, bool transaction) {
    if (!records) return false;
    return run_batch(
        "replace into clan values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, 0);",
        records, transaction, clan_values,
        {L"clan_op_impl::insert failed. ret=%d, sql=%ls",
         L"clan_op_impl::insert. lst->size() != nRowsChanged. size=%u, changed=%d",
         L"clan_op_impl::insert(). compileStatement error. sql: %ls"});
}

bool clan_op_impl::insert_clan_id(iclan_info* record) {
    if (!user_db() || !record) return false;
    std::wstring sql;
    if (!post_statement(kx::format_wstring(sql, L"insert or ignore into clan (clan_id) values ('%ls');",
                                           sql_quoted(record->clan_id->c_str()).c_str())))
        return false;
    update_by_clan_id(record);
    return true;
}

bool clan_op_impl::delete_by_clan_id(const wchar_t* clan_id) {
    std::wstring sql;
    return post_statement(
        kx::format_wstring(sql, L"delete from clan where clan_id='%ls';", sql_quoted(clan_id).c_str()));
}

bool clan_op_impl::delete_all() {
    isqlite3_db* const user = user_db();
    return user && user->execDML(L"delete from clan;") >= 0;
}

bool clan_op_impl::update_by_clan_id(iclan_info* record) {
    if (!user_db() || !record) return false;
    std::wstring sql;
    kx::format_wstring(
        sql,
        L"update clan set clan_name='%ls',creater_id='%ls',bulletin='%ls',synopsis='%ls',avatar='%ls',deptid = "
        L"'%ls',create_datetime=%lld,group_type=%d,identity_verification=%d,attribute=%d,numbers=%d,version=%d,"
        L"notify_mode=%d,save_to_server=%d,open_ivitation = %d,show_record = %d,group_size = %d,group_state = "
        L"%d,member_ivitation_flag = %d,all_forbit_talk = %d,reminder = %d,reminder_strategy = %d,ent_id = %d "
        L"where clan_id='%ls';",
        sql_quoted(record->clan_name->c_str()).c_str(), sql_quoted(record->creater_id->c_str()).c_str(),
        sql_quoted(record->bulletin->c_str()).c_str(), sql_quoted(record->synopsis->c_str()).c_str(),
        sql_quoted(record->avatar->c_str()).c_str(), sql_quoted(record->deptid->c_str()).c_str(),
        static_cast<long long>(record->create_datetime), record->group_type, record->identity_verification,
        record->attribute, record->numbers, record->version, record->notify_mode, record->save_to_server,
        record->open_ivitation, record->show_record, record->group_size, record->group_state,
        record->member_ivitation_flag, record->all_forbit_talk, record->reminder, record->reminder_strategy,
        record->ent_id, sql_quoted(record->clan_id->c_str()).c_str());
    // The statement holds group texts only (names, bulletins), which the log may carry at debug level.
    log_interface::instance()->write(QEL_DEBUG | QEL_LM_DEBUG, kSource, __LINE__, L"%ls", sql.c_str());
    return post_statement(sql);
}

bool clan_op_impl::get_clan_info(const wchar_t* clan_id, iclan_info** out) {
    if (!out) return false;
    *out = new clan_info_impl;
    return fill_clan_info(clan_id, *out);
}

bool clan_op_impl::fill_clan_info(const wchar_t* clan_id, iclan_info* record) {
    isqlite3_table* table = nullptr;
    if (!record || !get_by_clan_id(clan_id, &table)) return false;
    kx::iface_holder<isqlite3_table> held(table);
    if (table->row_count() < 1) return false;
    table->set_row(0);
    const db_row row(table);
    record->clan_id->assign(row.get_string(L"clan_id").c_str());
    record->clan_name->assign(row.get_string(L"clan_name").c_str());
    record->creater_id->assign(row.get_string(L"creater_id").c_str());
    record->bulletin->assign(row.get_string(L"bulletin").c_str());
    record->synopsis->assign(row.get_string(L"synopsis").c_str());
    record->avatar->assign(row.get_string(L"avatar").c_str());
    record->deptid->assign(row.get_string(L"deptid").c_str());
    record->create_datetime = row.get_int64(L"create_datetime");
    record->group_type = row.get_int(L"group_type");
    record->identity_verification = row.get_int(L"identity_verification");
    record->attribute = row.get_int(L"attribute");
    record->open_ivitation = row.get_int(L"open_ivitation");
    record->show_record = row.get_int(L"show_record");
    record->group_size = row.get_int(L"group_size");
    record->group_state = row.get_int(L"group_state");
    record->member_ivitation_flag = row.get_int(L"member_ivitation_flag");
    record->all_forbit_talk = row.get_int(L"all_forbit_talk");
    record->reminder = row.get_int(L"reminder");
    record->reminder_strategy = row.get_int(L"reminder_strategy");
    record->ent_id = row.get_int(L"ent_id");
    record->version = row.get_int(L"version");
    record->numbers = row.get_int(L"numbers");
    record->notify_mode = row.get_int(L"notify_mode");
    record->save_to_server = row.get_int(L"save_to_server");
    return true;
}

bool clan_op_impl::get_by_clan_id(const wchar_t* clan_id, isqlite3_table** out) {
    return recstore::bound_table(user_db(), clan_select() + " where clan_id=?;", {text_of(clan_id)},
                                 kClanColumns, out);
}

bool clan_op_impl::get(isqlite3_table** out) {
    return recstore::bound_table(user_db(), clan_select() + " order by create_datetime desc, clan_id desc;",
                                 {}, kClanColumns, out);
}

bool clan_op_impl::delete_by_clan_id_2(kx::ivec_str* clan_ids, bool transaction) {
    if (!clan_ids) return false;
    return run_batch("delete from clan where clan_id=?;", clan_ids, transaction,
                     [](const wchar_t* id) { return recstore::sql_values{text_of(id)}; },
                     {nullptr, nullptr, L"compileStatement error. sql: %ls"});
}

int32_t clan_op_impl::count_clan_member_by_clan_id(const wchar_t* clan_id) {
    int64_t count = 0;
    if (!recstore::bound_scalar(user_db(), "select count(*) as t from clan_member where clan_id=?;",
                                {text_of(clan_id)}, &count))
        return -1;
    return static_cast<int32_t>(count);
}

bool clan_op_impl::delete_clan_member_by_clan_id(const wchar_t* clan_id) {
    return recstore::bound_exec(user_db(), "delete from clan_member where clan_id=?;", {text_of(clan_id)}) >=
           0;
}

bool clan_op_impl::get_members_with_nickname(const wchar_t* clan_id, isqlite3_table** out) {
    return recstore::bound_table(
        user_db(),
        "select a.user_id, a.pow, a.alias, a.forbid_talk, a.forbid_type, b.nickname as clan_nickname from "
        "clan_member as a left join user_info as b on a.user_id = b.user_id where clan_id=?;",
        {text_of(clan_id)}, kMemberColumns, out);
}

bool clan_op_impl::insert_member(iclan_member_vec* members, bool transaction) {
    if (!members) return false;
    return run_batch("replace into clan_member values(?, ?, ?, ?, 0, ?, ?);", members, transaction,
                     member_values,
                     {L"clan_op_impl::insert_member failed. ret=%d. sql=%ls",
                      L"clan_op_impl::insert_member. nRowsChanged != lst->size(). size=%u, changed=%d",
                      L"clan_op_impl::insert_member error. sql: %ls"});
}

bool clan_op_impl::delete_clan_member_by_clan_id_user_id(const wchar_t* clan_id, const wchar_t* user_id) {
    std::wstring sql;
    return post_statement(
        kx::format_wstring(sql, L"delete from clan_member where clan_id='%ls' and user_id='%ls';",
                           sql_quoted(clan_id).c_str(), sql_quoted(user_id).c_str()));
}

bool clan_op_impl::delete_clan_member() {
    return post_statement(L"delete from clan_member;");
}

bool clan_op_impl::delete_clan_member_by_clan_id_2(kx::ivec_str* clan_ids, bool transaction) {
    if (!clan_ids) return false;
    return run_batch("delete from clan_member where clan_id=?;", clan_ids, transaction,
                     [](const wchar_t* id) { return recstore::sql_values{text_of(id)}; },
                     {nullptr, nullptr, L"compileStatement error. sql: %ls"});
}

bool clan_op_impl::update_clan_member_pow_by_clan_id_user_id(const wchar_t* clan_id, const wchar_t* user_id,
                                                             int32_t pow) {
    std::wstring sql;
    return post_statement(
        kx::format_wstring(sql, L"update clan_member set pow=%d where clan_id='%ls' and user_id='%ls';", pow,
                           sql_quoted(clan_id).c_str(), sql_quoted(user_id).c_str()));
}

bool clan_op_impl::update_clan_member_alias_by_clan_id_user_id(const wchar_t* clan_id, const wchar_t* user_id,
                                                               const wchar_t* alias) {
    std::wstring sql;
    return post_statement(kx::format_wstring(
        sql, L"update clan_member set alias='%ls' where clan_id='%ls' and user_id='%ls';",
        sql_quoted(alias).c_str(), sql_quoted(clan_id).c_str(), sql_quoted(user_id).c_str()));
}

bool clan_op_impl::InsertMember(iclan_member* member) {
    isqlite3_db* const user = user_db();
    if (!user || !member) return false;
    constexpr const char* kSql = "replace into clan_member values(?, ?, ?, ?, 0, ?, ?);";
    isqlite3_stmt* statement = nullptr;
    if (!user->compileStatement(kSql, &statement) || !statement) {
        log_error(__LINE__, L"clan_op_impl::InsertMember error. sql: %ls",
                  kx::utility::utf8_to_wide(kSql).c_str());
        return false;
    }
    kx::iface_holder<isqlite3_stmt> held(statement);
    const int32_t result =
        recstore::bind_values(statement, member_values(member)) ? statement->execDML() : -1;
    if (result < 1)
        log_error(__LINE__, L"clan_op_impl::InsertMember failed. ret=%d. sql=%ls", result,
                  recstore::statement_sql(*statement).c_str());
    statement->reset();
    return result >= 1;
}

}  // namespace qel::data
