// The user, friend and search facades of svcbridge.dll in the bridge fixture, against the
// loopback service's user and friend services: what reaches the service, what joins an open
// request, and the events the answers post. One SDK per process: the closed contacts database is
// seen before the fixture signs in, everything else after.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <peers/loopback/friend_service.h>
#include <peers/loopback/friend_sync_store.h>
#include <peers/loopback/user_account_service.h>
#include <peers/loopback/user_profiles.h>
#include <string>
#include <vector>

#include "bridge_sign_in.h"
#include "hang_guard.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/pub/iimfriend.h"
#include "interface/pub/iimsearchengine.h"
#include "interface/pub/iimuser.h"
#include "plog_reader.h"

namespace {

using namespace std::chrono_literals;
using bridge_test::BridgeFixture;
using bridge_test::HostEvent;
using std::wstring;

// The user and friend services' own store and desks, installed before the bridge registers.
struct ContactServices {
    // Both installs in unsignedBridge receive this one store, so a test can seed user or friend
    // records and read back the calls of either service through the same object. The desk in codes
    // is kept here because the registration test looks up the code that was issued to its account.
    std::shared_ptr<loopback::ServiceStore> store = std::make_shared<loopback::ServiceStore>();
    std::shared_ptr<loopback::SignInDesk> codes = std::make_shared<loopback::SignInDesk>();
    std::shared_ptr<loopback::RegistrationDesk> registration = std::make_shared<loopback::RegistrationDesk>();
};

// The function-local static is built on the first call and then lives until the process ends.
// Records and calls therefore pile up from test to test, which is why the tests take a count
// before they act and compare against that count plus one or two, not against a fixed total.
ContactServices& contacts() {
    static ContactServices services;
    return services;
}

BridgeFixture& unsignedBridge() {
    return BridgeFixture::instance([](BridgeFixture& bridge) {
        loopback::install_user_account_service(bridge.rpc(), contacts().store, contacts().codes,
                                               contacts().registration);
        loopback::install_friend_service(bridge.rpc(), contacts().store);
    });
}

BridgeFixture& signedInBridge() {
    // The instance call that carries the service installer has to come before SignedIn() is
    // touched, so the sign-in finds the contact services in place.
    unsignedBridge();
    auto& signedIn = bridge_test::SignedIn();
    // EXPECT is used here because a function that returns a value cannot hold ASSERT, which
    // expands to a plain return. A failed sign-in is thus reported, but the calling test still
    // goes on.
    EXPECT_TRUE(signedIn.signedIn);
    // The own answers are kept only for the signed-in user's number, which the login does not
    // store yet.
    auto* own = signedIn.bridge.manager<qel::glb::iuser_mgr>(L"iuser_mgr");
    EXPECT_NE(own, nullptr);
    if (own) {
        // The number is written under the manager's lock. The write is repeated on each call of
        // this function, which is harmless because the value is the same constant.
        own->lock();
        own->user->user_id = bridge_test::kUserId;
        own->unlock();
    }
    return signedIn.bridge;
}

// The signed-in user's information fetched and kept (the own edits need the kept record).
void keepOwnInformation(BridgeFixture& bridge, qel::pub::IImUser& user) {
    loopback::user_rpc::UserInfo own;
    own.__set_userNumber(bridge_test::kUserId);
    own.__set_nickName("me");
    loopback::store_own_user_info(*contacts().store, own);
    // Clearing first means that the 24241 awaited below answers this request and not an older one;
    // clearing again at the end lets the caller count from an empty list. A failed ASSERT leaves
    // only this helper, and the calling test continues.
    bridge.host().clear_events();
    ASSERT_TRUE(bridge.wait_for_completion(user.GetUserInfo()));
    ASSERT_TRUE(bridge.host().wait_for_event(24241));
    bridge.host().clear_events();
}

// The condition is run again about every 5 ms until it holds or the limit has passed, so it may be
// evaluated many times and should only read. It serves the counts that grow after a request has
// completed, where a single comparison could come too early.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
    return hang_guard::poll_until(condition, limit, 5ms);
}

// The calls come back as copied argument strings in the order the store lists them, so an index
// equal to an earlier size names the first new call: with 3 calls before, element 3 is the one
// just made.
std::vector<std::string> callsOf(const std::string& method) {
    std::vector<std::string> found;
    for (const auto& call : contacts().store->calls_of(method)) found.push_back(call.arguments);
    return found;
}

