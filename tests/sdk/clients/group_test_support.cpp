#include "group_test_support.h"

#include <filesystem>
#include <set>
#include <unistd.h>

#include "null_handlers.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_tables/db_user.h"
#include "peers/loopback/group_service.h"

namespace clients_test {
namespace {

using parlo::database::user::DBUser;

// The contacts database is opened under an id of this process's own: ctest runs the tests in
// parallel processes over one data folder.
std::uint32_t databaseUser() {
    return 710000 + static_cast<std::uint32_t>(getpid());
}

// The pool tasks this case began that have not ended yet, read from the pool's log lines.
std::set<std::string> tasksStillRunning(const parlo::log::CapturingAppender& capture) {
    static const std::string begun = "invoke task begin... reqid: ";
    static const std::string ended = "invoke task end... reqid: ";
    const auto reqidAfter = [](const std::string& message, const std::string& prefix) {
        return message.substr(prefix.size(), message.find(',') - prefix.size());
    };
    std::set<std::string> running;
    for (const auto& record : capture.records()) {
        if (record.function != "parlo::manager::TaskPoolMgr::runTask") continue;
        if (record.message.rfind(begun, 0) == 0)
            running.insert(reqidAfter(record.message, begun));
        else if (record.message.rfind(ended, 0) == 0)
            running.erase(reqidAfter(record.message, ended));
    }
    return running;
}

std::shared_ptr<loopback::GroupStore> groupStore() {
    static const auto store = std::make_shared<loopback::GroupStore>();
    return store;
}

}  // namespace

void GroupClientsTest::SetUpTestSuite() {
    // The stores outlive every test: the peer holds them for the whole process.
    loopback::install_group_service(
        service(), std::shared_ptr<loopback::ServiceStore>(&store(), [](auto*) {}), groupStore());
}

loopback::GroupStore& GroupClientsTest::groups() {
    return *groupStore();
}

void GroupClientsTest::SetUp() {
    ClientsTest::SetUp();
    parlo::manager::handlerMgr.setHandler(
        std::make_shared<sdk_fakes::NullNotifyHandler>(), std::make_shared<sdk_fakes::NullUserSyncHandler>(),
        std::make_shared<change_event_test::RecordingGroupHandler>(handlerCalls), nullptr, nullptr);
    parlo::manager::accountMgr.setUserId(ownUser);
    ASSERT_TRUE(DBUser::getInstance()->initDB(databaseUser()));
    exec("delete from group_info");
    exec("delete from group_member_info");
    exec("delete from user_info");
    groups().clear();
}

void GroupClientsTest::TearDown() {
    ClientsTest::TearDown();
    // A request stores its change after its callback, and some start another read (a group
    // still to download): the next case opens the same database, so this one's tasks end first.
    EXPECT_TRUE(eventually([this] { return tasksStillRunning(capture).empty(); }));
    DBUser::getInstance()->closeDB();
    std::filesystem::remove_all(
        parlo::manager::configMgr.getUserPath(databaseUser(), parlo::manager::ConfigMgr::userFolder));
}

void GroupClientsTest::exec(const std::string& sql) {
    DBUser::getInstance()->compileSQL(sql)->execDML();
}

std::vector<std::string> GroupClientsTest::column(const std::string& sql) {
    std::vector<std::string> values;
    auto statement = DBUser::getInstance()->compileSQL(sql);
    for (auto rows = statement->query(); !rows->eof(); rows->nextRow()) values.push_back(rows->getString(0));
    return values;
}

void GroupClientsTest::storeLocal(std::uint32_t number, const std::string& name, bool updated) {
    exec("insert into group_info (group_id, group_name, update_time) values (" + std::to_string(number) +
         ", '" + name + "', " + (updated ? "1000" : "0") + ")");
}

std::vector<std::string> GroupClientsTest::localCards() {
    return column(
        "select group_id || ':' || ifnull(group_name, '') || ':' || (update_time != 0) from group_info "
        "order by group_id");
}

std::size_t GroupClientsTest::sent(const std::string& method) {
    return store().calls_of(method).size();
}

loopback::group_rpc::GroupInfo GroupClientsTest::serverCard(std::int32_t number, const std::string& name) {
    loopback::group_rpc::GroupInfo card;
    card.groupNumber = number;
    card.__set_name(name);
    return card;
}

loopback::group_rpc::GroupMember GroupClientsTest::serverMember(std::int32_t user) {
    loopback::group_rpc::GroupMember member;
    member.userMember = user;
    member.__set_nickName("user" + std::to_string(user));
    return member;
}

}  // namespace clients_test
