// The completion step every result handler begins with.

#include "svcbridge/handle_request_result.h"

#include <gtest/gtest.h>
#include <memory>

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

}  // namespace
}  // namespace svcbridge_test
