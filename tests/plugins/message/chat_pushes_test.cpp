// Chat messages through the local service's routing and the real chat plug-in into the main
// list: a second client (user 10001, the SDK client program in a process of its own) sends and
// recalls, the service also pushes messages of its own making (the user's own, an older one);
// the bridge's received messages are handed to the chat plug-in, whose records on the toolkit's
// global centre move the rows.
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <peers/loopback/chat_pushes.h>
#include <peers/loopback/group_store.h>
#include <peers/loopback/message_service.h>
#include <peers/loopback/message_store.h>
#include <peers/loopback/reply_hold.h>
#include <proto/BaseDefine.pb.h>
#include <temp_folder.h>
#include <thread>
#include <uitest/ui_driver.h>

#include "client_process.h"
#include "close_chat_window.h"
#include "recorded_delivery.h"
#include "hex_text.h"
#include "interface/event_ids.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "interface/pub/chat_message.h"
#include "interface/pub/iim_auth.h"
#include "interface/pub/iimgroup.h"
#include "message/plugin_services.h"
#include "message/dlg_msg_main.h"
#include "message_fixture.h"
#include "talkpane/chat_msg_manager.h"
#include "talkpane/dll_object.h"
#include "talkpane/window_chat_main.h"
#include "test_folders.h"

namespace message_test {
namespace {

using sdk_client_test::ClientProcess;
namespace ev = qel::kx::events;
using chat_module = qel::kx::single_module_object<qel::talkpane::dll_object>;

// The same number, token and key are registered with the service's accounts and passed to the
// client process; if they differ, the peer's login fails in SetUp.
constexpr uint32_t kPeer = 10001;
constexpr const char* kPeerToken = "token-of-10001-abcdefgh";
constexpr const char* kPeerKey = "privatekey-10001";
const char* const kKeysFile = test_folders::source("/resources/data/service_keys.ini");

// One signed-in bridge and one chat plug-in serve the whole suite, while each test gets a fresh
// peer process and empty rows. A message goes from the peer or a direct push through the service
// to the bridge, which only records it as a host event; nothing reaches the chat plug-in or the
// list until the test calls hand_to_chat for that id.
class ChatPushes : public MessageTest {
protected:
    static void SetUpTestSuite() {
        MessageTest::SetUpTestSuite();
        // The plug-in stays registered until exit, so a second run of the suite setup in the same
        // process must not register it again.
        if (chat_) return;
        auto& bridge = signed_in().bridge;
        // The store belongs to the bridge. The shared pointer's empty deleter keeps the message
        // service from destroying it.
        loopback::install_message_service(
            signed_in().lc, std::shared_ptr<loopback::ServiceStore>(&bridge.store(), [](loopback::ServiceStore*) {}),
            std::make_shared<loopback::GroupStore>());
        bridge.accounts().add({kPeer, kPeerToken, kPeerKey});
        chat_ = dynamic_cast<qel::talkpane::dll_object*>(chat_module::create());
        qel::kx::regist_info info;
        info.main = &bridge.host();
        info.module = chat_;
        qel::kx::regist_out out;
        ASSERT_TRUE(chat_->on_regist(&info, &out));
        host().chat_plugin = chat_;
        // The order matters: the host first loses its pointer, so it can no longer reach the
        // plug-in, then the plug-in unregisters, and only then is the object destroyed.
        bridge.unregist_at_exit([] {
            host().chat_plugin = nullptr;
            chat_->on_unregist();
            chat_module::destroy();
        });
    }

    void SetUp() override {
        MessageTest::SetUp();
        clear_rows();
        // The chat plug-in's unread tables start empty, as in a run of their own: an earlier
        // test's messages of the same peer would count again.
        qel::talkpane::chat_msg_manager::instance().reset();
        // The setting lives in shared data and outlasts a test that stopped early with it switched
        // on; at 1 a received message would open a chat window.
        set_open_chat(0);
        // The client keeps its files in this test's own temporary folder, so no state passes from
        // one peer process to the next.
        peer_ = std::make_unique<ClientProcess>(
            std::vector<std::string>{"--keys", kKeysFile, "--home", folder_ / "home", "--lc-port",
                                     std::to_string(signed_in().lc.port()), "--rpc-port",
                                     std::to_string(signed_in().bridge.rpc().port()), "--user",
                                     std::to_string(kPeer), "--token", kPeerToken, "--key", kPeerKey},
            folder_ / "client.txt");
        // Without a finished login the first send could fail or come before the peer is known to
        // the service.
        ASSERT_EQ(peer_->wait_prefix("login "), "login 200");
    }

