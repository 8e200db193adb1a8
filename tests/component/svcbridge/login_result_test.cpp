// The login result handler over the real global data: the answers' table, the databases' rules,
// what the user manager and the presence table keep, the friend-list age rule, the re-login and
// the device-binding login.
#include "interface/pub/login_result.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <parlo/types/message.h>
#include <string>
#include <vector>

#include "in_process_global_data.h"
#include "parlo/utils.h"
#include "statebank/users.h"
#include "svcbridge/auth_service_handler.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/im_msg_cache.h"
#include "svcbridge/login_request.h"
#include "svcbridge/request_mgr.h"
#include "svcbridge/sync_msg_handler.h"
#include "winport/clock.h"

namespace {

using parlo::service::result::LoginResult;
using parlo::types::IMStatus;
using qel::pub::AuthServiceHandler;
using qel::pub::LoginResultImpl;
using svcbridge_test::PostedEvent;
using svcbridge_test::StandInDb;

constexpr int64_t kSevenDays = 604800000000LL;

const LoginResultImpl& loginObject(qel::kx::interface_base* object) {
    return *static_cast<LoginResultImpl*>(static_cast<qel::pub::ILoginResult*>(object));
}

class LoginResults : public svcbridge_test::InProcessGlobalDataTest {
protected:
    void SetUp() override {
        InProcessGlobalDataTest::SetUp();
        if (HasFatalFailure()) return;
        auto& state = qel::pub::bridgeState();
        state.loginAccount = L"u";
        state.loginPassword = L"secret";
    }

    static std::shared_ptr<LoginResult> answer(int32_t code) {
        auto result = std::make_shared<LoginResult>();
        result->resultcode = code;
        result->resultmsg = L"text " + std::to_wstring(code);
        result->userNumber = kUser;
        result->token = L"token-1";
        result->privateKey = L"key-1";
        return result;
    }
    // Files an account login (or, with flag 0, a re-login) as the facade does and answers it.
    void answerAccount(int32_t loginFlag, IMStatus status, std::shared_ptr<LoginResult> result) {
        const uint32_t id = ++nextId;
        qel::pub::requestMgr().AddRequest(id, qel::pub::MakeParamList(loginFlag, status),
                                          qel::pub::login_request::name);
        AuthServiceHandler::OnLoginResult(id, std::move(result));
    }
    void answerDeviceBinding(std::shared_ptr<LoginResult> result) {
        const uint32_t id = ++nextId;
        qel::pub::requestMgr().AddRequest(
            id,
            qel::pub::MakeParamList(uint32_t{kUser}, std::wstring(L"ident-77"), std::wstring(L"typed-55"),
                                    IMStatus::Online),
            "parlo::service::IAuth::LoginWithDeviceBinding");
        AuthServiceHandler::OnLoginResult(id, std::move(result));
    }
    std::vector<PostedEvent> events() { return recorded->events(); }
    void clearRecords() {
        delete recorded;
        recorded = new svcbridge_test::EventRecorder(&host_);
        requests.clear();
    }
    void addFriend(uint32_t id) {
        statebank::user_info_impl record;
        record.user_id = id;
        ASSERT_TRUE(table.buddy_mgr->AddFriend(id, &record));
    }

