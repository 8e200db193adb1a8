// The long-connection login: the request it sends, the session it installs, what it starts,
// and the answers that leave or take back the account.

#include <barrier>
#include <filesystem>
#include <parlo/service/result/account_results.h>
#include <proto/BaseDefine.pb.h>
#include <proto/LoginRequest.pb.h>
#include <proto/LoginResponse.pb.h>
#include <proto/SessionListRequest.pb.h>
#include <set>
#include <sqlite3.h>

#include "hang_guard.h"
#include "im_services_fixture.h"
#include "parlo_base/account_mgr.h"
#include "parlo_managers/sync_info_mgr.h"
#include "parlo_services/im/status_services.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_storage/storage_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_session_update.h"

namespace im_test {
namespace {

using parlo::manager::accountMgr;
using parlo::service::result::LoginResult;

std::shared_ptr<LoginResult> loginResult(const std::optional<Delivery>& delivery) {
    return delivery ? std::static_pointer_cast<LoginResult>(delivery->result) : nullptr;
}

using LoginTest = ImServicesTest;

TEST_F(LoginTest, SendsTheDocumentedRequestAndInstallsTheRepliedSession) {
    // A pull that never succeeded resumes where it started.
    ASSERT_TRUE(parlo::manager::StorageMgr::initializeDB(kUser));
    ASSERT_TRUE(parlo::manager::syncInfoMgr.setSessionListFailTime(777));
    parlo::manager::StorageMgr::closeDB();

    const auto result = loginResult(deliveries_.waitFor(startLogin(parlo::types::IMStatus::Busy).callerId));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultcode, 200);
    EXPECT_EQ(result->userNumber, kUser);
    EXPECT_EQ(result->token, std::wstring(kToken.begin(), kToken.end()));

    const auto logins = received(proto::CID_Login);
    ASSERT_EQ(logins.size(), 1u);
    proto::LoginRequest sent;
    ASSERT_TRUE(logins[0].read(sent));
    EXPECT_EQ(sent.user().id(), kUser);
    EXPECT_EQ(sent.user().device_type(), 1);
    EXPECT_EQ(static_cast<int>(sent.encrypt_method()), 2);
    EXPECT_EQ(sent.enc_key().size(), 16u);
    EXPECT_EQ(sent.hash_key().size(), 32u);
    EXPECT_EQ(sent.token(), kToken);
    EXPECT_EQ(static_cast<int>(sent.status()), 2);
    EXPECT_TRUE(sent.has_client_info());
    EXPECT_EQ(sent.client_info().sid(), "12");

    const auto replies = service_->wait_for(loopback::sent(proto::CID_Login), hang_guard::limit(1s));
    ASSERT_TRUE(replies);
    proto::LoginResponse reply;
    ASSERT_TRUE(replies->read(reply));
    EXPECT_EQ(accountMgr.getSessionKey(), reply.session_key().substr(0, 16));
    EXPECT_EQ(accountMgr.getEncryptType(), static_cast<int>(reply.encrypt_method()));
    EXPECT_TRUE(accountMgr.isOnline());
    EXPECT_EQ(accountMgr.getStatus(), 2);
    EXPECT_EQ(accountMgr.readLastLoginUid(), static_cast<std::int32_t>(kUser));

    std::set<std::string> databases;
    for (const auto& entry : std::filesystem::directory_iterator(databaseFolder()))
        databases.insert(entry.path().filename().string().substr(0, 2));
    EXPECT_EQ(databases, (std::set<std::string>{"m_", "u_"}));

