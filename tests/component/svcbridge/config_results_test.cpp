// The configuration and authority answers as they reach the real global data: service settings
// stored and saved under their lock, enterprise addresses, versions and update decisions, and
// page-bridge authorities.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <latch>
#include <memory>
#include <set>
#include <thread>

#include "config_results_fixture.h"
#include "svcbridge/authority_service_handler.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/config_service_handler.h"
#include "svcbridge/request_mgr.h"
#include "winport/clock.h"

namespace {

using qel::pub::AuthorityServiceHandler;
using qel::pub::ConfigServiceHandler;

constexpr int32_t kConfigAnswered = 24177;
constexpr int32_t kConfigFailed = 24178;
constexpr int32_t kFirstVersionNotice = 22238;
constexpr int32_t kVersionAvailable = 24299;
constexpr int32_t kAuthorityAnswered = 24374;

std::shared_ptr<ConfigServiceHandler::ConfigsResult> configs(
    int32_t code, std::initializer_list<parlo::types::ConfigInfo> items) {
    auto result = std::make_shared<ConfigServiceHandler::ConfigsResult>();
    result->resultcode = code;
    result->configs.assign(items.begin(), items.end());
    return result;
}

using ConfigResults = ConfigResultsTest;

TEST_F(ConfigResults, ASuccessfulAnswerIsStoredAndSavedAndAFailedOneReloadsTheFile) {
    file(501, "parlo::service::Config::GetConfigsNoLogin");
    ConfigServiceHandler::OnGetConfigsNoLogin(
        501, configs(200, {{L"CHAN7", L"portal", L"https://portal.example/", L"remark"},
                           {L"DEFAULT", L"im", L"", L""}}));
    EXPECT_EQ(setting(L"CHAN7", L"portal"), L"https://portal.example/");
    EXPECT_EQ(setting(L"DEFAULT", L"im"), L"");
    EXPECT_TRUE(std::filesystem::exists(path("url_config.dat")));

    // A change that was never saved, then a failure: the file's state comes back and the failure
    // is announced as one, so the login window can tell it.
    settings()->set_string(L"CHAN7", L"portal", L"https://unsaved.example/");
    qel::pub::bridgeState().bIsLoginConfig = true;
    file(502, "parlo::service::Config::GetConfigsNoLogin");
    ConfigServiceHandler::OnGetConfigsNoLogin(502, configs(500, {}));
    EXPECT_EQ(setting(L"CHAN7", L"portal"), L"https://portal.example/");
    EXPECT_FALSE(qel::pub::bridgeState().bIsLoginConfig);

    // The after-login answer keeps the refresh flag.
    qel::pub::bridgeState().bIsLoginConfig = true;
    file(503, "parlo::service::Config::GetConfigs");
    ConfigServiceHandler::OnGetConfigs(503,
                                       configs(200, {{L"CHAN7", L"help", L"https://help.example/", L""}}));
    EXPECT_TRUE(qel::pub::bridgeState().bIsLoginConfig);

    const auto posted = events();
    ASSERT_EQ(posted.size(), 3u);
    const struct {
        int32_t id;
        intptr_t wparam, lparam;
    } expected[] = {{kConfigAnswered, 1, 0}, {kConfigFailed, 1, 1}, {kConfigAnswered, 0, 1}};
    for (size_t i = 0; i < posted.size(); ++i) {
        EXPECT_EQ(posted[i].id, expected[i].id) << i;
        EXPECT_EQ(posted[i].wparam, expected[i].wparam) << i;
        EXPECT_EQ(posted[i].lparam, expected[i].lparam) << i;
    }
    EXPECT_EQ(host_.log.count(L"UserServiceHandler::SaveConfig ver, code = 200, bBeforeLogin = 1, size[2]"),
              1);
    EXPECT_EQ(host_.log.count(L"UserServiceHandler::SaveConfig ver, code = 500, bBeforeLogin = 1, size[0]"),
              1);
}

// The rewrite holds the lock every settings operation takes: while another holder has it, the
// answer waits and posts nothing.
TEST_F(ConfigResults, TheRewriteWaitsForTheSettingsLock) {
    file(511, "parlo::service::Config::GetConfigs");
    settings()->lock();
    std::latch answering(1);
    std::thread answer([&answering] {
        answering.count_down();
        ConfigServiceHandler::OnGetConfigs(511,
                                           configs(200, {{L"CHAN7", L"portal", L"https://x.example/", L""}}));
    });
    answering.wait();
    EXPECT_TRUE(events().empty());
    settings()->unlock();
    answer.join();
    EXPECT_EQ(events().size(), 1u);
    EXPECT_EQ(setting(L"CHAN7", L"portal"), L"https://x.example/");

    // A reader on another thread waits for the same lock, so it never sees half a rewrite.
    std::atomic<bool> read{false};
    settings()->lock();
    std::latch reading(1);
    std::thread reader([&] {
        reading.count_down();
        setting(L"CHAN7", L"portal");
        read = true;
    });
    reading.wait();
    EXPECT_FALSE(read);
    settings()->unlock();
    reader.join();
    EXPECT_TRUE(read);
}

TEST_F(ConfigResults, EnterpriseAddressesStayInMemory) {
    auto answer = std::make_shared<ConfigServiceHandler::EnterConfigsResult>();
    answer->resultcode = 200;
    answer->configs = {{5, L"portal", L"https://five.example/"},
                       {4294967295u, L"portal", L"https://neg.example/"}};
    file(521, "parlo::service::Config::GetEnterConfigs");
    ConfigServiceHandler::OnGetEnterConfigs(521, answer);
    EXPECT_EQ(setting(L"5", L"portal"), L"https://five.example/");
    EXPECT_EQ(setting(L"-1", L"portal"), L"https://neg.example/");
    EXPECT_FALSE(std::filesystem::exists(path("url_config.dat")));
    EXPECT_TRUE(events().empty());

    // Without the settings nothing is stored; a failure or an empty list stops earlier.
    settings_findable_ = false;
    answer->configs = {{6, L"portal", L"https://six.example/"}};
    file(522, "parlo::service::Config::GetEnterConfigs");
    ConfigServiceHandler::OnGetEnterConfigs(522, answer);
    EXPECT_EQ(
        host_.log.count(L"ConfigServiceHandler::OnGetEnterConfigs(): web_srv_ini_op_helper init failed"), 1);
    settings_findable_ = true;
    answer->resultcode = 500;
    file(523, "parlo::service::Config::GetEnterConfigs");
    ConfigServiceHandler::OnGetEnterConfigs(523, answer);
    EXPECT_EQ(setting(L"6", L"portal"), L"<none>");
}

std::shared_ptr<ConfigServiceHandler::VersionResult> version(const wchar_t* sid,
                                                             parlo::types::DeviceType device,
                                                             const wchar_t* latest, const wchar_t* minimum,
                                                             int32_t code = 200) {
    auto result = std::make_shared<ConfigServiceHandler::VersionResult>();
    result->resultcode = code;
    result->result.sid = sid;
    result->result.deviceType = device;
    result->result.latestVersion = latest;
    result->result.minimumVersion = minimum;
    result->result.updateContent = L"what is new";
    return result;
}

void answerVersion(uint32_t reqid, std::shared_ptr<ConfigServiceHandler::VersionResult> result) {
    qel::pub::requestMgr().AddRequest(reqid, {}, "parlo::service::Config::GetLatestVersion");
    ConfigServiceHandler::OnGetLatestVersion(reqid, std::move(result));
}

TEST_F(ConfigResults, OnlyThisChannelsDesktopVersionIsTaken) {
    using parlo::types::DeviceType;
    const struct {
        const char* what;
        std::shared_ptr<ConfigServiceHandler::VersionResult> answer;
        const wchar_t* line;
    } refused[] = {
        {"another channel", version(L"chan7", DeviceType::Windows, L"9.9.0.0", L"9.0.0.0"),
         L"sSid=chan7, sCurSid=CHAN7!"},
        {"lower-case any", version(L"default", DeviceType::Windows, L"9.9.0.0", L"9.0.0.0"), L"sSid=default"},
        {"a phone's version", version(L"DEFAULT", DeviceType::IOS, L"9.9.0.0", L"9.0.0.0"),
         L"no pc client version! nDevType=2!"},
        {"a failure", version(L"CHAN7", DeviceType::Windows, L"9.9.0.0", L"9.0.0.0", 500), nullptr},
    };
    uint32_t reqid = 530;
    for (const auto& c : refused) {
        answerVersion(++reqid, c.answer);
        EXPECT_EQ(common()->get_latest_version(), L"0") << c.what;
        EXPECT_TRUE(events().empty()) << c.what;
        if (c.line) {
            EXPECT_EQ(host_.log.count(c.line), 1) << c.what;
        }
    }
    write_version_ini("ver=9.1.0.5\n");
    answerVersion(++reqid, version(L"DEFAULT", DeviceType::Windows, L"9.9.0.0", L"9.0.0.0"));
    EXPECT_EQ(host_.log.count(L"ConfigServiceHandler::OnGetLatestVersion sCurSid empty!"), 1);
    EXPECT_EQ(common()->get_latest_version(), L"0");
    EXPECT_TRUE(events().empty());
}

// The only test that answers with updates: the first update found in the process is the one
// first notice, even when two answers race for it.
TEST_F(ConfigResults, TheFirstUpdateFoundIsAnnouncedOnceAndEveryOtherAnswerAsAvailable) {
    using parlo::types::DeviceType;
    answerVersion(541, version(L"CHAN7", DeviceType::Windows, L"9.1.0.5", L"9.0.0.0"));
    EXPECT_EQ(common()->get_update_content(L"9.1.0.5"), L"what is new");
    auto posted = events();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, kVersionAvailable);
    EXPECT_EQ(posted[0].wparam, 1);
    clear_events();

