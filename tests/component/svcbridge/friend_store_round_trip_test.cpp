// The friend list and the own record as the signed-in bridge keeps them in the real global data,
// against the loopback service's friend and user services and its long connection: a full fetch
// of three, of none and a refused one, a friend removal pushed by the service, the own
// information.
#include <gtest/gtest.h>
#include <peers/loopback/friend_service.h>
#include <peers/loopback/friend_sync_store.h>
#include <peers/loopback/user_account_service.h>
#include <peers/loopback/user_profiles.h>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <string>

#include "bridge_sign_in.h"
#include "interface/ipemo_op.h"
#include "interface/pub/iimfriend.h"
#include "interface/pub/iimuser.h"
#include "own_process.h"

namespace {

using namespace std::chrono_literals;
using bridge_test::BridgeFixture;
using qel::glb::iuser_info;

// The account service and the friend service are both installed over this one store, so a record a
// test puts in or erases is what the next fetch is answered from.
struct ContactServices {
    std::shared_ptr<loopback::ServiceStore> store = std::make_shared<loopback::ServiceStore>();
    std::shared_ptr<loopback::SignInDesk> codes = std::make_shared<loopback::SignInDesk>();
    std::shared_ptr<loopback::RegistrationDesk> registration = std::make_shared<loopback::RegistrationDesk>();
};

// The set is built on the first call and lives until the process ends, so tests run in one process
// share the store. A test that counts friends exactly relies on no others being left there by an
// earlier one.
ContactServices& contacts() {
    static ContactServices services;
    return services;
}

// The fixture with the services installed before the bridge registers, signed in.
bridge_test::SignedInBridge& signedInWithContacts() {
    BridgeFixture::instance([](BridgeFixture& bridge) {
        loopback::install_user_account_service(bridge.rpc(), contacts().store, contacts().codes,
                                               contacts().registration);
        loopback::install_friend_service(bridge.rpc(), contacts().store);
    });
    return bridge_test::SignedIn();
}

// Each test gets a new fixture object, but the bridge and its managers behind it are shared. SetUp
// clears the recorded events only; friends and user records cached by an earlier test in the same
// process are not reset here.
class FriendStore : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use the
        // managers without a sign-in and the real global data.
        ASSERT_TRUE(signedIn_.signedIn);
        ASSERT_TRUE(bridge_.real_global_data());
        // The login does not store the signed-in user's number yet.
        users_->lock();
        // The removal notice is addressed to this number and the own information is stored under
        // it, so all three have to agree.
        users_->user->user_id = bridge_test::kUserId;
        users_->unlock();
        // Otherwise an event left by the previous test could be taken for one this test is waiting
        // for.
        bridge_.host().clear_events();
    }

    // The details are derived from the number so that expectations can be worked out by hand: 22
    // gives mobile "13900022", mail "22@mail", home telephone "0755-22" and avatar "face-22". The
    // birthday is left unset.
    static loopback::friend_rpc::FriendInfo friendOf(int32_t number, const char* nick,
                                                     const char* alias = "") {
        loopback::friend_rpc::FriendInfo made;
        made.__set_friendNumber(number);
        made.__set_nickName(nick);
        made.__set_friendAlias(alias);
        made.__set_mobile("139000" + std::to_string(number));
        made.__set_email(std::to_string(number) + "@mail");
        made.__set_homeTelephone("0755-" + std::to_string(number));
        made.__set_avatar("face-" + std::to_string(number));
        return made;
    }
    // Completion only says that the request has ended, so a refused fetch passes through here as
    // well; the event posted tells the caller which way it went. The ASSERT macros need a function
    // returning void, and a failure leaves this helper, not the test that called it.
    void fetchFriends() {
        const uint32_t id = bridge_.facade<qel::pub::IImFriend>(L"IImFriend")->GetFriends();
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(bridge_.wait_for_completion(id));
    }
    // A copy of the cached record's field, or "<none>".
    std::wstring cached(uint32_t user, qel::kx::istr* iuser_info::*field) {
        iuser_info* copy = nullptr;
        // The marker keeps a missing record apart from a record whose field is empty, a difference
        // the removal test depends on.
        if (!list_->get_user_copy(user, &copy, false)) return L"<none>";
        // The text is copied before the release, because c_str() points into the record that is
        // about to be given back.
        std::wstring text = (copy->*field)->c_str();
        copy->release();
        return text;
    }

    // Members are initialised in the order they are declared: the sign-in first, then the bridge
    // taken from it, then the managers asked of that bridge. Reordering them would read a
    // reference before it is bound.
    bridge_test::SignedInBridge& signedIn_ = signedInWithContacts();
    BridgeFixture& bridge_ = signedIn_.bridge;
    qel::glb::ibuddy_mgr* friends_ = bridge_.manager<qel::glb::ibuddy_mgr>(L"ibuddy_mgr");
    qel::glb::iuser_lst_mgr* list_ = bridge_.manager<qel::glb::iuser_lst_mgr>(L"iuser_lst_mgr");
    qel::glb::iuser_mgr* users_ = bridge_.manager<qel::glb::iuser_mgr>(L"iuser_mgr");
};

