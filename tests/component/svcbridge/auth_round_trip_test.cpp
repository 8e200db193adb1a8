// The authentication facade of svcbridge.dll in the bridge fixture, against the loopback service:
// the fixture's sign-in, the choice of the long-connection server and the SDK's log of it.
#include <filesystem>
#include <gtest/gtest.h>
#include <proto/BaseDefine.pb.h>
#include <proto/LoginRequest.pb.h>
#include <regex>

#include "bridge_sign_in.h"
#include "interface/pub/iim_auth.h"
#include "plog_reader.h"

namespace {

using namespace std::chrono_literals;
using bridge_test::BridgeFixture;

// Every line the SDK has logged so far under the fixture's data root.
std::vector<std::string> sdkLogLines(const BridgeFixture& bridge) {
    std::vector<std::string> lines;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(bridge.tree() / "userdata")) {
        if (entry.path().extension() != ".plog") continue;
        const auto file = parlo::testing::readPlog(entry.path().string());
        lines.insert(lines.end(), file.lines.begin(), file.lines.end());
    }
    return lines;
}

bool sdkLogHolds(const BridgeFixture& bridge, const std::string& text) {
    for (const auto& line : sdkLogLines(bridge))
        if (line.find(text) != std::string::npos) return true;
    return false;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(BridgeSignIn, ThePasswordLoginGoesOverRpcThenTheLongConnectionAndAnswersTheLoginWindow) {
    bridge_test::SignedInBridge& signedIn = bridge_test::SignedIn();
    ASSERT_TRUE(signedIn.signedIn);
    BridgeFixture& bridge = signedIn.bridge;

    EXPECT_FALSE(bridge.store().calls_of("loginWithAccountPwd").empty());
    // The long connection's login carries the session the RPC login granted, so it came second.
    const auto login = signedIn.lc.wait_for(loopback::received(proto::CID_Login), 1s);
    ASSERT_TRUE(login);
    proto::LoginRequest request;
    ASSERT_TRUE(login->read(request));
    EXPECT_EQ(request.user().id(), bridge_test::kUserId);

    const auto answers = bridge.host().events(22230);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].type, 0);
    EXPECT_EQ(answers[0].wparam, 1);
    EXPECT_EQ(answers[0].lparam, 1);
    EXPECT_EQ(bridge.host().log().count(L"notify_event ev=WM_GLB_IM2UI_IM_REG_RET"), 1);
    EXPECT_TRUE(eventually(
        [&] { return sdkLogHolds(bridge, "im server 127.0.0.1:" + std::to_string(signedIn.lc.port())); }));

    auto* auth = bridge.facade<qel::pub::IImAuth>(L"IImAuth");
    ASSERT_NE(auth, nullptr);
    EXPECT_EQ(auth->GetClientInfo().rfind(L"windows^", 0), 0u);
    const std::wstring hashKey = auth->GetHashKey();
    EXPECT_TRUE(std::regex_match(std::string(hashKey.begin(), hashKey.end()), std::regex("[0-9a-fA-F]{32}")))
        << std::string(hashKey.begin(), hashKey.end());

    EXPECT_EQ(bridge.host().log().count(L"secret"), 0);
    for (const auto& line : sdkLogLines(bridge)) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

}  // namespace
