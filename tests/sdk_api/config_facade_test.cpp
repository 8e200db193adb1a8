// The configuration facade against the loopback's configuration service: what each function sends,
// which calls join a running request, and the two functions that work before sign-in.

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "facade_test_support.h"
#include "parlo/sdk.h"
#include "parlo/service/config.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "peers/loopback/account_services.h"
#include "winport/service_keys.h"
#include "test_folders.h"

namespace {

using namespace std::chrono_literals;
using facade_test::Inbox;
using facade_test::record;
using parlo::manager::accountMgr;
using parlo::service::Config;
namespace result = parlo::service::result;

constexpr std::uint32_t kUser = 4711;
const std::string kToken = "config-facade-token-of-4711";
const std::string kPrivateKey = "config-facade-key-4711-abcdef";
const std::string kSid = "config-sid";

// One configuration service for the process: the SDK takes its settings once.
struct Peer {
    std::shared_ptr<loopback::AccountBook> accounts = std::make_shared<loopback::AccountBook>();
    std::shared_ptr<loopback::ServiceStore> store = std::make_shared<loopback::ServiceStore>();
    loopback::RpcService service{accounts};

    Peer() {
        winport::set_service_keys_file(
            std::filesystem::path(test_folders::source("/resources/data/service_keys.ini")).wstring());
        accounts->add({kUser, kToken, kPrivateKey});
        loopback::install_account_services(service, store, std::make_shared<loopback::SignInDesk>(),
                                           accounts);
        if (!service.start()) ADD_FAILURE() << service.last_error();
        SDKSettings settings;
        settings.server_host = L"127.0.0.1";
        settings.server_port = service.port();
        settings.sid = std::wstring(kSid.begin(), kSid.end());
        settings.user_data_path = (std::filesystem::temp_directory_path() / "sdk_api_config_test").wstring();
        if (!parlo::manager::configMgr.init(settings)) ADD_FAILURE() << "settings refused";
    }
};

Peer& peer() {
    static Peer instance;
    return instance;
}

// A facade call with a recording callback; the id it returned.
struct Call {
    const char* name;
    std::function<std::uint32_t()> start;
};

Call getConfig(const std::wstring& urlType) {
    return {"GetConfig", [urlType] { return Config::GetConfig(urlType, record<result::ConfigResult>); }};
}
Call getConfigs() {
    return {"GetConfigs", [] { return Config::GetConfigs(record<result::ConfigsResult>); }};
}
Call getConfigsNoLogin() {
    return {"GetConfigsNoLogin", [] { return Config::GetConfigsNoLogin(record<result::ConfigsResult>); }};
}
Call getEnterConfigs(std::list<std::uint32_t> ids) {
    return {"GetEnterConfigs",
            [ids] { return Config::GetEnterConfigs(ids, record<result::EnterConfigsResult>); }};
}
Call getIndustryDepts(std::uint32_t id) {
    return {"GetIndustryDepts",
            [id] { return Config::GetIndustryDepts(id, record<result::IndustryDeptsResult>); }};
}
Call getIndustryDutys(std::uint32_t id) {
    return {"GetIndustryDutys",
            [id] { return Config::GetIndustryDutys(id, record<result::IndustryDutysResult>); }};
}
Call getIndustrys() {
    return {"GetIndustrys", [] { return Config::GetIndustrys(record<result::IndustrysResult>); }};
}
Call getLatestVersion() {
    return {"GetLatestVersion", [] { return Config::GetLatestVersion(record<result::VersionResult>); }};
}

class ConfigFacadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        peer();
        store().clear();
        peer().service.set_reply_delay(0ms);
        Inbox::instance().clear();
        accountMgr.setUserId(static_cast<std::int32_t>(kUser));
        accountMgr.setToken(kToken);
        accountMgr.setPrivateKey(kPrivateKey);
        accountMgr.setAuthenticated(true);
    }
    void TearDown() override {
        peer().service.set_reply_delay(0ms);
        accountMgr.setAuthenticated(false);
        Inbox::instance().clear();
    }

    static loopback::ServiceStore& store() { return *peer().store; }

    // Starts the call and waits for its one answer.
    static std::shared_ptr<result::BaseResult> answerOf(const Call& call) {
        const auto reqid = call.start();
        EXPECT_NE(reqid, 0u) << call.name;
        const auto received = Inbox::instance().waitFor(reqid);
        EXPECT_TRUE(received) << call.name;
        return received ? received->result : nullptr;
    }
};