TEST_F(FriendStore, AFetchOfThreeFillsTheStoresARefusedOneKeepsThemAndAnEmptyOneEmptiesThem) {
    for (const auto& [number, nick, alias] :
         {std::tuple{21, "one", "Uno"}, {22, "two", ""}, {23, "three", ""}})
        loopback::store_friend(*contacts().store, friendOf(number, nick, alias));
    fetchFriends();
    ASSERT_TRUE(bridge_.host().wait_for_event(24185));
    EXPECT_EQ(friends_->get_friend_count(), 3u);
    for (uint32_t number : {21u, 22u, 23u}) EXPECT_TRUE(friends_->FindFriend(number)) << number;
    EXPECT_EQ(cached(21, &iuser_info::nickname), L"one");
    EXPECT_EQ(cached(21, &iuser_info::byname), L"Uno");
    EXPECT_EQ(cached(22, &iuser_info::bind_mobile), L"13900022");
    EXPECT_EQ(cached(23, &iuser_info::face_url), L"face-23");

    // The first fetch posted 24185; unless it is cleared, the check below that a refused fetch
    // posts none would fail.
    bridge_.host().clear_events();
    contacts().store->refuse("getFriends", {500, "down"});
    fetchFriends();
    // The refusal is lifted only after fetchFriends() has seen the request complete, so it covers
    // the whole of the second fetch and none of the third.
    contacts().store->allow("getFriends");
    ASSERT_TRUE(bridge_.host().wait_for_event(24186));
    EXPECT_TRUE(bridge_.host().events(24185).empty());
    EXPECT_EQ(friends_->get_friend_count(), 3u);

    bridge_.host().clear_events();
    // The store's keys are the numbers as text. The third fetch then succeeds with nothing in it,
    // and is told from the refused one by its event: 24185 with a count of 0, against 24186 with
    // the count still 3.
    for (const char* number : {"21", "22", "23"}) contacts().store->erase("friend", number);
    fetchFriends();
    ASSERT_TRUE(bridge_.host().wait_for_event(24185));
    EXPECT_EQ(friends_->get_friend_count(), 0u);
    EXPECT_EQ(cached(21, &iuser_info::nickname), L"one");  // a former friend's record stays
}

TEST_F(FriendStore, AFriendRemovalPushedByTheServiceDropsTheFriendAndItsPrivateDetails) {
    loopback::store_friend(*contacts().store, friendOf(31, "pal"));
    fetchFriends();
    ASSERT_TRUE(bridge_.host().wait_for_event(24185));
    // The friend has to be in the list first, or its absence after the notice would prove nothing.
    ASSERT_TRUE(friends_->FindFriend(31));
    bridge_.host().clear_events();

    proto::SendMsgRequest notice;
    auto* payload = notice.mutable_payload();
    payload->set_msg_id("friend-remove-31");
    payload->mutable_from()->set_id(30001);
    payload->mutable_from()->set_session_type(3);
    auto* receiver = payload->add_to();
    receiver->set_id(bridge_test::kUserId);
    receiver->set_session_type(1);
    payload->set_msg_type(proto::MSG_TYPE_BIZ);
    // The user number is spliced between two raw strings, and the second one closes both the data
    // object and the outer one: the text ends in "friendNumber":31}}.
    payload->set_content(
        R"({"msgType":0,"bizTypeCode":"friend","eventCode":"friend_remove","data":{"userNumber":)" +
        std::to_string(bridge_test::kUserId) + R"(,"friendNumber":31}})");
    signedIn_.lc.push(proto::CID_SendMsg, notice, {bridge_test::kUserId, {}});

    // The push is handled in its own time and has no request id to wait on, so the event is the
    // signal that the stores can be looked at.
    const auto removed = bridge_.host().wait_for_event(21242, {}, 10s);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->type, 3);
    EXPECT_EQ(removed->wparam, 31);
    EXPECT_FALSE(friends_->FindFriend(31));
    // Leaving the friend list does not remove the user record: the name and the picture are still
    // those the fetch brought.
    EXPECT_EQ(cached(31, &iuser_info::nickname), L"pal");
    EXPECT_EQ(cached(31, &iuser_info::face_url), L"face-31");
    for (auto field :
         {&iuser_info::bind_mobile, &iuser_info::email, &iuser_info::tel_fix_home, &iuser_info::birthday})
        EXPECT_EQ(cached(31, field), L"");
}

