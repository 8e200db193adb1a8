/*
 * Reads or writes a single column of one table row, building the SQL text from the names in a
 * FieldRow and passing the values as bound parameters. The public overloads forward to one update
 * template or to a shared select helper, which compile the statement through row.table and then
 * bind the key. The where clause and the bindings come from separate functions and agree only by
 * position: numeric keys first, text keys after them. An SqlException is caught and logged here,
 * so callers see false or their default instead.
 */
#include "field_value.h"

#include <cstring>
#include <sstream>

#include "parlo_core/log.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_tables/uint64.h"
#include "sql_error_text.h"

namespace parlo::database::user {
namespace {

constexpr char kUpdateName[] = "parlo::database::user::updateFieldValue";
constexpr char kQueryName[] = "parlo::database::user::queryFieldValue";

// Columns whose content stays out of the log (only its length is written).
bool isPrivateColumn(const char* column) {
    static constexpr const char* kPrivate[] = {
        "personal_signature", "mobile",       "home_telephone",   "email", "bind_mobile",
        "bind_email",         "office_phone", "office_phone_ext", "fax"};
    // The comparison is exact and case-sensitive. A further text column that should be logged by
    // length alone has to be added to the list above.
    for (const char* name : kPrivate)
        if (std::strcmp(name, column) == 0) return true;
    return false;
}

std::string whereClause(const FieldRow& row) {
    std::string clause = " where ";
    for (std::size_t i = 0; i < row.keys.size(); ++i) {
        if (i > 0) clause += " and ";
        clause += row.keys[i].column;
        clause += "=?";
    }
    // Each text key starts with " and ", so the clause needs at least one numeric key before it.
    // Keys enter_id and dept_id give " where enter_id=? and dept_id=?".
    for (const KeyColumn& key : row.textKeys) {
        clause += " and ";
        clause += key.column;
        clause += "=?";
    }
    return clause;
}

std::string describeKey(const FieldRow& row) {
    std::ostringstream text;
    // Stops at the shorter list, so names and values of unequal number cannot be read past their
    // end while a message is built. The name " uid=" with id 7 gives " uid=7,".
    for (std::size_t i = 0; i < row.keys.size() && i < row.ids.size(); ++i)
        text << row.keys[i].logName << row.ids[i] << ",";
    for (std::size_t i = 0; i < row.textKeys.size() && i < row.texts.size(); ++i)
        text << row.textKeys[i].logName << row.texts[i] << ",";
    return text.str();
}

// The parameter first is the number of the first key placeholder: 2 after an update's value, 1 in
// a select. In an update with two ids and one text, the ids take 2 and 3 and the text takes 4.
void bindIds(sqlite::Statement& statement, const FieldRow& row, int first) {
    for (std::size_t i = 0; i < row.ids.size(); ++i)
        statement.bind(first + static_cast<int>(i), static_cast<unsigned int>(row.ids[i]));
    for (std::size_t i = 0; i < row.texts.size(); ++i)
        statement.bind(first + static_cast<int>(row.ids.size() + i), row.texts[i]);
}

void bindValue(sqlite::Statement& statement, const std::string& value) {
    statement.bind(1, value);
}
void bindValue(sqlite::Statement& statement, std::uint32_t value) {
    statement.bind(1, static_cast<unsigned int>(value));
}
void bindValue(sqlite::Statement& statement, std::int32_t value) {
    // Going through a signed type keeps -1 as -1; the unsigned overload would bind the same bits
    // as 4294967295.
    statement.bind(1, static_cast<std::int64_t>(value));
}
void bindValue(sqlite::Statement& statement, std::uint64_t value) {
    statement.bind(1, common::Uint64(value).bound());
}

std::string describeValue(const char* column, const std::string& value) {
    return isPrivateColumn(column) ? std::to_string(value.size()) + " bytes" : value;
}
template <class Integer>
std::string describeValue(const char*, Integer value) {
    return std::to_string(value);
}

template <class Value>
bool update(const FieldRow& row, const char* column, const Value& value) {
    // Built before the try block because both the message for an unchanged row and the exception
    // handler use it.
    const std::string pieces =
        describeKey(row) + " fieldName=" + column + "," + " value=" + describeValue(column, value) + ",";
    try {
        auto statement = row.table.compileSQL(std::string("update ") + row.tableName + " set " + column +
                                              "=?" + whereClause(row));
        bindValue(*statement, value);
        bindIds(*statement, row, 2);
        if (statement->execDML() > 0) return true;
        PARLO_LOG_AS(log::error, kUpdateName) << pieces << " update failed!";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOG_AS(log::error, kUpdateName) << e << pieces;
    }
    return false;
}

// The first row of the select, or null when there is none.
std::shared_ptr<sqlite::SqlResult> select(const FieldRow& row, const char* column) {
    // Exceptions pass through to the two queryFieldValue overloads, which log them with the column
    // name and fall back to the default.
    auto statement =
        row.table.compileSQL(std::string("select ") + column + " from " + row.tableName + whereClause(row));
    bindIds(*statement, row, 1);
    auto result = statement->query();
    if (!result->eof()) return result;
    PARLO_LOG_AS(log::warning, kQueryName) << describeKey(row) << " not exists!!!";
    return nullptr;
}

}  // namespace

bool updateFieldValue(const FieldRow& row, const char* column, const std::string& value) {
    return update(row, column, value);
}
bool updateFieldValue(const FieldRow& row, const char* column, std::uint32_t value) {
    return update(row, column, value);
}
bool updateFieldValue(const FieldRow& row, const char* column, std::int32_t value) {
    return update(row, column, value);
}
bool updateFieldValue(const FieldRow& row, const char* column, std::uint64_t value) {
    return update(row, column, value);
}

std::string queryFieldValue(const FieldRow& row, const char* column, const char* defaultValue) {
    try {
        if (auto result = select(row, column)) return result->getString(0);
    } catch (const sqlite::SqlException& e) {
        PARLO_LOG_AS(log::error, kQueryName) << e << describeKey(row) << " fieldName=" << column << ",";
    }
    // A null default becomes "", because a std::string must not be constructed from a null
    // pointer.
    return defaultValue != nullptr ? defaultValue : "";
}

std::int64_t queryFieldValue(const FieldRow& row, const char* column, std::int64_t defaultValue) {
    try {
        if (auto result = select(row, column)) return result->getInt64(0);
    } catch (const sqlite::SqlException& e) {
        PARLO_LOG_AS(log::error, kQueryName) << e << describeKey(row) << " fieldName=" << column << ",";
    }
    return defaultValue;
}

}  // namespace parlo::database::user