    uint32_t nextId = 7000;
};

TEST_F(LoginResults, EachAnswerOfTheAccountLoginPostsItsEvent) {
    struct Case {
        const char* what;
        int32_t loginFlag, code;
        uint8_t bindType;
        const wchar_t *mobile, *email;
        bool needsVerification;
    };
    const Case cases[] = {
        {"verification during a silent re-login", 0, 2528, 1, L"139", L"a@b", false},
        {"verification without a bind type", 1, 2528, 0, L"139", L"a@b", false},
        {"verification without texts", 1, 2528, 1, L"", L"", false},
        {"verification with an e-mail only", 1, 2528, 1, L"", L"a@b", true},
        {"refused", 1, 401, 1, L"139", L"", false},
        {"network failure", 1, 60100, 0, L"", L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearRecords();
        auto result = answer(c.code);
        result->bindType = c.bindType;
        result->bindMobile = c.mobile;
        result->bindEmail = c.email;
        answerAccount(c.loginFlag, IMStatus::Online, result);
        const auto posted = events();
        ASSERT_EQ(posted.size(), 1u);
        const LoginResultImpl& object = loginObject(posted[0].obj2);
        EXPECT_EQ(object.code, c.code);
        EXPECT_EQ(object.loginFlag, c.loginFlag);
        EXPECT_EQ(object.flag, 0);
        EXPECT_EQ(object.msg, &object.msgText);
        if (c.needsVerification) {
            EXPECT_EQ(posted[0].id, 24330);
            EXPECT_EQ(posted[0].wparam, reinterpret_cast<intptr_t>(posted[0].obj2));
            EXPECT_EQ(object.uid, kUser);
            EXPECT_EQ(object.bindType, c.bindType);
            EXPECT_STREQ(object.bindMobile->c_str(), L"");
            EXPECT_STREQ(object.bindEmail->c_str(), L"a@b");
            continue;
        }
        EXPECT_EQ(posted[0].id, 22230);
        EXPECT_EQ(posted[0].wparam, -1);
        EXPECT_EQ(posted[0].lparam, reinterpret_cast<intptr_t>(posted[0].obj2));
        EXPECT_STREQ(object.msg->c_str(), c.code == 60100 ? L"网络异常" : result->resultmsg.c_str());
        // A failed login carries no binding data and no user.
        EXPECT_EQ(object.uid, 0u);
        EXPECT_EQ(object.bindType, 0);
        EXPECT_STREQ(object.bindMobile->c_str(), L"");
    }
    EXPECT_EQ(log().count(L"AuthServiceHandler::OnLoginResult(): online from offline, need device auth"), 1);
    EXPECT_EQ(log().count(L"AuthServiceHandler::OnLoginResult(): no bind info"), 1);
    // The handler's own failure line, besides the completion's "failed!!!" line of each refusal.
    EXPECT_EQ(log().count(L"AuthServiceHandler::OnLoginResult failed") -
                  log().count(L"AuthServiceHandler::OnLoginResult failed!!!"),
              5);
    EXPECT_TRUE(requests.empty());
}

TEST_F(LoginResults, AFailingUserEnterpriseOrBusinessDatabaseFailsTheLoginTheBrowsersDoesNot) {
    struct Case {
        StandInDb* failing;
        intptr_t wparam;
    };
    const Case cases[] = {{&userDb, -1}, {&entDb, -1}, {&bizDb, -1}, {&cefDb, 1}};
    for (const Case& c : cases) {
        clearRecords();
        for (StandInDb* db : {&userDb, &entDb, &bizDb, &cefDb}) db->answer = db != c.failing;
        answerAccount(1, IMStatus::Online, answer(200));
        const auto posted = recorded->withId(22230);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].wparam, c.wparam);
    }
    EXPECT_EQ(log().count(L"create_user_db failed:1001"), 1);
    EXPECT_EQ(log().count(L"init_ent_db failed"), 1);
    EXPECT_EQ(log().count(L"init_biz_db failed"), 1);
    EXPECT_EQ(log().count(L"init_cef_db failed"), 1);
}

