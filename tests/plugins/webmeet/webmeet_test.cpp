#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "fake_host.h"
#include "interface/idll.h"
#include "interface/module_exports.h"
#include "interface/webmeet_interface.h"
#include "peers/loopback/http_peer.h"
#include "peers/loopback/web_session_server.h"
#include "temp_folder.h"
#include "uilib/dispatcher.h"
#include "uilib/window.h"
#include "web_log.h"
#include "web_task.h"
#include "webapi/result_codes.h"
#include "webmeet_impl.h"
#include "winport/registry.h"
#include "winport/service_keys.h"
#include "test_folders.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kVector = "4f1c9a27d86e0b35";

// The launcher's steps as the plug-in calls them, on a task object of the test's own (its printer
// check asks a machine that has the printer); every call is noted.
webapi::CWebTask* task = nullptr;
std::vector<std::string> calls;
std::vector<std::wstring> passwords;

struct FoundPrinter final : webapi::PrinterPlatform {
    bool IsWow64() override { return true; }
    int OsVersionCode() override { return 216; }
    bool IsPrinterInstalled(const std::wstring&) override { return true; }
    std::wstring ReadUninstallString(const std::wstring&) override { return L"uninstall"; }
};

const qel::webmeet::webapi_calls noted_calls{
    [](UiLib::HWND window, unsigned message, const wchar_t* link) {
        calls.push_back("request");
        return task->RequestTaskData(window, message, link);
    },
    [](int* state) {
        calls.push_back("client");
        return task->CheckClient(state);
    },
    [](int* platform) {
        calls.push_back("printer");
        return task->CheckVirtualPrinter(platform);
    },
    [] {
        calls.push_back("password");
        return task->CheckPassword();
    },
    [](const wchar_t* password) {
        calls.push_back("join");
        passwords.emplace_back(password ? password : L"<null>");
        return task->JoinSession(password);
    },
    [] { return task->Stop(); },
};

// The noted calls, but a request that never reports its result and a release that notes nothing.
qel::webmeet::webapi_calls silent_calls() {
    qel::webmeet::webapi_calls silent = noted_calls;
    silent.request_task_data = [](UiLib::HWND, unsigned, const wchar_t*) { return 1; };
    silent.release = [] { return 0; };
    return silent;
}

// The plug-in's object against the local service's web-session server and the stand-in client,
// installed as TestCo's TestMeet client.
class WebmeetImpl : public ::testing::Test {
protected:
    void SetUp() override {
        webapi::InitLog();
        std::ofstream(keys_ / "service_keys.ini") << "[keys]\nwebapi_exchange_vector=" << kVector << "\n";
        winport::set_service_keys_file(keys_.wide("service_keys.ini"));
        ASSERT_NE(peer_.start(), 0);
        std::filesystem::copy_file(WEBMEET_CLIENT, install_ / exe_);
        std::filesystem::permissions(install_ / exe_, std::filesystem::perms::owner_all);
        const auto root = winport::RegistryKey::root(winport::RegistryRoot::current_user);
        ASSERT_TRUE(root->create_subkey(L"SOFTWARE\\TestCo\\TestMeet")
                        ->set_string(L"Install Path", widen(install_.path().string())));
        setenv("WEBMEET_CLIENT_MODE", "hello", 1);
        setenv("WEBMEET_CLIENT_OUT", (scratch_ / "client.out").c_str(), 1);
        task_.SetPrinterPlatform(std::make_unique<FoundPrinter>(), {L"Q", L"Q", L"{P}"});
        task = &task_;
        calls.clear();
        passwords.clear();
        qel::webmeet::webmeet_context context;
        context.server_url = [this] { return widen(server_.base_url()); };
        context.user_id = [] { return 4711; };
        impl_ = std::make_unique<qel::webmeet::webmeetImpl>(noted_calls, context);
        ASSERT_TRUE(impl_->Init());
    }
    void TearDown() override {
        impl_->Uninit();
        task = nullptr;
        winport::set_service_keys_file(L"");
        unsetenv("WEBMEET_CLIENT_MODE");
        unsetenv("WEBMEET_CLIENT_OUT");
    }

