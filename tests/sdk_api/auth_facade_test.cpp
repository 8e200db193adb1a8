// The sign-in facade against both loopback services: the password sign-in from the RPC service
// to the long connection, the stored-token sign-in in its four situations, sign-out, kick-out and
// the client's identification.

#include <future>
#include <gtest/gtest.h>
#include <parlo/service/auth.h>
#include <proto/BaseDefine.pb.h>
#include <proto/KickoutNotify.pb.h>
#include <proto/LoginRequest.pb.h>

#include "account_facade_support.h"
#include "parlo_base/account_mgr.h"
#include "parlo_core/utils.h"
#include "parlo_net/session_pack_mgr.h"
#include "parlo_services/task_pool_mgr.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/db_user.h"

namespace facade_test {
namespace {

using parlo::common::Utils;
using parlo::manager::accountMgr;
using parlo::service::Auth;
using parlo::types::IMStatus;
namespace result = parlo::service::result;

constexpr std::uint32_t kAlice = 10042;
const std::string kAliceToken = "token-of-alice-10042-abc";
const std::string kAliceKey = "privatekey-alice-10042";

bool databasesOpen() {
    return parlo::database::message::DBMessage::getInstance()->isDbOpen() ||
           parlo::database::user::DBUser::getInstance()->isDbOpen();
}

std::thread::id imCallbackThread() {
    std::promise<std::thread::id> seen;
    parlo::manager::taskPoolMgr.callbackByIM([&seen] { seen.set_value(std::this_thread::get_id()); });
    return seen.get_future().get();
}

class AuthFacadeTest : public AccountFacadeTest {
protected:
    // The user ids of the long-connection logins the service received, in order.
    std::vector<std::uint32_t> loginUsers() const {
        std::vector<std::uint32_t> users;
        for (const auto& record : received(proto::CID_Login)) {
            proto::LoginRequest login;
            if (record.read(login)) users.push_back(login.user().id());
        }
        return users;
    }

    // No token or private key in any line of the log.
    void expectNoSecretLogged(const std::vector<std::string>& secrets) const {
        for (const auto& line : log_.records())
            for (const auto& secret : secrets)
                EXPECT_EQ(line.message.find(secret), std::string::npos)
                    << line.function << ": " << line.message;
    }
};

TEST_F(AuthFacadeTest, APasswordSignInReachesTheLongConnectionAndAnswersOnceUnderItsId) {
    loopback::SignInAccount alice;
    alice.account = "alice";
    alice.password = "secret";
    alice.salt = "salt";
    alice.challenge = "chal";
    alice.session = {kAlice, kAliceToken, kAliceKey};
    desk().add(alice);
    accounts_->add(alice.session);
    accountMgr.reset(false);

    const std::uint32_t reqid =
        Auth::LoginWithAccountPwd(L"alice", L"secret", IMStatus::Online, record<result::LoginResult>);
    ASSERT_NE(reqid, 0u);
    const auto answer = resultAs<result::LoginResult>(Inbox::instance().waitFor(reqid));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->resultcode, 200);
    EXPECT_EQ(methodsCalled().at(0), "accessLoginWithAccountPwd");
    ASSERT_FALSE(store().calls_of("loginWithAccountPwd").empty());
    EXPECT_TRUE(store().calls_of("loginWithAccountPwd").front().arguments.starts_with("clientInfo=windows^"));
    EXPECT_EQ(loginUsers(), std::vector<std::uint32_t>{kAlice});
    EXPECT_TRUE(accountMgr.isOnline());
    EXPECT_EQ(Inbox::instance().count(reqid), 1u);
    expectNoSecretLogged({kAliceToken, kAliceKey, "secret"});
}

TEST_F(AuthFacadeTest, SignOutAnswersAndClosesBothDatabasesAndKickOutNamesTheDevice) {
    login();
    ASSERT_TRUE(databasesOpen());

    const std::uint32_t kickout =
        Auth::KickoutDevice(parlo::types::DeviceType::IOS, record<result::BaseResult>);
    ASSERT_TRUE(Inbox::instance().waitFor(kickout));
    const auto kicks = received(proto::CID_KickoutNotify);
    ASSERT_EQ(kicks.size(), 1u);
    proto::KickoutNotify notice;
    ASSERT_TRUE(kicks.front().read(notice));
    EXPECT_EQ(notice.device_type(), 2u);

    const std::uint32_t logout = Auth::Logout(record<result::BaseResult>);
    const auto answer = Inbox::instance().waitFor(logout);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result->resultcode, 200);
    EXPECT_FALSE(databasesOpen());
    EXPECT_FALSE(accountMgr.isAuthenticated());
}

