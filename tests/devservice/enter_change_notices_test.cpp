// Every command of the enterprise service that changes the stored directory of an enterprise
// (the enterprise, its departments, memberships and member cards) announces the change notice the
// clients' change sync reads for it, while the members it concerns still belong (one who leaves
// hears of it too); a command that changes none of it announces nothing. The table names every
// command the service's schema declares, so a new one is decided here before it passes.
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <peers/loopback/enter_change_notices.h>
#include <peers/loopback/enter_directory.h>
#include <peers/loopback/enter_service.h>
#include <peers/loopback/rpc_service.h>
#include <set>
#include <string>
#include <vector>

#include "generated_call.h"
#include "keys_fixture.h"
#include "schema_methods.h"

// A namespace of its own: the suites are compiled together, and others name their users alike.
namespace loopback_test::enter_notices {
namespace {

namespace enter_rpc = loopback::enter_rpc;
namespace shared_rpc = ::pro::ferlo::cross::shared::service;
using Client = enter_rpc::EnterServiceClient;
using Result = shared_rpc::Result;

constexpr std::int32_t kEnterprise = 1001;
constexpr std::int32_t kMember = 3;
constexpr std::int32_t kOther = 10002;
const auto kOwner = static_cast<std::int32_t>(kUserId);
const RpcSession kOwnerSession{kToken, "hashkey-10001-xyz", kPrivateKey};
const RpcSession kOtherSession{"token-of-10002-abcdefgh", "hashkey-10002-xyz", "privatekey-10002"};

// One announcement, with the members the enterprise had when it was made.
struct Announced {
    std::string event;
    std::string fields;
    std::set<std::int32_t> members;
    bool operator==(const Announced&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Announced& told) {
    out << told.event << " {" << told.fields << "} with";
    for (const auto user : told.members) out << " " << user;
    return out;
}

// A struct as the store keeps it (compact-encoded): the generated structs compare no other way.
template <class Struct>
std::string encoded(const Struct& value) {
    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    value.write(parlo::rpc::compact_protocol(buffer).get());
    return buffer->getBufferAsString();
}

class EnterChangeNotices : public KeysFixture {
protected:
    void SetUp() override {
        KeysFixture::SetUp();
        accounts_->add({static_cast<std::uint32_t>(kOther), kOtherSession.token, kOtherSession.private_key});
        switches_ = loopback::install_enter_service(service_, store_);
        switches_->set_change_listener([this](const loopback::EnterChange& change) {
            told_.push_back({change.eventCode, change.fields, members()});
        });
        ASSERT_TRUE(service_.start()) << service_.last_error();
    }

    // The enterprise of each case: the test account and user 3 in department "1", the other
    // account in department "2", each with a card.
    void store_enterprise() {
        store_->clear();
        enter_rpc::EnterInfo enterprise;
        enterprise.enterId = kEnterprise;
        enterprise.__set_enterName("示例");
        loopback::store_enterprise(*store_, enterprise, 5);
        for (const char* id : {"1", "2"}) {
            enter_rpc::DepartmentInfo department;
            department.deptId = id;
            department.__set_deptName(std::string("部门") + id);
            loopback::store_department(*store_, kEnterprise, department);
        }
        for (const auto& [user, department] :
             {std::pair{kOwner, "1"}, std::pair{kMember, "1"}, std::pair{kOther, "2"}}) {
            enter_rpc::DeptMemberInfo membership;
            membership.enterId = kEnterprise;
            membership.deptId = department;
            membership.__set_userNumber(user);
            loopback::store_membership(*store_, membership);
            enter_rpc::EnterUserInfo card;
            card.enterId = kEnterprise;
            card.userNumber = user;
            card.__set_realName("user" + std::to_string(user));
            loopback::store_member_card(*store_, card);
        }
    }

    std::set<std::int32_t> members() const {
        std::set<std::int32_t> users;
        for (const auto& card : loopback::member_cards_of(*store_, kEnterprise))
            users.insert(card.userNumber);
        for (const auto& membership : loopback::memberships_of(*store_, kEnterprise))
            users.insert(membership.userNumber);
        return users;
    }

    // Everything stored of the enterprise's directory: the enterprise, its departments,
    // memberships and member cards.
    std::vector<std::string> directory() const {
        std::vector<std::string> rows;
        if (const auto enterprise = loopback::find_enterprise(*store_, kEnterprise))
            rows.push_back(encoded(*enterprise));
        for (const auto& department : loopback::departments_of(*store_, kEnterprise))
            rows.push_back(encoded(department));
        for (const auto& membership : loopback::memberships_of(*store_, kEnterprise))
            rows.push_back(encoded(membership));
        for (const auto& card : loopback::member_cards_of(*store_, kEnterprise))
            rows.push_back(encoded(card));
        return rows;
    }

