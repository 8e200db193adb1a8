// The enterprise department and membership commands against the loopback's enterprise service:
// the commands as the service decoded them with what the caller got, bearer codes kept out of the
// log, and the local rows the removals and leaves delete after a 200, once the callback has run.
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "enter_directory_fixture.h"
#include "parlo_clients/enter_department_commands.h"
#include "parlo_clients/enter_membership_commands.h"
#include "parlo_services/service_center_mgr.h"
#include "pause_at_line.h"

namespace clients_test {
namespace {

using parlo::manager::serviceCenterMgr;
namespace enter = parlo::service::enter;
namespace result = parlo::service::result;

std::string narrow(const std::wstring& wide) {
    return std::string(wide.begin(), wide.end());
}

// "<code> <message>" and the record's own fields.
std::string describe(const result::BaseResult& delivered) {
    return std::to_string(delivered.resultcode) + " " + narrow(delivered.resultmsg);
}

std::string describe(const result::TransferDepartmentResult& delivered) {
    return describe(static_cast<const result::BaseResult&>(delivered)) +
           " deptId=" + narrow(delivered.deptId);
}

std::string describe(const result::InviteUserJoinEnterResult& delivered) {
    return describe(static_cast<const result::BaseResult&>(delivered)) +
           " mobile=" + narrow(delivered.mobile);
}

std::string describe(const result::InviteUsersJoinEnterResult& delivered) {
    std::string text = describe(static_cast<const result::BaseResult&>(delivered)) + " [";
    for (const auto& entry : delivered.result)
        text += describe(static_cast<const result::BaseResult&>(entry)) + " " + narrow(entry.mobile) + ";";
    return text + "]";
}

class EnterCommandsTest : public EnterDirectoryTest {
public:
    template <class Request, class... Args>
    std::shared_ptr<result::BaseResult> run(const Args&... args) {
        deliveries.clear();
        serviceCenterMgr.doService<Request>(deliveries.callback(), args...);
        EXPECT_TRUE(deliveries.waitFor(1));
        const auto delivered = deliveries.list();
        return delivered.empty() ? nullptr : delivered.front().result;
    }

    // The delivered record, described as `Record`.
    template <class Request, class Record = result::BaseResult, class... Args>
    std::string answer(const Args&... args) {
        const auto delivered = run<Request>(args...);
        return delivered ? describe(static_cast<const Record&>(*delivered)) : "nothing";
    }

protected:
    // Directory rows without the member counts (the membership removal keeps those up to date).
    static std::vector<std::string> rows() {
        std::vector<std::string> all;
        for (
            const char* sql :
            {"select 'enter ' || enter_id from enter_info order by 1",
             "select 'dept ' || enter_id || ':' || dept_id from department_info order by 1",
             "select 'member ' || enter_id || ':' || dept_id || ':' || user_id from dept_member_info order by 1",
             "select 'card ' || enter_id || ':' || user_id from enter_user_info order by 1"})
            for (auto& row : column(sql)) all.push_back(std::move(row));
        return all;
    }

