#pragma once

#include <memory>
#include <string>

namespace parlo::sqlite {
class Statement;
}

namespace parlo::database {

class DBBase;

// The base of every table class: bound to one of the two databases, preparing its statements there.
class TBase {
public:
    enum DbType { kUserDatabase = 0, kMessageDatabase = 1 };

    explicit TBase(int dbType);
    virtual ~TBase() = default;
    // Throws SqlException: -1 "db is nullptr!" when unbound, or the database's refusal.
    virtual std::shared_ptr<sqlite::Statement> compileSQL(const std::string& sql);
    // For a constant text run again and again: kept prepared by the connection.
    std::shared_ptr<sqlite::Statement> compileCachedSQL(const char* sql);

    void initDB();
    DBBase* getDatabase() const { return database_; }

private:
    DBBase* database_ = nullptr;
    const int dbType_;
};

}  // namespace parlo::database
