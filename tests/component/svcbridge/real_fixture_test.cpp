// The bridge fixture with the real global data: the install tree's data.dll, recstore.dll and
// statebank.dll registered under the fixture's host before the bridge, the fixture signed in
// through IImAuth, and what the bridge's handlers keep read back from the real managers and
// the user database.
#include <filesystem>
#include <gtest/gtest.h>
#include <peers/loopback/account_services.h>

#include "bridge_sign_in.h"
#include "interface/ipemo_op.h"

namespace {

using bridge_test::BridgeFixture;

// Newer than the fixture tree's own version.
constexpr const char* kLatestVersion = "9.3.0.0";

BridgeFixture& SignedInWithALatestVersion() {
    return bridge_test::SignedIn([](BridgeFixture& bridge) {
               loopback::config_rpc::VersionInfo version;
               version.sid = "FERLO_TELVORANE";
               version.deviceType = 1;
               version.__set_latestVersion(kLatestVersion);
               loopback::store_version(bridge.store(), version);
           })
        .bridge;
}

TEST(RealGlobalData, SignedInTheBridgeKeepsTheServicesAnswersInTheRealManagers) {
    BridgeFixture& bridge = SignedInWithALatestVersion();
    ASSERT_TRUE(bridge.real_global_data());
    ASSERT_TRUE(bridge_test::SignedIn().signedIn);
    ASSERT_TRUE(bridge.wait_for_start_up());

    auto* common = bridge.manager<qel::glb::icommon_data_mgr>(L"icommon_data_mgr");
    ASSERT_NE(common, nullptr);
    EXPECT_TRUE(common->has_newer_version()) << "the latest version did not reach the real common data";
    EXPECT_FALSE(common->needs_forced_update());
    EXPECT_EQ(bridge.manager<qel::glb::icommon_data_mgr>(L"no_such_mgr"), nullptr);
    // The real global data keeps no test controls.
    EXPECT_EQ(bridge.statebank_symbol("fake_statebank_journal"), nullptr);
}

TEST(RealGlobalData, TheUserDatabaseOpensUnderTheTreesDataRoot) {
    BridgeFixture& bridge = SignedInWithALatestVersion();
    isqlite3_db* db = bridge.user_db();
    ASSERT_NE(db, nullptr);
    const std::wstring user = std::to_wstring(bridge_test::kUserId);
    ASSERT_TRUE(db->create_user_db(user.c_str(), 0));
    EXPECT_TRUE(std::filesystem::exists(bridge.tree() / "userdata/database" /
                                        std::to_string(bridge_test::kUserId) / "user.db"));
    EXPECT_NE(bridge.user_rows("SELECT count(*) FROM sqlite_master"), "<failed>");

    // The host makes the account's folders as the host program does, refusing a name that leaves them.
    EXPECT_TRUE(bridge.host().set_account_dir(user.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(bridge.tree() / "userdata/user" /
                                              std::to_string(bridge_test::kUserId) / "busi_image"));
    EXPECT_FALSE(bridge.host().set_account_dir(L".."));
}

}  // namespace
