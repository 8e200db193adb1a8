#include <gtest/gtest.h>

#include "crypto_helpers.h"
#include "peers/loopback/http_peer.h"
#include "peers/loopback/web_session_server.h"
#include "result_window.h"
#include "web_task.h"
#include "webapi/result_codes.h"
#include "webapi_fixture.h"

namespace {

constexpr UiLib::UINT kTaskResultMessage = 0xC123;

struct OnePrinter final : webapi::PrinterPlatform {
    bool IsWow64() override { return true; }
    int OsVersionCode() override { return 216; }
    bool IsPrinterInstalled(const std::wstring& name) override { return name == L"Queue 1"; }
    std::wstring ReadUninstallString(const std::wstring& key) override {
        return key.ends_with(L"{PC}") ? L"uninstall" : L"";
    }
};

class WebApiTaskRequests : public webapi_test::WebApiTest {
protected:
    void SetUp() override {
        WebApiTest::SetUp();
        ASSERT_NE(peer_.start(), 0);
        task_.SetPrinterPlatform(std::make_unique<OnePrinter>(), {L"Queue 1", L"Queue", L"{PC}"});
    }

    // Requests the task data of `document` and waits for its result message; its lParam.
    long long request(const std::string& document) {
        peers::loopback::web_session_script script;
        script.document = document;
        server_.set_script(script);
        const size_t before = window_.received().size();
        const std::wstring link = widen(server_.base_url() + "?Session=s-1&UserID=7");
        if (task_.RequestTaskData(window_.GetHWND(), kTaskResultMessage, link.c_str()) != webapi::WEBAPI_OK)
            return -1;
        const auto& received = window_.wait_for(before + 1);
        if (received.size() != before + 1 || received.back().wparam != 1) return -2;
        return received.back().lparam;
    }

    TempFolder config_{"XDG_CONFIG_HOME"};
    peers::loopback::http_peer peer_;
    peers::loopback::web_session_server server_{peer_};
    webapi_test::ResultWindow window_{kTaskResultMessage};
    webapi::CWebTask task_;
};

TEST_F(WebApiTaskRequests, ChecksReadTheTaskDataOfTheLastSuccessfulRequest) {
    const std::string digest =
        webapi::Brindel::Cryption::MD5Str::Digest(reinterpret_cast<const std::uint8_t*>("pw"), 2);
    const std::string document =
        R"({"count":1,"status":"NML_T000","dataSet":{"J02":{"Company":"TestCo","Product":"TestMeet","Exe":"ZClient",)"
        R"("Version":"9.0.0.1","Min_Version":"9.0.0.0"},"J04":{"Url":"x"},)"
        R"("J09":{"CheckPassword":{"Check":1,"Password":")" +
        digest + R"("}}}})";
    ASSERT_EQ(request(document), webapi::WEBAPI_OK);

    int state = -1;
    EXPECT_EQ(task_.CheckClient(&state), webapi::WEBAPI_NOT_INSTALLED);
    EXPECT_EQ(state, 2);
    int platform = -1;
    EXPECT_EQ(task_.CheckVirtualPrinter(&platform), webapi::WEBAPI_OK);
    EXPECT_EQ(platform, 1);
    EXPECT_EQ(task_.CheckPassword(), webapi::WEBAPI_PASSWORD_REQUIRED);
    EXPECT_EQ(task_.JoinSession(L"wrong"), webapi::WEBAPI_WRONG_PASSWORD);
    EXPECT_EQ(task_.JoinSession(L"pw"), webapi::WEBAPI_BAD_TASK_DATA);  // no launch members
    EXPECT_EQ(task_.CheckClient(nullptr), webapi::WEBAPI_FAILED);
    EXPECT_EQ(task_.CheckVirtualPrinter(nullptr), webapi::WEBAPI_FAILED);

    // A failed request leaves no task data; nor does a refused one.
    EXPECT_EQ(request(R"({"count":1,"status":"ERR_S001","dataSet":{}})"), webapi::WEBAPI_SERVER_S001);
    state = 77;
    EXPECT_EQ(task_.CheckClient(&state), webapi::WEBAPI_NO_TASK_DATA);
    EXPECT_EQ(state, 77);
    ASSERT_EQ(request(document), webapi::WEBAPI_OK);
    EXPECT_EQ(task_.RequestTaskData(window_.GetHWND(), kTaskResultMessage, L""), webapi::WEBAPI_EMPTY_LINK);
    EXPECT_EQ(task_.CheckPassword(), webapi::WEBAPI_NO_TASK_DATA);
}

TEST_F(WebApiTaskRequests, AfterStopRequestsFailInsteadOfWaiting) {
    EXPECT_EQ(task_.Stop(), 1);
    const std::wstring link = widen(server_.base_url() + "?Session=s-1");
    EXPECT_EQ(task_.RequestTaskData(window_.GetHWND(), kTaskResultMessage, link.c_str()),
              webapi::WEBAPI_FAILED);
    EXPECT_EQ(task_.Stop(), 0);
    EXPECT_TRUE(peer_.requests().empty());
}

}  // namespace
