#pragma once

#include <gtest/gtest.h>
#include <set>
#include <string>

#include "fake_host.h"
#include "interface/data_interface.h"
#include "line_log.h"
#include "recstore/dll_object.h"
#include "temp_folder.h"

// A host that answers "ilog" with a capturing log, "idll.data.dll" with the data component (or
// with a stand-in that passes on only `data_handles`, when set) and the data root.
class recstore_host : public fake_host {
public:
    explicit recstore_host(std::wstring data_root) : data_root_(std::move(data_root)) {}

    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* get_path(int32_t index) override {
        return index == qel::kx::path_data_root ? data_root_.c_str() : nullptr;
    }

    line_log log;
    qel::kx::idll* data = nullptr;
    std::set<std::wstring> data_handles;

private:
    std::wstring data_root_;
};

// The real data.dll from the install tree on a fresh data root and secret store, with user 1001's
// databases open, and recstore's module object registered with the same host. Both go after
// each test.
class RecstoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes and registers recstore's module object (SetUp does it once).
    void start_store();
    // Destroys it as the host does when it unloads the module.
    void stop_store();

    // The data component's handle of that name.
    isqlite3_db* handle(const wchar_t* name);
    // A new object of the store by name, as its interface.
    template <class T>
    T* make(const wchar_t* name) {
        void* out = nullptr;
        EXPECT_TRUE(store_->query_interface(&out, name)) << "no object " << name;
        return static_cast<T*>(out);
    }
    // Runs what the user write thread holds.
    void drain_user() { ASSERT_TRUE(store_->user_writer().drain()); }

    // The first `columns` columns of the rows of `sql` as "a|b" lines, read straight through a
    // handle of the data component.
    std::string rows(isqlite3_db* db, const char* sql, int32_t columns = 1);
    std::string user_rows(const char* sql, int32_t columns = 1) {
        return rows(handle(L"isqlite3_db"), sql, columns);
    }
    std::string settings_rows(const char* sql, int32_t columns = 1) {
        return rows(handle(L"isys_cfg"), sql, columns);
    }

    TempFolder config_home_{"XDG_CONFIG_HOME"};
    TempFolder data_root_;
    recstore_host host_{data_root_.wide("")};
    void* library_ = nullptr;
    recstore::dll_object* store_ = nullptr;
};
