#pragma once

#include <gtest/gtest.h>
#include <map>
#include <string>

#include "fake_host.h"
#include "interface/data_interface.h"
#include "line_log.h"
#include "statebank/dll_object.h"
#include "temp_folder.h"

// A host that answers "ilog" with a capturing log and, when loaded, the module objects of
// data.dll and recstore.dll; its program, data and configuration folders are one temporary
// folder.
class statebank_host : public fake_host {
public:
    explicit statebank_host(std::wstring folder) : folder_(std::move(folder)) {}

    bool query_interface(void** out, const wchar_t* name) override;
    // The folder of `paths` for an index named there, else the one temporary folder.
    const wchar_t* get_path(int32_t index) override {
        const auto named = paths.find(index);
        return named != paths.end() ? named->second.c_str() : folder_.c_str();
    }
    int32_t get_ui_config_int(const wchar_t* section, const wchar_t* key, int32_t fallback) override;

    line_log log;
    qel::kx::idll* data = nullptr;
    qel::kx::idll* recstore = nullptr;
    std::map<int32_t, std::wstring> paths;
    // ui_config [status] show_all_online.
    bool show_all_online = false;

private:
    std::wstring folder_;
};

// A record the module handed out, released when the test lets go of it.
template <class T>
struct held {
    T* object = nullptr;
    ~held() {
        if (object) object->release();
    }
};

// statebank's module object under that host. With `with_stores` the real data.dll and
// recstore.dll of the install tree are loaded first (user 1001's databases open) and registered
// with the same host. The mask of url_config.dat comes from a settings file in the folder.
class StatebankTest : public ::testing::Test {
protected:
    explicit StatebankTest(bool with_stores = true) : with_stores_(with_stores) {}
    void SetUp() override;
    void TearDown() override;

    // Makes and registers statebank's module object; false when on_regist refuses.
    bool start_statebank();
    void stop_statebank();

    // The manager the module hands out under `name`.
    template <class T>
    T* manager(const wchar_t* name) {
        void* out = nullptr;
        EXPECT_TRUE(bank_->query_interface(&out, name)) << "no manager " << name;
        return static_cast<T*>(out);
    }
    isqlite3_db* user_db();
    // The first `columns` columns of the rows of `sql` on the user database as "a|b" lines.
    std::string user_rows(const char* sql, int32_t columns = 1);
    std::string path(const std::string& name) const { return folder_ / name; }

    TempFolder config_home_{"XDG_CONFIG_HOME"};
    TempFolder folder_;
    statebank_host host_{folder_.wide("")};
    statebank::dll_object* bank_ = nullptr;

private:
    void* load_store(const char* file, qel::kx::idll** object);

    bool with_stores_;
    void* data_library_ = nullptr;
    void* recstore_library_ = nullptr;
};
