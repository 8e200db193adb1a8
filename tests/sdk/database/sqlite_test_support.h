#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "parlo_database/connection.h"
#include "parlo_database/sql_exception.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/sqlite_hook.h"
#include "parlo_database/statement.h"
#include "temp_folder.h"

namespace sqlite_test {

using namespace parlo::sqlite;

inline const std::string kKey = "00112233445566778899AABBCCDDEEFF";

// A hook object whose calls the test decides.
class TestHook : public SQLiteHook {
public:
    std::function<void(IHookApi&, int, const char*, std::int64_t, std::int64_t)> preUpdate;
    std::function<bool()> commit;
    std::function<void()> rollback;
    int rollbacks = 0;

    void onPreUpdate(IHookApi& api, int op, const char* table, std::int64_t oldRowid,
                     std::int64_t newRowid) override {
        if (preUpdate) preUpdate(api, op, table, oldRowid, newRowid);
    }
    void onUpdate(IHookApi&, int, const char*, std::int64_t) override {}
    bool onCommit() override { return commit ? commit() : true; }
    void onRollback() override {
        ++rollbacks;
        if (rollback) rollback();
    }
};

// A keyed connection on a fresh file in a folder of its own.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string path(const std::string& name) const { return folder_ / name; }
    std::shared_ptr<Connection> connect(const std::string& name, const std::string& key = kKey);
    // Runs one statement through execQuery; the first column of its row, "" without one.
    std::string run(const std::string& sql);

    TempFolder folder_;
    std::shared_ptr<Connection> connection_;
};

// The code of the SqlException `call` throws; 0 when it throws none.
int thrownCode(const std::function<void()>& call);

}  // namespace sqlite_test
