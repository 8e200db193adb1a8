/*
 * Runs enterprise handlers for a signed-in user against statebank's managers, without a service
 * behind them. SetUp fills globals_ with the managers, hands its address to the bridge state and
 * routes follow-up requests to fetches and config_; TearDown takes both back before the statebank
 * fixture ends. A test files parameters under a new request id, calls a handler directly with a
 * result it built, then looks at the directory, the recorded events and the journal in fetches.
 * Both facades write to that one journal, so their requests come out as a single list in the order
 * asked.
 */
#pragma once

// The enterprise handlers over the real global data: statebank's directory, user and authority
// managers bound to the bridge, the bridge's events recorded with their payloads, and the
// follow-up requests the handlers make recorded in place of the facades.

#include <functional>
#include <gtest/gtest.h>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "event_recorder.h"
#include "fake_host.h"
#include "interface/directory_interface.h"
#include "interface/pub/iconfig.h"
#include "interface/statebank_wrapper.h"
#include "null_ent_facade.h"
#include "statebank_fixture.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/enterprise_support.h"
#include "svcbridge/request_mgr.h"

namespace enterprise_test {

using svcbridge_test::PostedEvent;
using svcbridge_test::textOf;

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
    // The separator is chosen before the append, so the first number gets none: users 21 and 22
    // give "21 22". An empty list leaves nothing after the comma, as in "GetEnterUserInfos(5,)".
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

    // Swaps the journal for an empty one under the lock, so a call returns what was asked since
    // the previous take() and a second call straight after returns nothing.
    std::vector<std::wstring> take() {
        std::lock_guard<std::mutex> hold(lock_);
        return std::exchange(asked_, {});
    }
    // Public because RecordingConfig writes through it too. The result is the same nonzero 1 for
    // every request, so requests are told apart by their text and not by the returned id.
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

// Journals GetEnterConfigs and nothing else; the other requests return 0 and leave no trace in
// take().
class RecordingConfig : public qel::pub::IConfig {
public:
    explicit RecordingConfig(RecordingEnt& journal) : journal_(journal) {}
    // Must not free anything, since the object is a member of the fixture.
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
    // Borrowed, so the journal has to outlive this object.
    RecordingEnt& journal_;
};

// The real authority manager, with the one write that has no reader noted.
class NotingAuthority : public qel::glb::iuser_auth_mgr {
public:
    // Borrows the manager; neither this destructor nor release() lets go of it.
    explicit NotingAuthority(qel::glb::iuser_auth_mgr* real) : real_(real) {}
    void release() override {}
    // What this hands out comes from the real manager, so calls made through that pointer bypass
    // the wrapper and are not noted in values.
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
    // Notes the write before forwarding it. Repeated equal values are kept, so the list shows how
    // often the bridge wrote as well as what.
    void set_auth_value(bool value) override {
        values.push_back(value);
        real_->set_auth_value(value);
    }
    // Grows until a test clears it, which a test with several cases does before each one.
    std::vector<bool> values;

private:
    qel::glb::iuser_auth_mgr* real_;
};

// Also shows up as text in expected requests, such as "GetEnterUserInfo(5,1001)".
constexpr uint32_t kSelf = 1001;

// statebank registered with data.dll and recstore.dll, bound to the bridge; user kSelf signed in.
class EnterpriseHandlers : public StatebankTest {
protected:
    void SetUp() override {
        StatebankTest::SetUp();
        // A failed ASSERT in the base SetUp leaves that function alone, so this check is what
        // stops the manager lookups below from running after it.
        if (HasFatalFailure()) return;
        *globals_.root.out() = manager<qel::glb::ipemo_op>(qel::glb::ipemo_op::interface_name);
        *globals_.enterprise_mgr.out() = directory();
        *globals_.user_mgr.out() = manager<qel::glb::iuser_mgr>(L"iuser_mgr");
        *globals_.user_lst_mgr.out() = users();
        // Put in globals_ in place of the manager it wraps, so what the bridge does to the user's
        // rights through globals_ passes the wrapper first.
        authority_ = std::make_unique<NotingAuthority>(manager<qel::glb::iuser_auth_mgr>(L"iuser_auth_mgr"));
        *globals_.user_auth_mgr.out() = authority_.get();
        globals_.user_mgr.set_user_number(static_cast<int32_t>(kSelf));
        recorder_.emplace();
        // The bridge state keeps a bare pointer into this fixture, and gtest builds a new fixture
        // for each test, so TearDown has to clear it.
        qel::pub::bridgeState().globalData = &globals_;
        qel::pub::routeEnterpriseFetches(&fetches, &config_);
    }
    // gtest calls this even when SetUp returned early, so each step has to work on things never
    // set up: the routes and the pointer are simply nulled, and resetting an empty optional does
    // nothing.
    void TearDown() override {
        qel::pub::routeEnterpriseFetches(nullptr, nullptr);
        qel::pub::bridgeState().globalData = nullptr;
        recorder_.reset();
        StatebankTest::TearDown();
    }

    qel::glb::ienterprise_mgr* directory() { return manager<qel::glb::ienterprise_mgr>(L"ienterprise_mgr"); }
    qel::glb::iuser_lst_mgr* users() { return manager<qel::glb::iuser_lst_mgr>(L"iuser_lst_mgr"); }
    qel::glb::iuser_info& self() { return *manager<qel::glb::iuser_mgr>(L"iuser_mgr")->user; }

    // A cached enterprise named `fullName`, as a read of the enterprise leaves it.
    qel::glb::ienterprise_info* enterprise(uint32_t id, const wchar_t* fullName = L"Acme") {
        // The id goes in twice, as the directory's key and as the record's own field, so that
        // get_ent(id) and get_ent_id() agree.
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
        // Only files the request; the caller passes reqid and the result to a handler itself. Use
        // it when something has to happen between asking and answering, and answer() otherwise.
        // The first id given out is 70001.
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
        // The handler gets nothing but an id and a result, so the parameters must be on file under
        // that id before it is called.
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

    // Returns a copy, which a later clearPosted() does not touch.
    std::vector<PostedEvent> posted() { return recorder_->events(); }
    void clearPosted() { recorder_->clear(); }
    // Runs as each event is posted, before the handler goes on.
    void onPost(std::function<void(const PostedEvent&)> hook) { recorder_->onPost = std::move(hook); }

    // statebank's registration binds the process's one log to the host, so the bridge's lines
    // land there too.
    int logged(const std::wstring& part) { return host_.log.count(part); }

    RecordingEnt fetches;
    std::unique_ptr<NotingAuthority> authority_;

private:
    qel::kx::statebank_wrapper globals_;
    // Built from fetches, so fetches has to stay declared above it: members are built in
    // declaration order and destroyed in reverse.
    RecordingConfig config_{fetches};
    std::optional<svcbridge_test::EventRecorder> recorder_;
    // Starts over with each test's new fixture, so ids are distinct within one test and repeat
    // between tests.
    uint32_t nextReqid_ = 70000;
};

}  // namespace enterprise_test
