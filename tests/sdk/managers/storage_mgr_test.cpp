#include "parlo_storage/storage_mgr.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>

#include "fake_databases.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_core/crypt.h"
#include "parlo_core/log_capture.h"
#include "parlo_storage/db_message.h"
#include "parlo_storage/db_user.h"
#include "sdk_managers_fixtures.h"
#include "winport/user_secret.h"

using namespace sdk_managers_test;
using parlo::database::message::DBMessage;
using parlo::database::user::DBUser;
using parlo::manager::StorageMgr;

namespace {

class StorageMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox();
        fakeDatabases() = {};
    }
    void TearDown() override {
        StorageMgr::closeDB();
        fakeDatabases() = {};
    }

    static std::vector<std::string> takeEvents() {
        auto events = std::move(fakeDatabases().events);
        fakeDatabases().events.clear();
        std::sort(events.begin(), events.end());  // the set's order is not fixed
        return events;
    }
    static std::string folderOf(uint32_t uid) { return parlo::manager::configMgr.getUserPath(uid, 1); }
};

}  // namespace

TEST_F(StorageMgrTest, OpensBothDatabasesOfTheUserOnceAndSwitchesUsers) {
    ASSERT_TRUE(StorageMgr::initializeDB(1234));
    const std::string messageName = DBMessage::getInstance()->getDatabaseName();
    const std::string userName = DBUser::getInstance()->getDatabaseName();
    EXPECT_TRUE(std::regex_match(messageName, std::regex("m_[0-9A-F]{32}"))) << messageName;
    EXPECT_TRUE(std::regex_match(userName, std::regex("u_[0-9A-F]{32}"))) << userName;
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"open " + folderOf(1234) + messageName,
                                                      "open " + folderOf(1234) + userName}));

    ASSERT_TRUE(StorageMgr::initializeDB(1234));
    EXPECT_TRUE(takeEvents().empty());

    ASSERT_TRUE(StorageMgr::initializeDB(5678));
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{
                                "close m_", "close u_",
                                "open " + folderOf(5678) + DBMessage::getInstance()->getDatabaseName(),
                                "open " + folderOf(5678) + DBUser::getInstance()->getDatabaseName()}));
    EXPECT_NE(DBMessage::getInstance()->getDatabaseName(), messageName);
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
    takeEvents();
    for (const auto& expected :
         {std::vector<std::string>{"close m_", "close u_"}, std::vector<std::string>{}}) {
        parlo::log::CapturingAppender capture;
        StorageMgr::closeDB();
        EXPECT_EQ(takeEvents(), expected);
        int closeLines = 0;
        for (const auto& record : capture.records()) closeLines += record.message.rfind("close db ", 0) == 0;
        EXPECT_EQ(closeLines, 2);
    }
    EXPECT_FALSE(DBMessage::getInstance()->isReady());
}

TEST_F(StorageMgrTest, UserZeroBeforeAnyLoginOpensNothing) {
    ASSERT_EQ(parlo::manager::accountMgr.getUserId(), 0);
    EXPECT_TRUE(StorageMgr::initializeDB(0));
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(StorageMgrTest, FailedDatabaseIsReportedAndOpenedAgainNextTime) {
    fakeDatabases().failingPrefixes = {"u_"};
    {
        parlo::log::CapturingAppender capture;
        EXPECT_FALSE(StorageMgr::initializeDB(1234));
        EXPECT_TRUE(
            capture.contains("file " + DBUser::getInstance()->getDatabaseName() + " initDB failed.!!!"));
    }
    EXPECT_FALSE(DBUser::getInstance()->isReady());
    fakeDatabases().failingPrefixes.clear();
    takeEvents();
    EXPECT_TRUE(StorageMgr::initializeDB(1234));
    const auto events = takeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(),
                        "open " + folderOf(1234) + DBUser::getInstance()->getDatabaseName()),
              events.end());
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
