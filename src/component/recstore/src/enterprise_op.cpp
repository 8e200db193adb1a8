#include "recstore/enterprise_op.h"

#include "interface/container_impl.h"
#include "recstore/bound_sql.h"
#include "recstore/databases.h"
#include "recstore/directory_sql.h"

namespace qel::data {
namespace {

using directory::query_rows;
using directory::read_by_name;
using directory::read_by_position;

using depart_info_list_impl = kx::dll_container_impl<qel_param_name_idepart_info_list_t,
                                                     std::vector<idata_depart_info*>, idata_depart_info*>;
using ent_member_list_impl =
    kx::dll_container_impl<qel_param_name_ienterprise_member_list_t, std::vector<idata_enterprise_member*>,
                           idata_enterprise_member*>;
using depart_member_list_impl =
    kx::dll_container_impl<qel_param_name_idepart_member_list_t, std::vector<idata_depart_member*>,
                           idata_depart_member*>;

isqlite3_db* ent_db() {
    return recstore::databases().enterprise;
}

bool post(isqlite3_db* db, const std::wstring& sql) {
    return db && recstore::post_write(recstore::write_queue::enterprise, std::make_unique<thrd_data_t>(sql));
}

bool post(const std::wstring& sql) {
    return post(ent_db(), sql);
}

std::wstring formatted(const wchar_t* format, int32_t value) {
    std::wstring sql;
    return kx::format_wstring(sql, format, value);
}

bool present(const wchar_t* text) {
    return text && *text;
}

// Runs `sql` into a result table and calls `each` with it on every row.
template <class Each>
bool each_table_row(const std::wstring& sql, Each each) {
    isqlite3_db* const db = ent_db();
    isqlite3_table* table = nullptr;
    if (!db || !db->getTable(sql.c_str(), &table) || !table) return false;
    kx::iface_holder<isqlite3_table> held(table);
    for (int32_t row = 0; table->set_row(row); ++row) each(*table);
    return true;
}

bool hand_table(const std::wstring& sql, isqlite3_table** out) {
    isqlite3_db* const db = ent_db();
    return db && out && db->getTable(sql.c_str(), out);
}

// Opens the query of `sql` for the caller.
bool open_query(const char* sql, isqlite3_stmt** statement, isqlite3_query** query) {
    isqlite3_db* const db = ent_db();
    if (!db || !statement || !query || !db->compileStatement(sql, statement) || !*statement) return false;
    return (*statement)->execQuery(query);
}

template <class Desc>
typename Desc::impl* named_record(isqlite3_table& table, const Desc& desc) {
    auto* record = new typename Desc::impl;
    read_by_name(table, desc, *record);
    return record;
}

template <class Desc>
typename Desc::impl* positional_record(isqlite3_query& query, const Desc& desc,
                                       const int32_t* ent_id = nullptr) {
    auto* record = new typename Desc::impl;
    read_by_position(query, desc, *record, ent_id != nullptr);
    if (ent_id) record->ent_id = *ent_id;
    return record;
}

// Adds `record` under `key` unless the key is present; the record is released then.
template <class Map, class Record>
void insert_new(Map& into, const std::wstring& key, Record* record) {
    if (!into.emplace(key, record).second) record->release();
}

// A list of the enterprise's rows read by name, handed out before the rows are read.
template <class Desc>
bool named_list(const Desc& desc, const std::wstring& sql, kx::ivec_dll** out) {
    if (!ent_db() || !out) return false;
    kx::ivec_dll* list = nullptr;
    return each_table_row(sql,
                          [&](isqlite3_table& table) {
                              if (!list) list = *out = new kx::ivec_dll_impl;
                              list->push_back(named_record(table, desc));
                          }) &&
           (list || (*out = new kx::ivec_dll_impl));
}

}  // namespace

enterprise_op_impl::enterprise_op_impl() : db_transaction_slots(recstore::databases().enterprise) {}

const wchar_t* enterprise_op_impl::name() {
    return kx::recstore_names::ienterprise_op;
}

// Departments

bool enterprise_op_impl::get_depart_info(std::unordered_map<int32_t, depart_infos_by_parent>& into) {
    isqlite3_db* const db = ent_db();
    return db && query_rows(*db, "select * from depart_info order by ent_id;", nullptr, nullptr, nullptr,
                            [&](isqlite3_query& query) {
                                auto* record = positional_record(query, depart_info_table());
                                into[record->ent_id].emplace(record->parent_id->c_str(), record);
                            });
}

bool enterprise_op_impl::get_depart_info_order_ent_id(isqlite3_stmt** statement, isqlite3_query** query) {
    return open_query("select * from depart_info order by ent_id;", statement, query);
}

bool enterprise_op_impl::insert_depart_id(idata_depart_info* record) {
    if (!ent_db() || !record) return false;
    std::wstring sql;
    kx::format_wstring(sql, L"insert or ignore into depart_info(ent_id, depart_id) values(%d, '%ls')",
                       record->ent_id, sql_quoted(record->depart_id->c_str()).c_str());
    return post(sql) && update_depart_info_by_depart_id_ent_id(record);
}

bool enterprise_op_impl::insert_departs(kx::ivec_dll* records) {
    isqlite3_db* const db = ent_db();
    return db && records &&
           directory::insert_batch(
               *db, depart_info_table(), *records,
               {L"enterprise_op_impl::insert_departs failed. sql=%ls",
                L"enterprise_op_impl::insert_departs failed. rows=%d, sql=%ls",
                L"enterprise_op_impl::insert_departs nRowsChanged != lst->size(). changed=%d, size=%u"});
}

bool enterprise_op_impl::update_depart_info_by_depart_id_ent_id(idata_depart_info* record) {
    return record && post(directory::update_sql(depart_info_table(), *record, {"depart_id", "ent_id"}, true));
}

bool enterprise_op_impl::get_depart_info_by_depart_id_ent_id(int32_t ent_id, int32_t depart_id,
                                                             idata_depart_info** out) {
    if (!out) return false;
    std::wstring sql;
    kx::format_wstring(sql, L"select * from depart_info where depart_id=%d and ent_id=%d;", depart_id,
                       ent_id);
    bool first = true;
    return each_table_row(sql, [&](isqlite3_table& table) {
        if (first) *out = named_record(table, depart_info_table());
        first = false;
    });
}

bool enterprise_op_impl::get_depart_info_by_ent_id(int32_t ent_id, kx::istr2dll_multimap** out) {
    if (!ent_db() || !out) return false;
    kx::istr2dll_multimap* map = nullptr;
    const bool ran =
        each_table_row(formatted(L"select * from depart_info where ent_id=%d order by parent_id;", ent_id),
                       [&](isqlite3_table& table) {
                           if (!map) map = *out = new kx::istr2dll_multimap_impl;
                           auto* record = named_record(table, depart_info_table());
                           map->insert(record->parent_id->c_str(), record, false);
                       });
    if (ran && !map) *out = new kx::istr2dll_multimap_impl;
    return ran;
}

bool enterprise_op_impl::get_depart_info_by_ent_id_order_parent_id(int32_t ent_id, isqlite3_table** out) {
    return hand_table(formatted(L"select * from depart_info where ent_id=%d order by parent_id asc;", ent_id),
                      out);
}

bool enterprise_op_impl::get_depart_info_order_ent_id_2(isqlite3_table** out) {
    return hand_table(L"select * from depart_info order by ent_id asc, parent_id asc, orders asc;", out);
}

bool enterprise_op_impl::get_depart_info_by_ent_id_2(int32_t ent_id, depart_infos_by_parent& into) {
    isqlite3_db* const db = ent_db();
    return db && query_rows(*db, "select * from depart_info where ent_id=?", &ent_id,
                            L"compileStatement error. sql: %ls", L"execQuery error. sql: %ls",
                            [&](isqlite3_query& query) {
                                auto* record = positional_record(query, depart_info_table(), &ent_id);
                                into.emplace(record->parent_id->c_str(), record);
                            });
}

bool enterprise_op_impl::get_depart_info_by_ent_id_order_parent_id_2(int32_t ent_id,
                                                                     idepart_info_list** out) {
    isqlite3_db* const db = ent_db();
    if (!db || !out) return false;
    auto* list = new depart_info_list_impl;
    if (!query_rows(*db, "select * from depart_info where ent_id=? order by parent_id;", &ent_id,
                    L"compileStatement error. sql: %ls", L"execQuery error. sql: %ls",
                    [&](isqlite3_query& query) {
                        list->push_back(positional_record(query, depart_info_table(), &ent_id));
                    })) {
        list->release();
        return false;
    }
    *out = list;
    return true;
}

bool enterprise_op_impl::get_depart_info_by_parent_id_ent_id(int32_t ent_id, int32_t parent_id,
                                                             kx::ivec_dll** out) {
    std::wstring sql;
    kx::format_wstring(sql,
                       L"select * from depart_info where parent_id=%d and ent_id=%d order by orders asc;",
                       parent_id, ent_id);
    return named_list(depart_info_table(), sql, out);
}

bool enterprise_op_impl::get_depart_info_by_parent_id_ent_id_order_orders(int32_t ent_id, int32_t parent_id,
                                                                          isqlite3_table** out) {
    std::wstring sql;
    kx::format_wstring(sql,
                       L"select * from depart_info where parent_id=%d and ent_id=%d order by orders asc;",
                       parent_id, ent_id);
    return hand_table(sql, out);
}

bool enterprise_op_impl::delete_depart_info_by_ent_id_depart_id(int32_t ent_id, const wchar_t* depart_id) {
    if (!present(depart_id)) return false;
    std::wstring sql;
    return post(kx::format_wstring(sql, L"delete from depart_info where ent_id=%d and depart_id='%ls';",
                                   ent_id, sql_quoted(depart_id).c_str()));
}

bool enterprise_op_impl::delete_depart_info_by_ent_id(int32_t ent_id) {
    return post(formatted(L"delete from depart_info where ent_id=%d;", ent_id));
}

bool enterprise_op_impl::delete_depart_info() {
    return post(L"delete from depart_info;");
}

// Enterprises

bool enterprise_op_impl::replace_ent_info(idata_enterprise_info* record) {
    if (!ent_db() || !record) return false;
    // Bound rather than formatted; a statement that fails is reported.
    const std::string sql = directory::insert_all_sql(ent_info_table());
    isqlite3_stmt* statement = nullptr;
    if (!ent_db()->compileStatement(sql.c_str(), &statement) || !statement) return false;
    kx::iface_holder<isqlite3_stmt> held(statement);
    directory::bind_record(*statement, ent_info_table(), *record);
    return statement->execDML() >= 0;
}

bool enterprise_op_impl::insert_ents(kx::ivec_dll* records, bool transaction) {
    isqlite3_db* const db = ent_db();
    if (!db || !records || records->size() == 0) return false;
    if (transaction) db->BeginTransaction();
    const bool stored = directory::insert_batch(
        *db, ent_info_table(), *records,
        {L"enterprise_op_impl::insert_ents failed. sql: %ls",
         L"enterprise_op_impl::insert_ents ret=%d, sql=%ls",
         L"enterprise_op_impl::insert_ents nRowsChanged != lst->size(). nRowsChanged=%d, size=%u"});
    if (transaction) db->CommitTransaction();
    return stored;
}

bool enterprise_op_impl::update_ent_info_by_ent_id(idata_enterprise_info* record) {
    return record && post(directory::update_sql(ent_info_table(), *record, {"ent_id"}, true));
}

bool enterprise_op_impl::get_ent_info_by_ent_id(int32_t ent_id, idata_enterprise_info** out) {
    if (!out) return false;
    bool first = true;
    return each_table_row(formatted(L"select * from ent_info where ent_id=%d;", ent_id),
                          [&](isqlite3_table& table) {
                              if (first) *out = named_record(table, ent_info_table());
                              first = false;
                          });
}

bool enterprise_op_impl::get_ent_info(kx::ivec_dll** out) {
    return named_list(ent_info_table(), L"select * from ent_info order by ent_id;", out);
}

bool enterprise_op_impl::get_ent_info_2(isqlite3_table** out) {
    return hand_table(L"select * from ent_info;", out);
}

bool enterprise_op_impl::delete_ent_info_by_ent_id(int32_t ent_id) {
    return post(formatted(L"delete from ent_info where ent_id=%d;", ent_id));
}

bool enterprise_op_impl::delete_ent_info() {
    return post(L"delete from ent_info;");
}

bool enterprise_op_impl::get_ent_versions(kx::iint2int_map** out) {
    if (!ent_db() || !out) return false;
    auto* map = new kx::iint2int_map_impl;
    if (!each_table_row(L"select ent_id, version from ent_info;", [&](isqlite3_table& table) {
            const char* const id = table.field_value("ent_id", nullptr);
            const char* const version = table.field_value("version", nullptr);
            map->insert(id ? std::atoi(id) : 0, version ? std::atoi(version) : 0, false);
        })) {
        map->release();
        return false;
    }
    *out = map;
    return true;
}

bool enterprise_op_impl::get_ent_version(int32_t ent_id, int32_t* version) {
    if (!ent_db() || !version) return false;
    *version = -1;
    bool first = true;
    return each_table_row(formatted(L"select version from ent_info where ent_id=%d;", ent_id),
                          [&](isqlite3_table& table) {
                              const char* const field = table.field_value("version", nullptr);
                              if (first) *version = field ? std::atoi(field) : 0;
                              first = false;
                          });
}

// Enterprise members

bool enterprise_op_impl::get_ent_member(std::unordered_map<int32_t, ent_members_by_user>& into) {
    isqlite3_db* const db = ent_db();
    return db && query_rows(*db, "select * from ent_member order by ent_id;", nullptr, nullptr, nullptr,
                            [&](isqlite3_query& query) {
                                auto* record = positional_record(query, ent_member_table());
                                insert_new(into[record->ent_id], record->user_id->c_str(), record);
                            });
}

bool enterprise_op_impl::get_ent_member_order_ent_id(isqlite3_stmt** statement, isqlite3_query** query) {
    return open_query("select * from ent_member order by ent_id;", statement, query);
}

bool enterprise_op_impl::replace_ent_member(idata_enterprise_member* record) {
    if (!record) return false;
    std::wstring columns;
    std::wstring values;
    for (const auto& column : ent_member_table().columns) {
        columns += (columns.empty() ? L"" : L", ") + kx::utility::utf8_to_wide(column.name);
        values += (values.empty() ? L"" : L", ") + directory::value_text(column, *record);
    }
    return post(L"replace into ent_member(" + columns + L") values(" + values + L")");
}

bool enterprise_op_impl::insert_ent_members(kx::ivec_dll* records) {
    isqlite3_db* const db = ent_db();
    return db && records &&
           directory::insert_batch(
               *db, ent_member_table(), *records,
               {L"enterprise_op_impl::insert_ent_members() compileStatement failed. sql: %ls",
                L"enterprise_op_impl::insert_ent_members failed. rows = %d. sql: %ls",
                L"enterprise_op_impl::insert_ent_members(). rows=%d, size=%u"});
}

bool enterprise_op_impl::update_ent_member_by_ent_id_user_id(idata_enterprise_member* record) {
    return record && post(directory::update_sql(ent_member_table(), *record, {"ent_id", "user_id"}));
}

bool enterprise_op_impl::get_ent_member_by_user_id_ent_id(int32_t ent_id, const wchar_t* user_id,
                                                          idata_enterprise_member** out) {
    if (!ent_db() || !out || !present(user_id)) return false;
    idata_enterprise_member* found = nullptr;
    const bool ran = recstore::bound_query(
        ent_db(), "select * from ent_member where user_id=? and ent_id=? limit 1",
        {std::wstring(user_id), int64_t{ent_id}},
        [&](isqlite3_query& query) { found = positional_record(query, ent_member_table()); });
    if (found) *out = found;
    return ran;
}

bool enterprise_op_impl::get_ent_member_by_ent_id(int32_t ent_id, kx::ivec_dll** out) {
    return named_list(ent_member_table(), formatted(L"select * from ent_member where ent_id=%d;", ent_id),
                      out);
}

bool enterprise_op_impl::get_ent_member_2(kx::istr2dll_map** out) {
    if (!ent_db() || !out) return false;
    auto* map = new kx::istr2dll_map_impl;
    if (!each_table_row(L"select * from ent_member;", [&](isqlite3_table& table) {
            auto* record = named_record(table, ent_member_table());
            if (!map->insert(record->user_id->c_str(), record, false)) record->release();
        })) {
        map->release();
        return false;
    }
    *out = map;
    return true;
}

bool enterprise_op_impl::get_ent_member_by_ent_id_2(int32_t ent_id, isqlite3_table** out) {
    return hand_table(formatted(L"select * from ent_member where ent_id = %d;", ent_id), out);
}

bool enterprise_op_impl::get_ent_member_3(isqlite3_table** out) {
    return hand_table(L"select * from ent_member;", out);
}

bool enterprise_op_impl::ReadEnterMembers(int32_t ent_id, ent_members_by_user& into) {
    isqlite3_db* const db = ent_db();
    return db && query_rows(*db, "select * from ent_member where ent_id=?;", &ent_id,
                            L"enterprise_op_impl::ReadEnterMembers compileStatement error. sql: %ls",
                            L"enterprise_op_impl::ReadEnterMembers execQuery error. sql: %ls",
                            [&](isqlite3_query& query) {
                                auto* record = positional_record(query, ent_member_table(), &ent_id);
                                insert_new(into, record->user_id->c_str(), record);
                            });
}

bool enterprise_op_impl::ReadEnterMembers(int32_t ent_id, ienterprise_member_list** out) {
    isqlite3_db* const db = ent_db();
    if (!db || !out) return false;
    auto* list = new ent_member_list_impl;
    if (!query_rows(*db, "select * from ent_member where ent_id=?;", &ent_id,
                    L"enterprise_op_impl::ReadEnterMembers compileStatement error. sql: %ls",
                    L"enterprise_op_impl::ReadEnterMembers execQuery error. sql: %ls",
                    [&](isqlite3_query& query) {
                        list->push_back(positional_record(query, ent_member_table(), &ent_id));
                    })) {
        list->release();
        return false;
    }
    *out = list;
    return true;
}

bool enterprise_op_impl::delete_ent_member_by_ent_id_user_id(int32_t ent_id, const wchar_t* user_id) {
    if (!present(user_id)) return false;
    std::wstring sql;
    return post(kx::format_wstring(sql, L"delete from ent_member where ent_id=%d and user_id='%ls';", ent_id,
                                   sql_quoted(user_id).c_str()));
}

bool enterprise_op_impl::delete_ent_member_by_ent_id(int32_t ent_id) {
    return post(formatted(L"delete from ent_member where ent_id=%d;", ent_id));
}

bool enterprise_op_impl::delete_ent_member() {
    return post(L"delete from ent_member;");
}

// Department members

bool enterprise_op_impl::get_depart_member(std::unordered_map<int32_t, depart_members_by_depart>& into) {
    isqlite3_db* const db = ent_db();
    return db && query_rows(*db, "select * from depart_member order by ent_id;", nullptr, nullptr, nullptr,
                            [&](isqlite3_query& query) {
                                auto* record = positional_record(query, depart_member_table());
                                into[record->ent_id].emplace(record->depart_id->c_str(), record);
                            });
}

bool enterprise_op_impl::get_depart_member_order_ent_id(isqlite3_stmt** statement, isqlite3_query** query) {
    return open_query("select * from depart_member order by ent_id;", statement, query);
}

bool enterprise_op_impl::insert_depart_member_id(idata_depart_member* record) {
    if (!ent_db() || !record) return false;
    std::wstring sql;
    kx::format_wstring(
        sql, L"insert or ignore into depart_member(ent_id, depart_id, user_id) values(%d, '%ls', '%ls')",
        record->ent_id, sql_quoted(record->depart_id->c_str()).c_str(),
        sql_quoted(record->user_id->c_str()).c_str());
    return post(sql) && update_depart_member_by_user_id_depart_id(record);
}

bool enterprise_op_impl::insert_depart_members(kx::ivec_dll* records) {
    isqlite3_db* const db = ent_db();
    return db && records && records->size() > 0 &&
           directory::insert_batch(
               *db, depart_member_table(), *records,
               {L"enterprise_op_impl::insert_depart_members failed. sql=%ls",
                L"enterprise_op_impl::insert_depart_members ret=%d, sql=%ls",
                L"enterprise_op_impl::insert_depart_members nRowsChanged != lst->size(). changed=%d, size=%u"});
}

bool enterprise_op_impl::update_depart_member_by_user_id_depart_id(idata_depart_member* record) {
    return record &&
           post(directory::update_sql(depart_member_table(), *record, {"user_id", "depart_id", "ent_id"}));
}

bool enterprise_op_impl::get_depart_member_by_depart_id(const wchar_t* depart_id, kx::ivec_dll** out) {
    isqlite3_db* const db = ent_db();
    if (!db || !out || !depart_id) return false;
    auto* list = new kx::ivec_dll_impl;
    const int32_t no_enterprise = 0;
    if (!recstore::bound_query(db, "select * from depart_member where depart_id=?", {std::wstring(depart_id)},
                               [&](isqlite3_query& query) {
                                   list->push_back(
                                       positional_record(query, depart_member_table(), &no_enterprise));
                               })) {
        list->release();
        return false;
    }
    *out = list;
    return true;
}

bool enterprise_op_impl::get_depart_member_order_depart_id(kx::istr2dll_multimap** out) {
    if (!ent_db() || !out) return false;
    auto* map = new kx::istr2dll_multimap_impl;
    if (!each_table_row(L"select * from depart_member order by depart_id asc, orders asc;",
                        [&](isqlite3_table& table) {
                            auto* record = named_record(table, depart_member_table());
                            record->ent_id = 0;
                            map->insert(record->depart_id->c_str(), record, false);
                        })) {
        map->release();
        return false;
    }
    *out = map;
    return true;
}

bool enterprise_op_impl::get_depart_member_by_ent_id(int32_t ent_id, isqlite3_table** out) {
    return hand_table(
        formatted(L"select * from depart_member where ent_id = %d order by depart_id asc, orders asc;",
                  ent_id),
        out);
}

bool enterprise_op_impl::get_depart_member_order_depart_id_2(isqlite3_table** out) {
    return hand_table(L"select * from depart_member order by depart_id asc, orders asc;", out);
}

bool enterprise_op_impl::read_depart_member(int32_t ent_id, depart_members_by_depart& into) {
    isqlite3_db* const db = ent_db();
    return db && query_rows(*db, "select * from depart_member where ent_id = ?;", &ent_id,
                            L"compileStatement. sql: %ls", L"read_depart_member execQuery failed! sql: %ls",
                            [&](isqlite3_query& query) {
                                auto* record = positional_record(query, depart_member_table(), &ent_id);
                                into.emplace(record->depart_id->c_str(), record);
                            });
}

bool enterprise_op_impl::read_depart_member(int32_t ent_id, idepart_member_list** out) {
    isqlite3_db* const db = ent_db();
    if (!db || !out) return false;
    auto* list = new depart_member_list_impl;
    if (!query_rows(*db, "select * from depart_member where ent_id = ?;", &ent_id,
                    L"compileStatement. sql: %ls", L"read_depart_member execQuery failed! sql: %ls",
                    [&](isqlite3_query& query) {
                        list->push_back(positional_record(query, depart_member_table(), &ent_id));
                    })) {
        list->release();
        return false;
    }
    *out = list;
    return true;
}

bool enterprise_op_impl::delete_depart_member_by_ent_id_user_id(int32_t ent_id, const wchar_t* depart_id,
                                                                const wchar_t* user_id) {
    if (!present(depart_id) || !present(user_id)) return false;
    std::wstring sql;
    return post(kx::format_wstring(
        sql, L"delete from depart_member where ent_id=%d and user_id='%ls' and depart_id='%ls';", ent_id,
        sql_quoted(user_id).c_str(), sql_quoted(depart_id).c_str()));
}

bool enterprise_op_impl::delete_depart_member_by_depart_id(const wchar_t* depart_id) {
    if (!depart_id) return false;
    std::wstring sql;
    return post(kx::format_wstring(sql, L"delete from depart_member where depart_id='%ls';",
                                   sql_quoted(depart_id).c_str()));
}

bool enterprise_op_impl::delete_depart_member() {
    return post(L"delete from depart_member;");
}

bool enterprise_op_impl::delete_depart_member_by_ent_id_user_id_2(int32_t ent_id, const wchar_t* user_id) {
    if (!present(user_id)) return false;
    std::wstring sql;
    return post(kx::format_wstring(sql, L"delete from depart_member where ent_id=%d and user_id='%ls';",
                                   ent_id, sql_quoted(user_id).c_str()));
}

bool enterprise_op_impl::delete_depart_member_by_ent_id_depart_id(int32_t ent_id, const wchar_t* depart_id) {
    if (!present(depart_id)) return false;
    std::wstring sql;
    return post(kx::format_wstring(sql, L"delete from depart_member where ent_id=%d and depart_id='%ls';",
                                   ent_id, sql_quoted(depart_id).c_str()));
}

bool enterprise_op_impl::delete_depart_member_by_ent_id(int32_t ent_id) {
    return post(formatted(L"delete from depart_member where ent_id=%d;", ent_id));
}

// Across tables: all deletes or none.

namespace {

bool delete_in_one_transaction(std::initializer_list<std::wstring> statements) {
    isqlite3_db* const db = ent_db();
    if (!db || !db->BeginTransaction()) return false;
    for (const std::wstring& sql : statements) {
        if (db->execDML(sql.c_str()) < 0) {
            db->RollbackTransaction();
            return false;
        }
    }
    return db->CommitTransaction();
}

}  // namespace

bool enterprise_op_impl::delete_enterprise(int32_t ent_id, bool with_members) {
    if (!with_members) {
        return delete_in_one_transaction({formatted(L"delete from ent_info where ent_id=%d;", ent_id),
                                          formatted(L"delete from depart_info where ent_id=%d;", ent_id),
                                          formatted(L"delete from depart_member where ent_id=%d;", ent_id)});
    }
    return delete_in_one_transaction({formatted(L"delete from ent_info where ent_id=%d;", ent_id),
                                      formatted(L"delete from ent_member where ent_id=%d;", ent_id),
                                      formatted(L"delete from depart_info where ent_id=%d;", ent_id),
                                      formatted(L"delete from depart_member where ent_id=%d;", ent_id)});
}

bool enterprise_op_impl::delete_members_and_departs() {
    return delete_in_one_transaction(
        {L"delete from ent_member;", L"delete from depart_info;", L"delete from depart_member;"});
}

}  // namespace qel::data
