#include "contacts_test_support.h"

#include <filesystem>
#include <unistd.h>

#include "null_handlers.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_tables/db_user.h"
#include "peers/loopback/friend_service.h"

namespace clients_test {

using parlo::database::user::DBUser;

std::uint32_t contactsDatabaseUser() {
    return 700000 + static_cast<std::uint32_t>(getpid());
}

std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> values;
    auto statement = DBUser::getInstance()->compileSQL(sql);
    for (auto rows = statement->query(); !rows->eof(); rows->nextRow()) values.push_back(rows->getString(0));
    return values;
}

void exec(const std::string& sql) {
    DBUser::getInstance()->compileSQL(sql)->execDML();
}

void ContactsTest::SetUpTestSuite() {
    // The store outlives every test: the peer holds it for the whole process.
    loopback::install_friend_service(service(),
                                     std::shared_ptr<loopback::ServiceStore>(&store(), [](auto*) {}));
}

void ContactsTest::SetUp() {
    ClientsTest::SetUp();
    setHandlers(true);
    parlo::manager::accountMgr.setUserId(ownUser);
    ASSERT_TRUE(DBUser::getInstance()->initDB(contactsDatabaseUser()));
    for (const char* table :
         {"friend_info", "friend_group", "user_info", "user_version", "sync_version_info"})
        exec(std::string("delete from ") + table);
}

void ContactsTest::TearDown() {
    ClientsTest::TearDown();
    DBUser::getInstance()->closeDB();
    std::filesystem::remove_all(
        parlo::manager::configMgr.getUserPath(contactsDatabaseUser(), parlo::manager::ConfigMgr::userFolder));
}

void ContactsTest::setHandlers(bool withFriendHandler) {
    using namespace change_event_test;
    parlo::manager::handlerMgr.setHandler(
        std::make_shared<sdk_fakes::NullNotifyHandler>(), std::make_shared<sdk_fakes::NullUserSyncHandler>(),
        std::make_shared<RecordingGroupHandler>(handlerCalls),
        std::make_shared<RecordingEnterpriseHandler>(handlerCalls),
        withFriendHandler ? std::make_shared<RecordingFriendHandler>(handlerCalls) : nullptr);
}

}  // namespace clients_test
