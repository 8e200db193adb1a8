// Every command of the group service that changes a group or its members tells the members with
// the change notice the clients' change sync reads for it (its event, its data, the group's new
// version), as the program runs the service; a command that changes nothing versioned tells
// nobody. The table names every command the service's schema declares, so a new one is decided
// here before it passes.
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "group_service_fixture.h"
#include "schema_methods.h"

// A namespace of its own: the suites are compiled together, and others name their groups and
// users alike.
namespace loopback_test::change_notices {
namespace {

constexpr std::int32_t kGroup = 40;
// Each case starts here, so a version above 7 shows that the command made a change, and 7 itself
// that it made none.
constexpr std::int32_t kVersion = 7;
constexpr std::int32_t kMember = 3;
// kOther is a member of the group from the start, kThird is not; both have accounts and can make
// calls themselves.
constexpr std::uint32_t kOther = 10002, kThird = 10003;
// The fixture's own account, unsigned because the receivers of a notice are.
const auto kOwner = static_cast<std::uint32_t>(kUser);

// One notice as the members get it.
struct Told {
    // The version is not part of it: the table cannot know the number beforehand, so the loop
    // checks it apart.
    std::int32_t group = kGroup;
    std::string event;
    std::string fields;
    std::vector<std::uint32_t> receivers;
    // Compares all four fields, and the receivers in order: the same users listed differently do
    // not match.
    bool operator==(const Told&) const = default;
};

// Lets a failed comparison print notices in readable form, such as "40 group_expansion {} to 10001
// 3 10002".
std::ostream& operator<<(std::ostream& out, const Told& told) {
    out << told.group << " " << told.event << " {" << told.fields << "} to";
    for (const auto user : told.receivers) out << " " << user;
    return out;
}

class GroupChangeNotices : public GroupServiceTest {
protected:
    // The fixture must be set up first. The two accounts are then added with the tokens and keys
    // of other_ and third_, so that calls made in those sessions are accepted as theirs.
    void SetUp() override {
        GroupServiceTest::SetUp();
        accounts_->add({kOther, other_.token, other_.private_key});
        accounts_->add({kThird, third_.token, third_.private_key});
    }

    // The service as the program installs it: requests announced (`requests`) and every change
    // handed to the listener, which keeps it with its version.
    void install(bool requests) {
        // An empty notifier is how the service learns that requests are not announced. The one set
        // below does nothing, since its presence alone changes what an invitation does.
        loopback::RequestNotifier notify;
        if (requests) notify = [](const std::vector<std::uint32_t>&, const loopback::RequestNotice&) {};
        loopback::install_group_service(
            service_, store_, groups_, notify,
            [this](const loopback::GroupChange& change) { changes_.push_back(change); });
    }

    // The group of each case: its owner (the test account), an ordinary member and the other
    // account, at version 7.
    void store_group() {
        // The order of the rows matters: owner, member, other is the order in which the receivers
        // are expected.
        group_rpc::GroupMember owner = row(kUser);
        owner.__set_memberIdentity(shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_SUPER);
        group_rpc::GroupMember member = row(kMember);
        member.__set_memberIdentity(shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_NORMAL);
        group_rpc::GroupMember other = row(static_cast<std::int32_t>(kOther));
        other.__set_memberIdentity(shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_NORMAL);
        groups_->put_group(card(kGroup, "变更群"), {owner, member, other}, kVersion);
    }

    // The reply's code of one call, made in the session `session`.
    template <class Reply, class Send, class Receive>
    std::int32_t code_of(const RpcSession& session, Send send, Receive receive) {
        // The call runs in whatever session_ holds, so it is switched for this one call and put
        // back to the test account's. Left switched, the next case would speak as the wrong user.
        session_ = session;
        Reply reply;
        call(send, [&](Client& c) { receive(c, reply); });
        session_ = kSession;
        return reply.resultcode;
    }
    // For the commands that answer a bare Result. Unless a case names another session, the caller
    // is the group's owner.
    template <class Send, class Receive>
    std::int32_t result_of(Send send, Receive receive, const RpcSession& session = kSession) {
        return code_of<shared_rpc::Result>(session, send, receive);
    }

