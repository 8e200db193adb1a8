// Requests made by another client reach the request panel end to end: the SDK client program,
// signed in as user 7, applies or invites at the loopback service, which sends the receiver (the
// signed-in bridge's user) an event notice; the bridge's SDK hands it to the real notice centre,
// whose push reaches the panel through popkit's module centre. The row's answer goes back to the
// service, which answers with the code the test set.
#include <atomic>
#include <chrono>
#include <peers/loopback/enter_directory.h>
#include <peers/loopback/friend_service.h>
#include <peers/loopback/request_notices.h>
#include <peers/loopback/user_profiles.h>
#include <temp_folder.h>

#include "client_process.h"
#include "group_card_fixture.h"
#include "hex_text.h"
#include "interface/pub/iimfriend.h"
#include "popkit/auth/auth_msg_panel.h"
#include "popkit/auth/auth_records.h"
#include "popkit/auth/auth_rows.h"
#include "test_folders.h"

namespace {

using group_card_test::GroupCardTest;
namespace ev = qel::kx::events;
namespace enter_rpc = loopback::enter_rpc;

struct Peer {
    uint32_t id;
    const char* token;
    const char* key;
};
// SetUp starts the client with a literal "7" for the user, so this id cannot be changed here
// alone.
constexpr Peer kPeer{7, "token-of-7-abcdefghijkl", "privatekey-of-7!"};
constexpr uint32_t kAppliedEnt = 1003;
constexpr const char* kMyAccount = "13900010086";

// The requester's name comes from the service's own store, so it has to be written to each store
// whose services look it up: the bridge's and the one behind the friend and group services.
void store_peer_name(loopback::ServiceStore& store) {
    loopback::user_rpc::UserPublicInfo info;
    info.userNumber = static_cast<int32_t>(kPeer.id);
    info.nickName = "张晓明";
    loopback::store_public_info(store, info);
}

// The services, accounts and the enterprise are installed once for the suite on the shared bridge;
// the window, the panel and the client process are made anew for each test.
class AuthRequests : public GroupCardTest {
protected:
    static void SetUpTestSuite() {
        GroupCardTest::SetUpTestSuite();
        bridge_test::BridgeFixture& bridge = bridge_test::SignedIn().bridge;
        // A second apart: related notices of one second would be judged the same request.
        const loopback::RequestNotifier notify = loopback::deliver_request_notices(
            bridge_test::SignedIn().lc, *group_card_test::group_calls(), [] {
                static std::atomic<uint64_t> seconds{
                    static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                              std::chrono::system_clock::now().time_since_epoch())
                                              .count())};
                // The counter starts at the current second, goes up by one with each notice and is
                // turned into microseconds: from 1700000000 the first two notices get
                // 1700000001000000 and 1700000002000000. Being static, it runs on from one test to
                // the next.
                return ++seconds * 1000000;
            });
        loopback::install_friend_service(bridge.rpc(), group_card_test::group_calls(), notify);
        loopback::install_group_service(bridge.rpc(), group_card_test::group_calls(),
                                        group_card_test::group_store(), notify);
        // An enterprise invitation names its invitee by account, not by user number. This maps my
        // account to my number, and any other account finds nobody to notify.
        bridge.enter_switches().set_request_notifier(notify, [](const std::string& account) {
            return account == kMyAccount ? std::optional<uint32_t>(group_card_test::kMe) : std::nullopt;
        });
        // The row's accept and refuse buttons for friend requests call through this facade.
        qel::popkit::services().friends = bridge.facade<qel::pub::IImFriend>(L"IImFriend");
        // The account must exist before SetUp starts the client, which signs in with this token
        // and key.
        bridge.accounts().add({kPeer.id, kPeer.token, kPeer.key});
        enter_rpc::EnterInfo mine;
        mine.enterId = static_cast<int32_t>(kAppliedEnt);
        mine.__set_enterName("测试企业");
        mine.__set_userNumber(static_cast<int32_t>(group_card_test::kMe));
        loopback::store_enterprise(bridge.store(), mine);
        store_peer_name(bridge.store());
    }
    static void TearDownTestSuite() {
        // The other suites' group service takes invitations at once, as before.
        bridge_test::BridgeFixture& bridge = bridge_test::SignedIn().bridge;
        loopback::install_group_service(bridge.rpc(), group_card_test::group_calls(),
                                        group_card_test::group_store());
        // Empty functions take the suite's notifier out of the shared bridge, so enterprise
        // requests of later suites go through as they did before.
        bridge.enter_switches().set_request_notifier({}, {});
    }
    void SetUp() override {
        GroupCardTest::SetUp();
        // Both are written again for each test, once the base's SetUp has run.
        loopback::store_request_types(*group_card_test::group_calls());
        store_peer_name(*group_card_test::group_calls());
        ASSERT_NE(window->Create(nullptr, L"auth", 0, 0), nullptr);
        window->ResizeClient(560, 420);
        panels = std::make_unique<qel::popkit::panel_auth_msg_impl>();
        // The panel takes the place of the layout that the base's window calls "picker"; the same
        // name is used to fetch it on the next line.
        ASSERT_NE(panels->create_panel(L"picker", window.get()), nullptr);
        panel = dynamic_cast<qel::popkit::dlg_auth_msg_panel*>(window->GetVirtualWindow(L"picker"));
        ASSERT_NE(panel, nullptr);
        // The client runs as a process of its own against the ports of the running loopback
        // services, with its home and its output in this test's temporary folder.
        peer = std::make_unique<sdk_client_test::ClientProcess>(
            std::vector<std::string>{"--keys", test_folders::source("/resources/data/service_keys.ini"), "--home",
                                     folder / "home-7", "--lc-port",
                                     std::to_string(bridge_test::SignedIn().lc.port()), "--rpc-port",
                                     std::to_string(bridge_test::SignedIn().bridge.rpc().port()), "--user",
                                     "7", "--token", kPeer.token, "--key", kPeer.key, "--contacts", "on"},
            folder / "client.txt");
        // Waits until the client has signed in, since its request commands need a session.
        ASSERT_EQ(peer->wait_prefix("login "), "login 200");
    }
    // The client ends first, so no new request comes in while the panel is taken down; the panel
    // goes before the base removes the window it sits in.
    void TearDown() override {
        peer.reset();
        panels.reset();
        GroupCardTest::TearDown();
    }

    // The peer runs a request command; the service's answer code.
    std::string peer_asks(const std::string& command) {
        // The reply line is split at its blanks, so "applied 200" gives two parts and the second
        // is the code. Any other shape returns an empty string, which fails the comparison with
        // "200".
        const auto answer = peer->report(command, "applied ");
        return answer.size() == 2 ? answer[1] : std::string();
    }
    // The notice the request brought, handed to popkit as the module object does; its row.
    qel::popkit::UIAuthItem* arrived(size_t before) {
        // The count must have been taken before the command was sent. The notice may arrive before
        // the command's own answer, and a count taken later would wait for one that has already
        // come.
        deliver(ev::EVT_EVENT_NOTICE_MSG, before);
        settle();
        // Returns the first row from the peer, which is enough while the panel holds one such row.
        // A test with two of them has to tell them apart itself.
        for (int i = 0; i < panel->list()->GetCount(); ++i)
            if (auto* row = dynamic_cast<qel::popkit::UIAuthItem*>(panel->list()->GetItemAt(i));
                row && row->record() && row->record()->userNumber == static_cast<int32_t>(kPeer.id))
                return row;
        return nullptr;
    }
    // Clicks accept or refuse and hands on the service's answer event.
    void answer(qel::popkit::UIAuthItem* row, bool accept, int32_t event) {
        // Counted before the click, so that an answer arriving while the events settle is still
        // recognised as new.
        const size_t before = events_of(event);
        window->manager().SendNotify(row->FindControl(accept ? L"btn_agree" : L"btn_reject"), L"click");
        settle();
        deliver(event, before);
        settle();
    }
    static std::wstring shown(qel::popkit::UIAuthItem* row, const wchar_t* name) {
        return row->FindControl(name)->GetText().GetData();
    }
    static std::wstring auth_text(const wchar_t* key) {
        return UiLib::CLanguageUI::GetString(L"auth_msg", key).GetData();
    }
    // The call `method` the service received last carries the row's code.
    static bool answered_with_code(const char* method, const qel::popkit::UIAuthItem* row) {
        // Looks at the last call alone, so a call of the same method from an earlier test cannot
        // satisfy the check.
        const auto calls = group_card_test::group_calls()->calls_of(method);
        const std::wstring& code = row->record()->code;
        // An empty code is ruled out first, because a search for an empty string succeeds in any
        // text. The code is narrowed character by character, which holds for plain ASCII codes.
        return !calls.empty() && !code.empty() &&
               calls.back().arguments.find(std::string(code.begin(), code.end())) != std::string::npos;
    }

    // Declared before the client, so the folder is removed after the process that writes into it
    // is gone.
    TempFolder folder;
    std::unique_ptr<sdk_client_test::ClientProcess> peer;
    std::unique_ptr<qel::popkit::panel_auth_msg_impl> panels;
    qel::popkit::dlg_auth_msg_panel* panel = nullptr;
};

