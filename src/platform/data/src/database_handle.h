#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "connection.h"
#include "interface/isqlite3_db.h"

namespace data_dll {

class data_store;

// One of the six handles. It lives as long as the module object, so `release` does nothing; the
// opening operations go to the store, which knows the folders, the user and the key.
class database_handle final : public isqlite3_db {
public:
    database_handle(const wchar_t* handle_name, data_store& store, std::chrono::milliseconds busy_timeout)
        : name_(handle_name), store_(store), connection_(std::make_shared<connection>(busy_timeout)) {}

    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return name_.c_str(); }

    bool BeginTransaction() override { return connection_->begin(); }
    bool CommitTransaction() override { return connection_->commit(); }
    bool RollbackTransaction() override { return connection_->rollback(); }

    bool create_user_db(const wchar_t* user_id, int32_t reserved) override;
    bool done() override { return connection_->is_open(); }
    bool init_cef_db() override;
    bool init_ent_db(int32_t reserved) override;
    bool init_biz_db(int32_t reserved) override;
    bool is_open() override { return connection_->is_open(); }
    int32_t exec_sql_a(const char* sql) override;
    int32_t execDML(const wchar_t* sql) override;
    bool compileStatement(const char* sql, isqlite3_stmt** out) override;
    int64_t execScalar(const wchar_t* sql) override;
    bool getTable_a(const char* sql, isqlite3_table** out) override;
    bool getTable(const wchar_t* sql, isqlite3_table** out) override;

    connection& file() { return *connection_; }

private:
    const std::wstring name_;
    data_store& store_;
    const std::shared_ptr<connection> connection_;
};

}  // namespace data_dll