parlo::types::SearchParam keyword(const wchar_t* text) {
    parlo::types::SearchParam param;
    param.keyword = text;
    return param;
}

// A search event carries its request id in lparam, which is what tells the answers of several open
// searches apart. The events are copied together with their shared object pointers, so a raw
// pointer taken from obj1 stays valid as long as the returned vector lives.
std::vector<HostEvent> eventsWithLparam(BridgeFixture& bridge, int32_t id, uint32_t reqid) {
    std::vector<HostEvent> found;
    for (const auto& event : bridge.host().events(id))
        if (event.lparam == static_cast<intptr_t>(reqid)) found.push_back(event);
    return found;
}

// Runs first: before the sign-in no contacts database is open, and a search fails there.
TEST(ContactsRoundTrip, ASearchOfAClosedContactsDatabaseIsAnsweredWithAnEmptyList) {
    // GoogleTest runs the tests of a suite in the order they are written unless told to shuffle. A
    // test that calls signedInBridge and stands above this one would sign the process in, and the
    // closed database could no longer be seen.
    BridgeFixture& bridge = unsignedBridge();
    auto* search = bridge.facade<qel::pub::IImSearchEngine>(L"IImSearchEngine");
    ASSERT_NE(search, nullptr);
    const uint32_t id =
        search->SearchFriendInfo(keyword(L"zhang"), parlo::types::SearchFriendOption::NickName);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(bridge.host().wait_for_event(24202, [&](const HostEvent& e) { return e.lparam == id; }));
    ASSERT_TRUE(bridge.wait_for_completion(id));
    const auto answers = eventsWithLparam(bridge, 24202, id);
    ASSERT_EQ(answers.size(), 1u);
    auto* hits = static_cast<qel::pub::ISearchFriendResult*>(answers[0].obj1.get());
    ASSERT_NE(hits, nullptr);
    // The result object is named twice, by obj1 and by its address in wparam, while lparam holds
    // the request id. The event shows an empty list and no error, so the failure code can be
    // checked only through the log line below.
    EXPECT_EQ(answers[0].wparam, reinterpret_cast<intptr_t>(hits));
    EXPECT_TRUE(hits->result.empty());
    EXPECT_EQ(bridge.host().log().count(L"SearchEngineServiceHandler::OnSearchFriendInfo failed!!! reqid: " +
                                        std::to_wstring(id) + L", resultcode: 60200"),
              1);
    // The absence of this line shows that the request was still filed when its answer arrived: an
    // answer that overtakes the filing would be logged with its id here.
    EXPECT_EQ(bridge.host().log().count(L"reqid '" + std::to_wstring(id) + L"' not exsit"), 0);
}

TEST(ContactsRoundTrip, EqualSearchesAreTwoRequestsAndAnEmptyKeywordFindsNothing) {
    BridgeFixture& bridge = signedInBridge();
    auto* search = bridge.facade<qel::pub::IImSearchEngine>(L"IImSearchEngine");
    ASSERT_NE(search, nullptr);
    const auto option = parlo::types::SearchFriendOption::NickName;
    const uint32_t first = search->SearchFriendInfo(keyword(L"u"), option);
    const uint32_t second = search->SearchFriendInfo(keyword(L"u"), option);
    const uint32_t empty = search->SearchFriendInfo(keyword(L""), option);
    // Searches are not joined: the same keyword and option asked twice give two ids, and each id
    // gets exactly one event. Compare GetUserInfo, where a second call during an open request
    // returns the first id.
    EXPECT_NE(first, second);
    for (uint32_t id : {first, second, empty}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(bridge.host().wait_for_event(24202, [&](const HostEvent& e) { return e.lparam == id; }));
        ASSERT_TRUE(bridge.wait_for_completion(id));
        EXPECT_EQ(eventsWithLparam(bridge, 24202, id).size(), 1u);
    }
    const auto none = eventsWithLparam(bridge, 24202, empty);
    EXPECT_TRUE(static_cast<qel::pub::ISearchFriendResult*>(none[0].obj1.get())->result.empty());
    // An empty keyword and a closed database both end in an empty list. The log tells them apart:
    // a failed search writes its id followed by a result code, and this one must not.
    EXPECT_EQ(bridge.host().log().count(L"reqid: " + std::to_wstring(empty) + L", resultcode"), 0);
}

// ---- users

