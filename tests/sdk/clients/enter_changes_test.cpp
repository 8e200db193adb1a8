// The directory change requests against the loopback's enterprise service: what the contacts
// database holds after a 200, and that each request's writes land together or not at all.
#include "parlo_clients/enter_changes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "enter_directory_fixture.h"
#include "parlo_services/service_center_mgr.h"

namespace clients_test {
namespace {

using parlo::manager::serviceCenterMgr;
namespace enter = parlo::service::enter;
namespace result = parlo::service::result;

class EnterChangesTest : public EnterDirectoryTest {
protected:
    void SetUp() override {
        EnterDirectoryTest::SetUp();
        download(smallEnter);
        deliveries.clear();
    }

    template <class Request, class... Args>
    std::shared_ptr<result::BaseResult> run(const Args&... args) {
        deliveries.clear();
        serviceCenterMgr.doService<Request>(deliveries.callback(), args...);
        EXPECT_TRUE(deliveries.waitFor(1));
        const auto delivered = deliveries.list();
        return delivered.empty() ? nullptr : delivered.front().result;
    }

    static std::vector<std::string> dept(const std::string& id) {
        return column(
            "select parent_id || ':' || dept_name || ':' || sort_no || ':' || ifnull(synopsis, '') "
            "from department_info where enter_id = 61 and dept_id = '" +
            id + "'");
    }
};

TEST_F(EnterChangesTest, ANewDepartmentIsStoredUnderTheServicesIdARefusedOneNotAtAll) {
    auto added = std::static_pointer_cast<result::AddDepartmentResult>(run<enter::AddDepartment>(
        smallEnter, std::string("A"), std::string("Sales"), 3, std::string("sells")));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->resultcode, 200);
    EXPECT_EQ(added->deptId, L"d6");
    ASSERT_TRUE(eventually([&] { return !dept("d6").empty(); }));
    EXPECT_EQ(dept("d6"), std::vector<std::string>{"A:Sales:3:sells"});

    store().refuse("addDepartment", {403, "no"});
    const auto before = directoryRows();
    auto refused =
        run<enter::AddDepartment>(smallEnter, std::string("A"), std::string("More"), 4, std::string());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->resultcode, 403);
    EXPECT_EQ(directoryRows(), before);
}

struct MembersCase {
    const char* name;
    const char* deptId;
    bool failSecond;
    std::vector<std::string> stored;
    const char* logged;
};

class AddUserToDeptTest : public EnterChangesTest, public ::testing::WithParamInterface<MembersCase> {};

TEST_P(AddUserToDeptTest, StoresStaleMembershipsAllOrNone) {
    const auto c = GetParam();
    if (c.failSecond)
        exec(
            "create trigger refuse_12 before insert on dept_member_info when new.user_id = 12 "
            "begin select raise(abort, 'refused'); end");
    run<enter::AddUserToDept>(smallEnter, std::string(c.deptId), std::vector<std::int32_t>{11, 12, 13});
    // The local write follows the callback on the same worker.
    ASSERT_TRUE(eventually([&] {
        return !linesWith(c.logged).empty() &&
               column(
                   "select dept_id || ':' || user_id || ':' || sort_no || ':' || identity || ':' || "
                   "ifnull(position, '') || ':' || update_time from dept_member_info "
                   "where enter_id = 61 and user_id > 10 order by user_id") == c.stored;
    }));
    if (c.failSecond) exec("drop trigger refuse_12");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddUserToDeptTest,
    ::testing::Values(
        MembersCase{"Stored", "B", false, {"B:11:0:0::0", "B:12:0:0::0", "B:13:0:0::0"}, "code=200"},
        MembersCase{
            "SecondFails", "B", true, {}, "save fail. info.deptId=B, info.enterId=61, info.userNumber=12,"},
        MembersCase{"UnknownDepartment", "Z", false, {}, "dept is non-exist. enterId=61, deptId=Z,"}),
    [](const auto& info) { return std::string(info.param.name); });

// A write failing inside a request's transaction (a trigger) leaves the earlier ones undone too.
TEST_F(EnterChangesTest, EditsLandTogetherOrNotAtAll) {
    exec(
        "create trigger refuse_synopsis before update on department_info when new.synopsis = 'bad' "
        "begin select raise(abort, 'refused'); end");
    run<enter::EditDepartment>(smallEnter, std::string("A"), std::string("Renamed"), 9, std::string("bad"));
    // The test reads on the request's connection: the old values come back only with the rollback.
    ASSERT_TRUE(eventually([&] {
        return !linesWith("setSynopsis fail.").empty() &&
               dept("A") == std::vector<std::string>{"0:dept A:2:"};
    }));
    run<enter::EditDepartment>(smallEnter, std::string("A"), std::string("Renamed"), 9, std::string("good"));
    ASSERT_TRUE(eventually([&] { return dept("A") == std::vector<std::string>{"0:Renamed:9:good"}; }));
    exec("drop trigger refuse_synopsis");

    exec(
        "create trigger refuse_name before update on enter_user_info when new.real_name = 'bad' "
        "begin select raise(abort, 'refused'); end");
    run<enter::EditDeptUserInfo>(smallEnter, std::string("A"), std::string("bad"), std::string("boss"), 1);
    ASSERT_TRUE(eventually([&] {
        return !linesWith("this->reqUserNumber=1, username=bad,").empty() &&
               column(
                   "select position from dept_member_info where enter_id = 61 and dept_id = 'A' and user_id = 1") ==
                   std::vector<std::string>{"pos 1"};
    }));
    exec("drop trigger refuse_name");
    EXPECT_EQ(column("select real_name from enter_user_info where enter_id = 61 and user_id = 1"),
              std::vector<std::string>{"real 1"});
}

TEST_F(EnterChangesTest, TheOwnCardIsWrittenWhateverUserNumberTheRecordCarries) {
    loopback::enter_rpc::EnterUserInfo card;
    card.enterId = smallEnter;
    card.userNumber = 3;
    card.__set_staffid("S-1");
    run<enter::EditEnterUserInfo>(smallEnter, card);
    ASSERT_TRUE(eventually([&] {
        return column(
                   "select user_id || ':' || ifnull(staffid, '') from enter_user_info where enter_id = 61 and "
                   "staffid = 'S-1'") == std::vector<std::string>{"5151:S-1"};
    }));
}

TEST_F(EnterChangesTest, TheEnterpriseRecordKeepsItsVersionAndDownloadTime) {
    const auto kept = column("select version || ':' || download_time from enter_info where enter_id = 61");
    loopback::enter_rpc::EnterInfo info;
    info.enterId = smallEnter;
    info.__set_enterName("New Name");
    run<enter::EditEnterInfo>(info);
    ASSERT_TRUE(eventually([&] {
        return column("select enter_name from enter_info where enter_id = 61") ==
               std::vector<std::string>{"New Name"};
    }));
    EXPECT_EQ(column("select version || ':' || download_time from enter_info where enter_id = 61"), kept);
}

}  // namespace
}  // namespace clients_test
