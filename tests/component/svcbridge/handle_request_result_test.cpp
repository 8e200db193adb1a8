// The completion step every result handler begins with.

#include "svcbridge/handle_request_result.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>

#include "bridge_log.h"
#include "bridge_test_sdk.h"
#include "interface/log_interface.h"
#include "svcbridge/request_mgr.h"

namespace svcbridge_test {
namespace {

using parlo::service::result::BaseResult;
using qel::pub::HandleRequestResult;
using qel::pub::requestMgr;

constexpr const wchar_t* kHandler = L"ConfigServiceHandler::OnGetConfigs";

std::shared_ptr<BaseResult> resultOf(int code, const std::wstring& message) {
    auto result = std::make_shared<BaseResult>();
    result->resultcode = code;
    result->resultmsg = message;
    return result;
}

std::uint32_t fileRequest() {
    return requestMgr().DoRequest(&sdkUserCall, "parlo::service::Config::GetIndustrys", &ignoreResult, 4u,
                                  std::wstring(L"arg"));
}

TEST(HandleRequestResult, ClosesTheRequestLogsTheOutcomeAndShowsNetworkFailuresPlainly) {
    struct Case {
        int code;
        std::wstring message;
        std::wstring shown;
        std::wstring line;  // after "<level> <handler> ", before the reqid
    };
    const std::vector<Case> cases = {
        {200, L"", L"", L"1039 " + std::wstring(kHandler) + L" success. reqid: "},
        {60101, L"socket closed", L"网络异常", L"524 " + std::wstring(kHandler) + L" failed!!! reqid: "},
        {60100, L"timeout", L"网络异常", L"524 " + std::wstring(kHandler) + L" failed!!! reqid: "},
        {404, L"无此配置", L"无此配置", L"524 " + std::wstring(kHandler) + L" failed!!! reqid: "},
    };
    for (const auto& c : cases) {
        BridgeLog log;
        const auto id = fileRequest();
        const auto result = resultOf(c.code, c.message);
        const auto request = HandleRequestResult(QEL_WFILE, __LINE__, kHandler, id, result);
        ASSERT_TRUE(request) << c.code;
        EXPECT_EQ(request->Get<unsigned>(0), 4u);
        EXPECT_EQ(request->Get<std::wstring>(1), L"arg");
        EXPECT_EQ(result->resultcode, c.code);
        EXPECT_EQ(result->resultmsg, c.shown) << c.code;
        std::wstring line = c.line + std::to_wstring(id);
        if (c.code != 200) line += L", resultcode: " + std::to_wstring(c.code) + L", resultmsg: " + c.shown;
        EXPECT_EQ(log.lines(), std::vector<std::wstring>{line}) << c.code;

        // The id is closed: a second completion finds nothing.
        const auto again = resultOf(c.code, L"again");
        EXPECT_FALSE(HandleRequestResult(QEL_WFILE, __LINE__, kHandler, id, again));
        EXPECT_EQ(log.count(std::wstring(kHandler) + L" reqid '" + std::to_wstring(id) +
                            L"' not exsit!!! resultcode: " + std::to_wstring(c.code) + L", resultmsg: again"),
                  1);
    }
}

// Answers that come before the facade has filed the request, which an SDK may give inside its
// call or on its own thread at once: each is handled as if it came after the filing.
const std::string kEarlyName = "parlo::service::User::GetUserInfo";

inline std::atomic<int> earlyCode{0};

std::shared_ptr<qel::pub::RequestParam> earlyAnswer(std::uint32_t id, int code) {
    return HandleRequestResult(QEL_WFILE, __LINE__, kHandler, id, resultOf(code, L"early"));
}

// The kept entry of GetUserInfo for `key`, if any.
std::optional<qel::pub::RetryEntry> earlyKept(std::uint32_t key) {
    for (const auto& entry : requestMgr().RetryEntries()) {
        if (entry.name == kEarlyName && std::any_cast<std::uint32_t>(entry.params.front()) == key) return entry;
    }
    return std::nullopt;
}

std::uint32_t answersInsideTheCall(std::uint32_t, const std::wstring&, Handler) {
    ++sdkCalls;
    const auto id = ++lastId;
    earlyAnswer(id, earlyCode);
    return id;
}

TEST(EarlyAnswers, AnAnswerInsideTheSdkCallClosesTheRequestAndSchedulesOrDropsItsRetry) {
    const struct {
        int code;
        bool kept;  // a failure keeps the entry, due again; a success drops it
    } cases[] = {{500, true}, {200, false}};
    std::uint32_t key = 7100;
    for (const auto& c : cases) {
        BridgeLog log;
        earlyCode = c.code;
        const auto id = requestMgr().DoRequest(&answersInsideTheCall, kEarlyName, &ignoreResult, ++key,
                                               std::wstring(L"early"));
        EXPECT_EQ(requestMgr().FiledRequest(id), nullptr) << c.code << ": an answered id is not left filed";
        const auto kept = earlyKept(key);
        EXPECT_EQ(kept.has_value(), c.kept) << c.code;
        if (kept) {
            EXPECT_TRUE(kept->due) << c.code << ": a kept entry is due again";
        }

        // A later equal call is a new request, not the answered one.
        const int calls = sdkCalls;
        const auto later =
            requestMgr().DoRequest(&sdkUserCall, kEarlyName, &ignoreResult, key, std::wstring(L"early"));
        EXPECT_NE(later, id) << c.code;
        EXPECT_EQ(sdkCalls, calls + 1) << c.code;
        earlyAnswer(later, 200);
    }
}

// An SDK answering on its own thread as soon as the call returns, the facade still filing. The
// answer is let through when the facade copies the handler to keep the call for retrying, and
// the copy goes on once the answer has been handled, so the answer falls between the call's
// return and the end of its filing wherever in the filing the copy is made.
struct GatedHandler {
    static inline std::atomic<bool> armed{false};
    static inline std::atomic<bool> answered{false};
    GatedHandler() = default;
    GatedHandler(const GatedHandler&) {
        if (armed.exchange(false)) {
            EXPECT_TRUE(eventually([] { return answered.load(); }));
        }
    }
    GatedHandler& operator=(const GatedHandler&) = default;
    void operator()(std::uint32_t, std::shared_ptr<BaseResult>) const {}
};

inline std::thread answerer;

std::uint32_t answersOnItsThread(std::uint32_t, const std::wstring&, const GatedHandler&) {
    ++sdkCalls;
    const auto id = ++lastId;
    GatedHandler::answered = false;
    GatedHandler::armed = true;
    answerer = std::thread([id] {
        earlyAnswer(id, 500);
        GatedHandler::answered = true;
    });
    return id;
}

TEST(EarlyAnswers, AFailureAnsweredOnAnotherThreadWhileTheRequestIsFiledSchedulesItsRetry) {
    BridgeLog log;
    constexpr std::uint32_t key = 7200;
    const auto id = requestMgr().DoRequest(&answersOnItsThread, kEarlyName, GatedHandler{}, key,
                                           std::wstring(L"early"));
    answerer.join();
    EXPECT_EQ(requestMgr().FiledRequest(id), nullptr);
    const auto kept = earlyKept(key);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->due) << "the failure schedules the retry";
    earlyAnswer(requestMgr().DoRequest(&sdkUserCall, kEarlyName, &ignoreResult, key, std::wstring(L"early")), 200);
}

}  // namespace
}  // namespace svcbridge_test
