// The request manager's retries of a facade's request in the module of the test's own process,
// against the loopback service: a refused configuration read is asked again once its delay has
// passed on the module's clock, until the service answers it; each request of the retry table
// is asked again once its first attempt failed.
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bridge_test_sdk.h"
#include "in_process_module.h"
#include "interface/event_ids.h"
#include "interface/pub/iconfig.h"
#include "interface/pub/iiment.h"
#include "interface/pub/iimuser.h"
#include "framework/text.h"
#include "svcbridge/group_request_table.h"
#include "svcbridge/handle_request_result.h"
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

// The entry kept under `name`, if any.
std::optional<qel::pub::RetryEntry> keptEntry(const std::string& name) {
    for (auto& entry : qel::pub::requestMgr().RetryEntries())
        if (entry.name == name) return entry;
    return std::nullopt;
}

// The entry of `name` has failed `failures` times and waits for its next attempt.
bool failedAndScheduled(const std::string& name, std::uint8_t failures) {
    return svcbridge_test::eventually([&] {
        const auto entry = keptEntry(name);
        return entry && entry->retries == failures && entry->due;
    });
}

// No facade files the directory download (the SDK starts it without an answer to the caller), so
// its row is driven through the module's manager with a call of the test's own that fails at
// once, answered the way the bridge's result handlers answer.
std::uint32_t failingDownloadCall(svcbridge_test::Handler) {
    static std::uint32_t next = 0x7fff0000;
    const std::uint32_t id = ++next;
    auto refused = std::make_shared<parlo::service::result::BaseResult>();
    refused->resultcode = 500;
    refused->resultmsg = L"down";
    std::thread([id, refused] { qel::pub::HandleRequestResult(L"test", 0, L"download", id, refused); }).detach();
    return id;
}

// Once no kept entry is on its way (each answered, its filing closed, and waiting for its next
// turn), lets them all go; false when one was still on its way after the wait.
bool letGoOfTheKeptEntriesOnceAnswered() {
    const bool answered = svcbridge_test::eventually([] {
        const auto kept = qel::pub::requestMgr().RetryEntries();
        return std::all_of(kept.begin(), kept.end(), [](const auto& entry) { return entry.due.has_value(); });
    });
    qel::pub::requestMgr().Reopen();
    return answered;
}

TEST(BridgeRetries, EachRequestOfTheRetryTableIsAskedAgainAfterAFailedFirstAttempt) {
    svcbridge_test::InProcessModule& started = svcbridge_test::SignedInProcessModule();
    ASSERT_TRUE(started.module);
    qel::pub::requestMgr().SetRetryRound(2ms);
    // The sign-in's own requests of these names failed too and were kept, and moved on with the
    // clock of the case before; one still on its way would make a row's call its duplicate, which
    // keeps nothing. Each row starts from no kept entry, as a new module object does.
    ASSERT_TRUE(letGoOfTheKeptEntriesOnceAnswered());
    // Each row's service method refuses it, first attempt and retry alike.
    const struct {
        const char* name;
        const char* refusedMethod;
        std::chrono::seconds firstDelay;
        std::function<uint32_t()> call;
    } rows[] = {
        {"parlo::service::User::GetUserInfo", "getUserInfo", 3s,
         [&] { return facade<qel::pub::IImUser>(started, L"IImUser").GetUserInfo(); }},
        {"parlo::service::EnterpriseService::GetUserEnters", "getUserEnters", 3s,
         [&] { return facade<qel::pub::IImEnt>(started, L"IImEnt").GetUserEnters(false); }},
        {"parlo::service::Config::GetConfigs", "getConfigs", 3s,
         [&] { return facade<qel::pub::IConfig>(started, L"IConfig").GetConfigs(); }},
        // The facade's call first marks the group list in the global data, which this module lacks;
        // the row it then runs is this.
        {"parlo::service::Group::GetUserGroups", "getUserGroups", 3s,
         [] { return qel::pub::group_requests::Issue<qel::pub::group_requests::table::GetUserGroups>(); }},
        {"parlo::service::EnterpriseService::DownloadEnterFile", nullptr, 10s,
         [] {
             return qel::pub::requestMgr().DoRequest(&failingDownloadCall,
                                                     "parlo::service::EnterpriseService::DownloadEnterFile",
                                                     &svcbridge_test::ignoreResult);
         }},
    };
    for (const auto& row : rows)
        if (row.refusedMethod) started.store.refuse(row.refusedMethod, {500, "down"});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(keptEntry(row.name)) << "kept before its call";
        ASSERT_NE(row.call(), 0u);
        ASSERT_TRUE(failedAndScheduled(row.name, 1)) << "the failed first attempt is kept and scheduled";
        started.clock.advance(row.firstDelay);
        ASSERT_TRUE(started.host.wait_for_line(qel::kx::utility::utf8_to_wide(row.name) + L" retry for the 1"));
        EXPECT_TRUE(failedAndScheduled(row.name, 2)) << "asked again, and its failure scheduled once more";
    }
    for (const auto& row : rows)
        if (row.refusedMethod) started.store.allow(row.refusedMethod);
    // The entries still kept would be asked again in whichever case runs next.
    EXPECT_TRUE(letGoOfTheKeptEntriesOnceAnswered());
}

}  // namespace
