#pragma once

#include <functional>
#include <span>
#include <string>

#include "framework/text.h"
#include "interface/container_impl.h"
#include "interface/notice_interface.h"
#include "recstore/databases.h"
#include "recstore/notice_writes.h"
#include "recstore/sql_helpers.h"

// The operations every table of the notice store shares (create, insert one, insert many, read
// one by key, read all), driven by one description per table.
namespace qel::data::notice_family {

// One column in statement order and the record member it fills; exactly one member is set.
template <class Record>
struct column {
    const wchar_t* name;
    qel::kx::istr* Record::*text = nullptr;
    int32_t Record::*int32 = nullptr;
    uint16_t Record::*uint16 = nullptr;
    int64_t Record::*int64 = nullptr;
};

template <class Record>
constexpr column<Record> col(const wchar_t* name, qel::kx::istr* Record::*member) {
    return {name, member};
}
template <class Record>
constexpr column<Record> col(const wchar_t* name, int32_t Record::*member) {
    return {name, nullptr, member};
}
template <class Record>
constexpr column<Record> col(const wchar_t* name, uint16_t Record::*member) {
    return {name, nullptr, nullptr, member};
}
template <class Record>
constexpr column<Record> col(const wchar_t* name, int64_t Record::*member) {
    return {name, nullptr, nullptr, nullptr, member};
}

template <class Record>
struct table {
    const wchar_t* name;
    const wchar_t* key;             // the column the one-row read matches
    const wchar_t* read_all_order;  // the order of the read-all; null: as the database returns them
    // The insert statement: its conversions (%ls, %d, %lld) take the columns' values in order,
    // texts quote-doubled (the literal quotes stand in the statement).
    const wchar_t* insert;
    const wchar_t* insert_many;  // the batch form where it differs, else null
    std::span<const column<Record>> columns;
    Record* (*make)();  // a new empty record of the table's class
};

// The values of `record` put into `format`, in column order.
template <class Record>
std::wstring fill_insert(const table<Record>& description, const wchar_t* format, Record& record);

// Binds the parameters of a compiled statement.
using binder = std::function<void(isqlite3_stmt&)>;

// Runs "select <columns> from <table> <tail>" on the business database with `bind`, and hands
// each row as a new record to `sink` (which takes the reference). False when the database is
// missing or the query fails.
template <class Record>
bool select_rows(const table<Record>& description, const std::wstring& tail, const binder& bind,
                 const std::function<void(Record*)>& sink);

// Queues the insert of one record (type 0) / of every non-null element of `list` (one batch
// item of type 22). False, nothing queued, without the business database.
template <class Record>
bool insert_one(const table<Record>& description, Record& record);
template <class Record>
bool insert_many(const table<Record>& description, qel::kx::ivec_dll& list);

// The first row whose key equals `key` into a new record in *out; false, *out untouched, when
// there is none.
template <class Record>
bool read_one(const table<Record>& description, const wchar_t* key, Record** out);

// The rows selected by `tail` as a new list in *out; false, *out untouched, when the query fails.
template <class Record>
bool read_list(const table<Record>& description, const std::wstring& tail, const binder& bind,
               qel::kx::ivec_dll** out);

template <class Record>
bool read_all(const table<Record>& description, qel::kx::ivec_dll** out) {
    const std::wstring tail =
        description.read_all_order ? std::wstring(L"order by ") + description.read_all_order : std::wstring();
    return read_list(description, tail, nullptr, out);
}

// A new empty record, written to *out when out is given, and returned.
template <class Impl, class Record>
Record* create(Record** out) {
    Record* made = new Impl;
    if (out) *out = made;
    return made;
}

// Definitions.

template <class Record>
std::wstring value_text(const column<Record>& field, Record& record) {
    if (field.text) return sql_quoted((record.*field.text)->c_str());
    if (field.int32) return std::to_wstring(record.*field.int32);
    if (field.uint16) return std::to_wstring(static_cast<uint32_t>(record.*field.uint16));
    return std::to_wstring(record.*field.int64);
}

template <class Record>
std::wstring fill_insert(const table<Record>& description, const wchar_t* format, Record& record) {
    std::wstring sql;
    auto next = description.columns.begin();
    for (const wchar_t* at = format; *at; ++at) {
        if (*at != L'%') {
            sql += *at;
            continue;
        }
        while (at[1] && !(at[1] == L's' || at[1] == L'd')) ++at;  // the length marks of %ls, %lld
        if (at[1]) ++at;
        if (next != description.columns.end()) sql += value_text(*next++, record);
    }
    return sql;
}

template <class Record>
void fill_from_row(const table<Record>& description, isqlite3_query& row, Record& record) {
    int32_t index = 0;
    for (const auto& field : description.columns) {
        if (field.text) (record.*field.text)->assign(row.get_text(index, L""));
        if (field.int32) record.*field.int32 = row.get_int(index, 0);
        if (field.uint16) record.*field.uint16 = static_cast<uint16_t>(row.get_int(index, 0));
        if (field.int64) record.*field.int64 = row.get_int64(index, 0);
        ++index;
    }
}

template <class Record>
bool select_rows(const table<Record>& description, const std::wstring& tail, const binder& bind,
                 const std::function<void(Record*)>& sink) {
    isqlite3_db* const business = recstore::databases().business;
    if (!business) return false;
    std::wstring sql = L"select ";
    for (const auto& field : description.columns) {
        if (&field != &description.columns.front()) sql += L", ";
        sql += field.name;
    }
    sql += std::wstring(L" from ") + description.name + L" " + tail + L";";
    isqlite3_stmt* statement = nullptr;
    if (!business->compileStatement(qel::kx::utility::wide_to_utf8(sql).c_str(), &statement)) return false;
    qel::kx::iface_holder<isqlite3_stmt> held_statement(statement);
    if (bind) bind(*statement);
    isqlite3_query* rows = nullptr;
    if (!statement->execQuery(&rows)) return false;
    qel::kx::iface_holder<isqlite3_query> held_rows(rows);
    for (; !rows->eof(); rows->next_row()) {
        Record* record = description.make();
        fill_from_row(description, *rows, *record);
        sink(record);
    }
    return true;
}

template <class Record>
bool insert_one(const table<Record>& description, Record& record) {
    return notice_writes::post_statement(fill_insert(description, description.insert, record));
}

template <class Record>
bool insert_many(const table<Record>& description, qel::kx::ivec_dll& list) {
    if (!notice_writes::business_open()) return false;
    const wchar_t* format = description.insert_many ? description.insert_many : description.insert;
    auto* statements = new qel::kx::ivec_str_impl;
    for (list.move_first(); !list.is_end(); list.move_next()) {
        // The list holds records of this table, as the interface takes them.
        if (auto* record = static_cast<Record*>(list.get()))
            statements->push_back(fill_insert(description, format, *record).c_str());
    }
    return notice_writes::post_batch(statements);
}

template <class Record>
bool read_one(const table<Record>& description, const wchar_t* key, Record** out) {
    if (!out) return false;
    Record* found = nullptr;
    const bool ran = select_rows<Record>(
        description, std::wstring(L"where ") + description.key + L" = ? limit 1",
        [key](isqlite3_stmt& statement) { statement.bind_text(1, key); },
        [&found](Record* record) { found = record; });
    if (!ran || !found) return false;
    *out = found;
    return true;
}

template <class Record>
bool read_list(const table<Record>& description, const std::wstring& tail, const binder& bind,
               qel::kx::ivec_dll** out) {
    if (!out) return false;
    auto* list = new qel::kx::ivec_dll_impl;
    if (!select_rows<Record>(description, tail, bind, [list](Record* record) { list->push_back(record); })) {
        list->release();
        return false;
    }
    *out = list;
    return true;
}

}  // namespace qel::data::notice_family
