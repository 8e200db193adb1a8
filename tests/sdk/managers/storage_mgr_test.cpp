#include "parlo_storage/storage_mgr.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <regex>
#include <thread>

#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_core/crypt.h"
#include "parlo_core/log_capture.h"
#include "parlo_database/connection.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/db_user.h"
#include "hang_guard.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "sdk_managers_fixtures.h"
#include "winport/user_secret.h"

using namespace sdk_managers_test;
using parlo::database::message::DBMessage;
using parlo::database::user::DBUser;
using parlo::manager::StorageMgr;

namespace {

class StorageMgrTest : public ::testing::Test {
protected:
    void SetUp() override { sandbox(); }
    void TearDown() override { StorageMgr::closeDB(); }

    static std::string folderOf(uint32_t uid) { return parlo::manager::configMgr.getUserPath(uid, 1); }
    // The database's file for the user it is open for.
    static std::string fileOf(const parlo::database::DBBase* db) {
        return folderOf(db->getUserId()) + db->getDatabaseName();
    }
    static bool closed(const parlo::database::DBBase* db) {
        return !db->isReady() && db->getConnection() && db->getConnection()->handle() == nullptr;
    }
};

}  // namespace

TEST_F(StorageMgrTest, OpensBothDatabasesOfTheUserOnceAndSwitchesUsers) {
    ASSERT_TRUE(StorageMgr::initializeDB(1234));
    const std::string messageName = DBMessage::getInstance()->getDatabaseName();
    const std::string userName = DBUser::getInstance()->getDatabaseName();
    EXPECT_TRUE(std::regex_match(messageName, std::regex("m_[0-9A-F]{32}"))) << messageName;
    EXPECT_TRUE(std::regex_match(userName, std::regex("u_[0-9A-F]{32}"))) << userName;
    EXPECT_EQ(fileOf(DBMessage::getInstance()), folderOf(1234) + messageName);
    EXPECT_TRUE(std::filesystem::is_regular_file(folderOf(1234) + messageName));
    EXPECT_TRUE(std::filesystem::is_regular_file(folderOf(1234) + userName));
    const auto messageConnection = DBMessage::getInstance()->getConnection();

    ASSERT_TRUE(StorageMgr::initializeDB(1234));
    EXPECT_EQ(DBMessage::getInstance()->getConnection(), messageConnection);

    ASSERT_TRUE(StorageMgr::initializeDB(5678));
    EXPECT_EQ(messageConnection->handle(), nullptr);
    EXPECT_EQ(DBUser::getInstance()->getUserId(), 5678u);
    EXPECT_NE(DBMessage::getInstance()->getDatabaseName(), messageName);
    EXPECT_TRUE(std::filesystem::is_regular_file(fileOf(DBMessage::getInstance())));
    EXPECT_TRUE(std::filesystem::is_regular_file(fileOf(DBUser::getInstance())));
}

// Opening a database names its file once: one name line, one read of the salt.
TEST_F(StorageMgrTest, OpeningNamesEachFileOnce) {
    parlo::log::CapturingAppender capture;
    ASSERT_TRUE(StorageMgr::initializeDB(4321));
    int messageNames = 0, userNames = 0;
    for (const auto& record : capture.records()) {
        messageNames += record.message.rfind("name=msg_4321.db, file=", 0) == 0;
        userNames += record.message.rfind("name=user_4321.db, file=", 0) == 0;
    }
    EXPECT_EQ(messageNames, 1);
    EXPECT_EQ(userNames, 1);
}

TEST_F(StorageMgrTest, CloseClosesWhatIsOpenAndLogsEachDatabase) {
    ASSERT_TRUE(StorageMgr::initializeDB(1234));
    for (int round = 0; round < 2; ++round) {
        parlo::log::CapturingAppender capture;
        StorageMgr::closeDB();
        EXPECT_TRUE(closed(DBMessage::getInstance()) && closed(DBUser::getInstance())) << round;
        int closeLines = 0;
        for (const auto& record : capture.records()) closeLines += record.message.rfind("close db ", 0) == 0;
        EXPECT_EQ(closeLines, 2);
    }
}

TEST_F(StorageMgrTest, UserZeroBeforeAnyLoginOpensNothing) {
    ASSERT_EQ(parlo::manager::accountMgr.getUserId(), 0);
    EXPECT_TRUE(StorageMgr::initializeDB(0));
    EXPECT_FALSE(DBMessage::getInstance()->isReady() || DBUser::getInstance()->isReady());
}

