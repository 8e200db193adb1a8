#pragma once

// The enterprise handlers over the real global data: statebank's directory, user and authority
// managers bound to the bridge, the bridge's events recorded with their payloads, and the
// follow-up requests the handlers make recorded in place of the facades.

#include <functional>
#include <gtest/gtest.h>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fake_host.h"
#include "interface/directory_interface.h"
#include "interface/event_param.h"
#include "interface/istr.h"
#include "interface/pub/iconfig.h"
#include "interface/statebank_wrapper.h"
#include "null_ent_facade.h"
#include "statebank_fixture.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/enterprise_support.h"
#include "svcbridge/request_mgr.h"

namespace enterprise_test {

// One posted event; the recorder keeps the payload's references until the test ends.
struct Posted {
    int32_t type = 0;
    int32_t id = 0;
    intptr_t wparam = 0;
    intptr_t lparam = 0;
    qel::kx::interface_base* obj1 = nullptr;
    qel::kx::interface_base* obj2 = nullptr;
    std::shared_ptr<void> record;
    void* data = nullptr;

    std::wstring text1() const { return obj1 ? static_cast<qel::kx::istr*>(obj1)->c_str() : L"<none>"; }
    template <class T>
    const T* recordAs() const {
        return static_cast<const T*>(record.get());
    }
};

// The follow-up requests, each written as "Name(arguments)".
class RecordingEnt : public null_ent_facade {
public:
    uint32_t GetEnterInfo(uint32_t ent) override { return note(L"GetEnterInfo(" + n(ent) + L")"); }
    uint32_t GetEnterFull(uint32_t ent, uint32_t option) override {
        return note(L"GetEnterFull(" + n(ent) + L"," + n(option) + L")");
    }
    uint32_t GetEnterUserInfo(uint32_t ent, uint32_t user) override {
        return note(L"GetEnterUserInfo(" + n(ent) + L"," + n(user) + L")");
    }
    uint32_t GetEnterUserInfos(uint32_t ent, const std::list<uint32_t>& users) override {
        std::wstring list;
        for (uint32_t user : users) list += (list.empty() ? L"" : L" ") + n(user);
        return note(L"GetEnterUserInfos(" + n(ent) + L"," + list + L")");
    }
    uint32_t GetDepartmentInfo(uint32_t ent, const std::wstring& dept) override {
        return note(L"GetDepartmentInfo(" + n(ent) + L"," + dept + L")");
    }
    uint32_t GetDeptMemberInfo(uint32_t ent, const std::wstring& dept, uint32_t user) override {
        return note(L"GetDeptMemberInfo(" + n(ent) + L"," + dept + L"," + n(user) + L")");
    }

    std::vector<std::wstring> take() {
        std::lock_guard<std::mutex> hold(lock_);
        return std::exchange(asked_, {});
    }
    uint32_t note(const std::wstring& call) {
        std::lock_guard<std::mutex> hold(lock_);
        asked_.push_back(call);
        return 1;
    }
    static std::wstring n(uint32_t value) { return std::to_wstring(value); }

private:
    std::mutex lock_;
    std::vector<std::wstring> asked_;
};

class RecordingConfig : public qel::pub::IConfig {
public:
    explicit RecordingConfig(RecordingEnt& journal) : journal_(journal) {}
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    uint32_t GetConfigsNoLogin() override { return 0; }
    uint32_t GetConfigs() override { return 0; }
    uint32_t GetConfig(const std::wstring&) override { return 0; }
    uint32_t GetIndustrys() override { return 0; }
    uint32_t GetEnterConfigs(const std::list<uint32_t>& ids) override {
        std::wstring list;
        for (uint32_t id : ids) list += (list.empty() ? L"" : L" ") + RecordingEnt::n(id);
        return journal_.note(L"GetEnterConfigs(" + list + L")");
    }
    uint32_t GetIndustryDepts(uint32_t) override { return 0; }
    uint32_t GetIndustryDutys(uint32_t) override { return 0; }
    uint32_t GetLatestVersion() override { return 0; }

private:
    RecordingEnt& journal_;
};

// The real authority manager, with the one write that has no reader noted.
class NotingAuthority : public qel::glb::iuser_auth_mgr {
public:
    explicit NotingAuthority(qel::glb::iuser_auth_mgr* real) : real_(real) {}
    void release() override {}
    bool query_interface(void** out, const wchar_t* name) override {
        return real_->query_interface(out, name);
    }
    const wchar_t* name() override { return real_->name(); }
    bool has_auth(int32_t key, const wchar_t* text) override { return real_->has_auth(key, text); }
    void remove_auth(int32_t key) override { real_->remove_auth(key); }
    void set_auth(int32_t key, const wchar_t* text, int32_t level) override {
        real_->set_auth(key, text, level);
    }
    uint32_t get_auth_flag() override { return real_->get_auth_flag(); }
    void set_auth_flag(bool value) override { real_->set_auth_flag(value); }
    bool is_auth_level_high() override { return real_->is_auth_level_high(); }
    void set_auth_value(bool value) override {
        values.push_back(value);
        real_->set_auth_value(value);
    }
    std::vector<bool> values;

private:
    qel::glb::iuser_auth_mgr* real_;
};

constexpr uint32_t kSelf = 1001;

// statebank registered with data.dll and recstore.dll, bound to the bridge; user kSelf signed in.
class EnterpriseHandlers : public StatebankTest {
protected:
    void SetUp() override {
        StatebankTest::SetUp();
        if (HasFatalFailure()) return;
        *globals_.root.out() = manager<qel::glb::ipemo_op>(qel::glb::ipemo_op::interface_name);
        *globals_.enterprise_mgr.out() = directory();
        *globals_.user_mgr.out() = manager<qel::glb::iuser_mgr>(L"iuser_mgr");
        *globals_.user_lst_mgr.out() = users();
        authority_ = std::make_unique<NotingAuthority>(manager<qel::glb::iuser_auth_mgr>(L"iuser_auth_mgr"));
        *globals_.user_auth_mgr.out() = authority_.get();
        globals_.user_mgr.set_user_number(static_cast<int32_t>(kSelf));
        bridgeHost_.set_event_sink(
            [this](int32_t type, int32_t id, intptr_t wparam, intptr_t lparam, qel::kx::event_param* param) {
                std::lock_guard<std::mutex> hold(postedLock_);
                Posted event;
                event.type = type;
                event.id = id;
                event.wparam = wparam;
                event.lparam = lparam;
                if (param) {
                    event.obj1 = param->obj1;
                    event.obj2 = param->obj2;
                    event.record = param->shared1;
                    event.data = param->data;
                }
                if (onPost) onPost(event);
                posted_.push_back(event);
            });
        qel::pub::bridgeState().host = &bridgeHost_;
        qel::pub::bridgeState().globalData = &globals_;
        qel::pub::routeEnterpriseFetches(&fetches, &config_);
    }
    void TearDown() override {
        qel::pub::routeEnterpriseFetches(nullptr, nullptr);
        qel::pub::bridgeState().globalData = nullptr;
        qel::pub::bridgeState().host = nullptr;
        clearPosted();
        StatebankTest::TearDown();
    }

