// The enterprise facade against the loopback's enterprise service: what each call sends, which
// equal calls join a running request, and the Block reads' answers and background refreshes.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "enterprise_facade_support.h"
#include "parlo/service/enterprise.h"

namespace clients_test {
namespace {

using parlo::service::Enterprise;
namespace result = parlo::service::result;
namespace types = parlo::types;

constexpr std::uint32_t small = smallEnter;

struct Sent {
    const char* name;
    std::function<std::uint32_t()> call;
    const char* method;
    std::string arguments;
};

types::EnterInfo everyFieldSet() {
    types::EnterInfo info;
    info.enterId = small;
    info.sid = L"s1";
    info.enterName = L"N\u00e9v";
    info.shortName = L"Nv";
    info.userNumber = 42;
    info.telephone = L"tel";
    info.fax = L"fx";
    info.address = L"addr";
    info.postcode = L"pc";
    info.website = L"web";
    info.industryId = 12;
    info.synopsis = L"syn";
    info.openInvitation = types::EnterOpenInvitation::ENTER_OPEN_INVITATION_DISABLE;
    info.openInformation = types::EnterOpenInformation::ENTER_OPEN_INFORMATION_ENABLE;
    info.state = types::EnterState::ENTER_STATE_DISABLE;
    info.joinTime = 1700;
    info.extend = L"ext";
    return info;
}

std::vector<Sent> sentCases() {
    return {
        {"GetUserEnters", [] { return Enterprise::GetUserEnters(toInbox); }, "getUserEnters", "caller=5151"},
        {"GetEnterInfo", [] { return Enterprise::GetEnterInfo(small, toInbox); }, "getEnterInfo",
         "enterId=61"},
        {"GetEnterPublicInfo", [] { return Enterprise::GetEnterPublicInfo(small, toInbox); },
         "getEnterPublicInfo", "enterId=61"},
        {"GetEnterFull", [] { return Enterprise::GetEnterFull(small, L"", 0, toInbox); },
         "downloadEnterFileSearch", "enterId=61"},
        {"CanCreateEnter", [] { return Enterprise::CanCreateEnter(toInbox); }, "canCreateEnter", ""},
        {"CanJoinEnter", [] { return Enterprise::CanJoinEnter(toInbox); }, "canJoinEnter", ""},
        {"CreateEnter",
         [] { return Enterprise::CreateEnter(L"Acm\u00e9", L"Ac", 12, L"w.example", toInbox); },
         "createEnter", "enterName=Acm\xC3\xA9,shortName=Ac,industryId=12,website=w.example"},
        {"EditEnterInfo every field", [] { return Enterprise::EditEnterInfo(everyFieldSet(), toInbox); },
         "editEnterInfo",
         "enterId=61,sid=s1,enterName=N\xC3\xA9v,shortName=Nv,userNumber=42,telephone=tel,fax=fx,"
         "address=addr,postcode=pc,website=web,industryId=12,synopsis=syn,openInvitation=1,"
         "openInformation=0,state=1,joinTime=1700,extend=ext"},
        {"ApplyUserJoinEnter", [] { return Enterprise::ApplyUserJoinEnter(small, L"let me in", toInbox); },
         "applyUserJoinEnter", "enterId=61,applicationContent=let me in"},
        {"AcceptUserJoin", [] { return Enterprise::AcceptUserJoin(7, L"ap1", small, toInbox); },
         "acceptUserJoin", "reqUserNumber=7,applyCode=ap1,enterId=61"},
        {"AcceptEnterInvite", [] { return Enterprise::AcceptEnterInvite(small, 7, L"inv", toInbox); },
         "acceptEnterInvite", "enterId=61,reqUserNumber=7,invitationCode=inv"},
        {"AddDepartment",
         [] { return Enterprise::AddDepartment(small, L"A", L"S\u00e9les", 3, L"syn", toInbox); },
         "addDepartment", "enterId=61,parentDeptId=A,deptName=S\xC3\xA9les,sortNo=3,synopsis=syn"},
        {"EditDepartment", [] { return Enterprise::EditDepartment(small, L"A", L"New", 4, L"", toInbox); },
         "editDepartment", "enterId=61,deptId=A,deptName=New,sortNo=4,synopsis="},
        {"AddUserToDept users in the caller's order",
         [] {
             return Enterprise::AddUserToDept(small, L"A", {9, 3, 5}, toInbox);
         },
         "addUserToDept", "enterId=61,deptId=A,userNumbers=9;3;5"},
        {"EditDeptUserInfo",
         [] { return Enterprise::EditDeptUserInfo(small, L"A", 1, L"Bob", L"Boss", toInbox); },
         "editDeptUserInfo", "enterId=61,deptId=A,username=Bob,position=Boss,reqUserNumber=1"},
        {"EditEnterUserInfo six empty texts",
         [] { return Enterprise::EditEnterUserInfo(small, L"", L"", L"", L"", L"", L"", toInbox); },
         "editEnterUserInfo",
         "enterId=61,card.enterId=61,userNumber=0,identity=0,staffid=,officePhone=,officePhoneExt=,fax=,"
         "email=,mobile=,state=0"},
        {"EditEnterUserInfo six texts",
         [] {
             return Enterprise::EditEnterUserInfo(small, L"s7", L"op", L"ex", L"fx", L"e@x", L"m", toInbox);
         },
         "editEnterUserInfo",
         "enterId=61,card.enterId=61,userNumber=0,identity=0,staffid=s7,officePhone=op,officePhoneExt=ex,"
         "fax=fx,email=e@x,mobile=m,state=0"},
        {"GetDepartmentInfo", [] { return Enterprise::GetDepartmentInfo(small, L"A", toInbox); },
         "getDepartmentInfo", "enterId=61,deptId=A,containChilds=0"},
        {"GetDepartmentTree", [] { return Enterprise::GetDepartmentTree(small, L"A", toInbox); },
         "downloadEnterFileSearch", "enterId=61"},
        {"GetDeptMembers", [] { return Enterprise::GetDeptMembers(small, L"A1", toInbox); }, "getDeptMembers",
         "enterId=61,deptId=A1"},
        {"GetDeptMemberInfo", [] { return Enterprise::GetDeptMemberInfo(small, L"A1", 2, toInbox); },
         "getDeptMemberInfo", "enterId=61,deptId=A1,reqUserNumber=2"},
        {"GetDeptMemberInfos users in the caller's order",
         [] {
             return Enterprise::GetDeptMemberInfos(small, L"A1", {3, 2}, toInbox);
         },
         "getDeptMemberInfos", "enterId=61,deptId=A1,userNumbers=3;2"},
        {"GetMutualEnterprise", [] { return Enterprise::GetMutualEnterprise(7, toInbox); },
         "getMutualEnterprise", "reqUserNumber=7,caller=5151"},
        {"SetMasterEnter", [] { return Enterprise::SetMasterEnter(small, toInbox); }, "setMasterEnter",
         "enterId=61,caller=5151"},
        {"RefuseUserJoin", [] { return Enterprise::RefuseUserJoin(7, L"ap1", small, true, L"no", toInbox); },
         "refuseUserJoin", "reqUserNumber=7,applyCode=ap1,enterId=61,foreverRefuse=1,refuseContent=no"},
        {"InviteUserJoinEnter",
         [] { return Enterprise::InviteUserJoinEnter(L"a@x", L"Ann", small, L"A", L"dev", toInbox); },
         "inviteUserJoinEnter", "account=a@x,username=Ann,enterId=61,deptId=A,position=dev"},
        {"InviteUsersJoinEnter a repeated account takes its later name",
         [] {
             return Enterprise::InviteUsersJoinEnter({{L"a", L"x"}, {L"b", L"y"}, {L"a", L"z"}}, small, L"A",
                                                     toInbox);
         },
         "inviteUsersJoinEnter", "accounts=a;b,userNames=z;y,enterId=61,deptId=A"},
        {"InviteUsersJoinEnter nobody",
         [] { return Enterprise::InviteUsersJoinEnter({}, small, L"A", toInbox); }, "inviteUsersJoinEnter",
         "accounts=,userNames=,enterId=61,deptId=A"},
        {"RefuseEnterInvite",
         [] { return Enterprise::RefuseEnterInvite(small, 7, L"inv", false, L"later", toInbox); },
         "refuseEnterInvite",
         "enterId=61,reqUserNumber=7,invitationCode=inv,foreverRefuse=0,refuseContent=later"},
        {"LeaveEnterFromEnter", [] { return Enterprise::LeaveEnterFromEnter(small, 4, toInbox); },
         "leaveEnterFromEnter", "enterId=61,reqUserNumber=4"},
        {"LeaveEnterFromUser", [] { return Enterprise::LeaveEnterFromUser(largeEnter, toInbox); },
         "leaveEnterFromUser", "enterId=62,caller=5151"},
        {"RemoveDepartment", [] { return Enterprise::RemoveDepartment(small, L"B", toInbox); },
         "removeDepartment", "enterId=61,deptId=B"},
        {"RemoveUserFromDept users in the caller's order",
         [] {
             return Enterprise::RemoveUserFromDept(small, L"A1", {3, 2}, toInbox);
         },
         "removeUserFromDept", "enterId=61,deptId=A1,userNumbers=3;2"},
        {"GetEnterUserInfo", [] { return Enterprise::GetEnterUserInfo(small, 2, toInbox); },
         "getEnterUserInfo", "enterId=61,reqUserNumber=2"},
        {"GetEnterUserInfos users in the caller's order",
         [] {
             return Enterprise::GetEnterUserInfos(small, {3, 1}, toInbox);
         },
         "getEnterUserInfos", "enterId=61,userNumbers=3 1"},
    };
}

// A test's name: its case's letters and digits.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

// Cases of what reaches the service. A member read also starts the download of its
// never-downloaded enterprise, and one stored before the read looks at its row (a loaded
// machine) answers it locally: the service refuses the downloads, which are still recorded.
class EnterpriseRequestsTest : public EnterpriseFacadeTest {
protected:
    void SetUp() override {
        EnterpriseFacadeTest::SetUp();
        store().refuse("downloadEnterFileSearch", {500, "busy"});
    }
};

// Each case on a fresh fixture: a download or a change of one would let another answer locally.
class EnterpriseSentTest : public EnterpriseRequestsTest, public ::testing::WithParamInterface<Sent> {};

TEST_P(EnterpriseSentTest, SendsItsMethodWithTheArgumentsInTheRequestsOrder) {
    const auto& c = GetParam();
    const auto from = mark();
    const std::uint32_t reqid = c.call();
    EXPECT_NE(reqid, 0u);
    // An earlier case's late answer may land among this case's deliveries: wait for its own.
    EXPECT_TRUE(eventually([&] {
        const auto got = deliveries.list();
        return std::any_of(got.begin(), got.end(), [&](const auto& d) { return d.reqid == reqid; });
    }));
    EXPECT_EQ(sentSince(from, c.method), std::vector<std::string>{c.arguments});
}

INSTANTIATE_TEST_SUITE_P(Calls, EnterpriseSentTest, ::testing::ValuesIn(sentCases()), caseName<Sent>);

struct Pair {
    const char* name;
    std::function<std::uint32_t()> first;
    std::function<std::uint32_t()> second;
    bool joins;
    // The method whose calls count one per request; none when a request may answer locally.
    const char* method;
    // Callbacks called: one per request, none for a request without callback.
    std::size_t answers;
};

types::EnterInfo renamed() {
    auto other = everyFieldSet();
    other.enterName = L"Other";
    return other;
}

std::vector<Pair> pairCases() {
    return {
        {"AddUserToDept users reordered",
         [] {
             return Enterprise::AddUserToDept(small, L"A", {3, 1, 2}, toInbox);
         },
         [] {
             return Enterprise::AddUserToDept(small, L"A", {2, 3, 1}, toInbox);
         },
         true, "addUserToDept", 1},
        {"AddUserToDept a repeated user",
         [] {
             return Enterprise::AddUserToDept(small, L"A", {3, 1}, toInbox);
         },
         [] {
             return Enterprise::AddUserToDept(small, L"A", {3, 1, 1}, toInbox);
         },
         false, "addUserToDept", 2},
        {"GetDeptMemberInfos users reordered",
         [] {
             return Enterprise::GetDeptMemberInfos(small, L"A1", {2, 3}, toInbox);
         },
         [] {
             return Enterprise::GetDeptMemberInfos(small, L"A1", {3, 2}, toInbox);
         },
         true, "getDeptMemberInfos", 1},
        {"GetEnterUserInfos users reordered",
         [] {
             return Enterprise::GetEnterUserInfos(small, {1, 3}, toInbox);
         },
         [] {
             return Enterprise::GetEnterUserInfos(small, {3, 1}, toInbox);
         },
         true, "getEnterUserInfos", 1},
        {"two different EditEnterInfo", [] { return Enterprise::EditEnterInfo(everyFieldSet(), toInbox); },
         [] { return Enterprise::EditEnterInfo(renamed(), toInbox); }, false, "editEnterInfo", 2},
        {"two different EditEnterUserInfo",
         [] { return Enterprise::EditEnterUserInfo(small, L"a", L"", L"", L"", L"", L"", toInbox); },
         [] { return Enterprise::EditEnterUserInfo(small, L"b", L"", L"", L"", L"", L"", toInbox); }, false,
         "editEnterUserInfo", 2},
        {"GetEnterInfo twice", [] { return Enterprise::GetEnterInfo(small, toInbox); },
         [] { return Enterprise::GetEnterInfo(small, toInbox); }, true, "getEnterInfo", 1},
        {"AcceptUserJoin with and without callback",
         [] { return Enterprise::AcceptUserJoin(7, L"ap", small, toInbox); },
         [] { return Enterprise::AcceptUserJoin(7, L"ap", small, nullptr); }, false, "acceptUserJoin", 1},
        {"CreateEnter another industry", [] { return Enterprise::CreateEnter(L"n", L"s", 1, L"w", toInbox); },
         [] { return Enterprise::CreateEnter(L"n", L"s", 2, L"w", toInbox); }, false, "createEnter", 2},
        {"RefuseUserJoin forever or not",
         [] { return Enterprise::RefuseUserJoin(7, L"ap", small, false, L"no", toInbox); },
         [] { return Enterprise::RefuseUserJoin(7, L"ap", small, true, L"no", toInbox); }, false,
         "refuseUserJoin", 2},
        {"InviteUsersJoinEnter invitees reordered",
         [] {
             return Enterprise::InviteUsersJoinEnter({{L"a", L"x"}, {L"b", L"y"}}, small, L"A", toInbox);
         },
         [] {
             return Enterprise::InviteUsersJoinEnter({{L"b", L"y"}, {L"a", L"x"}}, small, L"A", toInbox);
         },
         true, "inviteUsersJoinEnter", 1},
        {"InviteUsersJoinEnter names swapped",
         [] {
             return Enterprise::InviteUsersJoinEnter({{L"a", L"x"}, {L"b", L"y"}}, small, L"A", toInbox);
         },
         [] {
             return Enterprise::InviteUsersJoinEnter({{L"a", L"y"}, {L"b", L"x"}}, small, L"A", toInbox);
         },
         false, "inviteUsersJoinEnter", 2},
        {"RemoveUserFromDept users reordered",
         [] {
             return Enterprise::RemoveUserFromDept(small, L"A1", {2, 3}, toInbox);
         },
         [] {
             return Enterprise::RemoveUserFromDept(small, L"A1", {3, 2}, toInbox);
         },
         true, "removeUserFromDept", 1},
        {"AddUserToDept and RemoveUserFromDept alike",
         [] {
             return Enterprise::AddUserToDept(small, L"A1", {2, 3}, toInbox);
         },
         [] {
             return Enterprise::RemoveUserFromDept(small, L"A1", {2, 3}, toInbox);
         },
         false, nullptr, 2},
        {"GetEnterUserInfo twice", [] { return Enterprise::GetEnterUserInfo(small, 2, toInbox); },
         [] { return Enterprise::GetEnterUserInfo(small, 2, toInbox); }, true, "getEnterUserInfo", 1},
        {"GetEnterFull and GetDepartmentTree of the root",
         [] { return Enterprise::GetEnterFull(small, L"", 0, toInbox); },
         [] { return Enterprise::GetDepartmentTree(small, L"", toInbox); }, false, nullptr, 2},
        {"GetDepartmentTree of \"\" and \"0\"",
         [] { return Enterprise::GetDepartmentTree(small, L"", toInbox); },
         [] { return Enterprise::GetDepartmentTree(small, L"0", toInbox); }, false, nullptr, 2},
        {"GetEnterFull options 0 and 15", [] { return Enterprise::GetEnterFull(small, L"0", 0, toInbox); },
         [] { return Enterprise::GetEnterFull(small, L"0", 15, toInbox); }, false, nullptr, 2},
        {"GetEnterFull twice", [] { return Enterprise::GetEnterFull(small, L"0", 8, toInbox); },
         [] { return Enterprise::GetEnterFull(small, L"0", 8, toInbox); }, true, nullptr, 1},
    };
}

class EnterpriseJoinTest : public EnterpriseRequestsTest, public ::testing::WithParamInterface<Pair> {};

TEST_P(EnterpriseJoinTest, EqualKeysJoinARunningRequestAndOtherKeysStartAnother) {
    const auto& c = GetParam();
    const auto from = mark();
    service().set_reply_delay(loopback::kHeldReplies);
    const auto first = c.first();
    const auto second = c.second();
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(first == second, c.joins);
    service().set_reply_delay(std::chrono::milliseconds(0));
    EXPECT_TRUE(deliveries.waitFor(c.answers));
    if (c.method) {
        EXPECT_TRUE(eventually([&] { return sentSince(from, c.method).size() == (c.joins ? 1u : 2u); }));
    }
    EXPECT_EQ(deliveries.list().size(), c.answers);
}

INSTANTIATE_TEST_SUITE_P(Pairs, EnterpriseJoinTest, ::testing::ValuesIn(pairCases()), caseName<Pair>);

struct BlockCase {
    const char* name;
    bool stored;
    std::uint64_t updateTime;
    std::uint32_t state;
};

class EnterpriseBlockTest : public EnterpriseFacadeTest, public ::testing::WithParamInterface<BlockCase> {};

// Enterprise 61, its department A and member 2's card stored (or not) with the case's update time.
TEST_P(EnterpriseBlockTest, BlocksAnswerTheStoredRowAndRefreshAMissingOrStaleOneOnce) {
    const auto c = GetParam();
    if (c.stored) {
        const auto updateTime = std::to_string(c.updateTime);
        exec(
            "insert or replace into department_info(enter_id, dept_id, dept_name, parent_id, user_count, "
            "update_time) values (61, 'A', 'old', '0', 0, " +
            updateTime + ")");
        exec("update enter_info set update_time = " + updateTime + " where enter_id = 61");
        exec("insert into enter_user_info(enter_id, user_id, real_name, update_time) values (61, 2, 'two', " +
             updateTime + ")");
    } else {
        exec("delete from enter_info where enter_id = 61");
    }
    const bool refreshes = c.state != 1;
    service().set_reply_delay(loopback::kHeldReplies);

    const auto enterprise = Enterprise::GetEnterInfoBlock(small);
    const auto department = Enterprise::GetDepartmentInfoBlock(small, L"A");
    const auto card = Enterprise::GetEnterUserInfoBlock(small, 2);
    ASSERT_TRUE(enterprise);
    ASSERT_TRUE(department);
    ASSERT_TRUE(card);
    EXPECT_EQ(enterprise->state, c.state);
    EXPECT_EQ(department->state, c.state);
    EXPECT_EQ(card->state, c.state);
    ASSERT_EQ(enterprise->info != nullptr, c.stored);
    ASSERT_EQ(department->info != nullptr, c.stored);
    ASSERT_EQ(card->info != nullptr, c.stored);
    if (c.stored) {
        EXPECT_EQ(enterprise->info->enterName, L"e61");
        EXPECT_EQ(department->info->deptName, L"old");
        EXPECT_EQ(card->info->realName, L"two");
    }
    const std::vector<std::string> refreshed = {"getEnterInfo", "getDepartmentInfo", "getEnterUserInfo"};
    const auto refreshedOnce = [&] {
        return std::all_of(refreshed.begin(), refreshed.end(),
                           [&](const std::string& method) { return callsOf(method) == 1; });
    };
    if (refreshes) {
        ASSERT_TRUE(eventually(refreshedOnce));
        // While the refreshes run: no second one, but the application's own read is its own request.
        Enterprise::GetEnterInfoBlock(small);
        Enterprise::GetDepartmentInfoBlock(small, L"A");
        Enterprise::GetEnterUserInfoBlock(small, 2);
        // Had it joined the refresh, which has no callback, it would never answer.
        ASSERT_NE(Enterprise::GetEnterInfo(small, toInbox), 0u);
    }
    service().set_reply_delay(std::chrono::milliseconds(0));
    if (refreshes) {
        ASSERT_TRUE(deliveries.waitFor(1));
    }
    const std::vector<std::string> told =
        refreshes ? std::vector<std::string>{"OnEnterDeptUpdate 61 [A]", "OnEnterInfoUpdate [61]",
                                             "OnEnterMemberUpdate 61 [2]"}
                  : std::vector<std::string>{};
    ASSERT_TRUE(eventually([&] { return handlerCalls->calls().size() >= told.size(); }));
    auto calls = handlerCalls->calls();
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, told);
    // The application's own read may be answered from the refreshed row instead.
    EXPECT_EQ(callsOf("getEnterInfo") >= 1, refreshes);
    EXPECT_LE(callsOf("getEnterInfo"), refreshes ? 2u : 0u);
    EXPECT_EQ(callsOf("getDepartmentInfo"), refreshes ? 1u : 0u);
    EXPECT_EQ(callsOf("getEnterUserInfo"), refreshes ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(States, EnterpriseBlockTest,
                         ::testing::Values(BlockCase{"Current", true, 900, 1}, BlockCase{"Stale", true, 0, 2},
                                           BlockCase{"Missing", false, 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnterpriseFacadeTest, MembershipChecksHoldForTheExactEnterpriseDepartmentAndUser) {
    download(smallEnter);
    // User 2 is a member of A1, under A; user 5 of the root only.
    const struct {
        std::uint32_t enterId;
        const wchar_t* deptId;
        std::uint32_t userId;
        bool inDepartment;
        bool inEnterprise;
    } cases[] = {
        {small, L"A1", 2, true, true},     {small, L"A", 2, false, true},
        {small, L"A1x", 2, false, true},   {largeEnter, L"A1", 2, false, false},
        {small, L"A1", 999, false, false}, {small, L"0", 5, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Enterprise::IsDepartmentExistsUser(c.enterId, c.deptId, c.userId), c.inDepartment)
            << c.enterId << " " << c.userId;
        EXPECT_EQ(Enterprise::IsEnterExistsUser(c.enterId, c.userId), c.inEnterprise)
            << c.enterId << " " << c.userId;
    }
}

// The enterprise's rows of the four directory tables, counted when the callback ran and after.
class EnterpriseLeaveTest : public EnterpriseFacadeTest {
protected:
    static std::vector<std::string> rowsOf61() {
        std::vector<std::string> counts;
        for (const char* table : {"enter_info", "department_info", "dept_member_info", "enter_user_info"})
            counts.push_back(
                column(std::string("select count(*) from ") + table + " where enter_id = 61").front());
        return counts;
    }

    static void observe(std::uint32_t reqid, std::shared_ptr<result::BaseResult> record) {
        seen = rowsOf61();
        toInbox(reqid, std::move(record));
    }

    static std::vector<std::string> seen;
};

std::vector<std::string> EnterpriseLeaveTest::seen;

TEST_F(EnterpriseLeaveTest, LeavingRemovesTheEnterpriseAfterTheCallbackAndARefusalKeepsIt) {
    download(smallEnter);
    deliveries.clear();
    const auto stored = rowsOf61();
    ASSERT_EQ(std::count(stored.begin(), stored.end(), "0"), 0);

    store().refuse("leaveEnterFromUser", {403, "no"});
    ASSERT_NE(Enterprise::LeaveEnterFromUser(small, observe), 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    EXPECT_EQ(deliveries.only<result::BaseResult>()->resultcode, 403);
    EXPECT_EQ(rowsOf61(), stored);

    store().allow("leaveEnterFromUser");
    deliveries.clear();
    ASSERT_NE(Enterprise::LeaveEnterFromUser(small, observe), 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    EXPECT_EQ(seen, stored);
    EXPECT_TRUE(eventually([] { return rowsOf61() == std::vector<std::string>(4, "0"); }));
}

}  // namespace
}  // namespace clients_test