    ASSERT_TRUE(waitReceived(proto::CID_SessionList, 1));
    proto::SessionListRequest pull;
    ASSERT_TRUE(received(proto::CID_SessionList)[0].read(pull));
    EXPECT_EQ(pull.last_msg_timestamp(), 777u);
}

// The pull of the session list is asked before any commit of the message database (the sign-in
// would wait for the disk before the list's round trip), and it still resumes from the point an
// earlier, interrupted pull stored and clears it once applied.
std::function<bool()> pullAsked;  // set by the test while its commit hook is in place
std::atomic<int> commitsBeforeThePull{0};

int countCommitsBeforeThePull(void*) {
    if (!eventually(pullAsked)) ++commitsBeforeThePull;
    return 0;
}

TEST_F(LoginTest, ThePullIsAskedBeforeAnyCommitAndResumesFromTheStoredPoint) {
    // Open before the login, which keeps the connection, so the hook sees the sign-in's commits.
    ASSERT_TRUE(parlo::manager::StorageMgr::initializeDB(kUser));
    ASSERT_TRUE(parlo::manager::syncInfoMgr.setSessionListFailTime(777));
    sqlite3* const store = parlo::database::message::DBMessage::getInstance()->getConnection()->handle();
    commitsBeforeThePull = 0;
    pullAsked = [this] { return !received(proto::CID_SessionList).empty(); };
    sqlite3_commit_hook(store, countCommitsBeforeThePull, nullptr);
    login();
    sqlite3_commit_hook(store, nullptr, nullptr);
    pullAsked = nullptr;
    EXPECT_EQ(commitsBeforeThePull.load(), 0) << "the sign-in committed before it asked for the list";
    const auto pulls = received(proto::CID_SessionList);
    ASSERT_EQ(pulls.size(), 1u);
    proto::SessionListRequest pull;
    ASSERT_TRUE(pulls[0].read(pull));
    EXPECT_EQ(pull.last_msg_timestamp(), 777u);
    EXPECT_EQ(parlo::manager::syncInfoMgr.getSessionListFailTime(), 0);
}

// A sign-in whose session list stays out: the list is asked from the newest time the message
// database holds (a session's update stored at 900), and the login's result has come, which
// follows the sign-in's steps on the message database. Commits of the message database since
// the login was asked are counted in `commitsWhileTheListIsOut`.
std::atomic<int> commitsWhileTheListIsOut{0};

int countCommitWhileTheListIsOut(void*) {
    ++commitsWhileTheListIsOut;
    return 0;
}

constexpr std::uint64_t kNewestTime = 900;

class LoginWithTheListOutTest : public ImServicesTest {
protected:
    void SetUp() override {
        ImServicesTest::SetUp();
        // Open before the login, which keeps the connection, so the hook sees the sign-in's commits.
        ASSERT_TRUE(parlo::manager::StorageMgr::initializeDB(kUser));
        ASSERT_TRUE(parlo::database::message::TSessionUpdate::getInstance()->insert(kPeer, 1, kNewestTime));
        service_->on_request(proto::CID_SessionList, [](const loopback::LcRequest&) { return std::nullopt; });
        store_ = parlo::database::message::DBMessage::getInstance()->getConnection()->handle();
        commitsWhileTheListIsOut = 0;
        sqlite3_commit_hook(store_, countCommitWhileTheListIsOut, nullptr);
        const auto start = startLogin();
        ASSERT_TRUE(deliveries_.waitFor(start.callerId));
        ASSERT_TRUE(waitReceived(proto::CID_SessionList, 1));
        proto::SessionListRequest pull;
        ASSERT_TRUE(received(proto::CID_SessionList)[0].read(pull));
        ASSERT_EQ(pull.last_msg_timestamp(), kNewestTime);
    }
    void TearDown() override {
        if (store_ != nullptr) sqlite3_commit_hook(store_, nullptr, nullptr);
        ImServicesTest::TearDown();
    }