TEST_F(StorageMgrTest, FailedDatabaseIsReportedAndOpenedAgainNextTime) {
    ASSERT_TRUE(StorageMgr::initializeDB(4242));
    StorageMgr::closeDB();
    // A folder where the contacts database's file belongs: it cannot open.
    const std::string blocked =
        folderOf(4242) + "u_" + parlo::database::DBBase::makeDatabaseFile("user_4242.db");
    std::filesystem::remove(blocked);
    std::filesystem::create_directory(blocked);
    {
        parlo::log::CapturingAppender capture;
        EXPECT_FALSE(StorageMgr::initializeDB(4242));
        EXPECT_TRUE(
            capture.contains("file " + DBUser::getInstance()->getDatabaseName() + " initDB failed.!!!"));
    }
    EXPECT_FALSE(DBUser::getInstance()->isReady());
    std::filesystem::remove(blocked);
    EXPECT_TRUE(StorageMgr::initializeDB(4242));
    EXPECT_TRUE(std::filesystem::is_regular_file(blocked));
    EXPECT_TRUE(DBUser::getInstance()->isReady() && DBMessage::getInstance()->isReady());
}

TEST_F(StorageMgrTest, FileNamesAndPassphrasesComeFromTheUsersOwnSecrets) {
    const auto salt = winport::user_secret("parlo-db-name.salt", 32);
    const auto key = winport::user_secret("parlo-db-pass.key", 16);
    ASSERT_TRUE(salt && key);
    const std::string salted = "msg_1234.db" + *salt;
    parlo::log::CapturingAppender capture;
    EXPECT_EQ(parlo::database::DBBase::makeDatabaseFile("msg_1234.db"),
              parlo::common::Crypt::MD5_Hex(salted.data(), salted.size(), true));

    ASSERT_TRUE(StorageMgr::initializeDB(1234));
    const std::string passphrase = DBMessage::getInstance()->makeDatabaseKey();
    EXPECT_TRUE(std::regex_match(passphrase, std::regex("[0-9A-F]{32}")));
    EXPECT_EQ(DBMessage::getInstance()->makeDatabaseKey(), passphrase);
    EXPECT_NE(DBUser::getInstance()->makeDatabaseKey(), passphrase);
    for (const auto& record : capture.records())
        for (const std::string& secret : {*salt, *key, passphrase})
            EXPECT_EQ(record.message.find(secret), std::string::npos) << record.message;
}

// The user database is usable once its tables are checked: the sign-in goes on while the opening
// thread still prepares the full-text statements of its hook (a millisecond or two, when its key
// was the later one), and a write meanwhile waits for them, so its full-text row is written.
TEST_F(StorageMgrTest, TheUserDatabaseIsUsableWhileItsHooksStatementsArePrepared) {
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> holding{false};
    parlo::database::DBBase::setBeforeHookStatements([&](const parlo::database::DBBase& db) {
        if (&db != DBUser::getInstance()) return;
        holding = true;
        released.wait_for(hang_guard::limit(std::chrono::seconds(10)));
        holding = false;
    });
    auto opening = StorageMgr::openMessagesFirst(2468);
    EXPECT_TRUE(opening.wait());
    // The opening thread reaches the hold just after it reported the database usable.
    const bool usableBeforeItsStatements =
        hang_guard::poll_until([&] { return holding.load(); }, std::chrono::seconds(10));
    EXPECT_TRUE(usableBeforeItsStatements) << "reported usable only once the hook's statements were ready";
    std::thread writer([] {
        EXPECT_TRUE(DBUser::getInstance()->execSql("insert into user_info(user_id, nick_name) values(7, 'zed')"));
    });
    if (usableBeforeItsStatements) {
        EXPECT_TRUE(hang_guard::poll_until([] { return DBUser::getInstance()->getConnection()->waiting() > 0; },
                                           std::chrono::seconds(10)))
            << "the write did not wait for the hook's statements";
    }
    release.set_value();
    writer.join();
    parlo::database::DBBase::setBeforeHookStatements(nullptr);
    auto hits = DBUser::getInstance()->compileSQL("select count(*) from fts_user_info where fts_user_info match '\"zed\"'")->query();
    EXPECT_EQ(hits->getInt(0), 1) << "the write went without its full-text row";
}