    void serve(const std::string& data_set) {
        peers::loopback::web_session_script script;
        script.document = R"({"count":1,"status":"NML_T000","dataSet":)" + data_set + "}";
        server_.set_script(script);
    }
    std::string data_set(const std::string& version, const std::string& password_rule = "") const {
        const std::string client = R"("Company":"TestCo","Product":"TestMeet","Exe":")" + exe_ + R"(")";
        return R"({"J02":{)" + client + R"(,"Version":")" + version + R"(","Min_Version":"1.0.0.0"},)" +
               R"("J04":{"Url":"x"},"J09":{)" + client + R"(,"Param":{"session_type":1})" + password_rule +
               "}}";
    }

    TempFolder data_{"XDG_DATA_HOME"};
    TempFolder config_{"XDG_CONFIG_HOME"};
    TempFolder runtime_{"XDG_RUNTIME_DIR"};
    TempFolder keys_;
    TempFolder install_;
    TempFolder scratch_;
    std::string exe_ = "ZClient-" + install_.path().filename().string();
    peers::loopback::http_peer peer_;
    peers::loopback::web_session_server server_{peer_};
    webapi::CWebTask task_;
    std::unique_ptr<qel::webmeet::webmeetImpl> impl_;
};

TEST_F(WebmeetImpl, JoinVideoConfRunsTheWholeSequenceWithAnEmptyPasswordWhenNoneIsAsked) {
    serve(data_set(QEL_PRODUCT_VERSION));
    int32_t setup = -1;
    EXPECT_EQ(impl_->JoinVideoConf(L"meeting a&b=c", L"given", &setup), webapi::WEBAPI_OK);
    EXPECT_EQ(calls, (std::vector<std::string>{"request", "client", "printer", "password", "join"}));
    EXPECT_EQ(passwords, std::vector<std::wstring>{L""});
    EXPECT_EQ(setup, 1);
    EXPECT_EQ(impl_->get_state(), webapi::WEBAPI_OK);
    // The session went into the link encoded and came out whole at the server.
    EXPECT_EQ(server_.last_form().session_id, "meeting a&b=c");
    EXPECT_EQ(server_.last_form().user_id, "4711");
    EXPECT_EQ(server_.last_form().culture, "zh_CN");
}

TEST_F(WebmeetImpl, AStepThatFailsEndsTheSequenceWithItsCodeAndSetupValue) {
    serve(data_set("1.0.0.0"));
    int32_t setup = -1;
    EXPECT_EQ(impl_->JoinVideoConf(L"s-1", L"", &setup), webapi::WEBAPI_NOT_INSTALLED);
    EXPECT_EQ(setup, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"request", "client"}));
}

TEST_F(WebmeetImpl, APasswordIsSentOnlyWhenTheMeetingAsksForOne) {
    serve(data_set(QEL_PRODUCT_VERSION,
                   R"(,"CheckPassword":{"Check":1,"Password":"0123456789abcdef0123456789abcdef"})"));
    int32_t setup = -1;
    EXPECT_EQ(impl_->JoinVideoConf(L"s-1", L"typed", &setup), webapi::WEBAPI_WRONG_PASSWORD);
    EXPECT_EQ(passwords, std::vector<std::wstring>{L"typed"});
}

TEST_F(WebmeetImpl, TheStateIsTheLastResultMessageWithWparamOne) {
    EXPECT_EQ(impl_->get_state(), 5);
    UiLib::PostMessage(impl_->result_hwnd(), qel::webmeet::result_message_id(), 2, 150);
    bool served = false;
    UiLib::PostMessage(impl_->result_hwnd(), UiLib::WM_USER, 0, 0);
    UiLib::Dispatcher::Post([&] { served = true; });
    UiLib::Dispatcher::ServeUntil([&] { return served; });
    EXPECT_EQ(impl_->get_state(), 5);
    EXPECT_TRUE(UiLib::FindWindow(L"QVWebAPI_Result_Message_Window"));
}

TEST_F(WebmeetImpl, ARequestThatNeverReportsEndsAtTheLimit) {
    qel::webmeet::webmeet_context context;
    context.request_limit = 50ms;
    qel::webmeet::webmeetImpl waiting(silent_calls(), context);
    ASSERT_TRUE(waiting.Init());
    int32_t setup = -1;
    EXPECT_EQ(waiting.JoinVideoConf(L"s-1", L"", &setup), webapi::WEBAPI_FAILED);
    EXPECT_EQ(setup, -1);
    waiting.Uninit();
}