    static std::vector<std::string> without(std::vector<std::string> all,
                                            const std::vector<std::string>& gone) {
        std::erase_if(all, [&](const std::string& row) {
            return std::find(gone.begin(), gone.end(), row) != gone.end();
        });
        return all;
    }
};

TEST_F(EnterCommandsTest, TheServiceDecodesEachCommandAsGivenAndTheCallerGetsItsAnswer) {
    using Run = std::function<std::string(EnterCommandsTest&)>;
    const std::string invitee("13800000003\0Cy", 14);
    const struct {
        const char* method;
        Run run;
        const char* decoded;
        const char* delivered;
    } cases[] = {
        {"removeDepartment",
         [](EnterCommandsTest& t) { return t.answer<enter::RemoveDepartment>(61u, std::string("A1x")); },
         "enterId=61,deptId=A1x", "200 ok"},
        {"removeUserFromDept",
         [](EnterCommandsTest& t) {
             return t.answer<enter::RemoveUserFromDept>(61u, std::string("A1"),
                                                        std::vector<std::uint32_t>{3, 2});
         },
         "enterId=61,deptId=A1,userNumbers=3;2", "200 ok"},
        {"transferDepartment",
         [](EnterCommandsTest& t) {
             return t.answer<enter::TransferDepartment, result::TransferDepartmentResult>(
                 61u, std::string("A2"), std::string("B"), std::int32_t{4});
         },
         "enterId=61,sourceDeptId=A2,targetDeptId=B,sortNo=4", "200 ok deptId=A2"},
        {"transferDepartment",
         [](EnterCommandsTest& t) {
             return t.answer<enter::TransferDepartment, result::TransferDepartmentResult>(
                 61u, std::string("Q"), std::string("B"), std::int32_t{1});
         },
         "enterId=61,sourceDeptId=Q,targetDeptId=B,sortNo=1", "404 no such department deptId="},
        {"inviteUserJoinEnter",
         [](EnterCommandsTest& t) {
             return t.answer<enter::InviteUserJoinEnter, result::InviteUserJoinEnterResult>(
                 std::string("13800000001"), std::string("Ann"), 61u, std::string("A"), std::string("boss"));
         },
         "account=13800000001,username=Ann,enterId=61,deptId=A,position=boss", "200 ok mobile=13800000001"},
        {"inviteUsersJoinEnter",
         [](EnterCommandsTest& t) {
             return t.answer<enter::InviteUsersJoinEnter, result::InviteUsersJoinEnterResult>(
                 std::vector<std::string>{"13800000002", ""}, std::vector<std::string>{"Bob", "Nobody"}, 61u,
                 std::string("B"));
         },
         "accounts=13800000002;,userNames=Bob;Nobody,enterId=61,deptId=B",
         "200 ok [200 ok 13800000002;400 no account ;]"},
        {"inviteUsersJoinEnter",
         [invitee](EnterCommandsTest& t) {
             return t.answer<enter::InviteUsersJoinEnter, result::InviteUsersJoinEnterResult>(
                 std::vector<std::string>{invitee, "13800000004"}, 61u, std::string("B"));
         },
         "accounts=13800000003;13800000004,userNames=Cy;,enterId=61,deptId=B",
         "200 ok [200 ok 13800000003;200 ok 13800000004;]"},
        {"leaveEnterFromEnter",
         [](EnterCommandsTest& t) { return t.answer<enter::LeaveEnterFromEnter>(61u, 4u); },
         "enterId=61,reqUserNumber=4", "200 ok"},
        {"refuseEnterInvite",
         [](EnterCommandsTest& t) {
             return t.answer<enter::RefuseEnterInvite>(61u, 7u, std::string("invite-secret"), true,
                                                       std::string("no thanks"));
         },
         "enterId=61,reqUserNumber=7,invitationCode=invite-secret,foreverRefuse=1,refuseContent=no thanks",
         "200 ok"},
        {"refuseUserJoin",
         [](EnterCommandsTest& t) {
             return t.answer<enter::RefuseUserJoin>(7u, std::string("apply-secret"), 61u, false,
                                                    std::string("full"));
         },
         "reqUserNumber=7,applyCode=apply-secret,enterId=61,foreverRefuse=0,refuseContent=full", "200 ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decoded);
        const auto before = callsOf(c.method);
        EXPECT_EQ(c.run(*this), c.delivered);
        const auto calls = store().calls_of(c.method);
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(calls.back().arguments, c.decoded);
    }
    // Bearer codes by their length; the invitee lists and member lists not at all.
    EXPECT_TRUE(linesWith("secret").empty());
    EXPECT_EQ(linesWith(" invitationCode.size()=13,").size(), 1u);
    EXPECT_EQ(linesWith(" applyCode.size()=12,").size(), 1u);
    EXPECT_TRUE(linesWith("Nobody").empty());
}

// Each command's start with a callback; its rows deleted after a 200.
struct LocalChange {
    const char* method;
    std::function<std::uint32_t(parlo::service::ResultCallback)> start;
    std::vector<std::string> gone;
};

// The two department removals and the two leaves, on enterprises 61 and 63 downloaded: what a 403
// leaves (everything), what a 200 deletes (exactly the command's rows, only once the callback,
// which still sees them, has returned).
TEST_F(EnterCommandsTest, RemovalsAndLeavesDeleteTheirRowsAfterTheCallbackAndOnlyAfterA200) {
    download(smallEnter);
    download(otherEnter);
    const LocalChange changes[] = {
        {"removeDepartment",
         [](auto callback) {
             return serviceCenterMgr.doService<enter::RemoveDepartment>(callback, 61u, std::string("A1"));
         },
         {"dept 61:A1", "member 61:A1:2", "member 61:A1:3"}},
        {"removeUserFromDept",
         [](auto callback) {
             return serviceCenterMgr.doService<enter::RemoveUserFromDept>(callback, 61u, std::string("A"),
                                                                          std::vector<std::uint32_t>{1, 9});
         },
         {"member 61:A:1"}},
        {"leaveEnterFromEnter",
         [](auto callback) {
             return serviceCenterMgr.doService<enter::LeaveEnterFromEnter>(callback, 61u, 3u);
         },
         {"card 61:3", "member 61:A2:3"}},
        {"leaveEnterFromUser",
         [](auto callback) { return serviceCenterMgr.doService<enter::LeaveEnterFromUser>(callback, 63u); },
         {"card 63:201", "dept 63:X", "enter 63", "member 63:X:201"}},
    };
    for (const bool refused : {true, false}) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(change.method) + (refused ? " refused" : ""));
            if (refused)
                store().refuse(change.method, {403, "not allowed"});
            else
                store().allow(change.method);
            const auto before = rows();
            std::vector<std::string> seen;
            int code = 0;
            deliveries.clear();
            const auto record = deliveries.callback();
            const auto reqid = change.start([&, record](std::uint32_t id, auto delivered) {
                seen = rows();
                code = delivered->resultcode;
                record(id, delivered);
            });
            ASSERT_NE(reqid, 0u);
            ASSERT_TRUE(deliveries.waitFor(1));
            ASSERT_TRUE(eventually([&] { return !serviceCenterMgr.exists(reqid); }));
            EXPECT_EQ(code, refused ? 403 : 200);
            EXPECT_EQ(seen, before);
            EXPECT_EQ(rows(), refused ? before : without(before, change.gone));
        }
    }
}