// The SDK keeps the own information once fetched for the rest of its session, and the fixture
// signs in once per process: each flag needs a process of its own. ctest runs every case in one;
// when the whole program runs in one process, a case after the first that fetched runs this
// program again for itself alone.
class OwnInformation : public FriendStore, public ::testing::WithParamInterface<std::pair<int, int32_t>> {
protected:
    // gtest builds a new fixture for each parameter, so the mark is a static that outlives them;
    // the reference lets the test set it.
    static bool& fetchedInThisProcess() {
        static bool fetched = false;
        return fetched;
    }
};

TEST_P(OwnInformation, FillsTheOwnRecordWithTheAuthorisationMappedAndPostsChangedThenSuccess) {
    // With all four flags in one process, the first case runs here and the other three each start
    // a process. There the mark is false again, so the case runs its body and does not start
    // another.
    if (fetchedInThisProcess()) {
        EXPECT_EQ(run_current_test_alone(), 0) << "the case in a process of its own";
        return;
    }
    // Set before the request, so that a case that fails halfway still counts as having fetched and
    // the next one gets a fresh process.
    fetchedInThisProcess() = true;
    const auto [flag, auth] = GetParam();
    loopback::user_rpc::UserInfo own;
    own.__set_userNumber(bridge_test::kUserId);
    own.__set_nickName("me");
    own.__set_email("me@mail");
    own.__set_authorizeFlag(static_cast<::pro::ferlo::cross::shared::service::AuthorizeFlag::type>(flag));
    loopback::store_own_user_info(*contacts().store, own);
    const uint32_t id = bridge_.facade<qel::pub::IImUser>(L"IImUser")->GetUserInfo();
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(bridge_.wait_for_completion(id));
    ASSERT_TRUE(bridge_.host().wait_for_event(24241));
    std::vector<int32_t> order;
    // Other events are ignored. Comparing the whole filtered list checks the order and also that
    // each of the two was posted exactly once.
    for (const auto& event : bridge_.host().events())
        if (event.id == 21237 || event.id == 24241) order.push_back(event.id);
    EXPECT_EQ(order, (std::vector<int32_t>{21237, 24241}));
    EXPECT_EQ(bridge_.host().events(21237).front().type, 3);
    // Only EXPECT checks stand between lock and unlock: a failing ASSERT would return with the
    // lock still held.
    users_->lock();
    EXPECT_EQ(users_->user->auth, auth);
    EXPECT_STREQ(users_->user->nickname->c_str(), L"me");
    EXPECT_STREQ(users_->user->email->c_str(), L"me@mail");
    EXPECT_EQ(users_->own_info_loaded, 1);
    users_->unlock();
    EXPECT_EQ(bridge_.host().log().count(L"notify_event ev=WM_GLB_SVCBRIDGE_GET_MY_INFO_SUCCESS"), 1);
    // The mail address reaches the record but must not appear in the log.
    EXPECT_EQ(bridge_.host().log().count(L"me@mail"), 0);
}

// Each pair is the service's flag and the value stored in auth: 0 becomes 1, 1 becomes 0, 2 stays
// 2, and 7 is stored as 0.
INSTANTIATE_TEST_SUITE_P(Flags, OwnInformation,
                         ::testing::Values(std::pair{0, 1}, std::pair{1, 0}, std::pair{2, 2},
                                           std::pair{7, 0}));

}  // namespace
