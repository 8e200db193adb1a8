#pragma once

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "framework/text.h"
#include "interface/log_interface.h"
#include "recstore/bound_sql.h"
#include "recstore/enterprise_records.h"
#include "recstore/sql_helpers.h"

// The SQL of the enterprise directory, driven by the table descriptions: batch parameters and
// positional reads follow the column order, named reads the column names, queued statements
// quote-double every text.
namespace qel::data::directory {

// The log texts of one table's batch write.
struct batch_lines {
    const wchar_t* prepare_failed;  // %ls: the statement
    const wchar_t* row_failed;      // %d: the result, %ls: the statement
    const wchar_t* count_differs;   // %d: rows changed, %u: records
};

template <class Desc>
std::string insert_all_sql(const Desc& desc) {
    std::string sql = std::string("replace into ") + desc.table + " values(";
    for (std::size_t i = 0; i < desc.columns.size(); ++i) sql += i ? ", ?" : "?";
    return sql + ");";
}

template <class Record>
void bind_column(isqlite3_stmt& statement, int32_t index, const column_desc<Record>& column, Record& record) {
    std::visit(
        [&](auto member) {
            if constexpr (std::is_same_v<decltype(member), kx::istr * Record::*>) {
                statement.bind_text(index, (record.*member)->c_str());
            } else {
                statement.bind_int(index, static_cast<int32_t>(record.*member));
            }
        },
        column.member);
}

template <class Desc>
void bind_record(isqlite3_stmt& statement, const Desc& desc, typename Desc::record& record) {
    int32_t index = 1;
    for (const auto& column : desc.columns) bind_column(statement, index++, column, record);
}

// Reads the query's current row by position; `ent_id` keeps its value when `keep_ent_id`.
template <class Desc>
void read_by_position(isqlite3_query& query, const Desc& desc, typename Desc::record& record,
                      bool keep_ent_id) {
    using Record = typename Desc::record;
    int32_t index = 0;
    for (const auto& column : desc.columns) {
        const int32_t at = index++;
        if (keep_ent_id && std::string_view(column.name) == "ent_id") continue;
        std::visit(
            [&](auto member) {
                using M = decltype(member);
                if constexpr (std::is_same_v<M, kx::istr * Record::*>) {
                    (record.*member)->assign(query.get_text(at, L""));
                } else if constexpr (std::is_same_v<M, uint16_t Record::*>) {
                    record.*member = static_cast<uint16_t>(query.get_int(at, 0));
                } else {
                    record.*member = query.get_int(at, 0);
                }
            },
            column.member);
    }
}

// Reads the table's current row by column name.
template <class Desc>
void read_by_name(isqlite3_table& table, const Desc& desc, typename Desc::record& record) {
    using Record = typename Desc::record;
    for (const auto& column : desc.columns) {
        const char* const field = table.field_value(column.name, nullptr);
        std::visit(
            [&](auto member) {
                using M = decltype(member);
                if constexpr (std::is_same_v<M, kx::istr * Record::*>) {
                    assign_utf8(field, record.*member);
                } else if constexpr (std::is_same_v<M, uint16_t Record::*>) {
                    record.*member = static_cast<uint16_t>(field ? std::atoi(field) : 0);
                } else {
                    record.*member = field ? std::atoi(field) : 0;
                }
            },
            column.member);
    }
}

// The column's value as SQL text: a number, or a quote-doubled text in quotes.
template <class Record>
std::wstring value_text(const column_desc<Record>& column, Record& record) {
    return std::visit(
        [&](auto member) -> std::wstring {
            if constexpr (std::is_same_v<decltype(member), kx::istr * Record::*>) {
                return L"'" + sql_quoted((record.*member)->c_str()) + L"'";
            } else {
                return std::to_wstring(record.*member);
            }
        },
        column.member);
}

inline bool named(const char* name, std::initializer_list<const char*> names) {
    for (const char* candidate : names) {
        if (std::string_view(candidate) == name) return true;
    }
    return false;
}

// "col=value" of the columns in (`in` true) or not in `names`, joined by `separator`.
template <class Desc>
std::wstring assignments(const Desc& desc, typename Desc::record& record,
                         std::initializer_list<const char*> names, bool in, const wchar_t* separator) {
    std::wstring text;
    for (const auto& column : desc.columns) {
        if (named(column.name, names) != in) continue;
        if (!text.empty()) text += separator;
        text += kx::utility::utf8_to_wide(column.name) + L"=" + value_text(column, record);
    }
    return text;
}

// "update <table> set <every column but keys> where <keys>;"
template <class Desc>
std::wstring update_sql(const Desc& desc, typename Desc::record& record,
                        std::initializer_list<const char*> keys, bool set_keys = false) {
    const std::wstring set =
        set_keys ? assignments(desc, record, {}, false, L",") : assignments(desc, record, keys, false, L",");
    return L"update " + kx::utility::utf8_to_wide(desc.table) + L" set " + set + L" where " +
           assignments(desc, record, keys, true, L" and ") + L";";
}

// Runs the batch statement once per record of `records`; a failed row is logged and skipped.
// False for a statement that cannot be prepared.
template <class Desc>
bool insert_batch(isqlite3_db& db, const Desc& desc, kx::ivec_dll& records, const batch_lines& lines) {
    const std::string sql = insert_all_sql(desc);
    const auto count = recstore::run_batch(
        db, sql.c_str(), records,
        [&desc](isqlite3_stmt& statement, kx::interface_base* element) {
            auto* record = static_cast<typename Desc::record*>(element);
            if (record) bind_record(statement, desc, *record);
            return record != nullptr;
        },
        [&lines](int32_t rows, const std::wstring& text) {
            QEL_LOG_ERROR(lines.row_failed, rows, text.c_str());
        });
    if (!count) {
        QEL_LOG_ERROR(lines.prepare_failed, kx::utility::utf8_to_wide(sql).c_str());
        return false;
    }
    if (static_cast<int64_t>(count->changed) != count->size)
        QEL_LOG_ERROR(lines.count_differs, count->changed, count->size);
    return true;
}

// Runs `sql`, with the integer parameter `*value` when not null, and calls `each` with every
// row; false when it cannot be prepared or run (logged with the two texts when given).
template <class Each>
bool query_rows(isqlite3_db& db, const char* sql, const int32_t* value, const wchar_t* prepare_failed,
                const wchar_t* query_failed, Each each) {
    isqlite3_stmt* statement = nullptr;
    const std::wstring text = kx::utility::utf8_to_wide(sql);
    if (!db.compileStatement(sql, &statement) || !statement) {
        if (prepare_failed) QEL_LOG_ERROR(prepare_failed, text.c_str());
        return false;
    }
    kx::iface_holder<isqlite3_stmt> held(statement);
    isqlite3_query* query = nullptr;
    if ((value && !statement->bind_int(1, *value)) || !statement->execQuery(&query) || !query) {
        if (query_failed) QEL_LOG_ERROR(query_failed, text.c_str());
        return false;
    }
    kx::iface_holder<isqlite3_query> held_query(query);
    for (; !query->eof(); query->next_row()) each(*query);
    return true;
}

}  // namespace qel::data::directory