    // Two forced answers at once: one first notice, one available.
    std::thread first(
        [] { answerVersion(542, version(L"DEFAULT", DeviceType::Windows, L"10.0.0.0", L"10.0.0.0")); });
    std::thread second(
        [] { answerVersion(543, version(L"CHAN7", DeviceType::Windows, L"10.0.0.0", L"10.0.0.0")); });
    first.join();
    second.join();
    EXPECT_TRUE(common()->needs_forced_update());
    EXPECT_EQ(common()->get_update_state(), 1);
    posted = events();
    ASSERT_EQ(posted.size(), 2u);
    std::multiset<std::pair<int32_t, intptr_t>> seen{{posted[0].id, posted[0].wparam},
                                                     {posted[1].id, posted[1].wparam}};
    EXPECT_EQ(seen, (std::multiset<std::pair<int32_t, intptr_t>>{{kFirstVersionNotice, 1},
                                                                 {kVersionAvailable, 1}}));
    clear_events();

    answerVersion(544, version(L"CHAN7", DeviceType::Windows, L"9.2.0.0", L"9.0.0.0"));
    posted = events();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, kVersionAvailable);
    EXPECT_EQ(posted[0].wparam, 1);
}

std::shared_ptr<AuthorityServiceHandler::OpenJssdkResult> grant(int32_t code, const wchar_t* token) {
    auto result = std::make_shared<AuthorityServiceHandler::OpenJssdkResult>();
    result->resultcode = code;
    result->jssdkToken = token;
    result->createTime =
        std::chrono::duration_cast<std::chrono::milliseconds>(winport::clock().wall_now().time_since_epoch())
            .count();
    result->expirationTime = 10;
    result->nameList = {L"share"};
    return result;
}

