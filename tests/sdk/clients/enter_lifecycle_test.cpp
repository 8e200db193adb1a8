// The enterprise membership and lifecycle requests against the loopback's enterprise service:
// codes passed on unchanged, the rows they write or delete after a 200, and codes kept out of
// the log.
#include "parlo_clients/enter_lifecycle.h"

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

// Each test sends requests through serviceCenterMgr and then looks at what they left behind: the
// delivered result, the calls the loopback store recorded, the contacts database rows or the log
// lines. run waits for the delivery itself; later effects are polled with eventually, so no test
// assumes they are complete when the callback fires.
class EnterLifecycleTest : public EnterDirectoryTest {
protected:
    // The switch goes back before the base teardown, also when a failed ASSERT ended the test
    // early; left on, it would make later creations return no id.
    void TearDown() override {
        switches().set_create_without_enter_id(false);
        EnterDirectoryTest::TearDown();
    }

    // Callers name only Request; Args are deduced. Texts are therefore passed as std::string
    // objects, since a bare "code-7" would be deduced as a char array.
    template <class Request, class... Args>
    std::shared_ptr<result::BaseResult> run(const Args&... args) {
        // Dropping earlier deliveries makes waitFor(1) and front() refer to this request alone.
        deliveries.clear();
        serviceCenterMgr.doService<Request>(deliveries.callback(), args...);
        EXPECT_TRUE(deliveries.waitFor(1));
        const auto delivered = deliveries.list();
        // A request that delivered nothing yields null, so callers that use the result assert on
        // it first.
        return delivered.empty() ? nullptr : delivered.front().result;
    }

    // In SQL a null operand makes the whole concatenation null, hence the ifnull around the name.
    // Ordering by id puts a new enterprise 9001 last, where the tests read it with back().
    static std::vector<std::string> enterRows() {
        return column(
            "select enter_id || ':' || ifnull(enter_name, '') || ':' || update_time from enter_info "
            "order by enter_id");
    }
};

TEST_F(EnterLifecycleTest, PermissionProbesDeliverTheServicesCodeAndTextUnchanged) {
    store().refuse("canJoinEnter", {5103, "already in an enterprise"});
    auto create = run<enter::CanCreateEnter>();
    ASSERT_TRUE(create);
    EXPECT_EQ(create->resultcode, 200);
    EXPECT_EQ(create->resultmsg, L"ok");
    auto join = run<enter::CanJoinEnter>();
    ASSERT_TRUE(join);
    EXPECT_EQ(join->resultcode, 5103);
    EXPECT_EQ(join->resultmsg, L"already in an enterprise");
}

TEST_F(EnterLifecycleTest, CodesAndTheSearchKeyAreLoggedAsTheirLengthOnly) {
    run<enter::AcceptEnterInvite>(smallEnter, 5151, std::string("invite-secret"));
    run<enter::AcceptUserJoin>(7, std::string("apply-secret"), smallEnter);
    // Without a callback there is no delivery to wait for, so the recorded call is polled before
    // the log is searched.
    serviceCenterMgr.doServiceNoCB<enter::AdvancedSearchEnter>(std::string("search-secret"),
                                                               loopback::enter_rpc::EnterSearchParam());
    ASSERT_TRUE(eventually([&] { return callsOf("advancedSearchEnter") == 1; }));
    // The service must still receive the code in full; otherwise a code lost on the way would also
    // satisfy the log checks.
    EXPECT_EQ(store().calls_of("acceptEnterInvite").front().arguments,
              "enterId=61,reqUserNumber=5151,invitationCode=invite-secret");
    EXPECT_TRUE(linesWith("secret").empty());
    // "invite-secret" has 6 + 1 + 6 = 13 characters. The leading space and trailing comma match
    // the whole field, so a size of 130 would not count.
    EXPECT_EQ(linesWith(" invitationCode.size()=13,").size(), 1u);
    EXPECT_EQ(linesWith(" applyCode.size()=12,").size(), 1u);
    EXPECT_EQ(linesWith(" searchKey.size()=13,").size(), 1u);
}