    sqlite3* store_ = nullptr;
};

// The resume point needs no commit of its own before the list: until a write moves the newest
// time, the next sign-in would resume from the same point. Such a commit put the disk's flushes
// of a transaction between the login and the list's application.
TEST_F(LoginWithTheListOutTest, TheSignInCommitsNothingBeforeTheListIsApplied) {
    EXPECT_EQ(commitsWhileTheListIsOut.load(), 0) << "the sign-in committed while the list was out";
    EXPECT_EQ(parlo::manager::syncInfoMgr.getSessionListFailTime(), 0);
}

// A write that moves the newest times while the list is out stores the resume point inside
// itself, so that a sign-in after a kill still resumes from where the list was asked; a write
// taken back takes the point with it, and the next one stores it again.
TEST_F(LoginWithTheListOutTest, AWriteThatMovesTheNewestTimeStoresTheResumePointWithIt) {
    auto* const updates = parlo::database::message::TSessionUpdate::getInstance();
    {
        parlo::database::AutoTransaction takenBack(parlo::database::message::DBMessage::getInstance());
        ASSERT_TRUE(updates->insert(kPeer, 1, kNewestTime + 50));
        EXPECT_EQ(parlo::manager::syncInfoMgr.getSessionListFailTime(), static_cast<std::int64_t>(kNewestTime))
            << "the write's own transaction holds the point";
        takenBack.rollback();
    }
    EXPECT_EQ(parlo::manager::syncInfoMgr.getSessionListFailTime(), 0) << "taken back with its write";
    ASSERT_TRUE(updates->insert(kPeer, 1, kNewestTime + 60));
    EXPECT_EQ(parlo::manager::syncInfoMgr.getSessionListFailTime(), static_cast<std::int64_t>(kNewestTime));
    EXPECT_EQ(parlo::database::message::TSessionUpdate::getInstance()->getMaxTime(), kNewestTime + 60);
}

// Once the list is applied the pull is over: later writes that move the newest time store no
// resume point.
TEST_F(LoginTest, WritesAfterTheListIsAppliedStoreNoResumePoint) {
    ASSERT_TRUE(parlo::manager::StorageMgr::initializeDB(kUser));
    ASSERT_TRUE(parlo::database::message::TSessionUpdate::getInstance()->insert(kPeer, 1, kNewestTime));
    login();
    ASSERT_TRUE(parlo::database::message::TSessionUpdate::getInstance()->insert(kPeer, 1, kNewestTime + 70));
    EXPECT_EQ(parlo::manager::syncInfoMgr.getSessionListFailTime(), 0);
}

bool bothDatabasesOpen() {
    return parlo::database::message::DBMessage::getInstance()->isDbOpen() &&
           parlo::database::user::DBUser::getInstance()->isDbOpen();
}

bool eitherDatabaseOpen() {
    return parlo::database::message::DBMessage::getInstance()->isDbOpen() ||
           parlo::database::user::DBUser::getInstance()->isDbOpen();
}

// A sign-in on the files an earlier one made derives their keys (the longest step of a sign-in)
// while the login's answer is on its way: both open while the service still holds the answer.
TEST_F(LoginTest, TheFilesOfAnEarlierSignInOpenWhileTheAnswerIsOnItsWay) {
    ASSERT_TRUE(parlo::manager::StorageMgr::initializeDB(kUser));
    parlo::manager::StorageMgr::closeDB();
    // Held until let go below, however long the opening takes on a loaded machine.
    service_->set_reply_delay(proto::CID_Login, 1h);
    const auto start = startLogin();
    const bool openedAhead = hang_guard::poll_until(bothDatabasesOpen, 1s);
    service_->set_reply_delay(proto::CID_Login, 0ms);
    EXPECT_TRUE(openedAhead) << "the files opened only once the login was answered";
    const auto result = loginResult(deliveries_.waitFor(start.callerId));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultcode, 200);
    ASSERT_TRUE(waitReceived(proto::CID_SessionList, 1));
}

// A refused login leaves the user's databases closed, also those it began opening before its
// answer came, and makes no files where no earlier sign-in made them.
TEST_F(LoginTest, ARefusedLoginLeavesTheDatabasesClosedAndMakesNoFiles) {
    struct Case {
        const char* name;
        bool earlierSignIn;
    };
    const Case cases[] = {{"files of an earlier sign-in", true}, {"no files yet", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(databaseFolder());
        if (c.earlierSignIn) {
            ASSERT_TRUE(parlo::manager::StorageMgr::initializeDB(kUser));
            parlo::manager::StorageMgr::closeDB();
        }
        accountMgr.setAuthenticated(true);
        accounts_->refuse_login(kUser, {1401, "refused"});
        const auto result = loginResult(deliveries_.waitFor(startLogin().callerId));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->resultcode, 1401);
        EXPECT_FALSE(eitherDatabaseOpen());
        if (!c.earlierSignIn) {
            EXPECT_TRUE(std::filesystem::is_empty(databaseFolder()));
        }
    }
}

