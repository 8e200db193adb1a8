#pragma once

#include <sqlite3.h>

#include "parlo_database/sqlite_hook.h"
#include "value_reader.h"

namespace parlo::sqlite {

// IHookApi over one SQLite handle, valid inside a pre-update hook call.
class HookApiImpl final : public IHookApi {
public:
    explicit HookApiImpl(sqlite3* handle) : handle_(handle) {}

    int count() override;
    int getOldInt(int i) override;
    std::uint32_t getOldUInt(int i) override;
    std::int64_t getOldInt64(int i) override;
    std::uint64_t getOldUInt64(int i) override;
    double getOldDouble(int i) override;
    std::string getOldText(int i) override;
    std::wstring getOldText16(int i) override;
    const void* getOldBlob(int i, int& size) override;
    int getNewInt(int i) override;
    std::uint32_t getNewUInt(int i) override;
    std::int64_t getNewInt64(int i) override;
    std::uint64_t getNewUInt64(int i) override;
    double getNewDouble(int i) override;
    std::string getNewText(int i) override;
    std::wstring getNewText16(int i) override;
    const void* getNewBlob(int i, int& size) override;

private:
    sqlite3_value* oldValue(int i);
    sqlite3_value* newValue(int i);
    // The typed readers over oldValue and newValue.
    auto oldValues();
    auto newValues();
    void check(int rc);

    sqlite3* handle_;
};

}  // namespace parlo::sqlite
