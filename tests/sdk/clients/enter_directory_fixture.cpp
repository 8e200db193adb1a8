#include "enter_directory_fixture.h"

#include <filesystem>
#include <string>
#include <unistd.h>

#include "null_handlers.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_services/enter/download_enter_file_search.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/db_user.h"

namespace clients_test {
namespace {

using parlo::database::user::DBUser;
namespace enter_rpc = loopback::enter_rpc;

constexpr std::uint32_t directoryOwnUser = 5151;

std::uint32_t directoryDatabaseUser() {
    return 710000 + static_cast<std::uint32_t>(getpid());
}

std::shared_ptr<loopback::EnterServiceSwitches>& installedSwitches() {
    static std::shared_ptr<loopback::EnterServiceSwitches> switches;
    return switches;
}

enter_rpc::DepartmentInfo department(const std::string& id, const std::string& parent, std::int32_t sortNo) {
    enter_rpc::DepartmentInfo d;
    d.deptId = id;
    d.__set_deptName("dept " + id);
    d.__set_parentId(parent);
    d.__set_sortNo(sortNo);
    return d;
}

void addMember(loopback::ServiceStore& store, std::int32_t enterId, std::int32_t user,
               const std::vector<std::string>& depts) {
    enter_rpc::EnterUserInfo card;
    card.enterId = enterId;
    card.userNumber = user;
    card.__set_realName("real " + std::to_string(user));
    loopback::store_member_card(store, card);
    enter_rpc::UserPublicInfoSearch profile;
    profile.userNumber = user;
    profile.nickName = "nick " + std::to_string(user);
    loopback::store_profile(store, profile);
    for (const auto& dept : depts) {
        enter_rpc::DeptMemberInfo membership;
        membership.enterId = enterId;
        membership.deptId = dept;
        membership.__set_userNumber(user);
        membership.__set_sortNo(user);
        membership.__set_position("pos " + std::to_string(user));
        loopback::store_membership(store, membership);
    }
}

void fillService(loopback::ServiceStore& store) {
    enter_rpc::EnterInfo small;
    small.enterId = smallEnter;
    loopback::store_enterprise(store, small, smallEnterVersion);
    for (const auto& d : {department("A", "0", 2), department("B", "0", 1), department("A1", "A", 1),
                          department("A2", "A", 2), department("A1x", "A1", 1)})
        loopback::store_department(store, smallEnter, d);
    addMember(store, smallEnter, 1, {"A"});
    addMember(store, smallEnter, 2, {"A1"});
    addMember(store, smallEnter, 3, {"A1", "A2"});
    addMember(store, smallEnter, 4, {"B"});
    addMember(store, smallEnter, 5, {"0"});

    enter_rpc::EnterInfo large;
    large.enterId = largeEnter;
    loopback::store_enterprise(store, large);
    loopback::store_department(store, largeEnter, department("D", "0", 1));
    for (std::int32_t user = 101; user <= 131; ++user) addMember(store, largeEnter, user, {"D"});

    enter_rpc::EnterInfo other;
    other.enterId = otherEnter;
    loopback::store_enterprise(store, other);
    loopback::store_department(store, otherEnter, department("X", "0", 1));
    addMember(store, otherEnter, 201, {"X"});
}

}  // namespace

void EnterDirectoryTest::SetUpTestSuite() {
    // The store outlives every test: the peer holds it for the whole process.
    installedSwitches() = loopback::install_enter_service(
        service(), std::shared_ptr<loopback::ServiceStore>(&store(), [](auto*) {}));
}

loopback::EnterServiceSwitches& EnterDirectoryTest::switches() {
    return *installedSwitches();
}

void EnterDirectoryTest::SetUp() {
    ClientsTest::SetUp();
    parlo::manager::handlerMgr.setHandler(
        std::make_shared<sdk_fakes::NullNotifyHandler>(), std::make_shared<sdk_fakes::NullUserSyncHandler>(),
        nullptr, std::make_shared<change_event_test::RecordingEnterpriseHandler>(handlerCalls), nullptr);
    parlo::manager::accountMgr.setUserId(directoryOwnUser);
    ASSERT_TRUE(DBUser::getInstance()->initDB(directoryDatabaseUser()));
    for (const char* table : {"enter_info", "department_info", "dept_member_info", "enter_user_info",
                              "user_info", "sync_version_info"})
        exec(std::string("delete from ") + table);
    switches().set_file_fault(loopback::EnterFileFault::none);
    fillService(store());
    for (const auto enterId : {smallEnter, largeEnter, otherEnter}) addEnterRow(enterId);
}

void EnterDirectoryTest::TearDown() {
    switches().set_file_fault(loopback::EnterFileFault::none);
    ClientsTest::TearDown();
    waitForDownloads();
    DBUser::getInstance()->closeDB();
    for (const auto user : {directoryDatabaseUser(), nextDatabaseUser()})
        std::filesystem::remove_all(
            parlo::manager::configMgr.getUserPath(user, parlo::manager::ConfigMgr::userFolder));
}

// A read of a never-downloaded enterprise starts its download in the background, which may not
// even have reached the service when the test ends. Signed out, it ends soon (refused, or its
// answer not stored), but until its work ends it may still write: into the next test's emptied
// tables, once they are open. The SDK files a request until its work has ended.
void EnterDirectoryTest::waitForDownloads() const {
    for (const auto& line : linesWith(" reqid=", "parlo::service::enter::DownloadEnterFileSearch::doService")) {
        const auto from = line.message.find(" reqid=") + 7;
        const auto reqid = static_cast<std::uint32_t>(std::stoul(line.message.substr(from)));
        EXPECT_TRUE(eventually([&] { return !parlo::manager::serviceCenterMgr.exists(reqid); }))
            << "the download " << reqid << " is still running";
    }
}

void EnterDirectoryTest::addEnterRow(std::int32_t enterId) {
    exec("insert into enter_info(enter_id, enter_name) values (" + std::to_string(enterId) + ", 'e" +
         std::to_string(enterId) + "')");
}

void EnterDirectoryTest::signInAgain() {
    signInAgain(directoryDatabaseUser());
}

void EnterDirectoryTest::signInAgain(std::uint32_t databaseUser) {
    signOut();
    DBUser::getInstance()->closeDB();
    ASSERT_TRUE(DBUser::getInstance()->initDB(databaseUser));
    parlo::manager::accountMgr.setAuthenticated(true);
}

std::uint32_t EnterDirectoryTest::nextDatabaseUser() {
    return directoryDatabaseUser() + 100000;
}

void EnterDirectoryTest::exec(const std::string& sql) {
    DBUser::getInstance()->compileSQL(sql)->execDML();
}

std::vector<std::string> EnterDirectoryTest::column(const std::string& sql) {
    std::vector<std::string> values;
    auto statement = DBUser::getInstance()->compileSQL(sql);
    for (auto rows = statement->query(); !rows->eof(); rows->nextRow()) values.push_back(rows->getString(0));
    return values;
}

std::vector<std::string> EnterDirectoryTest::directoryRows() {
    std::vector<std::string> rows;
    for (
        const char* sql :
        {"select 'enter ' || enter_id || ':' || version || ':' || download_time from enter_info order by 1",
         "select 'dept ' || enter_id || ':' || dept_id || ':' || user_count || ':' || update_time "
         "from department_info order by 1",
         "select 'member ' || enter_id || ':' || dept_id || ':' || user_id || ':' || update_time "
         "from dept_member_info order by 1",
         "select 'card ' || enter_id || ':' || user_id || ':' || update_time from enter_user_info order by 1",
         "select 'user ' || user_id || ':' || ifnull(nick_name, '') from user_info order by 1"})
        for (auto& row : column(sql)) rows.push_back(std::move(row));
    return rows;
}

void EnterDirectoryTest::download(std::int32_t enterId) {
    const auto before = deliveries.list().size();
    parlo::manager::serviceCenterMgr.doService<parlo::service::enter::DownloadEnterFileSearch>(
        deliveries.callback(), enterId, std::string("0"));
    ASSERT_TRUE(deliveries.waitFor(before + 1));
}

std::size_t EnterDirectoryTest::callsOf(const std::string& method) const {
    return store().calls_of(method).size();
}

}  // namespace clients_test
