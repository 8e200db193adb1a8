// The request manager: filing, the duplicate check, typed reads of filed arguments, the wait for
// a late filing, the login counts and the retry thread on an injected clock.

#include "svcbridge/request_mgr.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <thread>

#include "bridge_log.h"
#include "hang_guard.h"
#include "bridge_test_sdk.h"
#include "framework/text.h"

namespace svcbridge_test {
namespace {

using namespace std::chrono_literals;
using qel::pub::MakeParamList;
using qel::pub::RequestMgr;
using qel::pub::RequestParam;

const std::string kUserInfo = "parlo::service::User::GetUserInfo";
const std::string kDownload = "parlo::service::EnterpriseService::DownloadEnterFile";

enum class Kind { a };
std::uint32_t sdkKindCall(Kind, Handler) {
    ++sdkCalls;
    return ++lastId;
}

TEST(RequestMgr, AnEqualOpenCallReturnsTheOpenIdAndCallsTheSdkOnce) {
    BridgeLog log;
    RequestMgr manager;
    const int before = sdkCalls;
    const auto first = manager.DoRequest(&sdkUserCall, kUserInfo, &ignoreResult, 5u, std::wstring(L"x"));
    const auto again = manager.DoRequest(&sdkUserCall, kUserInfo, &ignoreResult, 5u, std::wstring(L"x"));
    const auto other = manager.DoRequest(&sdkUserCall, kUserInfo, &ignoreResult, 6u, std::wstring(L"x"));
    EXPECT_EQ(again, first);
    EXPECT_NE(other, first);
    EXPECT_EQ(sdkCalls - before, 2);
    const auto line = L"268 " + qel::kx::utility::utf8_to_wide(kUserInfo) +
                      L" already exists in the request list. reqid: " + std::to_wstring(first);
    EXPECT_EQ(log.count(line), 1);

    // The same name with arguments that cannot be compared never finds the open request.
    const auto kind = manager.DoRequest(&sdkKindCall, "parlo::service::X::Kind", &ignoreResult, Kind::a);
    EXPECT_NE(manager.DoRequest(&sdkKindCall, "parlo::service::X::Kind", &ignoreResult, Kind::a), kind);
    // A completed request is no longer found.
    manager.RemoveRequest(first);
    EXPECT_NE(manager.DoRequest(&sdkUserCall, kUserInfo, &ignoreResult, 5u, std::wstring(L"x")), first);
}

TEST(RequestMgr, AFilingReplacesTheRecordOfTheSameIdAndKeepsTheArgumentsInOrder) {
    RequestMgr manager;
    manager.AddRequest(0, MakeParamList(1), "first");
    manager.AddRequest(0, MakeParamList(std::wstring(L"名"), 2u), "second");
    const auto filed = manager.GetRequest(0);
    ASSERT_TRUE(filed);
    EXPECT_EQ(filed->name, "second");
    EXPECT_EQ(filed->Get<std::wstring>(0), L"名");
    EXPECT_EQ(filed->Get<unsigned>(1), 2u);
    EXPECT_FALSE(filed->cancelled);
}

TEST(RequestMgr, GetOfAMissingIndexOrAnotherTypeIsLoggedAndRaised) {
    BridgeLog log;
    RequestParam request;
    request.params = MakeParamList(7u, std::wstring(L"t"));
    EXPECT_THROW(request.Get<unsigned>(2), std::logic_error);
    EXPECT_THROW(request.Get<std::wstring>(0), std::bad_any_cast);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(
        std::regex_match(qel::kx::utility::wide_to_utf8(lines[0]),
                         std::regex("268 .*request_param\\.h:RequestParam::Get:[0-9]+ param index '2' "
                                    "not exsit!!!")))
        << qel::kx::utility::wide_to_utf8(lines[0]);
    EXPECT_TRUE(lines[1].starts_with(L"268 std::bad_any_cast exception. ")) << lines[1];
    try {
        (void)request.Get<unsigned>(2);
    } catch (const std::logic_error& error) {
        EXPECT_EQ(L"268 " + qel::kx::utility::utf8_to_wide(error.what()), lines[0]);
    }
}

TEST(RequestMgr, GetRequestWaitsAShortWhileForALateFiling) {
    {
        RequestMgr manager;
        manager.set_filing_wait(60s);
        // Files most likely once the answer waits; found either way, however late the thread runs.
        std::thread facade([&] {
            std::this_thread::sleep_for(20ms);
            manager.AddRequest(77, MakeParamList(1), "late");
        });
        EXPECT_NE(manager.GetRequest(77), nullptr) << "a filing while the answer waits is found";
        facade.join();
    }
    RequestMgr manager;
    manager.set_filing_wait(1ms);
    EXPECT_EQ(manager.GetRequest(77), nullptr) << "the wait ends without a filing";
}

TEST(RequestMgr, LoginSubRequestsAreCountedUntilTheyComplete) {
    BridgeLog log;
    RequestMgr manager;
    const std::string configs = "parlo::service::Config::GetConfigs";
    manager.AddRequest(1, {}, configs);
    manager.AddRequest(2, {}, configs);
    manager.AddRequest(3, {}, kUserInfo);
    EXPECT_EQ(manager.SubLoginCompleteCount(1), 1u);
    EXPECT_EQ(log.count(L"271 SubLoginCompleteCount " + qel::kx::utility::utf8_to_wide(configs) +
                        L" -- sub total=1, count=2, remaining=1"),
              1);
    EXPECT_EQ(manager.SubLoginCompleteCount(3), 1u);   // not a login sub-request
    EXPECT_EQ(manager.SubLoginCompleteCount(99), 1u);  // not filed
}

class RetryTest : public ::testing::Test {
protected:
    winport::ManualClock clock;
    winport::ScopedClock scoped{clock};
    RequestMgr manager;