    void TearDown() override {
        peer_.reset();
        close_chat_window();
    }

    static void set_open_chat(int32_t value) {
        data().cfg_mgr->lock();
        data().cfg_mgr->open_chat_dlg = value;
        data().cfg_mgr->unlock();
    }

    // The peer sends `text` to the signed-in user; its message id.
    std::string peer_sends(const std::string& text) {
        // The text travels as hex, so spaces and Chinese characters cannot break up the command
        // line. The answer has four words, the id second and the status third; any status but 200
        // gives an empty id.
        const auto sent = peer_->report("send " + std::to_string(kMe) + " 1 " + sdk_client_test::hex(text), "sent ");
        EXPECT_EQ(sent.size(), 4u);
        return sent.size() == 4u && sent[2] == "200" ? sent[1] : std::string();
    }
    // Returns once the service has answered the recall with 200, so a refused recall shows up here
    // and not as a missing event later.
    void peer_recalls(const std::string& id) {
        EXPECT_EQ(peer_->report("recall " + id, "recalled " + id),
                  (std::vector<std::string>{"recalled", id, "200"}));
    }

    // Hands the message `id` of kind `type` the bridge posted as received to the chat plug-in from
    // a thread of its own, as the host's event thread does, while this thread pumps.
    void hand_to_chat(const std::string& id, parlo::types::MessageType type) {
        const std::wstring msg_id = widen(id);
        // The id alone is not enough: a recall is posted under the id of the message it takes
        // back, so the kind tells the two events apart.
        const auto posted = signed_in().bridge.host().wait_for_event(
            ev::EVT_RECV_MESSAGE, [&](const bridge_test::HostEvent& event) {
                const auto& message = static_cast<const qel::pub::ChatMessageImpl*>(
                                          static_cast<qel::pub::IChatMessage*>(event.obj1.get()))
                                          ->message;
                return message->msgId == msg_id && message->messageType == type;
            });
        ASSERT_TRUE(posted) << "the bridge posted no such message " << id;
        std::atomic<bool> delivered{false};
        std::thread events([&] {
            bridge_test::hand_recorded(*chat_, *posted);
            delivered = true;
        });
        // Joining at once could deadlock if the plug-in waits for this thread's windows while it
        // handles the event. After a timeout the pumping still goes on until delivery ends,
        // because the thread uses local variables of this method by reference.
        EXPECT_TRUE(uitest::pump_until([&] { return delivered.load(); }, 30000));
        while (!delivered) uitest::pump_for(10);
        events.join();
    }

    // Null when the peer has no row. The second argument is 0 for a person and 1 for a tribe, as
    // the tribe test below uses it.
    qel::message::tree_msg_item* peer_row() const { return row(0, 0, std::to_wstring(kPeer)); }

