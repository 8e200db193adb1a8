// The configuration facade in the bridge fixture: answers stored in the global data's service-URL
// configuration, the latest version kept and announced, and the forced-update refusal.
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "bridge_fixture.h"
#include "interface/pub/iconfig.h"

namespace {

using namespace std::chrono_literals;
using bridge_test::BridgeFixture;
using bridge_test::HostEvent;

// Drives the configuration facade against a loopback service and compares the statebank journal,
// the events the host receives and the calls that reach the service. The bridge is one shared
// instance, so the journal and events are cleared before each test, and the update flags, store
// and events are reset after it. Answers are handled asynchronously: the helpers start a request
// through the facade, then wait for its event or completion before the test reads any result.
constexpr int32_t kConfigAnswered = 24177;
constexpr int32_t kConfigFailed = 24178;
constexpr int32_t kFirstVersionNotice = 22238;
constexpr int32_t kVersionAvailable = 24299;

class ConfigRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, which uses config_ without checking
        // it again.
        ASSERT_NE(config_, nullptr);
        ASSERT_TRUE(bridge_.wait_for_start_up());
        // Cleared only once start-up is over, because the tests compare the whole journal and a
        // leftover entry would fail them.
        bridge_.clear_statebank_journal();
        bridge_.host().clear_events();
    }
    void TearDown() override {
        // A forced update left on would make the next test's GetConfigsNoLogin return 0.
        bridge_.set_updates(false, false);
        bridge_.store().clear();
        bridge_.host().clear_events();
    }

    // Asks for the pre-login configuration and waits for its event.
    std::optional<HostEvent> preLoginConfiguration(int32_t announced = kConfigAnswered) {
        // An id of 0 means the request was refused. The check is not fatal, so the wait still runs
        // and the caller sees its outcome.
        const uint32_t id = config_->GetConfigsNoLogin();
        EXPECT_NE(id, 0u);
        return bridge_.host().wait_for_event(announced);
    }
    // Asks for the latest version; the version event its handler posted, if any.
    std::optional<HostEvent> versionAnswer() {
        // Counted before the request, so that an older version event is not mistaken for the new
        // answer.
        const std::size_t before = versionEvents().size();
        const uint32_t id = config_->GetLatestVersion();
        EXPECT_NE(id, 0u);
        if (!bridge_.wait_for_completion(id)) return {};
        // The event follows the handler's completion line.
        if (!hang_guard::poll_until([&] { return versionEvents().size() > before; }, 5s, 5ms)) return {};
        const auto events = versionEvents();
        return events.back();
    }
    std::vector<HostEvent> versionEvents() {
        std::vector<HostEvent> found;
        for (const auto& event : bridge_.host().events())
            if (event.id == kFirstVersionNotice || event.id == kVersionAvailable) found.push_back(event);
        return found;
    }

    // Must stay declared before config_, whose initializer uses it.
    BridgeFixture& bridge_ = BridgeFixture::instance();
    qel::pub::IConfig* config_ = bridge_.facade<qel::pub::IConfig>(L"IConfig");
};

// Stores one address under its sid and urlType. The Thrift setter also marks the url as present,
// so an empty one still counts as a value.
void storeConfig(loopback::ServiceStore& store, const std::string& sid, const std::string& urlType,
                 const std::string& url) {
    loopback::config_rpc::ConfigInfo item;
    item.sid = sid;
    item.urlType = urlType;
    item.__set_url(url);
    loopback::store_config(store, item);
}

TEST_F(ConfigRoundTrip, AnswersAreStoredUnderTheLockAndSavedOrReloadedByTheirCode) {
    storeConfig(bridge_.store(), "FERLO_TELVORANE", "portal", "https://portal.example/");
    storeConfig(bridge_.store(), "DEFAULT", "im_server", "");
    auto answered = preLoginConfiguration();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->wparam, 1);
    EXPECT_EQ(answered->lparam, 0);
    // The whole list is compared, so the order matters too: save() comes once, after both
    // addresses, and the empty address is written like the other.
    EXPECT_EQ(bridge_.statebank_journal(),
              (std::vector<std::wstring>{
                  L"set_string(FERLO_TELVORANE,portal,https://portal.example/) locked",
                  L"set_string(DEFAULT,im_server,) locked",
                  L"save() locked",
              }));

    // A failed answer drops what was not saved and is announced as a failure.
    bridge_.clear_statebank_journal();
    bridge_.host().clear_events();
    bridge_.store().refuse("getConfigsNoLogin", {500, "down"});
    answered = preLoginConfiguration(kConfigFailed);
    // The refusal is lifted before the assertions, as a failed ASSERT would leave the test with it
    // still in place.
    bridge_.store().allow("getConfigsNoLogin");
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->wparam, 1);
    EXPECT_EQ(bridge_.statebank_journal(), std::vector<std::wstring>{L"load() locked"});
}

TEST_F(ConfigRoundTrip, AForcedUpdateKeepsThePreLoginConfigurationButNotTheVersionRequest) {
    bridge_.set_updates(true, false);
    const std::size_t asked = bridge_.store().calls_of("getConfigsNoLogin").size();
    // The refusal happens within the call: it returns 0, and its event is read below without
    // waiting.
    EXPECT_EQ(config_->GetConfigsNoLogin(), 0u);
    EXPECT_EQ(bridge_.host().log().count(L"268 ParloConfigImpl::GetConfigsNoLogin force update!!"), 1);
    const auto refused = bridge_.host().events(kVersionAvailable);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].type, 0);
    EXPECT_EQ(refused[0].wparam, 0);
    EXPECT_EQ(refused[0].lparam, 0);

    // The version request still gets an id, completes and adds exactly one service call, while the
    // configuration calls stay at the count taken before the refusal.
    const std::size_t versions = bridge_.store().calls_of("getLatestVersion").size();
    const uint32_t id = config_->GetLatestVersion();
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(bridge_.wait_for_completion(id));
    EXPECT_EQ(bridge_.store().calls_of("getLatestVersion").size(), versions + 1);
    EXPECT_EQ(bridge_.store().calls_of("getConfigsNoLogin").size(), asked);
}

TEST_F(ConfigRoundTrip, TheLatestVersionIsKeptAndTheFirstUpdateFoundIsAFirstNotice) {
    loopback::config_rpc::VersionInfo version;
    version.sid = "FERLO_TELVORANE";
    version.deviceType = 1;
    version.__set_latestVersion("9.3.0.0");
    version.__set_minimumVersion("9.2.0.0");
    loopback::store_version(bridge_.store(), version);

    bridge_.set_updates(true, true);
    auto announced = versionAnswer();
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->id, kFirstVersionNotice);
    EXPECT_EQ(announced->wparam, 1);
    // Unlike the address writes, these entries carry no lock mark and no save follows. The update
    // content holds the version and an empty text.
    EXPECT_EQ(bridge_.statebank_journal(),
              (std::vector<std::wstring>{L"set_latest_version(9.3.0.0)", L"set_min_version(9.2.0.0)",
                                         L"set_update_content(9.3.0.0,)"}));

    // Later answers, with or without an update, are announced as available.
    for (const bool update : {true, false}) {
        // The second round turns both flags off and still expects 24299, so after the first notice
        // the event id no longer depends on an update being found.
        bridge_.set_updates(update, update);
        bridge_.host().clear_events();
        announced = versionAnswer();
        ASSERT_TRUE(announced) << update;
        EXPECT_EQ(announced->id, kVersionAvailable) << update;
        EXPECT_EQ(announced->wparam, 1) << update;
    }
}

}  // namespace