// A call made while another waits for its result (the wait serves the thread's loop) answers busy
// at once; the waiting call keeps its own result and limit.
TEST_F(WebmeetImpl, ACallInsideAnotherCallsWaitAnswersBusy) {
    qel::webmeet::webmeet_context context;
    context.request_limit = 50ms;
    qel::webmeet::webmeetImpl waiting(silent_calls(), context);
    ASSERT_TRUE(waiting.Init());
    int32_t nested = 0;
    UiLib::Dispatcher::Post([&] { nested = waiting.Startwebmeet(L"s-2"); });
    EXPECT_EQ(waiting.Startwebmeet(L"s-1"), webapi::WEBAPI_FAILED) << "the first call's limit";
    EXPECT_EQ(nested, webapi::WEBAPI_BUSY);
    waiting.Uninit();
}

// The module as the host loads it, with the global data's stand-in.
TEST(WebmeetModule, TheModuleHandsOutItsObjectAndReportsThroughTheLauncherLibrary) {
    TempFolder data("XDG_DATA_HOME");
    peers::loopback::http_peer peer;
    ASSERT_NE(peer.start(), 0);
    peers::loopback::web_session_server server(peer);

    void* statebank = dlopen(test_folders::test_bin("/fake_statebank.dll"), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(statebank) << dlerror();
    void* module = dlopen(test_folders::dist("/bin/webmeet.dll"), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(module) << dlerror();
    const auto create_statebank = reinterpret_cast<qel::kx::f_create_obj_t>(dlsym(statebank, "f_create_obj"));
    const auto set_url = reinterpret_cast<void (*)(const wchar_t*, const wchar_t*)>(
        dlsym(statebank, "fake_statebank_set_url"));
    const auto set_user =
        reinterpret_cast<void (*)(uint32_t)>(dlsym(statebank, "fake_statebank_set_user_number"));
    const auto create = reinterpret_cast<qel::kx::f_create_obj_t>(dlsym(module, "f_create_obj"));
    const auto destroy = reinterpret_cast<qel::kx::f_release_obj_t>(dlsym(module, "f_release_obj"));
    ASSERT_TRUE(create_statebank && set_url && set_user && create && destroy);
    qel::kx::idll* globals = create_statebank(0);
    set_url(L"qel_zorvane_api", widen(server.base_url()).c_str());
    set_user(4711);

    fake_host host([&](void** out, const std::wstring& id, const std::wstring& name) {
        return id == L"idll.statebank.dll" && globals->query_interface(out, name.c_str());
    });
    qel::kx::idll* object = create(0);
    qel::kx::regist_info info;
    info.main = &host;
    ASSERT_TRUE(object->on_regist(&info, nullptr));
    EXPECT_STREQ(object->file_name(), L"webmeet.dll");

    qel::webmeet::Iwebmeet* meet = nullptr;
    ASSERT_TRUE(object->query_interface(reinterpret_cast<void**>(&meet), L"Iwebmeet"));
    EXPECT_EQ(meet->get_state(), 5);
    EXPECT_EQ(meet->CheckPassword(), webapi::WEBAPI_NO_TASK_DATA);
    // Through the library's worker, the registered message and the plug-in's window (the tests'
    // data folder holds the shipped service keys, the exchange vector among them).
    EXPECT_EQ(meet->Startwebmeet(L"s 1"), webapi::WEBAPI_OK);
    EXPECT_EQ(meet->get_state(), webapi::WEBAPI_OK);
    EXPECT_EQ(server.last_form().session_id, "s 1");
    EXPECT_EQ(server.last_form().user_id, "4711");
    EXPECT_EQ(meet->CheckPassword(), webapi::WEBAPI_BAD_TASK_DATA);  // the served task data is empty

    object->on_unregist();
    EXPECT_FALSE(UiLib::FindWindow(L"QVWebAPI_Result_Message_Window"));
    destroy(0, 0);
    dlclose(module);
    globals->release();
}

}  // namespace