TEST_F(ConfigResults, AuthoritiesAreFiledByTokenAndAFailureErasesThePresentedToken) {
    const char* request = "parlo::service::Authority::GetOpenJssdkAuthorityByToken";
    file_token(551, request, L"page-a");
    AuthorityServiceHandler::OnGetOpenJssdkAuthorityByToken(551, grant(200, L"page-a"));
    EXPECT_EQ(common()->CheckJssdkToken(L"page-a", L"share"), 0);

    file_token(552, request, L"page-a");
    AuthorityServiceHandler::OnGetOpenJssdkAuthorityByToken(552, grant(404, L""));
    EXPECT_EQ(common()->CheckJssdkToken(L"page-a", L"share"), 1);

    const auto posted = events();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].id, kAuthorityAnswered);
    EXPECT_EQ(posted[0].wparam, 551);
    EXPECT_EQ(posted[0].lparam, 200);
    EXPECT_EQ(posted[1].wparam, 552);
    EXPECT_EQ(posted[1].lparam, 404);
    clear_events();

    // A failure answering nothing filed, or one whose token cannot be read, erases nothing and
    // posts nothing.
    file_token(555, request, L"page-b");
    AuthorityServiceHandler::OnGetOpenJssdkAuthorityByToken(555, grant(200, L"page-b"));
    AuthorityServiceHandler::OnGetOpenJssdkAuthorityByToken(556, grant(404, L""));
    file(557, request);
    AuthorityServiceHandler::OnGetOpenJssdkAuthorityByToken(557, grant(404, L""));
    EXPECT_EQ(common()->CheckJssdkToken(L"page-b", L"share"), 0);
    EXPECT_EQ(events().size(), 1u);
    EXPECT_EQ(host_.log.count(L"page-a"), 0);
}

}  // namespace
