// The group commands that make one local write after a 200: what the service decoded, what the
// caller gets, and the column written once the callback has returned.
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "group_command_test_support.h"
#include "parlo_clients/group_bans.h"
#include "parlo_clients/group_lifecycle.h"
#include "parlo_clients/group_membership.h"
#include "parlo_clients/group_settings.h"
#include "pause_at_line.h"

namespace clients_test {
namespace {

using parlo::manager::serviceCenterMgr;
namespace group = parlo::service::group;
namespace result = parlo::service::result;
namespace types = parlo::types;
using Callback = parlo::service::ResultCallback;

// Drives the group write commands through one table, so that a success, a refusal and a group
// without local rows are each tried on the same list of commands. A row holds a way to start the
// command, the call the service should record and the local change that should follow. Each table
// test calls fresh(), starts the row, waits for its delivery and compares localState() with
// initialState(), changed by the row's entries where a write is due. The last two tests leave the
// table to cover a sequence of commands and a cancel that comes late.
struct WriterCase {
    const char* name;
    // The group number stays a parameter so that the same row can run against the local group and
    // against remoteOnly.
    std::function<std::uint32_t(Callback, std::uint32_t)> start;
    const char* method;
    std::string decoded;               // the service's record of the call on the local group
    std::vector<std::string> changes;  // the local state after the 200, as `with` takes them
    // Null means that no line is expected, as for removing a member; tests must check it before
    // searching the log.
    const char* missingRowLine;        // logged for a group without local rows, if anything
};

// Request is named by the caller and Args are deduced, so rows with different argument lists end
// up with one function type.
template <class Request, class... Args>
std::function<std::uint32_t(Callback, std::uint32_t)> starting(Args... args) {
    // Captures by value, because the row is started long after the arguments of starting() are
    // gone. For example, starting<ForbidTalkGroupUser>(member, 300u) later calls doService with
    // the callback, the group number, 6001 and 300.
    return [=](Callback callback, std::uint32_t groupNumber) {
        return serviceCenterMgr.doService<Request>(callback, groupNumber, args...);
    };
}

// Names a member row in a change entry. Followed by "=1:0" it sets the identity to 1 and the mute
// to 0; standing alone, as in the removal row, it takes the member out of the expected state.
const std::string memberKey = "member " + std::to_string(GroupCommandsTest::member);
const std::string managerKey = "member " + std::to_string(GroupCommandsTest::manager);

std::vector<WriterCase> writerCases() {
    using T = GroupCommandsTest;
    const std::uint32_t member = T::member;
    const std::uint32_t manager = T::manager;
    // The decoded texts spell out group 300 and members 6001 and 6002, so they must change
    // together with the fixture's constants. Two rows pin 16-bit edges: 65535 reinterpreted as a
    // signed value is -1, on the wire and in the column, while a mute of 86400 seconds travels
    // whole but is stored as 32767, the largest signed 16-bit number.
    return {
        {"EditGroupName",
         starting<group::EditGroupName>(std::string("new name")),
         "editGroupName",
         "groupNumber=300,groupName=new name",
         {"group_name=new name"},
         "setGroupName fail."},
        {"EditGroupName to the empty name",
         starting<group::EditGroupName>(std::string()),
         "editGroupName",
         "groupNumber=300,groupName=",
         {"group_name="},
         "setGroupName fail."},
        {"EditGroupAvatar",
         starting<group::EditGroupAvatar>(std::string("a1")),
         "editGroupAvatar",
         "groupNumber=300,avatar=a1",
         {"avatar=a1"},
         "setAvatar fail."},
        {"EditGroupBulletin",
         starting<group::EditGroupBulletin>(std::string("b1")),
         "editGroupBulletin",
         "groupNumber=300,bulletin=b1",
         {"bulletin=b1"},
         "setBulletin fail."},
        {"EditGroupSynopsis",
         starting<group::EditGroupSynopsis>(std::string("s1")),
         "editGroupSynopsis",
         "groupNumber=300,synopsis=s1",
         {"synopsis=s1"},
         "setSynopsis fail."},
        {"EditGroupAttribute",
         starting<group::EditGroupAttribute>(types::GroupAttribute::GROUP_ATTRIBUTE_PUBLIC),
         "editGroupAttribute",
         "groupNumber=300,attribute=2",
         {"attribute=2"},
         "setAttribute fail."},
        {"EditGroupIdentityVerification",
         starting<group::EditGroupIdentityVerification>(
             types::GroupIdentityVerification::GROUP_IDENTITY_VERIFICATION_NEED),
         "editGroupIdentityVerification",
         "groupNumber=300,identityVerification=1",
         {"identity_verification=1"},
         "setIdentityVerification fail."},
        {"SetupReminder turns reminders on (0)",
         starting<group::SetupReminder>(),
         "setupReminder",
         "groupNumber=300",
         {"reminder=0"},
         "setReminder fail."},
        {"CancelReminder turns them off (1)",
         starting<group::CancelReminder>(),
         "cancelReminder",
         "groupNumber=300",
         {"reminder=1"},
         "setReminder fail."},
        {"ForbidTalkGroup for 0",
         starting<group::ForbidTalkGroup>(0u),
         "forbidTalkGroup",
         "groupNumber=300,duration=0",
         {"all_forbit_talk=0"},
         "setAllForbitTalk fail."},
        {"ForbidTalkGroup stores the duration",
         starting<group::ForbidTalkGroup>(30u),
         "forbidTalkGroup",
         "groupNumber=300,duration=30",
         {"all_forbit_talk=30"},
         "setAllForbitTalk fail."},
        {"SetForbidTalkGroup 65535 is -1 on the wire and stored",
         starting<group::SetForbidTalkGroup>(std::uint16_t{65535}),
         "setForbidTalkGroup",
         "groupNumber=300,forbidTalk=-1",
         {"all_forbit_talk=-1"},
         "setAllForbitTalk fail."},
        {"ForbidTalkGroupUser",
         starting<group::ForbidTalkGroupUser>(member, 300u),
         "forbidTalkGroupUser",
         "groupNumber=300,reqUserNumber=6001,duration=300",
         {memberKey + "=0:300"},
         "setForbidTalk fail."},
        {"ForbidTalkGroupUser for a day is stored as the longest 16-bit mute",
         starting<group::ForbidTalkGroupUser>(member, 86400u),
         "forbidTalkGroupUser",
         "groupNumber=300,reqUserNumber=6001,duration=86400",
         {memberKey + "=0:32767"},
         "setForbidTalk fail."},
        {"SetupManager",
         starting<group::SetupManager>(member),
         "setupManager",
         "groupNumber=300,reqUserNumber=6001",
         {memberKey + "=1:0"},
         "setMemberIdentity fail."},
        {"CancelManager",
         starting<group::CancelManager>(manager),
         "cancelManager",
         "groupNumber=300,reqUserNumber=6002",
         {managerKey + "=0:0"},
         "setMemberIdentity fail."},
        {"OpenGroupInvitation sets the open switch only",
         starting<group::OpenGroupInvitation>(),
         "openGroupInvitation",
         "groupNumber=300",
         {"open_invitation=1"},
         "setOpenInvitation fail."},
        {"CloseGroupInvitation sets the members' flag only",
         starting<group::CloseGroupInvitation>(),
         "closeGroupInvitation",
         "groupNumber=300",
         {"member_invitationFlag=1"},
         "setMemberInvitationFlag fail."},
        {"RemoveMemberFromGroup keeps the member count",
         starting<group::RemoveMemberFromGroup>(member),
         "removeMemberFromGroup",
         "groupNumber=300,reqUserNumber=6001",
         {memberKey},
         nullptr},
        {"UpgradeToInternalGroup keeps the stored enterprise",
         starting<group::UpgradeToInternalGroup>(99u),
         "upgradeToInternalGroup",
         "groupNumber=300,enterId=99",
         {"group_type=1"},
         "setGroupType fail."},
    };
}

TEST_F(GroupCommandsTest, EachWriterSendsItsArgumentsAndWritesItsColumnOnlyAfterTheCallbackOf200) {
    for (const auto& c : writerCases()) {
        SCOPED_TRACE(c.name);
        // Rows share methods, for example the two editGroupName rows, so the single recorded call
        // and the untouched starting state expected below both depend on this reset.
        fresh();
        const std::uint32_t reqid = c.start(observing(), local);
        ASSERT_NE(reqid, 0u);
        ASSERT_TRUE(deliveries.waitFor(1));
        const auto delivered = deliveries.only<result::BaseResult>();
        ASSERT_TRUE(delivered);
        EXPECT_EQ(delivered->resultcode, 200);
        EXPECT_EQ(delivered->resultmsg, L"ok");
        EXPECT_EQ(deliveries.list().front().reqid, reqid);
        ASSERT_EQ(store().calls_of(c.method).size(), 1u);
        EXPECT_EQ(store().calls_of(c.method).front().arguments, c.decoded);
        // The state captured inside the callback still equals the initial one, which proves that
        // the caller is told before the column is written.
        EXPECT_EQ(seenInCallback, initialState());
        const auto expected = with(initialState(), c.changes);
        // The write follows the callback on another thread, so it may not have happened yet when
        // the delivery is seen; hence polling instead of one comparison.
        EXPECT_TRUE(eventually([&] { return localState() == expected; }))
            << ::testing::PrintToString(localState());
    }
}

TEST_F(GroupCommandsTest, ARefusedWriterDeliversTheRefusalAndWritesNothing) {
    for (const auto& c : writerCases()) {
        SCOPED_TRACE(c.name);
        fresh();
        // The refusal is set for this method on the local group only, so the probe command below
        // still goes through.
        groups().refuse(c.method, local, {403, "not your group"});
        ASSERT_NE(c.start(observing(), local), 0u);
        ASSERT_TRUE(deliveries.waitFor(1));
        const auto delivered = deliveries.only<result::BaseResult>();
        ASSERT_TRUE(delivered);
        EXPECT_EQ(delivered->resultcode, 403);
        EXPECT_EQ(delivered->resultmsg, L"not your group");
        // A later command's completion shows this one's worker has finished.
        serviceCenterMgr.doService<group::SetGroupAlias>(deliveries.callback(), std::uint32_t{local},
                                                         std::string("probe"));
        // Two, because the refused delivery is still in the list. Comparing the state without this
        // wait could pass merely because a wrong write had not happened yet.
        ASSERT_TRUE(deliveries.waitFor(2));
        EXPECT_EQ(localState(), initialState());
    }
}

TEST_F(GroupCommandsTest, AWriterForAGroupWithoutLocalRowsLogsItsLineAndInsertsNothing) {
    for (const auto& c : writerCases()) {
        SCOPED_TRACE(c.name);
        fresh();
        // Several rows log the same text, such as the three setAllForbitTalk ones, so the test
        // looks for one more line than before and not for the first.
        const auto before = c.missingRowLine ? linesWith(c.missingRowLine).size() : 0;
        // The service answers 200 for this group although nothing is stored for it locally, so the
        // write finds no row to change.
        ASSERT_NE(c.start(observing(), remoteOnly), 0u);
        ASSERT_TRUE(deliveries.waitFor(1));
        EXPECT_EQ(deliveries.only<result::BaseResult>()->resultcode, 200);
        if (c.missingRowLine) {
            EXPECT_TRUE(eventually([&] { return linesWith(c.missingRowLine).size() == before + 1; }));
            EXPECT_EQ(linesWith(c.missingRowLine).back().severity, parlo::log::error);
        }
        // A missing row must stay missing: the writers update and never insert.
        EXPECT_EQ(localState(), initialState());
    }
    // Removing a member that has no local row counts as success, which is why its table row has no
    // line to expect.
    EXPECT_TRUE(linesWith("removeMember fail.").empty());
}

TEST_F(GroupCommandsTest, SetupManagerThenCancelManagerLeavesTheMemberOrdinary) {
    // Setup has to come first, and there is no reset between the passes: the cancel starts from
    // the manager row the first pass left, so reaching "=0:0" proves that it wrote.
    for (const bool setup : {true, false}) {
        // Drops the first pass's delivery, which would otherwise end the second pass's wait at
        // once.
        deliveries.clear();
        if (setup)
            serviceCenterMgr.doService<group::SetupManager>(deliveries.callback(), std::uint32_t{local},
                                                            std::uint32_t{member});
        else
            serviceCenterMgr.doService<group::CancelManager>(deliveries.callback(), std::uint32_t{local},
                                                             std::uint32_t{member});
        ASSERT_TRUE(deliveries.waitFor(1));
        const auto expected = with(initialState(), {memberKey + (setup ? "=1:0" : "=0:0")});
        // Also keeps the order: the setup's write is seen before the cancel is started.
        EXPECT_TRUE(eventually([&] { return localState() == expected; }));
    }
}

TEST_F(GroupCommandsTest, ASetupManagerCancelledAfterItsReplyWasReadDeliversCancelledAndStillWrites) {
    // The cancel lands once the reply has been read, at the command's onCompleted. The service has
    // already made the change by then, so the local row must follow it even though the caller is
    // told 60002.
    const auto delivered =
        cancelledAfterItsReply("parlo::service::group::SetupManager::onCompleted", deliveries, [&] {
            return serviceCenterMgr.doService<group::SetupManager>(observing(), std::uint32_t{local},
                                                                   std::uint32_t{member});
        });
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->resultcode, 60002);
    EXPECT_EQ(delivered->resultmsg, L"操作已取消");
    // Being cancelled does not alter the order: the callback still runs before the write.
    EXPECT_EQ(seenInCallback, initialState());
    const auto expected = with(initialState(), {memberKey + "=1:0"});
    EXPECT_TRUE(eventually([&] { return localState() == expected; }))
        << ::testing::PrintToString(localState());
}

}  // namespace
}  // namespace clients_test
