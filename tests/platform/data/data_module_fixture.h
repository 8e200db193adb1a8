#pragma once

#include <gtest/gtest.h>
#include <string>

#include "fake_host.h"
#include "interface/isqlite3_db.h"
#include "interface/module_exports.h"
#include "temp_folder.h"

// A host that answers the data root.
class data_root_host : public fake_host {
public:
    explicit data_root_host(std::wstring data_root) : data_root_(std::move(data_root)) {}
    const wchar_t* get_path(int32_t index) override {
        return index == qel::kx::path_data_root ? data_root_.c_str() : nullptr;
    }

private:
    std::wstring data_root_;
};

// data.dll from the install tree, registered with a fake host on a fresh data root and a fresh
// per-user secret store; destroyed after each test.
class DataModule : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The handle of that name; fails the test when the module does not know it.
    isqlite3_db* handle(const wchar_t* name);
    // The per-user key the encrypted databases use.
    std::string user_key();
    // <data root>database/<name>
    std::string database_path(const std::string& name) const { return data_root_ / ("database/" + name); }

    // The first `columns` columns of the rows of `sql` as "a|b" lines, read through the handle.
    std::string rows(isqlite3_db* db, const char* sql, int32_t columns = 1);

    TempFolder config_home_{"XDG_CONFIG_HOME"};
    TempFolder data_root_;
    data_root_host host_{data_root_.wide("")};
    void* library_ = nullptr;
    qel::kx::idll* module_ = nullptr;
};
