// The configuration requests that need a signed-in fixture: the enterprises' configurations.
#include <chrono>
#include <gtest/gtest.h>
#include <list>
#include <string>
#include <vector>

#include "bridge_sign_in.h"
#include "hang_guard.h"
#include "interface/pub/iconfig.h"

namespace {

using namespace std::chrono_literals;

TEST(ConfigSignedIn, AnEqualOpenListJoinsTheBridgesRequestAndAReorderedListGoesToTheSdk) {
    bridge_test::SignedInBridge& signedIn = bridge_test::SignedIn();
    ASSERT_TRUE(signedIn.signedIn);
    bridge_test::BridgeFixture& bridge = signedIn.bridge;
    auto* config = bridge.facade<qel::pub::IConfig>(L"IConfig");
    ASSERT_NE(config, nullptr);
    loopback::config_rpc::EnterConfigInfo item;
    item.enterId = 1;
    item.urlType = "portal";
    item.__set_url("https://one.example/");
    loopback::store_enter_config(bridge.store(), item);
    const std::size_t asked = bridge.store().calls_of("getEnterConfigs").size();
    // A reconnection of an earlier test in this process may still be fetching the service
    // configuration, whose answer locks and saves the settings: such a request is joined here, and
    // every answer handled meanwhile has stored and posted 24177 before the journal is cleared.
    const auto answered = [&] {
        return bridge.host().log().count(L"OnGetConfigsNoLogin success. reqid") +
               bridge.host().log().count(L"OnGetConfigs success. reqid");
    };
    const std::size_t posted = bridge.host().events(24177).size();
    const int before = answered();
    for (const auto fetch : {&qel::pub::IConfig::GetConfigsNoLogin, &qel::pub::IConfig::GetConfigs}) {
        const uint32_t id = (config->*fetch)();
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(bridge.wait_for_completion(id));
    }
    const std::size_t stores = posted + static_cast<std::size_t>(answered() - before);
    ASSERT_TRUE(hang_guard::poll_until([&] { return bridge.host().events(24177).size() >= stores; }, 10s, 5ms))
        << bridge.host().events(24177).size() << " of " << stores << " stores posted";
    bridge.clear_statebank_journal();

    // The service holds its answer while the three calls are made. The bridge joins the equal
    // list to the open request; the reordered one is another request to it, so it calls the SDK,
    // whose own rule (element order does not count) joins it to the running request.
    const std::wstring joined =
        L"268 parlo::service::Config::GetEnterConfigs already exists in the request list.";
    bridge.rpc().set_reply_delay(loopback::kHeldReplies);
    const uint32_t first = config->GetEnterConfigs({1, 2});
    const uint32_t again = config->GetEnterConfigs({1, 2});
    const int joinedBefore = bridge.host().log().count(joined);
    const uint32_t reordered = config->GetEnterConfigs({2, 1});
    bridge.rpc().set_reply_delay(0ms);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(again, first);
    EXPECT_EQ(bridge.host().log().count(joined + L" reqid: " + std::to_wstring(first)), 1);
    EXPECT_EQ(bridge.host().log().count(joined), joinedBefore);
    EXPECT_EQ(reordered, first);

    EXPECT_TRUE(bridge.wait_for_completion(first));
    EXPECT_EQ(bridge.store().calls_of("getEnterConfigs").size(), asked + 1);
    // The answer's address of enterprise 1 is stored in memory only: no lock, no save. The handler
    // stores after its completion line, so the journal is read once it has returned.
    ASSERT_TRUE(bridge.wait_for_handler_return(first));
    EXPECT_EQ(bridge.statebank_journal(),
              std::vector<std::wstring>{L"set_string(1,portal,https://one.example/)"});
    bridge.store().clear();
}

}  // namespace