TEST_F(LoginTest, LoginsStartedTogetherSendOnePackAndShareItsId) {
    service_->set_reply_delay(proto::CID_Login, 300ms);
    constexpr int kLogins = 8;
    std::barrier start(kLogins);
    std::vector<LoginStart> starts(kLogins);
    std::vector<std::thread> threads;
    for (int i = 0; i < kLogins; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            starts[i] = startLogin();
        });
    for (auto& thread : threads) thread.join();

    std::set<std::uint32_t> ids;
    for (const auto& start : starts) ids.insert(start.reqid);
    EXPECT_EQ(ids.size(), 1u) << "every login gets the queued one's id";
    // The result goes to the queued login's caller id.
    const auto answered = [&] {
        return std::find_if(starts.begin(), starts.end(),
                            [&](const LoginStart& start) { return deliveries_.count(start.callerId) > 0; });
    };
    ASSERT_TRUE(eventually([&] { return answered() != starts.end(); }));
    const auto result = loginResult(deliveries_.waitFor(answered()->callerId));
    ASSERT_TRUE(result);
    // A second login that changed the account's key would have broken the first one's reply.
    EXPECT_EQ(result->resultcode, 200);
    EXPECT_EQ(received(proto::CID_Login).size(), 1u);
}

TEST_F(LoginTest, AlreadyLoggedInLeavesTheRunningSessionInForce) {
    login();
    const std::string sessionKey = accountMgr.getSessionKey();
    const int encryptType = accountMgr.getEncryptType();
    accounts_->refuse_login(kUser, {60021, "already logged in"});

    const auto result = loginResult(deliveries_.waitFor(startLogin().callerId));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultcode, 60021);
    EXPECT_EQ(accountMgr.getSessionKey(), sessionKey);
    EXPECT_EQ(accountMgr.getEncryptType(), encryptType);
    EXPECT_TRUE(accountMgr.isOnline());
    EXPECT_TRUE(accountMgr.isAuthenticated());
    // The running session still carries requests both ways.
    const auto devices =
        deliveries_.waitFor(parlo::manager::serviceCenterMgr.doService<parlo::service::im::GetDeviceStatus>(
            deliveries_.callback()));
    ASSERT_TRUE(devices);
    EXPECT_EQ(devices->result->resultcode, 200);
}

TEST_F(LoginTest, RefusedLoginsSignTheAccountOut) {
    struct Case {
        const char* name;
        parlo::types::IMStatus status;
        bool refuse;
        int code;
        std::wstring text;
    };
    const Case cases[] = {
        {"offline status", parlo::types::IMStatus::Offline, false, 60010, L"不允许使用离线状态进行登陆认证"},
        {"server refusal", parlo::types::IMStatus::Online, true, 1401, L"refused"},
        {"status above the known ones", static_cast<parlo::types::IMStatus>(7), false, 60101,
         L"unknown status."},
        {"negative status", static_cast<parlo::types::IMStatus>(-1), false, 60101, L"unknown status."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        accountMgr.setAuthenticated(true);
        if (c.refuse)
            accounts_->refuse_login(kUser, {1401, "refused"});
        else
            accounts_->allow_login(kUser);
        const auto result = loginResult(deliveries_.waitFor(startLogin(c.status).callerId));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->resultcode, c.code);
        EXPECT_EQ(result->resultmsg, c.text);
        EXPECT_FALSE(accountMgr.isAuthenticated());
        EXPECT_FALSE(accountMgr.isOnline());
        EXPECT_EQ(accountMgr.getStatus(), 0);
        EXPECT_TRUE(accountMgr.getSessionKey().empty());
    }
    EXPECT_TRUE(received(proto::CID_Login).size() == 1u) << "an offline or unknown status is never sent";
}

TEST_F(LoginTest, ALoginStartedFromARefusalsCallbackIsSent) {
    accounts_->refuse_login(kUser, {1401, "refused"});
    // The refused login's pack still waits for the queue's sweep when its caller hears of it: it
    // no longer counts as held.
    auto again = std::make_shared<std::atomic<std::uint32_t>>(0);
    deliveries_.onDelivery([this, again](const Delivery& delivery) {
        if (again->load() != 0 || delivery.result->resultcode != 1401) return;
        accounts_->allow_login(kUser);
        accountMgr.setAuthenticated(true);
        again->store(startLogin().callerId);
    });
    ASSERT_TRUE(deliveries_.waitFor(startLogin().callerId));
    ASSERT_NE(again->load(), 0u);
    const auto result = loginResult(deliveries_.waitFor(again->load()));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultcode, 200);
    EXPECT_EQ(received(proto::CID_Login).size(), 2u);
}

}  // namespace
}  // namespace im_test
