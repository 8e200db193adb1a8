#include "parlo_database/statement.h"

#include "parlo_database/connection.h"
#include "parlo_database/sql_exception.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/transaction.h"
#include "sqlite_db.h"
#include "wide_text.h"

namespace parlo::sqlite {
namespace {

// Binds through `bindCall` (statement) with the handle in use; 0, or the SQLite error thrown. A
// closed handle is logged under `function`, the bind that was called.
template <class BindCall>
int bindChecked(SQLiteDB& database, sqlite3_stmt* statement, const char* function, BindCall bindCall) {
    SQLiteDB::Use use(database, function);
    int rc = bindCall(statement);
    if (rc != SQLITE_OK) throw SqlException(rc, sqlite3_errmsg(use.handle()));
    return 0;
}

}  // namespace

Statement::Statement(std::weak_ptr<Connection> connection, std::shared_ptr<SQLiteDB> database,
                     std::shared_ptr<SQLiteDB_stmt> statement)
    : connection_(std::move(connection)), database_(std::move(database)), statement_(std::move(statement)) {}

Statement::~Statement() = default;

int Statement::bind(int index, const std::string& value) {
    return bind(index, value.c_str());
}

int Statement::bind(int index, const char* value) {
    return bindChecked(*database_, statement_->stmt, __PRETTY_FUNCTION__, [&](sqlite3_stmt* s) {
        return sqlite3_bind_text(s, index, value, -1, SQLITE_TRANSIENT);
    });
}

int Statement::bind(int index, const std::wstring& value) {
    return bind(index, value.c_str());
}

int Statement::bind(int index, const wchar_t* value) {
    if (value == nullptr) return bind(index, static_cast<const char*>(nullptr));
    // SQLite takes a leading U+FEFF or U+FFFE of UTF-16 text for a byte-order mark and drops it or
    // swaps the bytes of the rest. A mark of our own in native order goes first, so the text's own
    // first character stays text. (Bound as UTF-8, U+FFFE and U+FFFF would become U+FFFD on their
    // way into the UTF-16 databases.)
    const std::u16string units = u'\uFEFF' + detail::toUtf16(value);
    return bindChecked(*database_, statement_->stmt, __PRETTY_FUNCTION__, [&](sqlite3_stmt* s) {
        return sqlite3_bind_text16(s, index, units.c_str(), -1, SQLITE_TRANSIENT);
    });
}

int Statement::bind(int index, int value) {
    return bindChecked(*database_, statement_->stmt, __PRETTY_FUNCTION__,
                       [&](sqlite3_stmt* s) { return sqlite3_bind_int(s, index, value); });
}

int Statement::bind(int index, unsigned int value) {
    return bind(index, static_cast<std::int64_t>(value));
}

int Statement::bind(int index, std::int64_t value) {
    return bindChecked(*database_, statement_->stmt, __PRETTY_FUNCTION__,
                       [&](sqlite3_stmt* s) { return sqlite3_bind_int64(s, index, value); });
}

int Statement::bind(int index, std::uint64_t value) {
    return bind(index, static_cast<std::int64_t>(value));
}

int Statement::bind(int index, long long value) {
    return bind(index, static_cast<std::int64_t>(value));
}

int Statement::bind(int index, unsigned long long value) {
    return bind(index, static_cast<std::uint64_t>(value));
}

int Statement::bind(int index, double value) {
    return bindChecked(*database_, statement_->stmt, __PRETTY_FUNCTION__,
                       [&](sqlite3_stmt* s) { return sqlite3_bind_double(s, index, value); });
}

int Statement::bind(int index, const void* data, int size) {
    return bindChecked(*database_, statement_->stmt, __PRETTY_FUNCTION__, [&](sqlite3_stmt* s) {
        return sqlite3_bind_blob(s, index, data, size, SQLITE_TRANSIENT);
    });
}

int Statement::execDML() {
    std::shared_ptr<Connection> connection = connection_.lock();
    if (!connection) throw SqlException(kNoHandleCode, kNoHandleMessage);
    Transaction transaction(connection.get());
    SQLiteDB::Use use(*database_, __PRETTY_FUNCTION__);
    sqlite3_stmt* statement = statement_->stmt;
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW) {
        int resetRc = sqlite3_reset(statement);
        if (rc != SQLITE_DONE || resetRc != SQLITE_OK)
            throw SqlException(resetRc, sqlite3_errmsg(use.handle()));
    }
    const int changes = sqlite3_changes(use.handle());
    // A commit that fails (busy, disk full) has rolled the change back: not a success.
    transaction.commit();
    return changes;
}

std::shared_ptr<SqlResult> Statement::execQuery() {
    SQLiteDB::Use use(*database_, __PRETTY_FUNCTION__);
    sqlite3_stmt* statement = statement_->stmt;
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) return std::make_shared<SqlResult>(use.handle(), database_, statement_, false);
    int resetRc = sqlite3_reset(statement);
    if (rc == SQLITE_DONE && resetRc == SQLITE_OK)
        return std::make_shared<SqlResult>(use.handle(), database_, statement_, true);
    throw SqlException(resetRc, sqlite3_errmsg(use.handle()));
}

int Statement::reset() {
    SQLiteDB::Use use(*database_, __PRETTY_FUNCTION__);
    int rc = sqlite3_reset(statement_->stmt);
    if (rc != SQLITE_OK) throw SqlException(rc, sqlite3_errmsg(use.handle()));
    return 0;
}

}  // namespace parlo::sqlite
