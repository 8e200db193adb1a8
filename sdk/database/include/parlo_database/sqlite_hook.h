#pragma once

#include <cstdint>
#include <string>

namespace parlo::sqlite {

// Reads the row a pre-update hook call is about: i counts columns from 0; the "old" readers give
// the row before the change (not for inserts), the "new" readers the row after it (not for
// deletes). A reader that SQLite refuses throws SqlException with SQLite's code and text.
class IHookApi {
public:
    virtual int count() = 0;
    virtual int getOldInt(int i) = 0;
    virtual std::uint32_t getOldUInt(int i) = 0;
    virtual std::int64_t getOldInt64(int i) = 0;
    virtual std::uint64_t getOldUInt64(int i) = 0;
    virtual double getOldDouble(int i) = 0;
    virtual std::string getOldText(int i) = 0;     // UTF-8; empty for NULL
    virtual std::wstring getOldText16(int i) = 0;  // read as UTF-16; empty for NULL
    virtual const void* getOldBlob(int i, int& size) = 0;
    virtual int getNewInt(int i) = 0;
    virtual std::uint32_t getNewUInt(int i) = 0;
    virtual std::int64_t getNewInt64(int i) = 0;
    virtual std::uint64_t getNewUInt64(int i) = 0;
    virtual double getNewDouble(int i) = 0;
    virtual std::string getNewText(int i) = 0;
    virtual std::wstring getNewText16(int i) = 0;
    virtual const void* getNewBlob(int i, int& size) = 0;

protected:
    ~IHookApi() = default;
};

// Operation codes handed to the hooks.
enum HookOp : int { kHookInsert = 0, kHookUpdate = 1, kHookDelete = 2 };

// The object a connection forwards SQLite's hooks to (set with Connection::setHook). An
// SqlException thrown here is logged by the connection and the SQL statement goes on.
class SQLiteHook {
public:
    virtual void onPreUpdate(IHookApi& api, int op, const char* table, std::int64_t oldRowid,
                             std::int64_t newRowid) = 0;
    virtual void onUpdate(IHookApi& api, int op, const char* table, std::int64_t rowid) = 0;
    // False turns the commit into a rollback.
    virtual bool onCommit() = 0;
    virtual void onRollback() = 0;

protected:
    ~SQLiteHook() = default;
};

}  // namespace parlo::sqlite
