#pragma once

// The configuration and authority result handlers driven directly against the real global data:
// statebank's module object over the real data.dll and recstore.dll, bound into the bridge's
// state the way the module binds it. Events the handlers post are recorded.

#include <mutex>
#include <string>
#include <vector>

#include "interface/statebank_wrapper.h"
#include "statebank_fixture.h"

class ConfigResultsTest : public StatebankTest {
protected:
    struct posted {
        int32_t id;
        intptr_t wparam;
        intptr_t lparam;
    };

    void SetUp() override;
    void TearDown() override;

    // Files a request the way a facade does, so its answer finds it.
    static void file(uint32_t reqid, const char* name);
    static void file_token(uint32_t reqid, const char* name, const std::wstring& token);

    std::vector<posted> events();
    void clear_events();
    void write_version_ini(const std::string& body);

    qel::glb::iweb_srv_ini_op* settings() { return wrapper_.web_srv_ini_op.get(); }
    qel::glb::icommon_data_mgr* common() { return wrapper_.common_data_mgr.get(); }
    // The settings' value of section/key, "<none>" when absent.
    std::wstring setting(const wchar_t* section, const wchar_t* key);

    // Whether the host finds the settings by name for the enterprise addresses.
    bool settings_findable_ = true;

private:
    qel::kx::statebank_wrapper wrapper_;
    std::mutex events_lock_;
    std::vector<posted> events_;
};