qel::pub::IImUser& users(BridgeFixture& bridge) {
    auto* facade = bridge.facade<qel::pub::IImUser>(L"IImUser");
    EXPECT_NE(facade, nullptr);
    return *facade;
}

// Waits for the answer of a request asked now, after an earlier answer that must post nothing:
// whatever the earlier one posted is recorded before this one (the registration code's 24314).
void awaitSentinelAnswer(BridgeFixture& bridge) {
    // The count is compared instead of clearing the events, because the caller wants to inspect
    // everything recorded up to the sentinel. If one 24314 is already there, the wait ends when a
    // second appears. The caller's list then holds the sentinel's own event too, which its
    // expected count must include.
    const std::size_t before = bridge.host().events(24314).size();
    ASSERT_NE(users(bridge).SendVerificationCodeForReg(L"sentinel-account"), 0u);
    ASSERT_TRUE(eventually([&] { return bridge.host().events(24314).size() > before; }));
}

TEST(ContactsRoundTrip, AnOpenOwnInformationRequestIsJoinedAndPublicInfoOfAnotherUserIsNot) {
    BridgeFixture& bridge = signedInBridge();
    loopback::user_rpc::UserInfo own;
    own.__set_userNumber(bridge_test::kUserId);
    own.__set_nickName("me");
    loopback::store_own_user_info(*contacts().store, own);
    bridge.host().clear_events();
    const std::size_t asked = callsOf("getUserInfo").size();
    const std::size_t publicAsked = callsOf("getPublicInfo").size();

    // Replies are held back so that the first request is surely still open when the second call is
    // made. With an immediate reply the first could already be finished, and the second call would
    // then be a fresh request with its own id. The delay is lifted before the waits so that later
    // replies are not held.
    bridge.rpc().set_reply_delay(loopback::kHeldReplies);
    const uint32_t first = users(bridge).GetUserInfo();
    const uint32_t again = users(bridge).GetUserInfo();
    const uint32_t five = users(bridge).GetPublicInfo(5);
    const uint32_t six = users(bridge).GetPublicInfo(6);
    bridge.rpc().set_reply_delay(0ms);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(again, first);
    EXPECT_NE(five, six);
    for (uint32_t id : {first, five, six}) EXPECT_TRUE(bridge.wait_for_completion(id)) << id;
    EXPECT_EQ(callsOf("getUserInfo").size(), asked + 1);
    auto publicCalls = callsOf("getPublicInfo");
    ASSERT_EQ(publicCalls.size(), publicAsked + 2);
    // Calls made by earlier tests are cut off the front, leaving the two made here. They are
    // sorted because two requests open at the same time may reach the service in either order; the
    // failed users below are sorted for the same reason.
    publicCalls.erase(publicCalls.begin(), publicCalls.begin() + static_cast<std::ptrdiff_t>(publicAsked));
    std::sort(publicCalls.begin(), publicCalls.end());
    EXPECT_EQ(publicCalls, (std::vector<std::string>{"reqUserNumber=5", "reqUserNumber=6"}));

    ASSERT_TRUE(bridge.host().wait_for_event(24241));
    // Two calls shared one request, so its answer is posted once: one 24241 and one 21237, not a
    // pair of each.
    EXPECT_EQ(bridge.host().events(24241).size(), 1u);
    EXPECT_EQ(bridge.host().events(21237).size(), 1u);
    // Neither public record is stored: two failures, each naming its user, with the service's text.
    ASSERT_TRUE(eventually([&] { return bridge.host().events(24240).size() == 2; }));
    std::vector<intptr_t> failedUsers;
    for (const auto& failed : bridge.host().events(24240)) {
        failedUsers.push_back(failed.wparam);
        EXPECT_NE(failed.obj1, nullptr);
    }
    std::sort(failedUsers.begin(), failedUsers.end());
    EXPECT_EQ(failedUsers, (std::vector<intptr_t>{5, 6}));
}