TEST_F(EnterLifecycleTest, AnAdmittedApplicantGetsAPlaceholderCardUnlessOneIsStored) {
    // User 8 has a card before being admitted and must keep its name and time 900; user 7 has none
    // and gets an empty name with time 0.
    exec(
        "insert into enter_user_info(enter_id, user_id, real_name, update_time) values (61, 8, 'eight', 900)");
    run<enter::AcceptUserJoin>(7, std::string("code-7"), smallEnter);
    run<enter::AcceptUserJoin>(8, std::string("code-8"), smallEnter);
    ASSERT_TRUE(eventually([&] {
        return column(
                   "select user_id || ':' || ifnull(real_name, '') || ':' || update_time from enter_user_info "
                   "where enter_id = 61 order by user_id") == std::vector<std::string>{"7::0", "8:eight:900"};
    }));
}

TEST_F(EnterLifecycleTest, CreateWritesTheNewEnterpriseOnceAndNothingWithoutAnId) {
    // The cast is unchecked and relies on CreateEnter delivering a CreateEnterResult; a null stays
    // null for the assertion below.
    auto created = std::static_pointer_cast<result::CreateEnterResult>(run<enter::CreateEnter>(
        std::string("Acme"), std::string("A"), 4, std::string("https://acme.example")));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->resultcode, 200);
    EXPECT_EQ(created->enterId, 9001u);
    ASSERT_TRUE(eventually([&] { return enterRows().size() == 4; }));
    EXPECT_EQ(enterRows().back(), "9001:Acme:0");

    // An enterprise stored already keeps its row.
    exec("update enter_info set enter_name = 'kept', update_time = 5 where enter_id = 9001");
    store().clear();
    run<enter::CreateEnter>(std::string("Acme again"), std::string("A"), 4, std::string());
    // The row is expected not to change, so only the log line can show that the second creation
    // has been handled.
    ASSERT_TRUE(eventually([&] { return !linesWith("enter is exist. this->enterId=9001,").empty(); }));
    EXPECT_EQ(enterRows().back(), "9001:kept:5");

    switches().set_create_without_enter_id(true);
    const auto before = enterRows();
    auto without = std::static_pointer_cast<result::CreateEnterResult>(
        run<enter::CreateEnter>(std::string("Ghost"), std::string("G"), 1, std::string()));
    ASSERT_TRUE(without);
    EXPECT_EQ(without->resultcode, 200);
    EXPECT_EQ(without->enterId, 0u);
    ASSERT_TRUE(eventually([&] { return !linesWith("the reply names no enterprise").empty(); }));
    EXPECT_EQ(enterRows(), before);
}

// A deletion failing inside the transaction (a trigger) brings back what the earlier ones removed.
TEST_F(EnterLifecycleTest, DissolveRemovesTheEnterpriseWhollyOrNotAtAll) {
    download(smallEnter);
    const auto whole = directoryRows();
    // The trigger fires per deleted row, so it needs the departments downloaded above to make the
    // deletion fail.
    exec(
        "create trigger refuse_dept_delete before delete on department_info "
        "begin select raise(abort, 'refused'); end");
    run<enter::DissolveEnter>(smallEnter);
    // The test reads on the request's connection: the rows come back only with the rollback.
    ASSERT_TRUE(eventually([&] {
        // Both conditions are needed: the rows alone would already match before the deletion had
        // begun.
        return !linesWith("TDepartmentInfo remove fail. enterId=61,").empty() && directoryRows() == whole;
    }));
    exec("drop trigger refuse_dept_delete");

    run<enter::DissolveEnter>(smallEnter);
    // Done once the last of the four tables is empty.
    ASSERT_TRUE(eventually([&] {
        return column("select count(*) from dept_member_info where enter_id = 61") ==
               std::vector<std::string>{"0"};
    }));
    for (const char* table : {"enter_info", "enter_user_info", "department_info"})
        EXPECT_EQ(column(std::string("select count(*) from ") + table + " where enter_id = 61"),
                  std::vector<std::string>{"0"})
            << table;
}

}  // namespace
}  // namespace clients_test