    static inline qel::talkpane::dll_object* chat_ = nullptr;
    // Declared before the peer, so it is destroyed after it and the folder outlives the process
    // that writes there.
    TempFolder folder_;
    std::unique_ptr<ClientProcess> peer_;
};

TEST_F(ChatPushes, ARecallChangesTheRowOnlyWhenItTakesTheNewestMessage) {
    const std::string first = peer_sends("第一条");
    hand_to_chat(first, parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    const std::string newest = peer_sends("最新的一条");
    hand_to_chat(newest, parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    qel::message::tree_msg_item* chat = peer_row();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->shown(L"last"), L"最新的一条");
    EXPECT_EQ(chat->unread(), 2);

    // Both recalls go through the same row: the first leaves its text alone since a newer message
    // stands there, the second replaces it with the recall notice.
    peer_recalls(first);
    hand_to_chat(first, parlo::types::MessageType::MSG_TYPE_RECALL);
    EXPECT_EQ(chat->shown(L"last"), L"最新的一条") << "a recall of an older message";
    peer_recalls(newest);
    hand_to_chat(newest, parlo::types::MessageType::MSG_TYPE_RECALL);
    EXPECT_NE(chat->shown(L"last").find(L"撤回了一条消息"), std::wstring::npos) << "a recall of the newest";
}

TEST_F(ChatPushes, TheOwnIdMakesNoRowAndAnOlderMessageOnlySetsTheCount) {
    const std::string newest = peer_sends("新消息");
    hand_to_chat(newest, parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    qel::message::tree_msg_item* chat = peer_row();
    ASSERT_NE(chat, nullptr);
    // The pushes below are dated from this value, which counts microseconds: minus 60000000 is one
    // minute earlier.
    const uint64_t newest_time = static_cast<uint64_t>(chat->time());
    // What the service pushes of its own making: an older message of the peer, one to the own id.
    signed_in().lc.push(proto::CID_SendMsg,
                        loopback::rich_text_push("older-1", kPeer, kMe, loopback::kUserSession,
                                                 {loopback::rich_text_piece("旧消息")}),
                        {kMe, newest_time - 60000000});
    hand_to_chat("older-1", parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    EXPECT_EQ(chat->shown(L"last"), L"新消息");
    // The older message leaves the text as it was but still counts as unread, so 1 becomes 2.
    EXPECT_EQ(chat->unread(), 2);
    signed_in().lc.push(proto::CID_SendMsg,
                        loopback::rich_text_push("self-1", kMe, kMe, loopback::kUserSession,
                                                 {loopback::rich_text_piece("给自己")}),
                        {kMe, newest_time + 1});
    // Dated one microsecond after the newest message, so its age cannot be the reason that no row
    // appears.
    hand_to_chat("self-1", parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    EXPECT_EQ(row(0, 0, std::to_wstring(kMe)), nullptr);
    EXPECT_EQ(main_list().rows().size(), 1u);
}

TEST_F(ChatPushes, OpenChatDlgOpensTheChatOfAReceivedMessageButNotOfAnOwnOne) {
    set_open_chat(1);
    signed_in().lc.push(proto::CID_SendMsg,
                        loopback::rich_text_push("mine-1", kMe, kPeer, loopback::kUserSession,
                                                 {loopback::rich_text_piece("我在别处发的")}),
                        {kMe, std::nullopt});
    hand_to_chat("mine-1", parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    // The own message still makes a row for the peer; only the window stays away.
    ASSERT_NE(peer_row(), nullptr);
    EXPECT_EQ(qel::talkpane::window_chat_main::existing(), nullptr) << "an own message opens nothing";
    const std::string received = peer_sends("请看一下");
    hand_to_chat(received, parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    ASSERT_NE(qel::talkpane::window_chat_main::existing(), nullptr);
    EXPECT_NE(qel::talkpane::window_chat_main::instance().find_frame(0, std::to_wstring(kPeer).c_str()), nullptr);
    // Restores the shared setting for tests that do not pass through this fixture's SetUp.
    set_open_chat(0);
}

TEST_F(ChatPushes, ASessionRemovedOnAnotherDeviceDropsOlderMessagesAndShowsOneAtItsTime) {
    const std::string first = peer_sends("删除前");
    hand_to_chat(first, parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    ASSERT_NE(peer_row(), nullptr);
    // Another device of the user removed the conversation a second after its last message; this
    // one hears of it from the session list at its next sign-in.
    loopback::ServiceStore& store = signed_in().bridge.store();
    std::string key;
    // The service files marks under a conversation key, which is found here by the peer's id and
    // the session type together, since a group could have the same number.
    for (const loopback::UserConversation& conversation : loopback::conversations_of(store, kMe))
        if (conversation.session.id == kPeer && conversation.session.type == loopback::kUserSession)
            key = conversation.key;
    ASSERT_FALSE(key.empty());
    const uint64_t removed_at = loopback::messages_of(store, key).back().msg_time() + 1000000;
    loopback::SessionMarks marks = loopback::session_marks(store, kMe, key);
    // The removal is one point in time, stored both as hidden and as read up to there.
    marks.hidden = marks.read = removed_at;
    loopback::set_session_marks(store, kMe, key, marks);
    auto* auth = signed_in().bridge.facade<qel::pub::IImAuth>(qel::pub::IImAuth::interface_name);
    ASSERT_NE(auth, nullptr);
    // Signed out and in again.
    const uint32_t logout = auth->Logout();
    // Zero would mean that the logout never started. Its completion is awaited so that the new
    // login does not overlap with it.
    ASSERT_NE(logout, 0u);
    ASSERT_TRUE(signed_in().bridge.wait_for_completion(logout));
    ASSERT_NE(auth->LoginWithAccountPwd(bridge_test::kAccount, bridge_test::kPassword, 1), 0u);
    // The row goes only when the session list of the new login is delivered, so the check for it
    // has to come after this.
    ASSERT_TRUE(deliver(ev::WM_GLB_SVCBRIDGE_SESSION_LIST_UPDATE_SUCCESS));
    EXPECT_EQ(peer_row(), nullptr) << "the removed session's row goes";

    signed_in().lc.push(proto::CID_SendMsg,
                        loopback::rich_text_push("before-removal", kPeer, kMe, loopback::kUserSession,
                                                 {loopback::rich_text_piece("更早")}),
                        {kMe, removed_at - 1});
    // The limit is exact: a message at removed_at - 1 is dropped, while the next one, at
    // removed_at itself, brings the row back.
    hand_to_chat("before-removal", parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    EXPECT_EQ(peer_row(), nullptr) << "older than the removal";
    signed_in().lc.push(proto::CID_SendMsg,
                        loopback::rich_text_push("at-removal", kPeer, kMe, loopback::kUserSession,
                                                 {loopback::rich_text_piece("同一时刻")}),
                        {kMe, removed_at});
    hand_to_chat("at-removal", parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    ASSERT_NE(peer_row(), nullptr);
    // The row is looked up again because the earlier one went with the removal.
    EXPECT_EQ(peer_row()->shown(L"last"), L"同一时刻");
}

TEST_F(ChatPushes, ANewTribeRowStaysHiddenUntilItsCardNamesIt) {
    // The chat plug-in asks for an unknown group's card as the message arrives: the service holds
    // its answers until the new row is looked at, or the card could name the row first.
    loopback::RpcService& service = signed_in().bridge.rpc();
    service.set_reply_delay(loopback::kHeldReplies);
    // Forgetting the tribe makes 80001 unknown again, even if an earlier test had loaded its card.
    data().tribe_mgr->remove_tribe(80001);
    signed_in().lc.push(proto::CID_SendMsg,
                        loopback::rich_text_push("tribe-1", kPeer, 80001, loopback::kGroupSession,
                                                 {loopback::rich_text_piece("大家好")}),
                        {kMe, std::nullopt});
    hand_to_chat("tribe-1", parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    qel::message::tree_msg_item* tribe = row(0, 1, L"80001");
    // Taken while the answers are still held, but checked only after they are released: a failed
    // assertion in between would leave the service holding its replies for later tests.
    const bool shown_at_once = tribe && main_list().index_of(tribe) >= 0;
    service.set_reply_delay(std::chrono::milliseconds(0));
    ASSERT_NE(tribe, nullptr);
    EXPECT_FALSE(shown_at_once);
    // The card is asked for explicitly, so the change event awaited next does not depend on the
    // plug-in's own request.
    ASSERT_TRUE(qel::message::with_plugin<qel::pub::IImGroup>(
        qel::kx::module_ids::svcbridge, [](qel::pub::IImGroup& groups) { groups.GetGroupInfo(80001, 1); }));
    ASSERT_TRUE(deliver(ev::EVT_GROUP_INFO_CHANGED, 80001));
    // The same row object that was outside the list now has a position in it, and its name comes
    // from the card.
    EXPECT_GE(main_list().index_of(tribe), 0) << "shown in the list";
    EXPECT_EQ(tribe->name(), L"研发讨论组");
}

}  // namespace
}  // namespace message_test