// Every asynchronous user operation reaches its service method and posts its answer's event.
TEST(ContactsRoundTrip, EachUserOperationReachesItsMethodAndPostsItsEvent) {
    BridgeFixture& bridge = signedInBridge();
    qel::pub::IImUser& user = users(bridge);
    loopback::user_rpc::UserInfo own;
    own.__set_userNumber(bridge_test::kUserId);
    loopback::store_own_user_info(*contacts().store, own);
    // CreateUserInfo hands out an object that the caller gives back with release(). The
    // editUserInfo row captures this pointer by reference and uses it when the row runs, so the
    // release has to wait until the whole table is done.
    qel::pub::IPubUserInfo* made = nullptr;
    ASSERT_TRUE(user.CreateUserInfo(&made));
    struct Row {
        const char* method;
        std::function<uint32_t()> call;
        int32_t event;  // 0: none
    };
    const wstring a = L"table-account";
    // The row order matters. GetUserInfo has to stand before the own edits, since those need the
    // kept own record. The number 4711 has no stored public record, so its getPublicInfo row ends
    // in 24240, the event that the previous test saw for unknown users.
    const std::vector<Row> table = {
        {"sendVerificationCodeForReg", [&] { return user.SendVerificationCodeForReg(a); }, 24314},
        {"checkVerificationCodeForReg", [&] { return user.CheckVerificationCodeForReg(a, L"x", L"y"); },
         24317},
        {"setPwdForReg", [&] { return user.SetPwdForReg(a, L"no-key", 1, L"n", L"p"); }, 24321},
        {"userRegister", [&] { return user.UserRegister(a, L"no-key", L"n", L"p", L"x", L"y"); }, 24319},
        // The SDK may answer the own information from its local data once it holds it.
        {"", [&] { return user.GetUserInfo(); }, 24241},
        {"getPublicInfo", [&] { return user.GetPublicInfo(4711); }, 24240},
        {"getPublicInfos", [&] { return user.GetPublicInfos({4711}); }, 0},
        {"editUserInfo", [&] { return user.EditUserInfo(made); }, 24249},
        {"updatePassword", [&] { return user.UpdatePassword(L"old", L"new"); }, 24372},
        {"sendVerificationCodeForResetPwd", [&] { return user.SendVerificationCodeForResetPwd(L"u"); },
         24322},
        {"checkVerificationCodeForResetPwd",
         [&] { return user.CheckVerificationCodeForResetPwd(L"u", L"x", L"y"); }, 24325},
        {"resetPwd", [&] { return user.ResetPwd(L"u", L"no-key", bridge_test::kUserId, L"p"); }, 24327},
        {"editAvatar", [&] { return user.EditAvatar(L"face"); }, 21235},
        {"validatePwdForAccountBinding", [&] { return user.ValidatePwdForAccountBinding(L"secret"); }, 24243},
        {"sendVerificationCodeForAccountBinding",
         [&] { return user.SendVerificationCodeForAccountBinding(L"13900000000", L"no-key"); }, 24246},
        {"accountBinding", [&] { return user.AccountBinding(L"13900000000", L"x", L"y"); }, 24247},
        {"accountBindingWithDevice",
         [&] { return user.AccountBindingWithDevice(L"13900000000", L"x", L"y"); }, 24248},
        {"getUserBindingInfo", [&] { return user.GetUserBindingInfo(4711); }, 24310},
        // One event per binding record answered: the service knows none of 4711.
        {"getUserBindingInfos", [&] { return user.GetUserBindingInfos({4711}); }, 0},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.method);
        // A row that posts nothing counts every event after its start: the earlier rows' answers
        // may still post after the event their row waited for (the own information posts two), so
        // a sentinel answered behind them comes first.
        if (row.event == 0) awaitSentinelAnswer(bridge);
        bridge.host().clear_events();
        const std::size_t before = callsOf(row.method).size();
        const uint32_t id = row.call();
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(bridge.wait_for_completion(id));
        // The own information row has no method name because its request may be answered without a
        // service call; it is judged by its completion and its event alone.
        if (*row.method) {
            EXPECT_EQ(callsOf(row.method).size(), before + 1);
        }
        if (row.event == 0) {
            awaitSentinelAnswer(bridge);
            const auto events = bridge.host().events();
            std::string ids;
            for (const auto& event : events) ids += std::to_string(event.id) + " ";
            // The one event allowed is the sentinel's 24314. Anything the row itself had posted
            // would have been recorded before it and would raise the count to two or more; the
            // collected ids then show which event it was.
            EXPECT_EQ(events.size(), 1u) << "only the sentinel's answer, not " << ids;
            continue;
        }
        const auto answer = bridge.host().wait_for_event(row.event, {}, 2s);
        ASSERT_TRUE(answer);
        // A text the event carries is named by wparam or lparam, except where the number of a
        // user is named instead (21235, 24240, 24309, 24310).
        const auto named = [&](const std::shared_ptr<qel::kx::interface_base>& object) {
            const auto raw = reinterpret_cast<intptr_t>(object.get());
            return !object || answer->wparam == raw || answer->lparam == raw;
        };
        if (row.event != 21235 && row.event != 24240 && row.event != 24309 && row.event != 24310) {
            EXPECT_TRUE(named(answer->obj1));
            EXPECT_TRUE(named(answer->obj2));
        }
    }
    made->release();
}

