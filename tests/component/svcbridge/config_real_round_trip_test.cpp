// The configuration, version and authority answers through the loopback service into the real
// global data: what the bridge stored is read back from statebank's managers and the files.
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <peers/loopback/account_services.h>
#include <string>

#include "bridge_sign_in.h"
#include "interface/ipemo_op.h"
#include "interface/pub/iconfig.h"
#include "interface/pub/iim_authority.h"
#include "winport/service_keys.h"

namespace {

using bridge_test::BridgeFixture;
using bridge_test::HostEvent;

constexpr int32_t kConfigAnswered = 24177;
constexpr int32_t kConfigFailed = 24178;
constexpr int32_t kFirstVersionNotice = 22238;
constexpr int32_t kVersionAvailable = 24299;
constexpr int32_t kAuthorityAnswered = 24374;

// url_config.dat as it is stored: the text with every byte combined with the installed mask.
std::string stored_url_config(const BridgeFixture& bridge) {
    std::ifstream file(bridge.tree() / "config/url_config.dat", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const winport::ServiceKey mask = winport::service_key("url_config_mask");
    if (mask.status != winport::ServiceKey::Status::ok) return "<no mask>";
    const auto key = static_cast<char>(std::stoul(mask.value, nullptr, 0));
    for (char& byte : bytes) byte = static_cast<char>(byte ^ key);
    return bytes;
}

std::wstring setting(qel::glb::iweb_srv_ini_op* settings, const wchar_t* section, const wchar_t* key) {
    qel::kx::str_impl value;
    return settings->get_string(section, key, L"<none>", &value) ? value.c_str() : L"<none>";
}

class RealConfigRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bridge_.real_global_data());
        ASSERT_TRUE(bridge_.wait_for_start_up());
        ASSERT_NE(config_, nullptr);
        ASSERT_NE(settings_, nullptr);
        ASSERT_NE(common_, nullptr);
        // The start-up answer's event may follow its completion line: let it pass first.
        static const bool startUpAnnounced = bridge_.host().wait_for_event(kConfigAnswered).has_value();
        ASSERT_TRUE(startUpAnnounced);
        bridge_.host().clear_events();
    }
    void TearDown() override { bridge_.store().clear(); }

    // Asks for the latest version and waits until its handler wrote `line`.
    void answerVersion(const wchar_t* line) {
        const uint32_t id = config_->GetLatestVersion();
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(bridge_.wait_for_completion(id));
        ASSERT_TRUE(bridge_.host().wait_for_line(line)) << std::string(line, line + std::wcslen(line));
    }
    // A version record answering this client's channel, whatever channel it names itself.
    void offerVersion(const std::string& sid, int32_t device, const std::string& latest,
                      const std::string& minimum) {
        loopback::config_rpc::VersionInfo version;
        version.sid = sid;
        version.deviceType = device;
        version.__set_latestVersion(latest);
        version.__set_minimumVersion(minimum);
        version.__set_updateContent("better");
        bridge_.store().erase("version", "FERLO_TELVORANE");
        bridge_.store().put("version", "FERLO_TELVORANE", "", version);
    }
    std::vector<HostEvent> versionEvents() {
        std::vector<HostEvent> found;
        for (const auto& event : bridge_.host().events())
            if (event.id == kFirstVersionNotice || event.id == kVersionAvailable) found.push_back(event);
        return found;
    }

    BridgeFixture& bridge_ = BridgeFixture::instance();
    qel::pub::IConfig* config_ = bridge_.facade<qel::pub::IConfig>(L"IConfig");
    qel::glb::iweb_srv_ini_op* settings_ = bridge_.manager<qel::glb::iweb_srv_ini_op>(L"iweb_srv_ini_op");
    qel::glb::icommon_data_mgr* common_ = bridge_.manager<qel::glb::icommon_data_mgr>(L"icommon_data_mgr");
};

TEST_F(RealConfigRoundTrip, ThePreLoginConfigurationIsSavedAndAFailureReloadsTheFile) {
    loopback::config_rpc::ConfigInfo item;
    item.sid = "FERLO_TELVORANE";
    item.urlType = "portal";
    item.__set_url("https://portal.example/");
    loopback::store_config(bridge_.store(), item);
    ASSERT_NE(config_->GetConfigsNoLogin(), 0u);
    auto answered = bridge_.host().wait_for_event(kConfigAnswered);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->wparam, 1);
    EXPECT_EQ(answered->lparam, 0);
    const std::string stored = stored_url_config(bridge_);
    EXPECT_NE(stored.find("[FERLO_TELVORANE]"), std::string::npos) << stored;
    EXPECT_NE(stored.find("portal=https://portal.example/"), std::string::npos) << stored;

    // An unsaved change, then a refused request: the file's state is back and the failure is
    // announced.
    settings_->set_string(L"FERLO_TELVORANE", L"portal", L"https://unsaved.example/");
    bridge_.host().clear_events();
    bridge_.store().refuse("getConfigsNoLogin", {500, "down"});
    ASSERT_NE(config_->GetConfigsNoLogin(), 0u);
    answered = bridge_.host().wait_for_event(kConfigFailed);
    bridge_.store().allow("getConfigsNoLogin");
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->wparam, 1);
    EXPECT_EQ(setting(settings_, L"FERLO_TELVORANE", L"portal"), L"https://portal.example/");
}

