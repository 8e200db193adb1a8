#include "config_results_fixture.h"

#include <cwchar>
#include <fstream>

#include "interface/module_ids.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/request_mgr.h"

void ConfigResultsTest::SetUp() {
    write_version_ini("sid=CHAN7\nver=9.1.0.5\n");
    host_.set_event_sink(
        [this](int32_t, int32_t id, intptr_t wparam, intptr_t lparam, qel::kx::event_param* param) {
            if (param && param->obj1) param->obj1->release();
            if (param && param->obj2) param->obj2->release();
            std::lock_guard hold(events_lock_);
            events_.push_back({id, wparam, lparam});
        });
    host_.set_finder([this](void** out, const std::wstring& module, const std::wstring& name) {
        return settings_findable_ && bank_ && module == qel::kx::module_ids::statebank &&
               bank_->find_manager(out, name.c_str());
    });
    StatebankTest::SetUp();
    if (HasFatalFailure()) return;
    *wrapper_.web_srv_ini_op.out() = manager<qel::glb::iweb_srv_ini_op>(L"iweb_srv_ini_op");
    *wrapper_.common_data_mgr.out() = manager<qel::glb::icommon_data_mgr>(L"icommon_data_mgr");
    *wrapper_.user_mgr.out() = manager<qel::glb::iuser_mgr>(L"iuser_mgr");
    qel::pub::bridgeState().host = &host_;
    qel::pub::bridgeState().globalData = &wrapper_;
}

void ConfigResultsTest::TearDown() {
    qel::pub::bridgeState().globalData = nullptr;
    qel::pub::bridgeState().host = nullptr;
    qel::pub::bridgeState().bIsLoginConfig = false;
    StatebankTest::TearDown();
    host_.set_event_sink({});
    host_.set_finder({});
}

void ConfigResultsTest::file(uint32_t reqid, const char* name) {
    qel::pub::requestMgr().AddRequest(reqid, {}, name);
}

void ConfigResultsTest::file_token(uint32_t reqid, const char* name, const std::wstring& token) {
    qel::pub::requestMgr().AddRequest(reqid, qel::pub::MakeParamList(token), name);
}

std::vector<ConfigResultsTest::posted> ConfigResultsTest::events() {
    std::lock_guard hold(events_lock_);
    return events_;
}

void ConfigResultsTest::clear_events() {
    std::lock_guard hold(events_lock_);
    events_.clear();
}

void ConfigResultsTest::write_version_ini(const std::string& body) {
    std::ofstream(path("Version.ini")) << "[VersionInfo]\n" << body;
}

std::wstring ConfigResultsTest::setting(const wchar_t* section, const wchar_t* key) {
    qel::kx::str_impl value;
    return settings()->get_string(section, key, L"<none>", &value) ? value.c_str() : L"<none>";
}
