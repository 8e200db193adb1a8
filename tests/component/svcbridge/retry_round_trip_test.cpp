// The request manager's retries of a facade's request in the module of the test's own process,
// against the loopback service: a refused configuration read is asked again once its delay has
// passed on the module's clock, until the service answers it; the requests of the retry table
// are kept by their facades' calls (the groups' needs the global data this module lacks: the
// group table's test files it under its row's name).
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "bridge_test_sdk.h"
#include "in_process_module.h"
#include "interface/event_ids.h"
#include "interface/pub/iconfig.h"
#include "interface/pub/iiment.h"
#include "interface/pub/iimuser.h"
#include "svcbridge/request_mgr.h"

namespace {

using namespace std::chrono_literals;
namespace ev = qel::kx::events;

template <class Facade>
Facade& facade(svcbridge_test::InProcessModule& started, const wchar_t* name) {
    void* found = nullptr;
    EXPECT_TRUE(started.module->query_interface(&found, name)) << name;
    return *static_cast<Facade*>(found);
}

TEST(BridgeRetries, ARefusedConfigurationReadIsAskedAgainAfterItsDelayUntilTheServiceAnswers) {
    svcbridge_test::InProcessModule& started = svcbridge_test::SignedInProcessModule();
    ASSERT_TRUE(started.module);
    qel::pub::RequestMgr& manager = qel::pub::requestMgr();
    manager.SetRetryRound(2ms);
    auto& config = facade<qel::pub::IConfig>(started, L"IConfig");
    // The signed-in user's reads (wparam 0), the login's own among them.
    const auto answers = [&](int32_t id) {
        size_t count = 0;
        for (const auto& event : started.host.events(id)) count += event.wparam == 0;
        return count;
    };
    const size_t asked = started.store.calls_of("getConfigs").size();
    const auto calls = [&] { return started.store.calls_of("getConfigs").size() - asked; };
    const size_t failed = answers(ev::EVT_GET_CONFIG_BEFORE_LOGIN_FAILED);
    const size_t read = answers(ev::WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS);

    started.store.refuse("getConfigs", {500, "down"});
    ASSERT_NE(config.GetConfigs(), 0u);
    ASSERT_TRUE(
        svcbridge_test::eventually([&] { return answers(ev::EVT_GET_CONFIG_BEFORE_LOGIN_FAILED) > failed; }));
    EXPECT_EQ(calls(), 1u);
    const auto kept = manager.RetryEntries();
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](const auto& entry) {
        return entry.name == "parlo::service::Config::GetConfigs";
    })) << "the read is kept for retrying";

    // Refused again 3 s on; answered 3 s after that, which drops the kept read. The clock moves
    // once the failure before is answered, which is when its retry is scheduled.
    for (const size_t round : {1u, 2u}) {
        if (round == 2) started.store.allow("getConfigs");
        started.clock.advance(3s);
        ASSERT_TRUE(started.host.wait_for_line(L"parlo::service::Config::GetConfigs retry for the " +
                                               std::to_wstring(round)))
            << round;
        ASSERT_TRUE(svcbridge_test::eventually([&] { return calls() == 1 + round; })) << round;
        ASSERT_TRUE(svcbridge_test::eventually([&] {
            return round == 1 ? answers(ev::EVT_GET_CONFIG_BEFORE_LOGIN_FAILED) == failed + 2
                              : answers(ev::WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS) == read + 1;
        })) << round;
    }
    EXPECT_TRUE(svcbridge_test::eventually([&] {
        const auto left = manager.RetryEntries();
        return std::none_of(left.begin(), left.end(), [](const auto& entry) {
            return entry.name == "parlo::service::Config::GetConfigs";
        });
    }));
}

TEST(BridgeRetries, EachRequestOfTheRetryTableIsKeptByItsFacadesCall) {
    svcbridge_test::InProcessModule& started = svcbridge_test::SignedInProcessModule();
    ASSERT_TRUE(started.module);
    // Failures keep their entries (a success drops its own); the other services are not there.
    started.store.refuse("getConfigs", {500, "down"});
    const struct {
        const char* name;
        std::function<uint32_t()> call;
    } rows[] = {
        {"parlo::service::User::GetUserInfo",
         [&] { return facade<qel::pub::IImUser>(started, L"IImUser").GetUserInfo(); }},
        {"parlo::service::EnterpriseService::GetUserEnters",
         [&] { return facade<qel::pub::IImEnt>(started, L"IImEnt").GetUserEnters(false); }},
        {"parlo::service::Config::GetConfigs",
         [&] { return facade<qel::pub::IConfig>(started, L"IConfig").GetConfigs(); }},
    };
    for (const auto& row : rows) {
        row.call();
        const auto kept = qel::pub::requestMgr().RetryEntries();
        EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [&](const auto& entry) {
            return entry.name == row.name;
        })) << row.name;
    }
}

}  // namespace