TEST_F(AuthRequests, AFriendApplicationOfAnotherClientArrivesAndIsAcceptedWithTheServicesCode) {
    // The type has to be chosen before the request is made, as the panel drops notices that are
    // not of the type it shows.
    panel->ShowCurrSel(L"friend");
    const size_t before = events_of(ev::EVT_EVENT_NOTICE_MSG);
    // The message is passed in hex, which keeps blanks and Chinese characters out of the command
    // line.
    ASSERT_EQ(peer_asks("apply-friend " + std::to_string(group_card_test::kMe) + " " +
                        sdk_client_test::hex("我是张晓明")),
              "200");
    qel::popkit::UIAuthItem* row = arrived(before);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->record()->status, 3) << "pending, sent to me";
    EXPECT_EQ(shown(row, L"lbl_name"), L"张晓明");
    EXPECT_NE(shown(row, L"lbl_msg").find(L"我是张晓明"), std::wstring::npos);

    // Set up before the click, so the accept gets 1806 as its answer. The service refuses the
    // call, yet the row must settle as agreed because the two users are friends already.
    group_card_test::group_calls()->refuse("acceptUserApplyFriend", {1806, "已是好友"});
    answer(row, true, ev::EVT_ACCEPT_FRIEND_APPLY_RESULT);
    EXPECT_TRUE(answered_with_code("acceptUserApplyFriend", row));
    EXPECT_EQ(shown(row, L"lbl_result"), auth_text(L"result_agree"));
    EXPECT_EQ(row->record()->status, 4);
}

