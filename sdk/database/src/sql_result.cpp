#include "parlo_database/sql_result.h"

#include "parlo_core/log.h"
#include "parlo_database/sql_exception.h"
#include "sqlite_db.h"
#include "wide_text.h"

namespace parlo::sqlite {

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
    const char* message = sqlite3_errmsg(use.handle());
    PARLO_LOGE << " rc=" << rc << ","
               << " err=" << message << ",";
    throw SqlException(rc, message);
}

std::string SqlResult::getColumnName(int i) const {
    const char* name = hasColumn(i) ? sqlite3_column_name(statement_->stmt, i) : nullptr;
    return name ? name : "";
}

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
    return sqlite3_column_int(statement_->stmt, i);
}

unsigned int SqlResult::getUInt(int i) const {
    return static_cast<unsigned int>(sqlite3_column_int(statement_->stmt, i));
}

std::int64_t SqlResult::getInt64(int i) const {
    return sqlite3_column_int64(statement_->stmt, i);
}

std::uint64_t SqlResult::getUInt64(int i) const {
    return static_cast<std::uint64_t>(sqlite3_column_int64(statement_->stmt, i));
}

double SqlResult::getDouble(int i) const {
    return sqlite3_column_double(statement_->stmt, i);
}

std::string SqlResult::getString(int i) const {
    const unsigned char* text = sqlite3_column_text(statement_->stmt, i);
    if (text == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_->stmt, i)));
}

std::wstring SqlResult::getWString(int i) const {
    const void* text = sqlite3_column_text16(statement_->stmt, i);
    if (text == nullptr) return {};
    return detail::fromUtf16(text, static_cast<std::size_t>(sqlite3_column_bytes16(statement_->stmt, i)));
}

const void* SqlResult::getBlob(int i, int& size) const {
    const void* data = sqlite3_column_blob(statement_->stmt, i);
    size = sqlite3_column_bytes(statement_->stmt, i);
    return data;
}

}  // namespace parlo::sqlite