TEST_F(LoginResults, AFirstLoginKeepsTheAccountNotThePasswordAndReleasesHeldMessagesAfterItsEvent) {
    for (const int32_t code : {200, 2021}) {
        SCOPED_TRACE(code);
        clearRecords();
        qel::pub::bridgeState().loginPassword = L"secret";
        qel::pub::imMsgCache()->ResetCache();
        auto held = std::make_shared<parlo::types::MessageItem>(
            L"held-" + std::to_wstring(code), 5, parlo::types::SessionType(1), 5, 1,
            parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
        qel::pub::imMsgCache()->Handle(held);
        users->state = 9;
        answerAccount(1, IMStatus::Online, answer(code));

        EXPECT_EQ(userDb.opened, L"1001");
        EXPECT_EQ(users->user->user_id, kUser);
        EXPECT_STREQ(users->account->c_str(), L"u");
        EXPECT_STREQ(users->token->c_str(), L"token-1");
        EXPECT_STREQ(users->private_key->c_str(), L"key-1");
        EXPECT_EQ(users->state, 0);
        EXPECT_EQ(qel::pub::bridgeState().loginPassword, L"");
        EXPECT_EQ(presences->get_status(kUser), 0);
        // An empty friend cache is always fetched.
        EXPECT_EQ(requests, (std::vector<std::string>{"GetUserInfo", "GetConfigs", "GetUserGroups",
                                                      "GetFriends", "CanCreateEnter"}));
        const auto posted = events();
        ASSERT_EQ(posted.size(), 2u);
        EXPECT_EQ(posted[0].id, 22230);
        EXPECT_EQ(posted[0].wparam, 1);
        EXPECT_EQ(posted[0].lparam, 1);
        EXPECT_EQ(reinterpret_cast<intptr_t>(posted[0].data), 0);
        EXPECT_EQ(posted[1].id, 24194);
    }
    EXPECT_EQ(log().count(L"secret"), 0);
    EXPECT_EQ(log().count(L"AuthServiceHandler::OnLoginResult cfg_mgr_.read"), 2);
}

TEST_F(LoginResults, OnlyAnOfflinePresenceIsReplacedByTheLoginPresence) {
    struct Case {
        int32_t cached;
        IMStatus status;
        int32_t stored;
        intptr_t reported;
    };
    const Case cases[] = {
        {4, IMStatus::Online, 0, 0}, {4, IMStatus::Busy, 1, 1},   {4, IMStatus::Hidden, 3, 3},
        {4, IMStatus(5), 5, 5},      {2, IMStatus::Online, 2, 0}, {0, IMStatus::Away, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cached << " " << static_cast<int>(c.status));
        clearRecords();
        presences->set_status(kUser, c.cached);
        answerAccount(1, c.status, answer(200));
        EXPECT_EQ(presences->get_status(kUser), c.stored);
        const auto posted = recorded->withId(22230);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(reinterpret_cast<intptr_t>(posted[0].data), c.reported);
    }
}

TEST_F(LoginResults, TheFriendListIsFetchedWhenEmptyOrOlderThanSevenDays) {
    winport::ManualClock clock;
    winport::ScopedClock installed(clock);
    users->user->user_id = kUser;
    const int64_t now = parlo::utils::GetNowTimeMicroseconds();
    struct Case {
        int64_t age;
        bool cached;
        bool fetched;
    };
    const Case cases[] = {
        {kSevenDays, true, false}, {kSevenDays + 1, true, true}, {0, false, true}, {kSevenDays, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.age << " " << c.cached);
        clearRecords();
        table.buddy_mgr->clear_buddy_list();
        if (c.cached) addFriend(42);
        table.cfg_mgr.set_saved_time(now - c.age);
        answerAccount(0, IMStatus::Online, answer(200));
        EXPECT_EQ(std::count(requests.begin(), requests.end(), "GetFriends"), c.fetched ? 1 : 0);
    }
}

TEST_F(LoginResults, AReLoginRefreshesCredentialsPresenceSyncStateAndRequestsOnly) {
    users->user->user_id = kUser;
    users->token->assign(L"old");
    presences->set_status(kUser, 4);
    addFriend(42);
    table.cfg_mgr.set_saved_time(parlo::utils::GetNowTimeMicroseconds());
    // A business session waiting for its history.
    auto waiting = std::make_shared<qel::pub::ChatMessageImpl>();
    auto item = std::make_shared<parlo::types::MessageItem>(L"biz-1", 77, parlo::types::SessionType(5), 9, 5,
                                                            parlo::types::MessageType::MSG_TYPE_BIZ);
    auto content = std::make_shared<parlo::types::MessageBiz>();
    content->body = L"{\"msgType\":0,\"sendTime\":5}";
    item->content = content;
    waiting->message = item;
    qel::pub::syncMsgHandler().Handle(waiting, qel::pub::kSyncSessionList);
    ASSERT_TRUE(qel::pub::syncMsgHandler().IsCache(77, 5));

    answerAccount(0, IMStatus::Away, answer(200));
    EXPECT_STREQ(users->token->c_str(), L"token-1");
    EXPECT_STREQ(users->private_key->c_str(), L"key-1");
    EXPECT_EQ(presences->get_status(kUser), 2);
    EXPECT_FALSE(qel::pub::syncMsgHandler().IsCache(77, 5));
    EXPECT_TRUE(qel::pub::bridgeState().bIsLoginConfig);
    EXPECT_EQ(requests, (std::vector<std::string>{"GetUserInfo", "GetConfigsNoLogin", "GetConfigs",
                                                  "GetUserGroups", "CanCreateEnter"}));
    // No database is opened again.
    EXPECT_EQ(userDb.opened, L"");
    EXPECT_EQ(entDb.calls, 0);
    const auto posted = recorded->withId(22230);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wparam, 1);
    EXPECT_EQ(posted[0].lparam, 0);
    EXPECT_EQ(reinterpret_cast<intptr_t>(posted[0].data), 2);
    EXPECT_EQ(log().count(L"AuthServiceHandler::OnLoginResult m_syncMsgHandle clear"), 1);
}

TEST_F(LoginResults, ADeviceBindingLoginAnswersTheVerificationPageAndLogsNoCode) {
    presences->set_status(kUser, 3);
    answerDeviceBinding(answer(2021));
    auto posted = events();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 22230);
    EXPECT_EQ(posted[0].wparam, 1);
    EXPECT_EQ(posted[0].lparam, 1);
    // The presence the login kept.
    EXPECT_EQ(reinterpret_cast<intptr_t>(posted[0].data), 3);
    EXPECT_EQ(userDb.opened, L"1001");

    clearRecords();
    auto refused = answer(1501);
    refused->bindType = 2;
    refused->bindMobile = L"139";
    answerDeviceBinding(refused);
    posted = events();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 24331);
    const LoginResultImpl& object = loginObject(posted[0].obj2);
    EXPECT_EQ(posted[0].wparam, reinterpret_cast<intptr_t>(posted[0].obj2));
    EXPECT_EQ(object.code, 1501);
    EXPECT_EQ(object.loginFlag, 1);
    EXPECT_EQ(object.bindType, 2);
    EXPECT_STREQ(object.bindMobile->c_str(), L"139");
    EXPECT_EQ(log().count(L"device binding login failed, user[1001], code[1501]"), 1);
    EXPECT_EQ(log().count(L"ident-77"), 0);
    EXPECT_EQ(log().count(L"typed-55"), 0);
}

}  // namespace