TEST(ContactsRoundTrip, PublicInfosPostNothingAndTheBlockReadsAnswerFromTheSdkAlone) {
    BridgeFixture& bridge = signedInBridge();
    // Only user 5 is stored, so the request for 5 and 6 covers a known and an unknown user at
    // once. The store lasts for the whole process: the test of joined requests above needs 5 to be
    // unknown and has to run before this one.
    loopback::user_rpc::UserPublicInfo five;
    five.__set_userNumber(5);
    five.__set_nickName("five");
    loopback::store_public_info(*contacts().store, five);
    bridge.host().clear_events();
    const uint32_t id = users(bridge).GetPublicInfos({5, 6});
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(bridge.wait_for_completion(id));
    awaitSentinelAnswer(bridge);
    for (const auto& event : bridge.host().events()) {
        EXPECT_NE(event.id, 21238);
        EXPECT_NE(event.id, 24240);
    }

    // The Block reads are the SDK's own answers from its local data, filed nowhere.
    const auto own = users(bridge).GetUserInfoBlock();
    ASSERT_NE(own, nullptr);
    // User 5 was fetched by the GetPublicInfos request above, which is why its nickname can be
    // read here. User 8 was not asked for in this test, yet it still takes an entry in the list;
    // only the first entry is required to hold a record.
    const auto many = users(bridge).GetPublicInfosBlock({5, 8});
    ASSERT_NE(many, nullptr);
    ASSERT_EQ(many->infos.size(), 2u);
    ASSERT_NE(many->infos.front().info, nullptr);
    EXPECT_EQ(many->infos.front().info->nickName, L"five");
    const auto one = users(bridge).GetPublicInfoBlock(5);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(one->info, nullptr);
    EXPECT_EQ(one->info->userNumber, 5u);
    EXPECT_EQ(bridge.host().log().count(L"Block"), 0);
}

TEST(ContactsRoundTrip, AnEditSendsTheNickNameAndEveryOtherFieldEmptyForTheSignedInUser) {
    BridgeFixture& bridge = signedInBridge();
    qel::pub::IPubUserInfo* made = nullptr;
    ASSERT_TRUE(users(bridge).CreateUserInfo(&made));
    auto* info = static_cast<qel::pub::UserInfoImpl*>(made);
    keepOwnInformation(bridge, users(bridge));
    // The number 999 is deliberately not the signed-in user's. The call text checked below must
    // show kUserId instead, which proves that the number in the object is not what gets sent.
    info->userNumber = 999;
    info->nickName->assign(L"nick");
    const std::size_t before = callsOf("editUserInfo").size();
    bridge.host().clear_events();
    const uint32_t first = users(bridge).EditUserInfo(made);
    const uint32_t second = users(bridge).EditUserInfo(made);
    EXPECT_NE(first, second);
    for (uint32_t id : {first, second}) EXPECT_TRUE(bridge.wait_for_completion(id)) << id;
    const auto calls = callsOf("editUserInfo");
    ASSERT_EQ(calls.size(), before + 2);
    // Equal edits are sent separately: two ids, two service calls with the same arguments, and two
    // events of each kind below. Joining them, as is done for the own information, would leave
    // only one call here.
    EXPECT_EQ(calls[before], calls[before + 1]);
    // The signed-in user, whatever the object's number; sex travels too but the service does not show it.
    EXPECT_EQ(calls[before], "userNumber=" + std::to_string(bridge_test::kUserId) +
                                 ",nickName=nick,personalSignature=,homeTelephone=,birthday=,personalIntro=");
    ASSERT_TRUE(eventually([&] { return bridge.host().events(24249).size() == 2; }));
    EXPECT_EQ(bridge.host().events(21237).size(), 2u);
    // The edit must leave the caller's object as it was, because the caller still owns it and has
    // just used it for a second edit.
    EXPECT_STREQ(info->nickName->c_str(), L"nick");
    made->release();
}

