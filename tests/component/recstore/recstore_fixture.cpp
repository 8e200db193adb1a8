#include "recstore_fixture.h"

#include <cwchar>

#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "table_rows.h"
#include "winport/module.h"
#include "test_folders.h"

namespace {

using store_module = qel::kx::single_module_object<recstore::dll_object>;

// The data component as a host hands it out, passing on only some of its handles.
class limited_data : public qel::kx::idll {
public:
    limited_data(qel::kx::idll* data, const std::set<std::wstring>& handles)
        : data_(data), handles_(handles) {}
    ~limited_data() override { data_->release(); }
    const wchar_t* name() override { return data_->name(); }
    const wchar_t* file_name() override { return data_->file_name(); }
    bool query_interface(void** out, const wchar_t* name) override {
        return name && handles_.count(name) && data_->query_interface(out, name);
    }

private:
    qel::kx::idll* data_;
    std::set<std::wstring> handles_;
};

}  // namespace

bool recstore_host::query_interface(void** out, const wchar_t* name) {
    if (!out || !name) return false;
    if (std::wcscmp(name, qel::kx::interface_names::ilog) == 0) {
        log.add_ref();  // the host keeps its own reference
        *out = static_cast<qel::kx::ilog*>(&log);
        return true;
    }
    if (std::wcscmp(name, qel::kx::module_ids::data) != 0 || !data) return false;
    void* module = nullptr;
    if (!data->query_interface(&module, qel::kx::interface_names::idll)) return false;
    auto* real = static_cast<qel::kx::idll*>(module);
    *out = data_handles.empty() ? real : static_cast<qel::kx::idll*>(new limited_data(real, data_handles));
    return true;
}

void RecstoreTest::SetUp() {
    std::string error;
    library_ = winport::load_module(widen(test_folders::dist("/bin/data.dll")), &error);
    ASSERT_NE(library_, nullptr) << error;
    auto create = reinterpret_cast<qel::kx::f_create_obj_t>(winport::find_symbol(library_, "f_create_obj"));
    ASSERT_NE(create, nullptr);
    host_.data = create(0);
    ASSERT_NE(host_.data, nullptr);
    qel::kx::regist_info info;
    info.main = &host_;
    qel::kx::regist_out out;
    ASSERT_TRUE(host_.data->on_regist(&info, &out));
    ASSERT_TRUE(handle(L"isqlite3_db")->create_user_db(L"1001", 0));
    start_store();
}

void RecstoreTest::TearDown() {
    stop_store();
    if (library_) {
        if (auto release =
                reinterpret_cast<qel::kx::f_release_obj_t>(winport::find_symbol(library_, "f_release_obj")))
            release(0, 0);
        winport::free_module(library_);
    }
}

void RecstoreTest::start_store() {
    store_ = dynamic_cast<recstore::dll_object*>(store_module::create());
    ASSERT_NE(store_, nullptr);
    qel::kx::regist_info info;
    info.main = &host_;
    qel::kx::regist_out out;
    ASSERT_TRUE(store_->on_regist(&info, &out));
}

void RecstoreTest::stop_store() {
    store_module::destroy();
    store_ = nullptr;
}

isqlite3_db* RecstoreTest::handle(const wchar_t* name) {
    void* found = nullptr;
    EXPECT_TRUE(host_.data->query_interface(&found, name)) << "no handle " << name;
    return static_cast<isqlite3_db*>(found);
}

std::string RecstoreTest::rows(isqlite3_db* db, const char* sql, int32_t columns) {
    return table_rows(db, sql, columns);
}