TEST_F(AuthRequests, AGroupApplicationReachesTheOwnerAndIsRefused) {
    // Role 2 makes me the group's owner, which is why the application comes to me.
    make_group(0, {{group_card_test::kMe, 2}, {10003, 0}});
    panel->ShowCurrSel(L"group");
    const size_t before = events_of(ev::EVT_EVENT_NOTICE_MSG);
    ASSERT_EQ(peer_asks("apply-group " + std::to_string(group_card_test::card_group()) + " " +
                        sdk_client_test::hex("想加入")),
              "200");
    qel::popkit::UIAuthItem* row = arrived(before);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->record()->status, 102) << "a user applies to join my group";
    EXPECT_EQ(shown(row, L"btn_tips_name"), L"测试群");

    // No code has been set for this method, so this is the plain case in which the service takes
    // the refusal and the row shows it as rejected.
    answer(row, false, ev::EVT_REFUSE_GROUP_APPLY_RESULT);
    EXPECT_TRUE(answered_with_code("refuseUserApplyGroup", row));
    EXPECT_EQ(shown(row, L"lbl_result"), auth_text(L"result_reject"));
}

TEST_F(AuthRequests, AGroupInvitationWaitsForTheInviteeWhoJoinsByAccepting) {
    make_group(0, {{kPeer.id, 2}, {10003, 0}});
    panel->ShowCurrSel(L"group");
    const size_t before = events_of(ev::EVT_EVENT_NOTICE_MSG);
    ASSERT_EQ(peer_asks("invite-group " + std::to_string(group_card_test::card_group()) + " " +
                        std::to_string(group_card_test::kMe) + " " + sdk_client_test::hex("来吧")),
              "200");
    // Read before the notice is delivered, to show that the invitation by itself adds nobody.
    const auto not_yet =
        group_card_test::group_store()->members(static_cast<int32_t>(group_card_test::card_group()));
    ASSERT_TRUE(not_yet);
    EXPECT_EQ(not_yet->size(), 2u) << "the invitee is no member before accepting";
    qel::popkit::UIAuthItem* row = arrived(before);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->record()->status, 103) << "I am invited into a group";

    answer(row, true, ev::EVT_ACCEPT_GROUP_INVITE_RESULT);
    EXPECT_TRUE(answered_with_code("acceptGroupInviteUser", row));
    EXPECT_EQ(shown(row, L"lbl_result"), auth_text(L"result_agree"));
    // Two members before, three after: accepting is what put me into the group.
    EXPECT_EQ(
        group_card_test::group_store()->members(static_cast<int32_t>(group_card_test::card_group()))->size(),
        3u);
}