// Every line the SDK has logged so far under the fixture's data root.
std::vector<std::string> sdkLogLines(const BridgeFixture& bridge) {
    return parlo::testing::readSettledPlogLinesUnder(bridge.tree() / "userdata");
}

// Each char is widened on its own without any decoding, so the result is right for ASCII text
// only. A byte of a multi-byte character would become a wrong wide character.
std::wstring wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

TEST(ContactsRoundTrip, RegistrationAndAPasswordChangeLeaveNoSecretInAnyLog) {
    BridgeFixture& bridge = signedInBridge();
    qel::pub::IImUser& user = users(bridge);
    const wstring account = L"newcomer";
    const wstring password = L"Pw-of-newcomer-7";
    bridge.host().clear_events();
    // The registration is a chain in which each step needs the answer of the one before. Sending
    // yields an identification code in 24314, checking the codes yields the commit key and the
    // user number in 24316, and setting the password with both yields 24320 with that number in
    // wparam.
    const uint32_t sent = user.SendVerificationCodeForReg(account);
    ASSERT_TRUE(bridge.wait_for_completion(sent));
    const auto codeSent = bridge.host().wait_for_event(24314);
    ASSERT_TRUE(codeSent);
    std::optional<loopback::IssuedCode> issued;
    // The loop has no break, so the last code issued to this account wins if there are several.
    // The verification code is taken from the desk because the event carries only the
    // identification code.
    for (const auto& code : contacts().codes->issued())
        if (code.to == "reg:newcomer") issued = code;
    ASSERT_TRUE(issued);
    EXPECT_EQ(codeSent->wparam, reinterpret_cast<intptr_t>(codeSent->obj1.get()));
    EXPECT_EQ(static_cast<qel::kx::istr*>(codeSent->obj1.get())->c_str(), wide(issued->identification_code));

    const uint32_t checked = user.CheckVerificationCodeForReg(account, wide(issued->identification_code),
                                                              wide(issued->verification_code));
    ASSERT_TRUE(bridge.wait_for_completion(checked));
    const auto keyGranted = bridge.host().wait_for_event(24316);
    ASSERT_TRUE(keyGranted);
    EXPECT_EQ(keyGranted->wparam, reinterpret_cast<intptr_t>(keyGranted->obj1.get()));
    const wstring commitKey = static_cast<qel::kx::istr*>(keyGranted->obj1.get())->c_str();
    const auto number = static_cast<uint32_t>(keyGranted->lparam);
    ASSERT_FALSE(commitKey.empty());
    ASSERT_NE(number, 0u);

    const uint32_t set = user.SetPwdForReg(account, commitKey, number, L"New Comer", password);
    ASSERT_TRUE(bridge.wait_for_completion(set));
    const auto registered = bridge.host().wait_for_event(24320);
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->wparam, static_cast<intptr_t>(number));
    EXPECT_EQ(registered->lparam, 0);

    const uint32_t changed = user.UpdatePassword(bridge_test::kPassword, password);
    ASSERT_TRUE(bridge.wait_for_completion(changed));
    ASSERT_TRUE(bridge.host().wait_for_event(24372));

    // The host log is searched as wide text and the SDK's log lines as narrow text, so each secret
    // is needed in both forms. The search runs after the last step, so that the lines written by
    // every step of the registration and by the password change are covered.
    const std::string narrowKey(commitKey.begin(), commitKey.end());
    const std::string narrowPassword(password.begin(), password.end());
    for (const wstring& secret : {password, commitKey, wide(issued->verification_code)})
        EXPECT_EQ(bridge.host().log().count(secret), 0) << std::string(secret.begin(), secret.end());
    for (const auto& line : sdkLogLines(bridge)) {
        for (const std::string& secret : {narrowPassword, narrowKey, issued->verification_code})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

// ---- friends

qel::pub::IImFriend& friends(BridgeFixture& bridge) {
    auto* facade = bridge.facade<qel::pub::IImFriend>(L"IImFriend");
    EXPECT_NE(facade, nullptr);
    return *facade;
}

TEST(ContactsRoundTrip, FriendRequestsReachTheServiceAsTheFacadeWasAsked) {
    BridgeFixture& bridge = signedInBridge();
    qel::pub::IImFriend& facade = friends(bridge);
    bridge.host().clear_events();
    const std::size_t listed = callsOf("getFriends").size();
    // The delay keeps the first list request open while the second call is made, so that the two
    // share an id and a single getFriends call reaches the service.
    bridge.rpc().set_reply_delay(loopback::kHeldReplies);
    const uint32_t first = facade.GetFriends();
    const uint32_t again = facade.GetFriends();
    bridge.rpc().set_reply_delay(0ms);
    EXPECT_EQ(again, first);
    ASSERT_TRUE(bridge.wait_for_completion(first));
    EXPECT_EQ(callsOf("getFriends").size(), listed + 1);
    ASSERT_TRUE(bridge.host().wait_for_event(24185));

    // The flag 256 has an all-zero low byte. Cut down to one byte it would turn into 0, but the
    // service must see isUnFriend=1, so the value has to be tested for non-zero before it is
    // narrowed.
    const uint32_t removed = facade.RemoveFriend(41, 256);
    ASSERT_TRUE(bridge.wait_for_completion(removed));
    ASSERT_FALSE(callsOf("removeFriend").empty());
    EXPECT_NE(callsOf("removeFriend").back().find("isUnFriend=1"), std::string::npos)
        << callsOf("removeFriend").back();
    ASSERT_TRUE(bridge.host().wait_for_event(21242));

    // The store now answers this method with code 1806 until allow() is called. Since the store is
    // shared by all tests, the refusal has to be lifted again, but only after the request has
    // completed, or the request could be answered normally.
    contacts().store->refuse("refuseUserApplyFriend", {1806, "already handled"});
    const uint32_t refused = facade.RefuseUserApplyFriend(L"apply-7", 7, 0, L"no");
    ASSERT_TRUE(bridge.wait_for_completion(refused));
    contacts().store->allow("refuseUserApplyFriend");
    const auto answer = bridge.host().wait_for_event(24263);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->wparam, 1806);
    // The payload is cast in two steps, first to the interface it was posted as and then to the
    // implementation whose fields are read.
    auto* result = static_cast<qel::pub::FriendOpResultImpl*>(
        static_cast<qel::pub::IFriendOpResult*>(answer->obj1.get()));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(answer->lparam, reinterpret_cast<intptr_t>(answer->obj1.get()));
    // The result mixes two sources: the friend number 7 comes from the request, the message from
    // the service's refusal. The fields about a found user stay at zero and empty here; a friend
    // search fills them instead.
    EXPECT_EQ(result->friendNumber, 7u);
    EXPECT_STREQ(result->message->c_str(), L"already handled");
    EXPECT_EQ(result->userNumber, 0u);
    EXPECT_TRUE(result->nickName.empty());

    std::list<parlo::types::FriendGroup> order(1);
    order.front().groupId = 3;
    order.front().groupName = L"team";
    const std::size_t sorted = callsOf("sortFriendGroup").size();
    // Changes are not joined even when they are equal: sorting twice gives two ids and two service
    // calls, unlike the friend list above.
    const uint32_t sort1 = facade.SortFriendGroup(order);
    const uint32_t sort2 = facade.SortFriendGroup(order);
    EXPECT_NE(sort1, sort2);
    for (uint32_t id : {sort1, sort2}) EXPECT_TRUE(bridge.wait_for_completion(id)) << id;
    EXPECT_EQ(callsOf("sortFriendGroup").size(), sorted + 2);

    // The total over all methods is compared, not the count of one method, so the check fails
    // whichever service call the Block read might make.
    const std::size_t calls = contacts().store->calls().size();
    EXPECT_FALSE(facade.IsFriendBlock(123456));
    EXPECT_EQ(contacts().store->calls().size(), calls);
}

