/*
 * Steps a prepared statement and reads the columns of the row it stands on. The first step is done
 * before a result is made, so eof_ tells at once whether there is a row, and nextRow moves on from
 * there. Shared ownership keeps the statement and the connection state alive while the result is.
 */
#include "parlo_database/sql_result.h"

#include "parlo_core/log.h"
#include "parlo_database/sql_exception.h"
#include "sqlite_db.h"
#include "value_reader.h"

namespace parlo::sqlite {
namespace {

auto columns(sqlite3_stmt* statement) {
    return detail::ValueReader([statement](int i) { return detail::Column{statement, i}; });
}

}  // namespace

// The change count and rowid are snapshots that later steps do not update. The initializers read
// the members because the parameters are already moved from, so database_ and statement_ must be
// declared first.
SqlResult::SqlResult(sqlite3* handle, std::shared_ptr<SQLiteDB> database,
                     std::shared_ptr<SQLiteDB_stmt> statement, bool eof)
    : database_(std::move(database)),
      statement_(std::move(statement)),
      changes_(sqlite3_changes(handle)),
      rowid_(database_->op == kHookDelete ? database_->oldRowid.load() : database_->rowid.load()),
      columnCount_(sqlite3_column_count(statement_->stmt)),
      eof_(eof) {}

int SqlResult::nextRow() {
    SQLiteDB::Use use(*database_, __PRETTY_FUNCTION__);
    int rc = sqlite3_step(statement_->stmt);
    if (rc == SQLITE_DONE) {
        eof_ = true;
        return rc;
    }
    if (rc == SQLITE_ROW) return rc;
    // Read while the handle is still marked in use, before another call can replace the text.
    const char* message = sqlite3_errmsg(use.handle());
    PARLO_LOGE << " rc=" << rc << ","
               << " err=" << message << ",";
    throw SqlException(rc, message);
}

std::string SqlResult::getColumnName(int i) const {
    const char* name = hasColumn(i) ? sqlite3_column_name(statement_->stmt, i) : nullptr;
    return name ? name : "";
}

// These numbers are not SQLite's own: SQLITE_BLOB (4) gives 1, SQLITE_INTEGER (1) gives 3. NULL
// and a missing column both give 0.
int SqlResult::getColumnType(int i) const {
    if (!hasColumn(i)) return 0;
    switch (sqlite3_column_type(statement_->stmt, i)) {
        case SQLITE_INTEGER:
            return 3;
        case SQLITE_FLOAT:
            return 2;
        case SQLITE_TEXT:
            return 4;
        case SQLITE_BLOB:
            return 1;
        default:
            return 0;
    }
}

int SqlResult::getInt(int i) const {
    return columns(statement_->stmt).getInt(i);
}

unsigned int SqlResult::getUInt(int i) const {
    // The cast restores the upper half of the range: a stored 4294967295 is read as -1 and becomes
    // 4294967295 again.
    return static_cast<unsigned int>(columns(statement_->stmt).getInt(i));
}

std::int64_t SqlResult::getInt64(int i) const {
    return columns(statement_->stmt).getInt64(i);
}

std::uint64_t SqlResult::getUInt64(int i) const {
    return columns(statement_->stmt).getUInt64(i);
}

double SqlResult::getDouble(int i) const {
    return columns(statement_->stmt).getDouble(i);
}

std::string SqlResult::getString(int i) const {
    return columns(statement_->stmt).getText(i);
}

std::wstring SqlResult::getWString(int i) const {
    return columns(statement_->stmt).getText16(i);
}

const void* SqlResult::getBlob(int i, int& size) const {
    return columns(statement_->stmt).getBlob(i, size);
}

}  // namespace parlo::sqlite