// A member quitting my group is told to me, its owner: a plain row "<name> 退出了群" with
// nothing to answer (the row names no group: a quit's row reads none).
TEST_F(AuthRequests, AMemberQuittingMyGroupShowsAsARowOfTheOwnersPanel) {
    make_group(0, {{group_card_test::kMe, 2}, {kPeer.id, 0}, {10003, 0}});
    panel->ShowCurrSel(L"group");
    const size_t before = events_of(ev::EVT_EVENT_NOTICE_MSG);
    ASSERT_EQ(peer_asks("quit-group " + std::to_string(group_card_test::card_group())), "200");
    qel::popkit::UIAuthItem* row = arrived(before);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->record()->status, 115) << "a member left the group";
    // The title is the name of the member who left, while other group notices show the group's
    // name there.
    EXPECT_EQ(shown(row, L"lbl_title"), L"张晓明");
    EXPECT_EQ(shown(row, L"lbl_invite"), auth_text(L"tribe_member_exit_tribe"));
    EXPECT_FALSE(row->record()->is_pending()) << "nothing to answer";
}

TEST_F(AuthRequests, EnterpriseApplicationsAndInvitationsArriveAndTakeTheServicesCodes) {
    // Enterprise calls are recorded in the bridge's own store, not in the one behind group_calls()
    // that the other tests look at.
    loopback::ServiceStore& service = bridge_test::SignedIn().bridge.store();
    panel->ShowCurrSel(L"enter");
    size_t before = events_of(ev::EVT_EVENT_NOTICE_MSG);
    ASSERT_EQ(
        peer_asks("apply-enter " + std::to_string(kAppliedEnt) + " " + sdk_client_test::hex("申请加入")),
        "200");
    qel::popkit::UIAuthItem* applied = arrived(before);
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(applied->record()->status, 202);
    // The refusal is answered with 1222, already agreed, so the row must show the opposite of the
    // button that was clicked.
    service.refuse("refuseUserJoin", {1222, "已同意"});
    answer(applied, false, ev::EVT_REFUSE_ENT_JOIN_RESULT);
    // The store is shared by the suite, so the code is withdrawn as soon as it has been used.
    service.allow("refuseUserJoin");
    EXPECT_EQ(shown(applied, L"lbl_result"), auth_text(L"result_agree")) << "1222 settles as accepted";

    // An invitation of the same user and enterprise comes beside the settled application.
    before = events_of(ev::EVT_EVENT_NOTICE_MSG);
    ASSERT_EQ(peer_asks("invite-enter " + std::to_string(kAppliedEnt) + " " +
                        sdk_client_test::hex(kMyAccount) + " A"),
              "200");
    // The settled application is also a row from the peer, so arrived() could return the wrong
    // one. The invitation is found by its status 203 instead.
    qel::popkit::UIAuthItem* invited = nullptr;
    deliver(ev::EVT_EVENT_NOTICE_MSG, before);
    settle();
    for (int i = 0; i < panel->list()->GetCount(); ++i)
        if (auto* row = dynamic_cast<qel::popkit::UIAuthItem*>(panel->list()->GetItemAt(i));
            row && row->record() && row->record()->status == 203)
            invited = row;
    ASSERT_NE(invited, nullptr);
    answer(invited, true, ev::EVT_ACCEPT_ENT_INVITE_RESULT);
    const auto calls = service.calls_of("acceptEnterInvite");
    ASSERT_FALSE(calls.empty());
    const std::wstring& code = invited->record()->code;
    // The accept must carry the code that came with the invitation, which is how the service knows
    // what is being accepted.
    EXPECT_NE(calls.back().arguments.find(std::string(code.begin(), code.end())), std::string::npos);
    EXPECT_EQ(shown(invited, L"lbl_result"), auth_text(L"result_agree"));
}

}  // namespace