// Every asynchronous friend operation reaches its service method; those with an answer post it.
TEST(ContactsRoundTrip, EachFriendOperationReachesItsMethodAndPostsItsEvent) {
    BridgeFixture& bridge = signedInBridge();
    qel::pub::IImFriend& facade = friends(bridge);
    // Friend 5 is stored so that the single-friend row has a record to answer with. That row also
    // shows that facade and service names differ: GetFriendInfo(5) is counted under
    // getUserFriends.
    loopback::friend_rpc::FriendInfo five;
    five.__set_friendNumber(5);
    loopback::store_friend(*contacts().store, five);
    struct Row {
        const char* method;
        std::function<uint32_t()> call;
        int32_t event;  // 0: none
    };
    const std::vector<Row> table = {
        {"getFriends", [&] { return facade.GetFriends(); }, 24185},
        {"getUserFriends", [&] { return facade.GetFriendInfo(5); }, 24365},
        {"applyForFriend", [&] { return facade.ApplyForFriend(8, L"hello", 1); }, 24260},
        {"acceptUserApplyFriend", [&] { return facade.AcceptUserApplyFriend(L"code-8", 8, 1); }, 24262},
        {"refuseUserApplyFriend", [&] { return facade.RefuseUserApplyFriend(L"code-9", 9, 0, L"no"); },
         24263},
        {"removeFriend", [&] { return facade.RemoveFriend(8, 0); }, 21242},
        {"editFriendAlias", [&] { return facade.EditFriendAlias(5, L"alias"); }, 0},
        {"searchFriend", [&] { return facade.SearchFriend(L"nobody"); }, 24265},
        {"addFriendGroup", [&] { return facade.AddFriendGroup(L"team"); }, 0},
        {"editFriendGroup", [&] { return facade.EditFriendGroup(1, L"team2"); }, 0},
        {"removeFriendGroup", [&] { return facade.RemoveFriendGroup(1); }, 0},
        {"sortFriendGroup", [&] { return facade.SortFriendGroup({}); }, 0},
        {"transferFriendToGroup", [&] { return facade.TransferFriendToGroup(1, 5); }, 0},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.method);
        // A row that posts nothing counts every event after its start: the earlier rows' answers
        // may still post after the event their row waited for (the own information posts two), so
        // a sentinel answered behind them comes first.
        if (row.event == 0) awaitSentinelAnswer(bridge);
        bridge.host().clear_events();
        const std::size_t before = callsOf(row.method).size();
        const uint32_t id = row.call();
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(bridge.wait_for_completion(id));
        // Every row here names a method, so the count is checked without the exception that the
        // user table makes. A wrong count is only recorded and the remaining rows still run, while
        // a zero id or a request that never completes ends the test.
        EXPECT_EQ(callsOf(row.method).size(), before + 1);
        if (row.event == 0) {
            awaitSentinelAnswer(bridge);
            const auto events = bridge.host().events();
            std::string ids;
            for (const auto& event : events) ids += std::to_string(event.id) + " ";
            EXPECT_EQ(events.size(), 1u) << "only the sentinel's answer, not " << ids;
            continue;
        }
        EXPECT_TRUE(bridge.host().wait_for_event(row.event, {}, 2s));
    }
}