    qel::glb::ienterprise_mgr* directory() { return manager<qel::glb::ienterprise_mgr>(L"ienterprise_mgr"); }
    qel::glb::iuser_lst_mgr* users() { return manager<qel::glb::iuser_lst_mgr>(L"iuser_lst_mgr"); }
    qel::glb::iuser_info& self() { return *manager<qel::glb::iuser_mgr>(L"iuser_mgr")->user; }

    // A cached enterprise named `fullName`, as a read of the enterprise leaves it.
    qel::glb::ienterprise_info* enterprise(uint32_t id, const wchar_t* fullName = L"Acme") {
        qel::glb::ienterprise_info* made = directory()->add_ent(id, false);
        EXPECT_NE(made, nullptr);
        made->set_ent_id(static_cast<int32_t>(id));
        made->set_full_name(fullName);
        return made;
    }

    // Files `params` under a new request id and returns a result of `code` for it.
    template <class Result>
    std::shared_ptr<Result> filed(uint32_t& reqid, const char* name, qel::pub::ParamList params,
                                  int32_t code = 200, const std::wstring& message = L"") {
        reqid = ++nextReqid_;
        qel::pub::requestMgr().AddRequest(reqid, std::move(params), name);
        auto result = std::make_shared<Result>();
        result->resultcode = code;
        result->resultmsg = message;
        return result;
    }
    // Answers a request filed with `params` by `handler`.
    template <class Result>
    void answer(void (*handler)(uint32_t, std::shared_ptr<Result>), const char* name,
                qel::pub::ParamList params, std::shared_ptr<Result> result) {
        const uint32_t reqid = ++nextReqid_;
        qel::pub::requestMgr().AddRequest(reqid, std::move(params), name);
        handler(reqid, std::move(result));
    }
    template <class Result>
    static std::shared_ptr<Result> coded(int32_t code, const std::wstring& message = L"") {
        auto result = std::make_shared<Result>();
        result->resultcode = code;
        result->resultmsg = message;
        return result;
    }

    std::vector<Posted> posted() {
        std::lock_guard<std::mutex> hold(postedLock_);
        return posted_;
    }
    void clearPosted() {
        std::lock_guard<std::mutex> hold(postedLock_);
        for (const Posted& event : posted_) {
            if (event.obj1) event.obj1->release();
            if (event.obj2) event.obj2->release();
        }
        posted_.clear();
    }

    // statebank's registration binds the process's one log to the host, so the bridge's lines
    // land there too.
    int logged(const std::wstring& part) { return host_.log.count(part); }

    RecordingEnt fetches;
    // Runs as each event is posted, before the handler goes on.
    std::function<void(const Posted&)> onPost;
    std::unique_ptr<NotingAuthority> authority_;

private:
    qel::kx::statebank_wrapper globals_;
    RecordingConfig config_{fetches};
    fake_host bridgeHost_;
    std::mutex postedLock_;
    std::vector<Posted> posted_;
    uint32_t nextReqid_ = 70000;
};

}  // namespace enterprise_test
