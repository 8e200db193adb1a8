#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace parlo::sqlite {

class Connection;
class SQLiteDB;
class SQLiteDB_stmt;
class SqlResult;

// A prepared statement, reused with reset and new binds. Parameter indexes count from 1; every
// bind returns 0 or throws SqlException.
class Statement {
public:
    Statement(std::weak_ptr<Connection> connection, std::shared_ptr<SQLiteDB> database,
              std::shared_ptr<SQLiteDB_stmt> statement);
    virtual ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int bind(int index, const std::string& value);
    int bind(int index, const char* value);
    int bind(int index, const std::wstring& value);
    int bind(int index, const wchar_t* value);
    int bind(int index, int value);
    int bind(int index, unsigned int value);
    int bind(int index, std::int64_t value);
    int bind(int index, std::uint64_t value);
    // SQLite's sqlite3_int64 and sqlite3_uint64 (long long here, while int64_t is long).
    int bind(int index, long long value);
    int bind(int index, unsigned long long value);
    int bind(int index, double value);
    int bind(int index, const void* data, int size);

    // Runs the statement inside a transaction level; the number of changed rows.
    int execDML();
    // Takes the first step, without a transaction; the result stands on the first row or at the end.
    std::shared_ptr<SqlResult> execQuery();
    std::shared_ptr<SqlResult> query() { return execQuery(); }
    int reset();

private:
    std::weak_ptr<Connection> connection_;
    std::shared_ptr<SQLiteDB> database_;
    std::shared_ptr<SQLiteDB_stmt> statement_;
};

}  // namespace parlo::sqlite