TEST(ContactsRoundTrip, AFriendSearchCarriesTheFirstUserFoundOrNothing) {
    BridgeFixture& bridge = signedInBridge();
    // Three users match the keyword, but the event has room for one. The checks below expect 61,
    // the first one stored, and a friend number of 0, because the search names a user and not a
    // friend.
    for (int32_t number : {61, 62, 63}) {
        loopback::user_rpc::UserPublicInfo user;
        user.__set_userNumber(number);
        user.__set_nickName("wanted" + std::to_string(number));
        user.__set_avatar("face" + std::to_string(number));
        loopback::store_searchable_user(*contacts().store, user);
    }
    bridge.host().clear_events();
    const uint32_t found = friends(bridge).SearchFriend(L"wanted");
    ASSERT_TRUE(bridge.wait_for_completion(found));
    auto answer = bridge.host().wait_for_event(24265);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->wparam, 200);
    auto* first = static_cast<qel::pub::FriendOpResultImpl*>(
        static_cast<qel::pub::IFriendOpResult*>(answer->obj1.get()));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->userNumber, 61u);
    EXPECT_EQ(first->nickName, L"wanted61");
    EXPECT_EQ(first->avatar, L"face61");
    EXPECT_EQ(first->friendNumber, 0u);

    // Without this the second wait could be met at once by the 24265 of the first search, and the
    // test would look at the wrong answer.
    bridge.host().clear_events();
    const uint32_t none = friends(bridge).SearchFriend(L"nobody-like-this");
    ASSERT_TRUE(bridge.wait_for_completion(none));
    answer = bridge.host().wait_for_event(24265);
    ASSERT_TRUE(answer);
    // A search without a hit still posts its event. The missing result shows as a null object and
    // a zero lparam, so a receiver has to check for that before it reads the result.
    EXPECT_EQ(answer->obj1, nullptr);
    EXPECT_EQ(answer->lparam, 0);
}

}  // namespace