    // The reply's code of one call in `session`.
    template <class Reply = Result, class Send, class Receive>
    std::int32_t code_of(Send send, Receive receive, const RpcSession& session = kOwnerSession) {
        Reply reply;
        generated_call<Client>(service_.port(), "ZedorAveruvEnterService", session, send,
                               [&](Client& c) { receive(c, reply); });
        return reply.resultcode;
    }

    std::shared_ptr<loopback::ServiceStore> store_ = std::make_shared<loopback::ServiceStore>();
    loopback::RpcService service_{accounts_};
    std::shared_ptr<loopback::EnterServiceSwitches> switches_;
    std::vector<Announced> told_;
};

TEST_F(EnterChangeNotices, EveryDirectoryChangeIsAnnouncedToTheMembers) {
    const std::set<std::int32_t> all{kOwner, kMember, kOther};
    struct Case {
        const char* method;
        std::function<std::int32_t()> run;
        std::vector<Announced> told;
    };
    const std::vector<Case> cases = {
        {"editEnterInfo",
         [&] {
             enter_rpc::EnterInfo edited;
             edited.enterId = kEnterprise;
             edited.__set_enterName("新名");
             edited.__set_website("example.test");
             return code_of([&](Client& c) { c.send_editEnterInfo(edited); },
                            [](Client& c, Result& r) { c.recv_editEnterInfo(r); });
         },
         {{"enter_info_modify", "\"enterName\":\"新名\",\"website\":\"example.test\"", all}}},
        // A new enterprise has no members yet: its creator has the answer.
        {"createEnter",
         [&] {
             return code_of<enter_rpc::CreateEnterResult>(
                 [](Client& c) { c.send_createEnter("新企业", "新", 1, ""); },
                 [](Client& c, auto& r) { c.recv_createEnter(r); });
         },
         {}},
        // Invitations, applications and their answers are recorded, the directory unchanged.
        {"inviteUserJoinEnter",
         [&] {
             return code_of<enter_rpc::InviteUserJoinEnterResult>(
                 [](Client& c) {
                     c.send_inviteUserJoinEnter("10000000099", "新人", kEnterprise, "1", "工程师");
                 },
                 [](Client& c, auto& r) { c.recv_inviteUserJoinEnter(r); });
         },
         {}},
        {"inviteUsersJoinEnter",
         [&] {
             return code_of<enter_rpc::InviteUsersJoinEnterResult>(
                 [](Client& c) { c.send_inviteUsersJoinEnter({"10000000099"}, {"新人"}, kEnterprise, "1"); },
                 [](Client& c, auto& r) { c.recv_inviteUsersJoinEnter(r); });
         },
         {}},
        {"acceptEnterInvite",
         [&] {
             return code_of([](Client& c) { c.send_acceptEnterInvite(kEnterprise, kOwner, "code"); },
                            [](Client& c, Result& r) { c.recv_acceptEnterInvite(r); });
         },
         {}},
        {"refuseEnterInvite",
         [&] {
             return code_of(
                 [](Client& c) { c.send_refuseEnterInvite(kEnterprise, kOwner, "code", false, "不"); },
                 [](Client& c, Result& r) { c.recv_refuseEnterInvite(r); });
         },
         {}},
        {"applyUserJoinEnter",
         [&] {
             return code_of<enter_rpc::ApplyEnterResult>(
                 [](Client& c) { c.send_applyUserJoinEnter(kEnterprise, "申请"); },
                 [](Client& c, auto& r) { c.recv_applyUserJoinEnter(r); });
         },
         {}},
        {"acceptUserJoin",
         [&] {
             return code_of([](Client& c) { c.send_acceptUserJoin(4, "code", kEnterprise); },
                            [](Client& c, Result& r) { c.recv_acceptUserJoin(r); });
         },
         {}},
        {"refuseUserJoin",
         [&] {
             return code_of([](Client& c) { c.send_refuseUserJoin(4, "code", kEnterprise, false, "不"); },
                            [](Client& c, Result& r) { c.recv_refuseUserJoin(r); });
         },
         {}},
        {"leaveEnterFromUser",
         [&] {
             return code_of([](Client& c) { c.send_leaveEnterFromUser(kEnterprise); },
                            [](Client& c, Result& r) { c.recv_leaveEnterFromUser(r); }, kOtherSession);
         },
         {{"enter_buddy_leave", "\"userNumber\":10002", all}}},
        {"leaveEnterFromEnter",
         [&] {
             return code_of([](Client& c) { c.send_leaveEnterFromEnter(kEnterprise, kMember); },
                            [](Client& c, Result& r) { c.recv_leaveEnterFromEnter(r); });
         },
         {{"enter_buddy_leave", "\"userNumber\":3", all}}},
        // Recorded only: the directory stays.
        {"dissolveEnter",
         [&] {
             return code_of([](Client& c) { c.send_dissolveEnter(kEnterprise); },
                            [](Client& c, Result& r) { c.recv_dissolveEnter(r); });
         },
         {}},
        {"addDepartment",
         [&] {
             return code_of<enter_rpc::AddDepartmentResult>(
                 [](Client& c) { c.send_addDepartment(kEnterprise, "1", "新部", 2, "简"); },
                 [](Client& c, auto& r) { c.recv_addDepartment(r); });
         },
         {{"dept_create",
           "\"deptId\":\"d3\",\"deptName\":\"新部\",\"synopsis\":\"简\",\"parentDeptId\":\"1\",\"sortNo\":2",
           all}}},
        {"editDepartment",
         [&] {
             return code_of([](Client& c) { c.send_editDepartment(kEnterprise, "1", "研发", 4, "简介"); },
                            [](Client& c, Result& r) { c.recv_editDepartment(r); });
         },
         {{"dept_info_modify", "\"deptId\":\"1\",\"deptName\":\"研发\",\"synopsis\":\"简介\"", all}}},
        {"transferDepartment",
         [&] {
             return code_of<enter_rpc::TransferDepartmentResult>(
                 [](Client& c) { c.send_transferDepartment(kEnterprise, "2", "1", 3); },
                 [](Client& c, auto& r) { c.recv_transferDepartment(r); });
         },
         {{"dept_create",
           "\"deptId\":\"2\",\"deptName\":\"部门2\",\"synopsis\":\"\",\"parentDeptId\":\"1\",\"sortNo\":3",
           all}}},
        {"removeDepartment",
         [&] {
             return code_of([](Client& c) { c.send_removeDepartment(kEnterprise, "2"); },
                            [](Client& c, Result& r) { c.recv_removeDepartment(r); });
         },
         {{"dept_remove", "\"deptId\":\"2\"", all}}},
        {"addUserToDept",
         [&] {
             return code_of([](Client& c) { c.send_addUserToDept(kEnterprise, "2", {kMember}); },
                            [](Client& c, Result& r) { c.recv_addUserToDept(r); });
         },
         {{"dept_member_add",
           "\"depts\":[{\"deptId\":\"2\",\"userNumber\":3,\"sortNo\":0,\"identity\":0,\"position\":\"\"}]",
           all}}},
        {"removeUserFromDept",
         [&] {
             return code_of([](Client& c) { c.send_removeUserFromDept(kEnterprise, "1", {kMember}); },
                            [](Client& c, Result& r) { c.recv_removeUserFromDept(r); });
         },
         {{"dept_member_remove", "\"depts\":[{\"deptId\":\"1\",\"userNumber\":3}]", all}}},
        {"canCreateEnter",
         [&] {
             return code_of([](Client& c) { c.send_canCreateEnter(); },
                            [](Client& c, Result& r) { c.recv_canCreateEnter(r); });
         },
         {}},
        {"canJoinEnter",
         [&] {
             return code_of([](Client& c) { c.send_canJoinEnter(); },
                            [](Client& c, Result& r) { c.recv_canJoinEnter(r); });
         },
         {}},
        // The service knows the caller by its token and changes nothing here.
        {"editEnterUserInfo",
         [&] {
             enter_rpc::EnterUserInfo card;
             card.enterId = kEnterprise;
             card.userNumber = kOwner;
             card.__set_realName("新名");
             return code_of([&](Client& c) { c.send_editEnterUserInfo(kEnterprise, card); },
                            [](Client& c, Result& r) { c.recv_editEnterUserInfo(r); });
         },
         {}},
        {"editDeptUserInfo",
         [&] {
             return code_of(
                 [](Client& c) { c.send_editDeptUserInfo(kEnterprise, "1", "李四", "经理", kMember); },
                 [](Client& c, Result& r) { c.recv_editDeptUserInfo(r); });
         },
         {{"dept_member_info_modify", "\"depts\":[{\"deptId\":\"1\",\"userNumber\":3,\"position\":\"经理\"}]",
           all},
          {"enter_buddy_info_modify", "\"userNumber\":3,\"realName\":\"李四\"", all}}},
        // The caller's own list, which its answer gives back: no directory of an enterprise.
        {"setMasterEnter",
         [&] {
             loopback::store_user_enters(*store_, kUserId, {kEnterprise}, 0, 1);
             return code_of([](Client& c) { c.send_setMasterEnter(kEnterprise); },
                            [](Client& c, Result& r) { c.recv_setMasterEnter(r); });
         },
         {}},
    };

    std::set<std::string> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        covered.insert(c.method);
        store_enterprise();
        told_.clear();
        const std::vector<std::string> before = directory();
        ASSERT_EQ(c.run(), 200);
        EXPECT_EQ(told_, c.told);
        if (told_.empty()) {
            EXPECT_TRUE(directory() == before) << "a change announced to nobody";
        }
    }

    EXPECT_EQ(undecided_commands(ENTER_SERVICE_SCHEMA, "EnterService", covered), std::vector<std::string>{})
        << "commands of the schema the table does not decide";
}

}  // namespace
}  // namespace loopback_test::enter_notices