    void SetUp() override { manager.SetRetryRound(5ms); }

    // Completes `id` as a failure, the way the completion step does.
    void fail(std::uint32_t id) {
        const auto request = manager.GetRequest(id);
        ASSERT_TRUE(request);
        manager.RemoveRequest(id);
        manager.ScheduleRetry(request);
    }
};

TEST_F(RetryTest, AKeptEntryFallsDueAfterEachDelayAndIsDroppedAtTheFourthFailure) {
    BridgeLog log;
    auto id = manager.DoRequest(&sdkUserCall, kDownload, &ignoreResult, 9u, std::wstring(L"file"));
    ASSERT_EQ(manager.RetryEntries().size(), 1u);
    int round = 0;
    for (const int delay : {10, 20, 30}) {
        const auto failedAt = clock.steady_now();
        fail(id);
        const auto entries = manager.RetryEntries();
        ASSERT_EQ(entries.size(), 1u);
        ASSERT_TRUE(entries.front().due);
        EXPECT_EQ(*entries.front().due - failedAt, std::chrono::seconds(delay));
        EXPECT_TRUE(manager.IsRetryRunning());

        const int calls = sdkCalls;
        clock.advance(std::chrono::seconds(delay) - 1ms);
        // A whole round of the thread reads the clock as it is now, short of the due time.
        const auto waits = manager.RetryWaits();
        ASSERT_TRUE(eventually([&] { return manager.RetryWaits() >= waits + 2; })) << delay;
        EXPECT_EQ(sdkCalls, calls) << delay;
        clock.advance(1ms);
        // The retry thread logs the round once the call has returned and its id is filed.
        const auto retried = L"271 " + qel::kx::utility::utf8_to_wide(kDownload) + L" retry for the " +
                             std::to_wstring(++round);
        ASSERT_TRUE(eventually([&] { return log.count(retried) == 1; })) << delay;
        EXPECT_EQ(sdkCalls, calls + 1) << delay;
        id = lastId;
        const auto filed = manager.GetRequest(id);
        ASSERT_TRUE(filed) << delay;
        EXPECT_EQ(filed->Get<unsigned>(0), 9u);
    }

    fail(id);
    EXPECT_TRUE(manager.RetryEntries().empty());
    EXPECT_FALSE(manager.IsRetryRunning());

    // A later start waits for the ended thread without hanging.
    const auto next = manager.DoRequest(&sdkUserCall, kDownload, &ignoreResult, 10u, std::wstring(L"other"));
    fail(next);
    EXPECT_TRUE(manager.IsRetryRunning());
    manager.StopRetryThread();
    EXPECT_FALSE(manager.IsRetryRunning());
}

TEST_F(RetryTest, ASuccessDropsTheKeptEntryAndNamesOffTheListAreNeverKept) {
    const auto id = manager.DoRequest(&sdkUserCall, kDownload, &ignoreResult, 1u, std::wstring(L"f"));
    manager.DoRequest(&sdkUserCall, "parlo::service::User::GetPublicInfo", &ignoreResult, 1u,
                      std::wstring(L"f"));
    ASSERT_EQ(manager.RetryEntries().size(), 1u);
    manager.RemoveRetry(manager.GetRequest(id));
    EXPECT_TRUE(manager.RetryEntries().empty());
}

// Once stopped for the module's shutdown, a failed retry name starts no thread and nothing calls
// the SDK again, however far the clock moves; a new module object opens the manager again.
TEST_F(RetryTest, AfterStopAFailedRetryNameStartsNoThreadAndCallsTheSdkNoMore) {
    const auto id = manager.DoRequest(&sdkUserCall, kDownload, &ignoreResult, 4u, std::wstring(L"f"));
    manager.StopRetryThread();
    const int calls = sdkCalls;
    fail(id);
    EXPECT_FALSE(manager.IsRetryRunning());
    clock.advance(30s);
    EXPECT_EQ(sdkCalls, calls);
    EXPECT_FALSE(manager.IsRetryRunning());

    manager.Reopen();
    const auto again = manager.DoRequest(&sdkUserCall, kDownload, &ignoreResult, 5u, std::wstring(L"g"));
    fail(again);
    EXPECT_TRUE(manager.IsRetryRunning());
}

// The thread's round outlasts the wait for the destruction: only a wake ends it in time, and the
// test ends anyway once the round has passed.
TEST(RequestMgrShutdown, DestroyingTheManagerWakesAndEndsASleepingRetryThread) {
    auto manager = std::make_unique<RequestMgr>();
    manager->SetRetryRound(2 * hang_guard::kFloor);
    const auto id = manager->DoRequest(&sdkUserCall, kDownload, &ignoreResult, 2u, std::wstring(L"f"));
    const auto request = manager->GetRequest(id);
    manager->ScheduleRetry(request);
    ASSERT_TRUE(manager->IsRetryRunning());
    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
        manager.reset();
        destroyed = true;
    });
    EXPECT_TRUE(eventually([&] { return destroyed.load(); })) << "the destruction waited for the thread's round";
    destroyer.join();
}

}  // namespace
}  // namespace svcbridge_test