TEST_F(AuthFacadeTest, AStoredTokenSignInWhileALoginWaitsReturnsTheWaitingLoginsId) {
    service_->set_reply_delay(proto::CID_Login, loopback::kHeldReplies);
    const auto waiting = startLogin();
    std::uint32_t packId = 0;
    ASSERT_TRUE(parlo::manager::sessionPackMgr.findPackByCmd(proto::CID_Login, packId));

    const std::uint32_t reqid =
        Auth::Authentication(im_test::kUser, Utils::toUnicode(im_test::kToken), Utils::toUnicode(kPrivateKey),
                             IMStatus::Online, record<result::LoginResult>);
    EXPECT_EQ(reqid, packId);
    service_->set_reply_delay(proto::CID_Login, std::chrono::milliseconds(0));
    ASSERT_TRUE(deliveries_.waitFor(waiting.callerId));
    EXPECT_EQ(Inbox::instance().count(reqid), 0u);
    EXPECT_EQ(loginUsers().size(), 1u);
}

struct SignedInCase {
    const char* name;
    std::string token;
    int code;
    std::wstring message;
};

TEST_F(AuthFacadeTest, AStoredTokenSignInWhileSignedInAnswersOnTheImThreadAndSendsNothing) {
    login();
    const std::thread::id imThread = imCallbackThread();
    const std::vector<SignedInCase> cases = {
        {"the stored sign-in", im_test::kToken, 200, L"当前已登录"},
        {"another token", "token-of-someone-else-xx", 60000, L"登录令牌已失效，请重新登录"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t reqid =
            Auth::Authentication(im_test::kUser, Utils::toUnicode(c.token), Utils::toUnicode(kPrivateKey),
                                 IMStatus::Online, record<result::LoginResult>);
        ASSERT_NE(reqid, 0u);
        const auto delivered = Inbox::instance().waitFor(reqid);
        ASSERT_TRUE(delivered);
        EXPECT_EQ(delivered->thread, imThread);
        const auto answer = resultAs<result::LoginResult>(delivered);
        EXPECT_EQ(answer->resultcode, c.code);
        EXPECT_EQ(answer->resultmsg, c.message);
        if (c.code == 200) {
            EXPECT_EQ(answer->userNumber, im_test::kUser);
            EXPECT_EQ(answer->token, Utils::toUnicode(im_test::kToken));
            EXPECT_EQ(answer->privateKey, Utils::toUnicode(kPrivateKey));
            EXPECT_EQ(answer->deviceId, Auth::GetClientInfo());
            EXPECT_FALSE(answer->isNewClient);
        } else {
            EXPECT_EQ(answer->userNumber, 0u);
            EXPECT_TRUE(answer->token.empty());
            EXPECT_TRUE(answer->deviceId.empty());
        }
        // The sign-in stays as it was.
        EXPECT_EQ(accountMgr.getToken(), im_test::kToken);
        EXPECT_TRUE(accountMgr.isAuthenticated());
        EXPECT_TRUE(accountMgr.isOnline());
    }
    EXPECT_EQ(loginUsers().size(), 1u);
    // Without a callback the answer has nowhere to go.
    EXPECT_EQ(Auth::Authentication(im_test::kUser, Utils::toUnicode(im_test::kToken),
                                   Utils::toUnicode(kPrivateKey), IMStatus::Online, nullptr),
              0u);
    expectNoSecretLogged({im_test::kToken, kPrivateKey, "token-of-someone-else-xx"});
}

TEST_F(AuthFacadeTest, AStoredTokenSignInWhileOfflineStoresTheValuesAndLogsInUnderTheReturnedId) {
    accountMgr.reset(false);
    const std::uint32_t reqid =
        Auth::Authentication(im_test::kUser, Utils::toUnicode(im_test::kToken), Utils::toUnicode(kPrivateKey),
                             IMStatus::Online, record<result::LoginResult>);
    ASSERT_NE(reqid, 0u);
    EXPECT_EQ(accountMgr.getUserId(), static_cast<std::int32_t>(im_test::kUser));
    EXPECT_EQ(accountMgr.getToken(), im_test::kToken);
    EXPECT_EQ(accountMgr.getPrivateKey(), kPrivateKey);
    const auto answer = resultAs<result::LoginResult>(Inbox::instance().waitFor(reqid));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->resultcode, 200);
    EXPECT_EQ(loginUsers(), std::vector<std::uint32_t>{im_test::kUser});
    EXPECT_TRUE(accountMgr.isOnline());
    expectNoSecretLogged({im_test::kToken, kPrivateKey});
    std::size_t uidLines = 0;
    for (const auto& line : log_.records())
        uidLines += line.function == "parlo::service::Auth::Authentication" &&
                    line.message == "uid: " + std::to_string(im_test::kUser);
    EXPECT_EQ(uidLines, 1u);
}

TEST_F(AuthFacadeTest, TheClientInfoIsFiveFieldsStartingWithWindowsAlsoBeforeSignIn) {
    accountMgr.reset(false);
    const std::wstring info = Auth::GetClientInfo();
    std::size_t separators = 0;
    for (const wchar_t c : info) separators += c == L'^';
    EXPECT_EQ(separators, 4u);
    EXPECT_TRUE(info.starts_with(L"windows^"));
    EXPECT_TRUE(info.ends_with(L"^sid-of-api"));
}

}  // namespace
}  // namespace facade_test
