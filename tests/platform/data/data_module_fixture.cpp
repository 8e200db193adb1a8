/*
 * Loads data.dll, creates the module through its exported factory and registers it with the fake
 * host, which is how tests reach the database handles by name.
 */
#include "data_module_fixture.h"

#include "interface/data_interface.h"
#include "table_rows.h"
#include "winport/module.h"
#include "winport/user_secret.h"
#include "test_folders.h"

void DataModule::SetUp() {
    std::string error;
    library_ = winport::load_module(widen(test_folders::dist("/bin/data.dll")), &error);
    ASSERT_NE(library_, nullptr) << error;
    auto create = reinterpret_cast<qel::kx::f_create_obj_t>(winport::find_symbol(library_, "f_create_obj"));
    ASSERT_NE(create, nullptr);
    module_ = create(0);
    ASSERT_NE(module_, nullptr);
    qel::kx::regist_info info;
    info.main = &host_;
    qel::kx::regist_out out;
    ASSERT_TRUE(module_->on_regist(&info, &out));
}

// GoogleTest runs this even when an assertion in SetUp failed, so the library may be null. The
// module is released before its library is unloaded, because the release code lives in that
// library.
void DataModule::TearDown() {
    if (library_) {
        if (auto release =
                reinterpret_cast<qel::kx::f_release_obj_t>(winport::find_symbol(library_, "f_release_obj")))
            release(0, 0);
        winport::free_module(library_);
    }
}

isqlite3_db* DataModule::handle(const wchar_t* name) {
    void* found = nullptr;
    EXPECT_TRUE(module_->query_interface(&found, name)) << "no handle " << name;
    return static_cast<isqlite3_db*>(found);
}

std::string DataModule::user_key() {
    // A missing secret becomes an empty string, so callers should check the length.
    return winport::user_secret("data-component.key", 64).value_or("");
}

std::string DataModule::rows(isqlite3_db* db, const char* sql, int32_t columns) {
    return table_rows(db, sql, columns);
}
