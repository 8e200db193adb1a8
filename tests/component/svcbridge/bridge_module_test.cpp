// svcbridge.dll loaded from the fixture tree as the host loads it: the facades it hands out and
// its start-up requests against the loopback service.
#include <gtest/gtest.h>

#include "bridge_fixture.h"
#include "hang_guard.h"
#include "interface/pub/iconfig.h"

namespace {

using namespace std::chrono_literals;
using bridge_test::BridgeFixture;
using bridge_test::HostEvent;

TEST(BridgeFixtureModule, IConfigIsOneObjectThatReleaseNeverFreesAndOnlyItsExactNameFinds) {
    BridgeFixture& bridge = BridgeFixture::instance();
    ASSERT_NE(bridge.module(), nullptr);
    auto* config = bridge.facade<qel::pub::IConfig>(L"IConfig");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(bridge.facade<qel::pub::IConfig>(L"IConfig"), config);
    for (int i = 0; i < 3; ++i) config->release();
    EXPECT_STREQ(config->name(), L"IConfig");

    for (const wchar_t* name : {L"iconfig", L"IConfigX"}) {
        void* found = &bridge;
        EXPECT_FALSE(bridge.module()->query_interface(&found, name)) << name;
        EXPECT_EQ(found, &bridge) << name;
    }
}

TEST(BridgeFixtureModule, RegistrationStartsTheSdkAndAsksForThePreLoginConfigurationAndLatestVersion) {
    BridgeFixture& bridge = BridgeFixture::instance();
    EXPECT_TRUE(bridge.rpc().wait_for_call("getConfigsNoLogin", hang_guard::limit(10s)));
    EXPECT_TRUE(bridge.rpc().wait_for_call("getLatestVersion", hang_guard::limit(10s)));
    const auto answered = bridge.host().wait_for_event(24177);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->type, 0);
    EXPECT_EQ(answered->wparam, 1);
    EXPECT_EQ(answered->lparam, 0);
    EXPECT_EQ(bridge.host().log().count(L"notify_event ev=WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS"),
              1);
    EXPECT_EQ(bridge.host().log().count(L"svcbridge log initial ok !"), 1);
    EXPECT_EQ(bridge.host().log().count(L"refused by the SDK"), 0);
}

}  // namespace