TEST_F(ConfigFacadeTest, EachFunctionSendsItsMethodWithTheArgumentsTheFacadeFillsIn) {
    const std::string clientInfo = accountMgr.getClientInfo();
    struct Case {
        Call call;
        const char* method;
        std::string arguments;
        int code;  // nothing is stored: a single lookup finds nothing
    };
    const std::vector<Case> cases = {
        {getConfig(L"文件服务"), "getConfig", "urlType=文件服务,currentVersion=0", 404},
        {getConfig(L""), "getConfig", "urlType=,currentVersion=0", 404},
        {getConfigs(), "getConfigs", "currentVersion=0", 200},
        {getConfigsNoLogin(), "getConfigsNoLogin", "clientInfo=" + clientInfo + ",currentVersion=0", 200},
        {getEnterConfigs({3, 1, 3}), "getEnterConfigs", "enterIds=3 1 3", 200},
        {getEnterConfigs({}), "getEnterConfigs", "enterIds=", 200},
        {getIndustryDepts(7), "getIndustryDepts", "industryId=7", 200},
        {getIndustryDutys(9), "getIndustryDutys", "industryId=9", 200},
        {getIndustrys(), "getIndustrys", "", 200},
        {getLatestVersion(), "getLatestVersion", "sid=" + kSid + ",deviceType=1,version=0", 404},
    };
    for (const auto& c : cases) {
        store().clear();
        const auto answer = answerOf(c.call);
        ASSERT_TRUE(answer) << c.call.name;
        EXPECT_EQ(answer->resultcode, c.code) << c.call.name;
        const auto calls = store().calls();
        ASSERT_EQ(calls.size(), 1u) << c.call.name;
        EXPECT_EQ(calls[0].method, c.method);
        EXPECT_EQ(calls[0].arguments, c.arguments) << c.call.name;
    }
    EXPECT_TRUE(clientInfo.starts_with("windows^")) << clientInfo;
}

TEST_F(ConfigFacadeTest, TheServiceAnswerReachesTheCallbackConverted) {
    loopback::config_rpc::ConfigInfo file;
    file.sid = kSid;
    file.urlType = "file";
    file.__set_url("https://file.example");
    loopback::store_config(store(), file);
    loopback::config_rpc::VersionInfo version;
    version.sid = kSid;
    version.deviceType = 1;
    version.__set_latestVersion("4.0.1");
    loopback::store_version(store(), version);

    const auto config = std::static_pointer_cast<result::ConfigResult>(answerOf(getConfig(L"file")));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->config.url, L"https://file.example");
    const auto latest = std::static_pointer_cast<result::VersionResult>(answerOf(getLatestVersion()));
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->result.latestVersion, L"4.0.1");
}

TEST_F(ConfigFacadeTest, AnEqualCallWhileOneRunsJoinsItAndOnlyTheFirstCallbackIsCalled) {
    struct Case {
        Call first;
        Call second;
        bool joins;
    };
    const std::vector<Case> cases = {
        {getEnterConfigs({1, 2, 3}), getEnterConfigs({3, 1, 2}), true},
        {getEnterConfigs({1, 2, 2}), getEnterConfigs({1, 2}), false},
        {getEnterConfigs({1, 2}), getEnterConfigs({1, 2, 2}), false},
        {getConfigs(), getConfigs(), true},
        {getConfig(L"a"), getConfig(L"a"), true},
        {getConfig(L"a"), getConfig(L"b"), false},
        {getIndustryDepts(1), getIndustryDepts(1), true},
        {getIndustryDepts(1), getIndustryDepts(2), false},
        {getIndustryDepts(1), getIndustryDutys(1), false},
        {getIndustrys(), getIndustrys(), true},
        {getConfigsNoLogin(), getConfigsNoLogin(), true},
        {getLatestVersion(), getLatestVersion(), true},
    };
    for (const auto& c : cases) {
        store().clear();
        Inbox::instance().clear();
        peer().service.set_reply_delay(300ms);
        const auto first = c.first.start();
        const auto second = c.second.start();
        ASSERT_NE(first, 0u) << c.first.name;
        ASSERT_NE(second, 0u) << c.second.name;
        EXPECT_EQ(first == second, c.joins) << c.first.name << " / " << c.second.name;
        ASSERT_TRUE(Inbox::instance().waitFor(first)) << c.first.name;
        ASSERT_TRUE(Inbox::instance().waitFor(second)) << c.second.name;
        // A joined call's own callback is never called: one answer per id either way.
        EXPECT_EQ(Inbox::instance().count(first), 1u);
        EXPECT_EQ(Inbox::instance().count(second), 1u);
        EXPECT_EQ(store().calls().size(), c.joins ? 1u : 2u) << c.first.name << " / " << c.second.name;
    }
}

TEST_F(ConfigFacadeTest, BeforeSignInOnlyTheNoLoginFunctionsReachTheService) {
    accountMgr.setAuthenticated(false);
    loopback::config_rpc::VersionInfo version;
    version.sid = kSid;
    version.deviceType = 1;
    loopback::store_version(store(), version);
    for (const auto& call : {getConfigsNoLogin(), getLatestVersion()}) {
        const auto answer = answerOf(call);
        ASSERT_TRUE(answer) << call.name;
        EXPECT_EQ(answer->resultcode, 200) << call.name;
    }
    ASSERT_EQ(store().calls().size(), 2u);
    EXPECT_EQ(store().calls()[0].method, "getConfigsNoLogin");
    EXPECT_TRUE(store().calls()[0].arguments.starts_with("clientInfo=windows^"));

    for (const auto& call : {getConfig(L"a"), getConfigs(), getEnterConfigs({1}), getIndustryDepts(1),
                             getIndustryDutys(1), getIndustrys()}) {
        const auto answer = answerOf(call);
        ASSERT_TRUE(answer) << call.name;
        EXPECT_EQ(answer->resultcode, 60010) << call.name;
        EXPECT_EQ(answer->resultmsg, L"你当前尚未登录, 请先登录后再进行操作!") << call.name;
    }
    EXPECT_EQ(store().calls().size(), 2u);
}

}  // namespace
