// The group commands that keep nothing locally: the fields the service decoded (lists in the
// caller's order), the payloads they deliver, joining of equal requests and the bearer codes'
// log lines.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "group_command_test_support.h"
#include "parlo_clients/get_group_conversation_permission.h"
#include "parlo_clients/group_lifecycle.h"
#include "parlo_clients/group_lists.h"
#include "parlo_clients/group_membership.h"
#include "parlo_clients/group_settings.h"
#include "pause_at_line.h"

namespace clients_test {
namespace {

using parlo::manager::serviceCenterMgr;
namespace group = parlo::service::group;
namespace result = parlo::service::result;
using RelayCallback = parlo::service::ResultCallback;
using Numbers = std::vector<std::int32_t>;

// Runs the relayed group commands from one table: each row starts a request, names the service
// method it must reach, gives the argument text the service should have decoded and may check the
// delivered record. One test uses the rows for the successful path and another for refusals, so a
// new row is covered by both. The remaining tests look at what the table can't show: joining of
// equal running requests, what reaches the log, and the effect of list changes on a later
// permission read. Deliveries are numbered by arrival, so tests wait for a running total.
struct RelayCase {
    const char* name;
    // Starts the request with the given callback and returns its id. Hiding the request type
    // behind one signature lets commands with different arguments share the table.
    std::function<std::uint32_t(RelayCallback)> start;
    // The key under which the service records the call, also used to refuse it, so it must match
    // the service's method name exactly.
    const char* method;
    // Compared as a whole, so the order of the fields and of the numbers in a list counts as well.
    std::string decoded;
    std::function<void(const result::BaseResult&)> payload;  // checks of the delivered record, if any
};

// Arguments are copied into the returned function, which runs long after the row was built and may
// run more than once. Their types are deduced, so rows spell out std::string and unsigned
// literals; a bare text literal would be kept as a pointer.
template <class Request, class... Args>
std::function<std::uint32_t(RelayCallback)> relayStarting(Args... args) {
    return [=](RelayCallback callback) { return serviceCenterMgr.doService<Request>(callback, args...); };
}

// Expected texts write this group as 300, so changing the constant means changing them too. The
// explicit type is also what relayStarting deduces for the argument.
const std::uint32_t g = GroupCommandsTest::local;

// Builds a new table on each call. Lists are given out of order in several rows, such as 6002
// before 6001, so that sorting on the way to the service would show. Rows with no payload check
// pass nullptr, which the test skips.
std::vector<RelayCase> relayCases() {
    return {
        {"AddBlacklist", relayStarting<group::AddBlacklist>(g, Numbers{6002, 6001}, 60u), "addBlacklist",
         "groupNumber=300,reqUserNumberList=6002 6001,duration=60", nullptr},
        {"AddBlacklist of nobody", relayStarting<group::AddBlacklist>(g, Numbers{}, 0u), "addBlacklist",
         "groupNumber=300,reqUserNumberList=,duration=0", nullptr},
        {"RemoveBlacklist", relayStarting<group::RemoveBlacklist>(g, Numbers{6001, 6002}), "removeBlacklist",
         "groupNumber=300,reqUserNumberList=6001 6002", nullptr},
        {"AddWhitelist", relayStarting<group::AddWhitelist>(g, Numbers{6002}), "addWhitelist",
         "groupNumber=300,reqUserNumberList=6002", nullptr},
        {"RemoveWhitelist", relayStarting<group::RemoveWhitelist>(g, Numbers{6002, 6001}), "removeWhitelist",
         "groupNumber=300,reqUserNumberList=6002 6001", nullptr},
        {"SetGroupAlias", relayStarting<group::SetGroupAlias>(g, std::string("our team")), "setGroupAlias",
         "groupNumber=300,groupAlias=our team", nullptr},
        {"SetupTopChat", relayStarting<group::SetupTopChat>(g), "setupTopChat", "groupNumber=300", nullptr},
        {"CancelTopChat", relayStarting<group::CancelTopChat>(g), "cancelTopChat", "groupNumber=300",
         nullptr},
        {"ExpandGroup", relayStarting<group::ExpandGroup>(g, 500u, std::string("receipt-42")), "expandGroup",
         "groupNumber=300,expandNumber=500,transactionCredentials=receipt-42", nullptr},
        {"RestoreGroup", relayStarting<group::RestoreGroup>(g), "restoreGroup", "groupNumber=300", nullptr},
        {"InviteUserJoinGroup", relayStarting<group::InviteUserJoinGroup>(g, 7001u, std::string("join us")),
         "inviteUserJoinGroup", "groupNumber=300,reqUserNumber=7001,remark=join us",
         [](const result::BaseResult& record) {
             // The cast is not checked at run time: a row must name the record type that its own
             // request delivers.
             EXPECT_EQ(static_cast<const result::InviteGroupResult&>(record).userNumber, 7001u);
         }},
        {"InviteUsersJoinGroup keeps order and repeats",
         relayStarting<group::InviteUsersJoinGroup>(g, Numbers{7002, 7001, 7002}, std::string()),
         "inviteUsersJoinGroup", "groupNumber=300,reqUserNumbers=7002 7001 7002,remark=",
         [](const result::BaseResult& record) {
             // Users are collected in the order delivered. Asking for 7002, 7001, 7002 must give
             // three entries, so a repeated user is neither merged nor moved.
             std::vector<std::uint32_t> invited;
             for (const auto& entry : static_cast<const result::InviteGroupsResult&>(record).result) {
                 EXPECT_EQ(entry.resultcode, 200);
                 EXPECT_EQ(entry.resultmsg, L"invited");
                 invited.push_back(entry.userNumber);
             }
             EXPECT_EQ(invited, (std::vector<std::uint32_t>{7002, 7001, 7002}));
         }},
        {"AcceptGroupInviteUser",
         relayStarting<group::AcceptGroupInviteUser>(std::string("inv-code"), g, 6001u),
         "acceptGroupInviteUser", "invitationCode=inv-code,groupNumber=300,reqUserNumber=6001", nullptr},
        {"RefuseGroupInviteUser for ever",
         relayStarting<group::RefuseGroupInviteUser>(std::string("inv-code"), g, 6001u, true,
                                                     std::string("no")),
         "refuseGroupInviteUser",
         "invitationCode=inv-code,groupNumber=300,reqUserNumber=6001,foreverRefuse=1,refuseContent=no",
         nullptr},
        {"ApplyUserJoinGroup delivers the group",
         relayStarting<group::ApplyUserJoinGroup>(g, std::string("let me in")), "applyUserJoinGroup",
         "groupNumber=300,applicationContent=let me in",
         [](const result::BaseResult& record) {
             const auto& info = static_cast<const result::ApplyGroupResult&>(record).groupInfo;
             EXPECT_EQ(info.groupNumber, g);
             // This is the name the service holds for the group, showing that the card is
             // delivered with the answer.
             EXPECT_EQ(info.name, L"old");
         }},
        {"AcceptUserApplyGroup",
         relayStarting<group::AcceptUserApplyGroup>(7001u, std::string("apply-code"), g),
         "acceptUserApplyGroup", "reqUserNumber=7001,applyCode=apply-code,groupNumber=300", nullptr},
        {"RefuseUserApplyGroup this once",
         relayStarting<group::RefuseUserApplyGroup>(7001u, std::string("apply-code"), g, false,
                                                    std::string()),
         "refuseUserApplyGroup",
         "reqUserNumber=7001,applyCode=apply-code,groupNumber=300,foreverRefuse=0,refuseContent=", nullptr},
    };
}

TEST_F(GroupCommandsTest, EachRelaySendsItsFieldsAsGivenDeliversItsPayloadAndStoresNothing) {
    for (const auto& c : relayCases()) {
        SCOPED_TRACE(c.name);
        // Two rows use addBlacklist, and each expects exactly one recorded call, so the calls must
        // start empty for every row.
        fresh();
        const auto reqid = c.start(observing());
        ASSERT_NE(reqid, 0u);
        ASSERT_TRUE(deliveries.waitFor(1));
        const auto delivered = deliveries.only<result::BaseResult>();
        ASSERT_TRUE(delivered);
        EXPECT_EQ(delivered->resultcode, 200);
        EXPECT_EQ(deliveries.list().front().reqid, reqid);
        // Stops the test if the call is missing, because taking the front of an empty list is
        // undefined.
        ASSERT_EQ(store().calls_of(c.method).size(), 1u);
        EXPECT_EQ(store().calls_of(c.method).front().arguments, c.decoded);
        // Calling an empty std::function throws, so rows without a payload check are passed over.
        if (c.payload) c.payload(*delivered);
        // A later writer's completion shows this one's worker has finished.
        serviceCenterMgr.doService<group::SetupReminder>(deliveries.callback(), std::uint32_t{remoteOnly});
        ASSERT_TRUE(deliveries.waitFor(2));
        // The local state is compared twice: as the callback saw it, and after the worker has
        // finished. The second check would catch a write made only after the delivery.
        EXPECT_EQ(seenInCallback, initialState());
        EXPECT_EQ(localState(), initialState());
    }
}

TEST_F(GroupCommandsTest, ARefusedRelayDeliversTheServersCodeAndText) {
    for (const auto& c : relayCases()) {
        SCOPED_TRACE(c.name);
        fresh();
        // Set after fresh, so that the reset can't affect it, and by method name alone, so that it
        // applies whatever the row's arguments are.
        store().refuse(c.method, {409, "conflict"});
        ASSERT_NE(c.start(deliveries.callback()), 0u);
        ASSERT_TRUE(deliveries.waitFor(1));
        const auto delivered = deliveries.only<result::BaseResult>();
        ASSERT_TRUE(delivered);
        // The service's code and text must reach the caller unchanged, whichever command was
        // refused.
        EXPECT_EQ(delivered->resultcode, 409);
        EXPECT_EQ(delivered->resultmsg, L"conflict");
    }
}

TEST_F(GroupCommandsTest, AddBlacklistJoinsARunningEqualRequestOnlyWithTheSameDuration) {
    // Holds the first request at its completion so that it still counts as running when the equal
    // one is started.
    PauseAtLine pause("parlo::service::group::AddBlacklist::onCompleted");
    const auto first =
        serviceCenterMgr.doService<group::AddBlacklist>(deliveries.callback(), g, Numbers{6001, 6002}, 60u);
    ASSERT_NE(first, 0u);
    // Without this wait the first request might not yet be at the pause, and the joining below
    // would depend on timing.
    ASSERT_TRUE(pause.waitReached());
    // The same users in another order, the same duration: the running request.
    EXPECT_EQ(
        serviceCenterMgr.doService<group::AddBlacklist>(deliveries.callback(), g, Numbers{6002, 6001}, 60u),
        first);
    // A duration of 90 instead of 60 makes this a different request although the users are the
    // same, so it gets its own id.
    const auto second =
        serviceCenterMgr.doService<group::AddBlacklist>(deliveries.callback(), g, Numbers{6001, 6002}, 90u);
    EXPECT_NE(second, first);
    EXPECT_NE(second, 0u);
    // The first request can't deliver while it is held, so it has to be released before waiting
    // for two deliveries.
    pause.release();
    ASSERT_TRUE(deliveries.waitFor(2));
    const auto probe =
        serviceCenterMgr.doService<group::SetupReminder>(deliveries.callback(), std::uint32_t{remoteOnly});
    ASSERT_TRUE(deliveries.waitFor(3));
    // The probe being third shows that the joined call brought no delivery of its own: three
    // AddBlacklist starts gave two deliveries.
    EXPECT_EQ(deliveries.list().back().reqid, probe);
    std::vector<std::string> sent;
    for (const auto& call : store().calls_of("addBlacklist")) sent.push_back(call.arguments);
    // The two requests may reach the service in either order, so the texts are sorted before they
    // are compared.
    std::sort(sent.begin(), sent.end());
    // The joined request was given as 6002 6001, and that order is absent here: only the first
    // caller's list was sent.
    EXPECT_EQ(sent, (std::vector<std::string>{"groupNumber=300,reqUserNumberList=6001 6002,duration=60",
                                              "groupNumber=300,reqUserNumberList=6001 6002,duration=90"}));
}

TEST_F(GroupCommandsTest, BearerCodesAndCredentialsAreLoggedByLengthOrNotAtAll) {
    // Long, distinctive texts, so that a match in the log can only come from the codes themselves.
    const std::string invitation = "invitation-bearer-7731";
    const std::string application = "application-bearer-99";
    serviceCenterMgr.doService<group::AcceptGroupInviteUser>(deliveries.callback(), invitation, g, 6001u);
    serviceCenterMgr.doService<group::RefuseGroupInviteUser>(deliveries.callback(), invitation, g, 6002u,
                                                             false, std::string("later"));
    serviceCenterMgr.doService<group::AcceptUserApplyGroup>(deliveries.callback(), 7001u, application, g);
    serviceCenterMgr.doService<group::RefuseUserApplyGroup>(deliveries.callback(), 7002u, application, g,
                                                            true, std::string());
    serviceCenterMgr.doService<group::ExpandGroup>(deliveries.callback(), g, 10u,
                                                   std::string("receipt-secret"));
    // All five requests must be delivered before the log is searched; an absent text would prove
    // little while some were still running.
    ASSERT_TRUE(deliveries.waitFor(5));
    EXPECT_TRUE(linesWith(invitation).empty());
    EXPECT_TRUE(linesWith(application).empty());
    EXPECT_TRUE(linesWith("receipt-secret").empty());
    // Builds the expected piece of the log line from the real length, here "
    // invitationCode.size()=22,". The closing comma keeps 22 from also matching a longer number
    // such as 220.
    const auto invitationLength = " invitationCode.size()=" + std::to_string(invitation.size()) + ",";
    const auto applicationLength = " applyCode.size()=" + std::to_string(application.size()) + ",";
    // Exactly one line must carry the length next to the group and user, which shows that the
    // request is still traceable in the log without its code.
    EXPECT_EQ(linesWith(invitationLength + " groupNumber=300, reqUserNumber=6001,",
                        "parlo::service::group::AcceptGroupInviteUser::doService")
                  .size(),
              1u);
    EXPECT_EQ(linesWith(invitationLength, "parlo::service::group::RefuseGroupInviteUser::doService").size(),
              1u);
    EXPECT_EQ(linesWith(" reqUserNumber=7001," + applicationLength,
                        "parlo::service::group::AcceptUserApplyGroup::doService")
                  .size(),
              1u);
    EXPECT_EQ(linesWith(applicationLength, "parlo::service::group::RefuseUserApplyGroup::doService").size(),
              1u);
    // The credentials have no length entry in this check; only the group and the number 10 are
    // looked for.
    EXPECT_EQ(linesWith(" groupNumber=300, expandNumber=10,", "parlo::service::group::ExpandGroup::doService")
                  .size(),
              1u);
}

TEST_F(GroupCommandsTest, TheListsReachTheConversationPermissionInTheCallersOrder) {
    // Adds an outsider and a real member, so that the later removal of 7005 leaves one entry to
    // check.
    serviceCenterMgr.doService<group::AddBlacklist>(deliveries.callback(), g, Numbers{7005, member}, 60u);
    // Each command is awaited before the next is started, since a removal that overtook its
    // addition would leave 7005 on the list.
    ASSERT_TRUE(deliveries.waitFor(1));
    serviceCenterMgr.doService<group::AddWhitelist>(deliveries.callback(), g, Numbers{manager});
    ASSERT_TRUE(deliveries.waitFor(2));
    serviceCenterMgr.doService<group::RemoveBlacklist>(deliveries.callback(), g, Numbers{7005});
    ASSERT_TRUE(deliveries.waitFor(3));
    // The service's own view, as its permission read answers it.
    serviceCenterMgr.doService<group::GetGroupConversationPermission>(deliveries.callback(), g);
    ASSERT_TRUE(deliveries.waitFor(4));
    // The permission read is the fourth and last delivery, so the last entry is its record; the
    // cast relies on that.
    const auto permission =
        std::static_pointer_cast<result::GroupConversationPermissionResult>(deliveries.list().back().result);
    std::vector<std::uint32_t> black;
    std::vector<std::uint32_t> white;
    for (const auto& row : permission->blacklistResult) black.push_back(row.userMember);
    for (const auto& row : permission->whitelistResult) white.push_back(row.userMember);
    // Removing 7005 took out that user alone: the member added in the same call stays, and the
    // whitelist is untouched.
    EXPECT_EQ(black, std::vector<std::uint32_t>{member});
    EXPECT_EQ(white, std::vector<std::uint32_t>{manager});
    // Only user numbers were sent, so the nickname was filled in by the service.
    EXPECT_EQ(permission->blacklistResult.front().nickName, L"user6001");
}
}  // namespace
}  // namespace clients_test
