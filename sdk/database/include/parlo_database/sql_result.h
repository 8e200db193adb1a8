#pragma once

#include <cstdint>
#include <memory>
#include <string>

typedef struct sqlite3 sqlite3;

namespace parlo::sqlite {

class SQLiteDB;
class SQLiteDB_stmt;

// The row on which a statement stands. Column readers count from 0 and read the current row.
class SqlResult {
public:
    SqlResult(sqlite3* handle, std::shared_ptr<SQLiteDB> database, std::shared_ptr<SQLiteDB_stmt> statement,
              bool eof);

    // SQLITE_ROW (100) or SQLITE_DONE (101); other results throw SqlException.
    int nextRow();
    bool eof() const { return eof_; }
    int getChanges() const { return changes_; }
    std::int64_t getRowId() const { return rowid_; }
    int getColumnCount() const { return columnCount_; }
    std::string getColumnName(int i) const;
    // 3 INTEGER, 2 FLOAT, 4 TEXT, 1 BLOB, 0 NULL or no such column.
    int getColumnType(int i) const;

    int getInt(int i) const;
    unsigned int getUInt(int i) const;
    std::int64_t getInt64(int i) const;
    std::uint64_t getUInt64(int i) const;
    double getDouble(int i) const;
    std::string getString(int i) const;
    std::wstring getWString(int i) const;
    // Null for NULL and for an empty value.
    const void* getBlob(int i, int& size) const;

private:
    bool hasColumn(int i) const { return static_cast<unsigned>(i) < static_cast<unsigned>(columnCount_); }

    std::shared_ptr<SQLiteDB> database_;
    std::shared_ptr<SQLiteDB_stmt> statement_;
    int changes_;
    std::int64_t rowid_;
    int columnCount_;
    bool eof_;
};

}  // namespace parlo::sqlite