    const RpcSession other_{"token-of-10002-abcdefgh", "hashkey-10002-xyz", "privatekey-10002"};
    const RpcSession third_{"token-of-10003-abcdefgh", "hashkey-10003-xyz", "privatekey-10003"};
    std::vector<loopback::GroupChange> changes_;
};

TEST_F(GroupChangeNotices, EveryGroupChangeReachesTheMembersWithItsNotice) {
    using Result = shared_rpc::Result;
    const std::vector<std::uint32_t> members{kOwner, kMember, kOther};
    // The receivers once users have joined: the old members in their order, then the new ones in
    // the order they were added.
    const auto joined = [&](std::vector<std::uint32_t> added) {
        std::vector<std::uint32_t> all = members;
        all.insert(all.end(), added.begin(), added.end());
        return all;
    };
    // The roles as the notices write them: 0 is an ordinary member, 1 a manager and 2 the owner.
    const auto identity = [](std::int64_t user, int role) {
        return "\"userNumber\":" + std::to_string(user) + ",\"memberIdentity\":" + std::to_string(role);
    };
    // A user who joins does so as an ordinary member, with an empty nickname.
    const auto added = [](std::int64_t user) {
        return "\"userNumber\":" + std::to_string(user) + ",\"nickName\":\"\",\"memberIdentity\":0";
    };
    struct Case {
        const char* method;
        // Kept as a function so that the call is made in the loop, after the group of the case has
        // been stored, and not while the table is built.
        std::function<std::int32_t()> run;
        // In the order they are sent. An empty list means that nobody is told and that the version
        // stays at 7.
        std::vector<Told> told;
        // Applications and invitations announced, as the program runs the service; without, an
        // invitation is taken at once.
        bool requests = true;
        // For what notices and version cannot show; does nothing unless a case sets it.
        std::function<void()> check = [] {};
    };
    const std::vector<Case> cases = {
        {"addGroup",
         [&] {
             // The new group has a number of its own, not 40. The caller is in the list of users
             // as well, yet is told once, and first.
             return code_of<group_rpc::AddGroupResult>(
                 kSession,
                 [](Client& c) {
                     c.send_addGroup("新群", 0, 0, false, "", {kMember, kUser});
                 },
                 [](Client& c, auto& r) { c.recv_addGroup(r); });
         },
         {{loopback::GroupStore::first_group_number, "group_create", "", {kOwner, kMember}}}},
        {"dissolveGroup",
         [&] {
             // The group is gone afterwards, but the notice still goes to everyone who was in it.
             return result_of([](Client& c) { c.send_dissolveGroup(kGroup); },
                              [](Client& c, Result& r) { c.recv_dissolveGroup(r); });
         },
         {{kGroup, "group_dissolve", "", members}}},
        {"quitGroup",
         [&] {
             // Called by the other member. The one who leaves is still among the receivers, so
             // their own clients hear of it too.
             return result_of([](Client& c) { c.send_quitGroup(kGroup); },
                              [](Client& c, Result& r) { c.recv_quitGroup(r); }, other_);
         },
         {{kGroup, "group_member_remove", "\"userNumber\":10002", members}}},
        {"transferGroup",
         [&] {
             // One command, two notices: the old owner becomes an ordinary member, then the member
             // becomes owner. Each goes to the whole group.
             return result_of([](Client& c) { c.send_transferGroup(kGroup, kMember); },
                              [](Client& c, Result& r) { c.recv_transferGroup(r); });
         },
         {{kGroup, "group_member_identity_change", identity(kOwner, 0), members},
          {kGroup, "group_member_identity_change", identity(kMember, 2), members}}},
        {"upgradeToInternalGroup",
         [&] {
             return result_of([](Client& c) { c.send_upgradeToInternalGroup(kGroup, 1001); },
                              [](Client& c, Result& r) { c.recv_upgradeToInternalGroup(r); });
         },
         {{kGroup, "group_type_change", "\"groupType\":1,\"enterpriseId\":1001", members}}},
        {"expandGroup",
         [&] {
             // The notice says that the group was expanded, but its data is empty: the 50 is not
             // in it.
             return result_of([](Client& c) { c.send_expandGroup(kGroup, 50, "credentials"); },
                              [](Client& c, Result& r) { c.recv_expandGroup(r); });
         },
         {{kGroup, "group_expansion", "", members}}},
        // A dissolved group is not brought back: nothing changes.
        {"restoreGroup",
         [&] {
             // The reply is still 200, so the code alone does not show that nothing happened; the
             // empty list and the unchanged version do.
             return result_of([](Client& c) { c.send_restoreGroup(kGroup); },
                              [](Client& c, Result& r) { c.recv_restoreGroup(r); });
         },
         {}},
        // The lists carry no version: a client asks the group's permissions when it needs them.
        {"addBlacklist",
         [&] {
             return result_of([](Client& c) { c.send_addBlacklist(kGroup, {kMember}, 60); },
                              [](Client& c, Result& r) { c.recv_addBlacklist(r); });
         },
         {}},
        {"removeBlacklist",
         [&] {
             return result_of([](Client& c) { c.send_removeBlacklist(kGroup, {kMember}); },
                              [](Client& c, Result& r) { c.recv_removeBlacklist(r); });
         },
         {}},
        {"addWhitelist",
         [&] {
             return result_of([](Client& c) { c.send_addWhitelist(kGroup, {kMember}); },
                              [](Client& c, Result& r) { c.recv_addWhitelist(r); });
         },
         {}},
        {"removeWhitelist",
         [&] {
             return result_of([](Client& c) { c.send_removeWhitelist(kGroup, {kMember}); },
                              [](Client& c, Result& r) { c.recv_removeWhitelist(r); });
         },
         {}},
        {"editGroupName",
         [&] {
             // An edit of the card carries the edited field alone, so the members learn what
             // changed without reading the whole card.
             return result_of([](Client& c) { c.send_editGroupName(kGroup, "新名"); },
                              [](Client& c, Result& r) { c.recv_editGroupName(r); });
         },
         {{kGroup, "group_info_modify", "\"name\":\"新名\"", members}}},
        {"editGroupAvatar",
         [&] {
             return result_of([](Client& c) { c.send_editGroupAvatar(kGroup, "face.png"); },
                              [](Client& c, Result& r) { c.recv_editGroupAvatar(r); });
         },
         {{kGroup, "group_info_modify", "\"avatar\":\"face.png\"", members}}},
        {"editGroupBulletin",
         [&] {
             return result_of([](Client& c) { c.send_editGroupBulletin(kGroup, "公告"); },
                              [](Client& c, Result& r) { c.recv_editGroupBulletin(r); });
         },
         {{kGroup, "group_info_modify", "\"bulletin\":\"公告\"", members}}},
        {"editGroupSynopsis",
         [&] {
             return result_of([](Client& c) { c.send_editGroupSynopsis(kGroup, "简介"); },
                              [](Client& c, Result& r) { c.recv_editGroupSynopsis(r); });
         },
         {{kGroup, "group_info_modify", "\"synopsis\":\"简介\"", members}}},
        {"editGroupAttribute",
         [&] {
             return result_of(
                 [](Client& c) {
                     // Cast from the number so that it can be seen to match the 1 in the expected
                     // data.
                     c.send_editGroupAttribute(kGroup, static_cast<shared_rpc::GroupAttribute::type>(1));
                 },
                 [](Client& c, Result& r) { c.recv_editGroupAttribute(r); });
         },
         {{kGroup, "group_info_modify", "\"attribute\":1", members}}},
        {"editGroupIdentityVerification",
         [&] {
             return result_of(
                 [](Client& c) {
                     c.send_editGroupIdentityVerification(
                         kGroup, static_cast<shared_rpc::GroupIdentityVerification::type>(2));
                 },
                 [](Client& c, Result& r) { c.recv_editGroupIdentityVerification(r); });
         },
         {{kGroup, "group_info_modify", "\"identityVerification\":2", members}}},
        // The caller's own settings that no notice carries.
        {"setGroupAlias",
         [&] {
             return result_of([](Client& c) { c.send_setGroupAlias(kGroup, "别名"); },
                              [](Client& c, Result& r) { c.recv_setGroupAlias(r); });
         },
         {}},
        {"setupTopChat",
         [&] {
             return result_of([](Client& c) { c.send_setupTopChat(kGroup); },
                              [](Client& c, Result& r) { c.recv_setupTopChat(r); });
         },
         {}},
        {"cancelTopChat",
         [&] {
             return result_of([](Client& c) { c.send_cancelTopChat(kGroup); },
                              [](Client& c, Result& r) { c.recv_cancelTopChat(r); });
         },
         {}},
        // The reminder is the caller's own: its clients alone hear of it.
        {"setupReminder",
         [&] {
             // The flag runs against the names: 0 when the reminder is set up, 1 when it is
             // cancelled.
             return result_of([](Client& c) { c.send_setupReminder(kGroup); },
                              [](Client& c, Result& r) { c.recv_setupReminder(r); });
         },
         {{kGroup, "group_setup_modify", "\"userNumber\":10001,\"reminder\":0", {kOwner}}}},
        {"cancelReminder",
         [&] {
             return result_of([](Client& c) { c.send_cancelReminder(kGroup); },
                              [](Client& c, Result& r) { c.recv_cancelReminder(r); });
         },
         {{kGroup, "group_setup_modify", "\"userNumber\":10001,\"reminder\":1", {kOwner}}}},
        {"forbidTalkGroup",
         [&] {
             // The value goes into the notice as it was given: 600 here, 1 in the next case, both
             // under the same event.
             return result_of([](Client& c) { c.send_forbidTalkGroup(kGroup, 600); },
                              [](Client& c, Result& r) { c.recv_forbidTalkGroup(r); });
         },
         {{kGroup, "group_all_forbid_talk_change", "\"allForbidTalk\":600", members}}},
        {"setForbidTalkGroup",
         [&] {
             return result_of([](Client& c) { c.send_setForbidTalkGroup(kGroup, 1); },
                              [](Client& c, Result& r) { c.recv_setForbidTalkGroup(r); });
         },
         {{kGroup, "group_all_forbid_talk_change", "\"allForbidTalk\":1", members}}},
        {"forbidTalkGroupUser",
         [&] {
             // Unlike the other notices about a single member, this one holds a list "members",
             // and the 600 appears in it both as "forbidTalk" and as "expired".
             return result_of([](Client& c) { c.send_forbidTalkGroupUser(kGroup, kMember, 600); },
                              [](Client& c, Result& r) { c.recv_forbidTalkGroupUser(r); });
         },
         {{kGroup, "group_member_forbid_change",
           "\"members\":[{\"userNumber\":3,\"forbidTalk\":600,\"expired\":600}]", members}}},
        {"setupManager",
         [&] {
             return result_of([](Client& c) { c.send_setupManager(kGroup, kMember); },
                              [](Client& c, Result& r) { c.recv_setupManager(r); });
         },
         {{kGroup, "group_member_identity_change", identity(kMember, 1), members}}},
        {"cancelManager",
         [&] {
             // The group is stored afresh for each case, so this member is no manager to begin
             // with. The command still makes a version and tells everyone the role 0.
             return result_of([](Client& c) { c.send_cancelManager(kGroup, kMember); },
                              [](Client& c, Result& r) { c.recv_cancelManager(r); });
         },
         {{kGroup, "group_member_identity_change", identity(kMember, 0), members}}},
        // Announced, an invitation waits for the invitee (a request notice, no change yet) ...
        {"inviteUserJoinGroup",
         [&] {
             // User 4 is neither a member nor an account of this fixture. The next case makes the
             // very same call and differs in its last value alone, which turns the announcing off.
             return code_of<group_rpc::InviteGroupResult>(
                 kSession, [](Client& c) { c.send_inviteUserJoinGroup(kGroup, 4, "来"); },
                 [](Client& c, auto& r) { c.recv_inviteUserJoinGroup(r); });
         },
         {}},
        // ... else it is taken at once.
        {"inviteUserJoinGroup",
         [&] {
             return code_of<group_rpc::InviteGroupResult>(
                 kSession, [](Client& c) { c.send_inviteUserJoinGroup(kGroup, 4, "来"); },
                 [](Client& c, auto& r) { c.recv_inviteUserJoinGroup(r); });
         },
         {{kGroup, "group_member_add", added(4), joined({4})}},
         false},
        // A member invited again keeps the row and role it has, and is not told as new.
        {"inviteUsersJoinGroup",
         [&] {
             // Requests are announced here, yet this command adds the users at once, unlike the
             // invitation of a single user.
             return code_of<group_rpc::InviteGroupsResult>(
                 kSession,
                 [](Client& c) {
                     // Three users are named and two are new, so there are two notices. Both go to
                     // 4 and 5 alike: the receivers of the first already include the user added
                     // second.
                     c.send_inviteUsersJoinGroup(kGroup, {4, kMember, 5}, "来");
                 },
                 [](Client& c, auto& r) { c.recv_inviteUsersJoinGroup(r); });
         },
         {{kGroup, "group_member_add", added(4), joined({4, 5})},
          {kGroup, "group_member_add", added(5), joined({4, 5})}}},
        {"acceptGroupInviteUser",
         [&] {
             // The invited user makes this call, and the caller is the one who joins; kUser is
             // named as the one who invited.
             return result_of([](Client& c) { c.send_acceptGroupInviteUser("code", kGroup, kUser); },
                              [](Client& c, Result& r) { c.recv_acceptGroupInviteUser(r); }, third_);
         },
         {{kGroup, "group_member_add", added(kThird), joined({kThird})}}},
        {"refuseGroupInviteUser",
         [&] {
             // Also called by the invited user, who stays outside: the group keeps its version and
             // its members hear nothing.
             return result_of(
                 [](Client& c) { c.send_refuseGroupInviteUser("code", kGroup, kUser, false, "不"); },
                 [](Client& c, Result& r) { c.recv_refuseGroupInviteUser(r); }, third_);
         },
         {}},
        // An application reaches the managers as a request notice; the group is unchanged.
        {"applyUserJoinGroup",
         [&] {
             // Called by an account that is not in the group, as an applicant is.
             return code_of<group_rpc::ApplyGroupResult>(
                 third_, [](Client& c) { c.send_applyUserJoinGroup(kGroup, "申请"); },
                 [](Client& c, auto& r) { c.recv_applyUserJoinGroup(r); });
         },
         {}},
        {"acceptUserApplyGroup",
         [&] {
             // Here the owner calls and the applicant, user 4, is named in the call. The outcome
             // is the same notice as for an accepted invitation, and the new member receives it
             // too.
             return result_of([](Client& c) { c.send_acceptUserApplyGroup(4, "code", kGroup); },
                              [](Client& c, Result& r) { c.recv_acceptUserApplyGroup(r); });
         },
         {{kGroup, "group_member_add", added(4), joined({4})}}},
        {"refuseUserApplyGroup",
         [&] {
             return result_of([](Client& c) { c.send_refuseUserApplyGroup(4, "code", kGroup, false, "不"); },
                              [](Client& c, Result& r) { c.recv_refuseUserApplyGroup(r); });
         },
         {}},
        {"removeMemberFromGroup",
         [&] {
             // The same notice as for a member who quits, and the removed member is told as well.
             return result_of([](Client& c) { c.send_removeMemberFromGroup(kGroup, kMember); },
                              [](Client& c, Result& r) { c.recv_removeMemberFromGroup(r); });
         },
         {{kGroup, "group_member_remove", "\"userNumber\":3", members}}},
        {"openGroupInvitation",
         [&] {
             return result_of([](Client& c) { c.send_openGroupInvitation(kGroup); },
                              [](Client& c, Result& r) { c.recv_openGroupInvitation(r); });
         },
         {{kGroup, "group_info_modify", "\"openInvitation\":1", members}}},
        // Closing sets the card's openInvitation, which a card read later answers.
        {"closeGroupInvitation",
         [&] {
             return result_of([](Client& c) { c.send_closeGroupInvitation(kGroup); },
                              [](Client& c, Result& r) { c.recv_closeGroupInvitation(r); });
         },
         {{kGroup, "group_info_modify", "\"openInvitation\":0", members}},
         true,
         [&] {
             // The notice alone would not show whether the stored card was changed with it.
             EXPECT_EQ(groups_->card(kGroup)->openInvitation,
                       shared_rpc::GroupOpenInvitation::GROUP_OPEN_INVITATION_DISABLE);
         }},
    };

    std::set<std::string> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.requests ? "" : " (taken at once)"));
        // A set, so a command that has two cases counts once.
        covered.insert(c.method);
        // The order matters: clearing drops what the last case left, a new group included, before
        // group 40 is stored at version 7. The list of changes is emptied after that, so it holds
        // what the command itself causes.
        groups_->clear();
        store_group();
        changes_.clear();
        install(c.requests);
        // Stops the whole table at the first command that is refused: with no change made, the
        // checks that follow would mean little.
        ASSERT_EQ(c.run(), 200);
        std::vector<Told> told;
        for (const auto& change : changes_)
            told.push_back({change.group, change.event_code, change.fields, change.receivers});
        // Compares the number of notices and their order too, so a notice too many fails like one
        // that is missing.
        EXPECT_EQ(told, c.told);
        // A change that made a version is told with it; the last notice of a group carries the
        // version it stands at. A command that told nobody made none.
        for (size_t i = 0; i < changes_.size(); ++i) {
            // Empty when the group no longer exists, as after dissolveGroup; there is then no
            // version to compare with.
            const auto now = groups_->version(changes_[i].group);
            // True when no later notice is about the same group. For transferGroup the first
            // notice only has to be above 7, while the second must carry the version the group
            // ends at.
            const bool last =
                std::none_of(changes_.begin() + static_cast<std::ptrdiff_t>(i) + 1, changes_.end(),
                             [&](const auto& later) { return later.group == changes_[i].group; });
            // A group made by the command has no earlier version to be above, so this holds for
            // group 40 alone.
            if (changes_[i].group == kGroup) {
                EXPECT_GT(changes_[i].version, kVersion);
            }
            if (last && now) {
                EXPECT_EQ(changes_[i].version, *now) << changes_[i].event_code;
            }
        }
        if (changes_.empty()) {
            // Fails as well if the group has disappeared, since an empty version does not equal 7.
            EXPECT_EQ(groups_->version(kGroup), kVersion) << "a change told to nobody";
        }
        c.check();
    }

    // Has to come after the loop, which fills in the covered commands. A command that the schema
    // declares and no case names is listed here by the failure.
    EXPECT_EQ(undecided_commands(GROUP_SERVICE_SCHEMA, "GroupService", covered), std::vector<std::string>{})
        << "commands of the schema the table does not decide";
}

}  // namespace
}  // namespace loopback_test::change_notices