// A deletion failing inside the step's transaction (a trigger) brings back the memberships the
// step had already deleted.
TEST_F(EnterCommandsTest, AFailingMembershipDeletionUndoesTheWholeStep) {
    download(smallEnter);
    const auto before = rows();
    exec(
        "create trigger refuse_3 before delete on dept_member_info when old.user_id = 3 "
        "begin select raise(abort, 'refused'); end");
    run<enter::RemoveUserFromDept>(61u, std::string("A1"), std::vector<std::uint32_t>{2, 3});
    // The test reads on the request's connection: the rows come back only with the rollback.
    ASSERT_TRUE(eventually(
        [&] { return !linesWith("remove fail. enterId=61, deptId=A1, it=3,").empty() && rows() == before; }));
    exec("drop trigger refuse_3");
}

// While a batch invitation runs, an equal one joins it: the same lists in another order, or, given
// as (account, name) texts, the same pairs in another order; the same names paired with other
// accounts is another batch. Each batch is held at its completion, still running, until every
// call has been made.
TEST_F(EnterCommandsTest, ABatchInvitationJoinsARunningOneWithTheSameInvitees) {
    const auto text = [](const std::string& account, const std::string& name) {
        return account + std::string(1, '\0') + name;
    };
    PauseAtLine hold("parlo::service::enter::InviteUsersJoinEnter::onCompleted");
    const auto first = serviceCenterMgr.doService<enter::InviteUsersJoinEnter>(
        deliveries.callback(), std::vector<std::string>{"a", "b"}, std::vector<std::string>{"x", "y"}, 61u,
        std::string("B"));
    ASSERT_TRUE(hold.waitReached());
    EXPECT_EQ(serviceCenterMgr.doService<enter::InviteUsersJoinEnter>(
                  deliveries.callback(), std::vector<std::string>{"b", "a"},
                  std::vector<std::string>{"y", "x"}, 61u, std::string("B")),
              first);

    const auto pairs = serviceCenterMgr.doService<enter::InviteUsersJoinEnter>(
        deliveries.callback(), std::vector<std::string>{text("c", "x"), text("d", "y")}, 61u,
        std::string("B"));
    ASSERT_NE(pairs, 0u);
    EXPECT_NE(pairs, first);
    ASSERT_TRUE(hold.waitReached(2));
    EXPECT_EQ(serviceCenterMgr.doService<enter::InviteUsersJoinEnter>(
                  deliveries.callback(), std::vector<std::string>{text("d", "y"), text("c", "x")}, 61u,
                  std::string("B")),
              pairs);
    const auto repaired = serviceCenterMgr.doService<enter::InviteUsersJoinEnter>(
        deliveries.callback(), std::vector<std::string>{text("c", "y"), text("d", "x")}, 61u,
        std::string("B"));
    EXPECT_NE(repaired, pairs);

    hold.release();
    ASSERT_TRUE(deliveries.waitFor(3));
    ASSERT_TRUE(
        eventually([&] { return !serviceCenterMgr.exists(repaired) && !serviceCenterMgr.exists(pairs); }));
    EXPECT_EQ(deliveries.list().size(), 3u);
    const auto calls = store().calls_of("inviteUsersJoinEnter");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls.front().arguments, "accounts=a;b,userNames=x;y,enterId=61,deptId=B");
}

}  // namespace
}  // namespace clients_test
