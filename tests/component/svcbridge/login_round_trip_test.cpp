// The password login through IImAuth against the loopback service, with the real global data:
// what the login prepares for the user, what it asks of the service, and the messages the
// service pushed while the login was answered, released after the login event.
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <string>
#include <thread>
#include <vector>

#include "bridge_sign_in.h"
#include "hang_guard.h"
#include "interface/ipemo_op.h"
#include "interface/pub/chat_message.h"

namespace {

using bridge_test::BridgeFixture;
using namespace std::chrono_literals;

proto::SendMsgRequest pushedText(const std::string& id) {
    proto::SendMsgRequest request;
    auto* payload = request.mutable_payload();
    payload->set_msg_id(id);
    payload->mutable_from()->set_id(20002);
    payload->mutable_from()->set_session_type(1);
    auto* receiver = payload->add_to();
    receiver->set_id(bridge_test::kUserId);
    receiver->set_session_type(1);
    payload->set_msg_type(proto::MSG_TYPE_RICH_TEXT);
    return request;
}

bool eventually(const std::function<bool()>& condition) {
    return hang_guard::poll_until(condition, 10s, 5ms);
}

TEST(BridgeLogin, APasswordLoginPreparesTheUserAndReleasesPushedMessagesAfterItsEvent) {
    BridgeFixture& bridge = BridgeFixture::instance();
    ASSERT_TRUE(bridge.real_global_data());
    loopback::LongConnectionService& lc = bridge_test::LongConnection(bridge);
    // Two messages pushed as soon as the login's answer has left, while the client handles it.
    std::size_t pushedTo = 0;
    std::thread pusher([&lc, &pushedTo] {
        const bool answered = eventually([&lc] {
            for (const auto& record : lc.records())
                if (record.direction == loopback::LcRecord::Direction::sent && record.response &&
                    record.command == proto::CID_Login)
                    return true;
            return false;
        });
        if (!answered) return;
        for (const char* id : {"early-1", "early-2"})
            pushedTo += lc.push(proto::CID_SendMsg, pushedText(id), {bridge_test::kUserId, {}});
    });
    bridge_test::SignedInBridge& signedIn = bridge_test::SignedIn();
    pusher.join();
    ASSERT_TRUE(signedIn.signedIn);

    const std::filesystem::path tree = bridge.tree();
    const std::string user = std::to_string(bridge_test::kUserId);
    EXPECT_TRUE(std::filesystem::exists(tree / "userdata/database" / user / "user.db"));
    EXPECT_TRUE(std::filesystem::is_directory(tree / "userdata/user" / user / "visualize"));
    EXPECT_TRUE(std::filesystem::is_directory(tree / "userdata/user" / user / "busi_image"));

    // The personal settings are the user's: their default folder lies in the user's folder.
    auto* settings = bridge.manager<qel::glb::icfg_mgr>(L"icfg_mgr");
    ASSERT_NE(settings, nullptr);
    settings->lock();
    const std::wstring received = settings->file_trans_path->c_str();
    settings->unlock();
    EXPECT_NE(received.find(L"user/" + std::to_wstring(bridge_test::kUserId) + L"/FileRecv/"),
              std::wstring::npos)
        << std::string(received.begin(), received.end());

    // The follow-up requests; the friend cache was empty, so the friends are asked for too.
    for (const char* method : {"getUserInfo", "getConfigs", "getUserGroups", "getFriends"})
        EXPECT_TRUE(bridge.rpc().wait_for_call(method, hang_guard::limit(10s))) << method;

    // The login event with its presence, then the pushed messages in arrival order.
    ASSERT_TRUE(eventually([&] { return bridge.host().events(24194).size() >= 2; }))
        << "pushed to " << pushedTo << " links; " << bridge.host().log().count(L"ImMsgCache");
    const auto events = bridge.host().events();
    std::vector<std::wstring> order;
    for (const auto& event : events) {
        if (event.id == 22230) {
            EXPECT_EQ(event.wparam, 1);
            EXPECT_EQ(event.lparam, 1);
            EXPECT_EQ(reinterpret_cast<intptr_t>(event.data), 0);
            order.push_back(L"login");
        }
        if (event.id == 24194)
            order.push_back(static_cast<qel::pub::ChatMessageImpl*>(event.obj1.get())->message->msgId);
    }
    EXPECT_EQ(order, (std::vector<std::wstring>{L"login", L"early-1", L"early-2"}));

    // The session's credentials and the account; nothing of the password.
    auto* users = bridge.manager<qel::glb::iuser_mgr>(L"iuser_mgr");
    ASSERT_NE(users, nullptr);
    users->lock();
    EXPECT_EQ(users->user->user_id, bridge_test::kUserId);
    EXPECT_STREQ(users->account->c_str(), L"u");
    EXPECT_EQ(std::wstring(users->token->c_str()), std::wstring(L"token-of-u-10086-abcdef"));
    EXPECT_EQ(std::wstring(users->private_key->c_str()), std::wstring(L"privatekey-u-10086-abc"));
    for (qel::kx::istr* text : {users->account, users->token, users->private_key})
        EXPECT_EQ(std::wstring(text->c_str()).find(bridge_test::kPassword), std::wstring::npos);
    users->unlock();
    EXPECT_EQ(bridge.host().log().count(bridge_test::kPassword), 0);
}

}  // namespace