// The only test of this program that offers updates (the first notice is the process's).
TEST_F(RealConfigRoundTrip, VersionsForThisChannelsDesktopAreKeptAndTheFirstForcedUpdateAnnounced) {
    offerVersion("default", 1, "10.0.0.0", "10.0.0.0");
    answerVersion(L"ConfigServiceHandler::OnGetLatestVersion sSid=default, sCurSid=FERLO_TELVORANE!");
    // The service's kinds 3 (iOS) and 2 (Mac, unknown to the SDK) reach the handler as 2 and 0.
    offerVersion("DEFAULT", 3, "10.0.0.0", "10.0.0.0");
    answerVersion(L"ConfigServiceHandler::OnGetLatestVersion no pc client version! nDevType=2!");
    offerVersion("DEFAULT", 2, "10.0.0.0", "10.0.0.0");
    answerVersion(L"ConfigServiceHandler::OnGetLatestVersion no pc client version! nDevType=0!");
    EXPECT_EQ(common_->get_latest_version(), L"0");
    EXPECT_TRUE(versionEvents().empty());

    offerVersion("DEFAULT", 1, "10.0.0.0", "10.0.0.0");
    answerVersion(
        L"SID=[DEFAULT], latestVersion=[10.0.0.0], minimumVersion=[10.0.0.0], updateContent=[better]");
    auto announced = bridge_.host().wait_for_event(kFirstVersionNotice);
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->wparam, 1);
    EXPECT_TRUE(common_->needs_forced_update());
    EXPECT_EQ(common_->get_update_state(), 1);
    EXPECT_EQ(common_->get_update_content(L"10.0.0.0"), L"better");

    bridge_.host().clear_events();
    const uint32_t again = config_->GetLatestVersion();
    ASSERT_TRUE(bridge_.wait_for_completion(again));
    announced = bridge_.host().wait_for_event(kVersionAvailable);
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->wparam, 1);
    EXPECT_TRUE(bridge_.host().events(kFirstVersionNotice).empty());
    // The forced update would refuse the other requests of this program.
    common_->set_min_version(L"");
}

TEST_F(RealConfigRoundTrip, AnAuthorityAnswerFilesItsTokenAndAFailureErasesIt) {
    ASSERT_TRUE(bridge_test::SignedIn().signedIn);
    auto* authority = bridge_.facade<qel::pub::IImAuthority>(L"IImAuthority");
    ASSERT_NE(authority, nullptr);
    loopback::authority_rpc::OpenJssdkResult grant;
    grant.resultcode = 200;
    grant.resultmsg = "granted";
    grant.jssdkToken = "page-one";
    grant.createTime = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    grant.expirationTime = 10;
    grant.__set_nameList({"share"});
    loopback::store_page_token(bridge_.store(), grant);
    bridge_.host().clear_events();

    const uint32_t granted = authority->GetOpenJssdkAuthorityByToken(L"page-one");
    ASSERT_TRUE(bridge_.wait_for_completion(granted));
    auto answered = bridge_.host().wait_for_event(kAuthorityAnswered);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->wparam, static_cast<intptr_t>(granted));
    EXPECT_EQ(answered->lparam, 200);
    EXPECT_EQ(common_->CheckJssdkToken(L"page-one", L"share"), 0);
    EXPECT_EQ(common_->CheckJssdkToken(L"page-one", L"scan"), 1);

    bridge_.host().clear_events();
    bridge_.store().refuse("getOpenJssdkAuthorityByToken", {403, "revoked"});
    const uint32_t refused = authority->GetOpenJssdkAuthorityByToken(L"page-one");
    ASSERT_TRUE(bridge_.wait_for_completion(refused));
    answered = bridge_.host().wait_for_event(kAuthorityAnswered);
    bridge_.store().allow("getOpenJssdkAuthorityByToken");
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->wparam, static_cast<intptr_t>(refused));
    EXPECT_EQ(answered->lparam, 403);
    EXPECT_EQ(common_->CheckJssdkToken(L"page-one", L"share"), 1);
    EXPECT_EQ(bridge_.host().log().count(L"page-one"), 0);
}

}  // namespace
