/*
 * Sends group notices and checks the group's card, its member rows, the module's version and the
 * handler calls against text built by SQL. Two stored groups cover the two states that matter:
 * group 9 was fetched and has members, group 11 is a placeholder still to be fetched. Two tables
 * of cases, one for cards and joins and one for member changes and settings, rebuild the fixture
 * for each case. The remaining tests send several notices in a row to check how their effects add
 * up, and that unsupported notices leave everything alone.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "change_event_fixture.h"
#include "parlo_managers/sync_version_mgr.h"

namespace {

using change_event_test::ChangeEventTest;
using parlo::manager::SyncVersionMgr;

// Group 9 is a fetched card (update_time 5, version 3, members fetched at 8) with members 42 and 7; group 11 a
// placeholder with no member rows.
class GroupEvents : public ChangeEventTest {
protected:
    // The member count of group 9 agrees with its two member rows, so later differences come from
    // the notice. Group 11 carries -1 in the flags that are not known yet. User 7 has a card in
    // user_info; users 42 and 8 have none, which matters for the test of joining users.
    void SetUp() override {
        ChangeEventTest::SetUp();
        storeModuleVersions(10);
        ASSERT_EQ(
            exec("insert into group_info(group_id, group_name, avatar, numbers, identity_verification, "
                 "attribute, group_type, all_forbit_talk, reminder, reminder_strategy, update_time, "
                 "group_version, download_time) values(9, 'Team', 'g.png', 2, 0, 0, 0, 0, 1, 3, 5, 3, 8), "
                 "(11, '', '', 0, -1, -1, -1, -1, 1, 1, 0, 4, 0)"),
            2);
        ASSERT_EQ(
            exec("insert into group_member_info(group_id, user_id, nick_name, member_alias, member_identity, "
                 "forbid_talk, expired) values(9, 42, 'Me', '', 1, 0, 5), (9, 7, 'Bob', 'B', 0, 0, 5)"),
            2);
        ASSERT_EQ(
            exec(
                "insert into user_info(user_id, nick_name, avatar, update_time) values(7, 'Bob', 'b.png', 3)"),
            1);
    }
    // "none" stands for a missing row, as for the card of a dissolved group.
    static std::string row(const std::string& sql) {
        const auto values = column(sql);
        return values.empty() ? "none" : values.front();
    }
    // name|avatar|numbers|identity verification|attribute|mute-all|reminder|strategy|update time|version,
    // a fresh stamp shown as "now".
    static std::string card(std::uint32_t g) {
        // A fresh update time differs from run to run and cannot be compared, so just the two
        // stored values, 0 and 5, are shown as they are. Anything else becomes "now".
        return row(
            "select group_name || '|' || avatar || '|' || numbers || '|' || identity_verification || '|' || "
            "attribute || '|' || all_forbit_talk || '|' || reminder || '|' || reminder_strategy || '|' || "
            "(case when update_time in (0, 5) then update_time else 'now' end) || '|' || "
            "ifnull(group_version, '') from group_info where group_id=" +
            std::to_string(g));
    }
    // user:alias:identity of each member row, by user.
    static std::string members(std::uint32_t g) {
        // group_concat over no rows gives null, which the outer ifnull turns into an empty text. A
        // group without members, stored or not, therefore reads "" here, while its card reads
        // "none" if it is not stored. Ordering by the numeric user id puts 7 and 8 before 42.
        return row(
            "select ifnull(group_concat(user_id || ':' || ifnull(member_alias, '') || ':' || "
            "member_identity, ' '), '') from (select * from group_member_info where group_id=" +
            std::to_string(g) + " order by user_id)");
    }
    // The last part is the update time: 0 marks a card that still has to be fetched, and user 7
    // starts with 3.
    static std::string user(std::uint32_t u) {
        return row("select nick_name || '|' || avatar || '|' || update_time from user_info where user_id=" +
                   std::to_string(u));
    }
    // The counter of the whole group module, which goes up by one for each counted notice. It is
    // not the group_version column, which takes the number carried by the notice.
    static int groupVersion() {
        return parlo::manager::syncVersionMgr.getModuleVersion(SyncVersionMgr::group);
    }
};

// Group 9 as SetUp stores it, ending in update time 5 and group version 3.
constexpr char kTeam[] = "Team|g.png|2|0|0|0|1|3|5|3";
// User 42 has an empty alias, hence the two colons in a row.
constexpr char kTeamMembers[] = "7:B:0 42::1";
// Empty name and avatar, no members counted, three flags unknown, update time 0 and group version
// 4.
constexpr char kPlaceholder11[] = "||0|-1|-1|-1|1|1|0|4";

// The notices about a group's card and its joining members, as they land in the contacts
// database, the versions and the handler.
TEST_F(GroupEvents, CardAndJoinNoticesStoreAndNotify) {
    const struct {
        const char* name;
        const char* code;
        const char* data;
        // The group whose card and members are read back. Group 20 is not stored, so its cases
        // show which notices create a placeholder (create and info change) and which do not
        // (dissolve and mute-all).
        std::uint32_t group;
        // Mute-all shows why the update time matters: fetched group 9 gets a fresh stamp, but
        // placeholder 11 keeps 0, since a stamp would make it look fetched. A name of the wrong
        // JSON type is skipped while the version still moves to 6. When the logged-in user joins
        // stored group 9, its card goes back to a placeholder, "||0|-1|-1|-1|1|1|0|6", to be
        // fetched anew.
        const char* card;
        // A second join of user 7 updates the existing row, identity 0 to 2, and adds none. The
        // member count on the card follows the notice and not the rows, so it reads 3 there. The
        // logged-in user's own join leaves the member rows as they were.
        const char* members;
        // Is 11 in every case but one: mute-all of unknown group 20 finds no row to update, which
        // counts as a failed save and leaves 10. Dissolving the same unknown group counts as done.
        int version;
        // The handler is told in every case, also when the save failed.
        std::vector<std::string> calls;
    } cases[] = {
        {"create makes a placeholder",
         "group_create",
         R"({"groupNumber":20,"version":6})",
         20,
         "||0|-1|-1|-1|1|1|0|6",
         "",
         11,
         {"OnGroupAdd [20]"}},
        {"create of a stored group keeps its card",
         "group_create",
         R"({"groupNumber":9,"version":6})",
         9,
         "Team|g.png|2|0|0|0|1|3|5|6",
         kTeamMembers,
         11,
         {"OnGroupAdd [9]"}},
        {"dissolve removes card and members",
         "group_dissolve",
         R"({"groupNumber":9,"version":6})",
         9,
         "none",
         "",
         11,
         {"OnGroupRemove [9]"}},
        {"dissolve of no group",
         "group_dissolve",
         R"({"groupNumber":20,"version":6})",
         20,
         "none",
         "",
         11,
         {"OnGroupRemove [20]"}},
        {"mute-all stamps a fetched card",
         "group_all_forbid_talk_change",
         R"({"groupNumber":9,"allForbidTalk":1,"version":6})",
         9,
         "Team|g.png|2|0|0|1|1|3|now|6",
         kTeamMembers,
         11,
         {"OnGroupAllForbidTalkChange 9 1"}},
        {"mute-all keeps a placeholder to be fetched",
         "group_all_forbid_talk_change",
         R"({"groupNumber":11,"allForbidTalk":1,"version":6})",
         11,
         "||0|-1|-1|1|1|1|0|6",
         "",
         11,
         {"OnGroupAllForbidTalkChange 11 1"}},
        {"mute-all of no group",
         "group_all_forbid_talk_change",
         R"({"groupNumber":20,"allForbidTalk":1,"version":6})",
         20,
         "none",
         "",
         10,
         {"OnGroupAllForbidTalkChange 20 1"}},
        {"name only",
         "group_info_modify",
         R"({"groupNumber":9,"name":"Crew","version":6})",
         9,
         "Crew|g.png|2|0|0|0|1|3|5|6",
         kTeamMembers,
         11,
         {"OnGroupInfoUpdate [9]"}},
        {"empty name and zero flags are applied",
         "group_info_modify",
         R"({"groupNumber":11,"name":"","identityVerification":0,"attribute":0,"version":6})",
         11,
         "||0|0|0|-1|1|1|0|6",
         "",
         11,
         {"OnGroupInfoUpdate [11]"}},
        {"name of the wrong kind is not applied",
         "group_info_modify",
         R"({"groupNumber":9,"name":5,"version":6})",
         9,
         "Team|g.png|2|0|0|0|1|3|5|6",
         kTeamMembers,
         11,
         {"OnGroupInfoUpdate [9]"}},
        {"info of an unknown group makes a placeholder",
         "group_info_modify",
         R"({"groupNumber":20,"name":"New","version":6})",
         20,
         "New||0|-1|-1|-1|1|1|0|6",
         "",
         11,
         {"OnGroupInfoUpdate [20]"}},
        {"another user joins",
         "group_member_add",
         R"({"groupNumber":9,"userNumber":8,"nickName":"Eve","memberAlias":"E","memberIdentity":2,"version":6})",
         9,
         "Team|g.png|3|0|0|0|1|3|5|6",
         "7:B:0 8:E:2 42::1",
         11,
         {"OnGroupMemberAdd 9 8"}},
        {"a member joins again",
         "group_member_add",
         R"({"groupNumber":9,"userNumber":7,"nickName":"Robert","memberIdentity":2,"version":6})",
         9,
         "Team|g.png|3|0|0|0|1|3|5|6",
         "7:B:2 42::1",
         11,
         {"OnGroupMemberAdd 9 7"}},
        {"the logged-in user joins a stored group",
         "group_member_add",
         R"({"groupNumber":9,"userNumber":42,"nickName":"Me","memberIdentity":1,"version":6})",
         9,
         "||0|-1|-1|-1|1|1|0|6",
         kTeamMembers,
         11,
         {"OnGroupMemberAdd 9 42"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds both groups for each case. TearDown comes first because the framework has
        // already called SetUp, and its own final TearDown matches the last SetUp here.
        TearDown();
        SetUp();
        calls_->clear();

        EXPECT_TRUE(notice("group", c.code, c.data));

        EXPECT_EQ(card(c.group), c.card);
        EXPECT_EQ(members(c.group), c.members);
        EXPECT_EQ(groupVersion(), c.version);
        EXPECT_EQ(calls(), c.calls);
        // Catches an update that lacks its group condition: group 11 has to stay as stored unless
        // the case is about it. The next check does the same for group 9.
        EXPECT_EQ(card(11), c.group == 11 ? c.card : kPlaceholder11);
        if (c.group != 9) {
            EXPECT_EQ(card(9), kTeam);
        }
    }
}

// Member changes, departures and settings: what each notice leaves in the table it writes
// (`state`, one value read with `query`), the versions and the handler.
TEST_F(GroupEvents, MemberAndSettingNoticesStoreAndNotify) {
    // Reads user, mute flag and expiry for each member of group 9, "7:0:5 42:0:5" before any
    // notice.
    const std::string forbidState =
        "select group_concat(user_id || ':' || forbid_talk || ':' || expired, ' ') from "
        "(select * from group_member_info where group_id=9 order by user_id)";
    // How the recording handler prints the member fields that a mute notice does not carry: empty
    // texts and identity 0.
    const std::string record = " nickName= memberAlias= avatar= memberIdentity=0 ";
    const struct {
        const char* name;
        const char* code;
        const char* data;
        // Each notice writes other columns, so each case brings its own query. It must return a
        // single text, because row() looks at the first value alone.
        std::string query;
        // In the mute case, user 7's expiry of -1 is stored as -1, and 42, whose entry has no
        // expiry, keeps the stored 5. The unknown user 8 between them gets no row and does not
        // stop the update of 42. A changed member list sets download_time from 8 to 0, so that the
        // members are fetched again, and leaves the count at 2.
        std::string state;
        // The setup notice is the one that stays at 10, although it is stored and the group takes
        // version 6. Notices about an unknown group or member still count here and give 11.
        int version;
        // "3" means untouched, because the notice was about another group, and "none" that the row
        // went with the logged-in user's departure.
        std::string groupVersion;  // of group 9
        // The handler sees the notice's own values, which can differ from the stored ones: expiry
        // -1 arrives as 4294967295, the same 32 bits read as unsigned, and an omitted expiry
        // arrives as 0 while 5 stays stored. A setup notice without a strategy reports the stored
        // one, hence "9 3 0" with strategy 3 and then reminder 0. The last case expects no call.
        std::vector<std::string> calls;
    } cases[] = {
        {"alias of a member",
         "group_member_alias_modify",
         R"({"groupNumber":9,"userNumber":7,"memberAlias":"","version":6})",
         "select group_concat(user_id || ':' || member_alias, ' ') from (select * from group_member_info where "
         "group_id=9 order by user_id)",
         "7: 42:",
         11,
         "6",
         {"OnGroupMemberAliasChange 9 7"}},
        {"alias of no member",
         "group_member_alias_modify",
         R"({"groupNumber":9,"userNumber":8,"memberAlias":"X","version":6})",
         "select count(*) from group_member_info where user_id=8",
         "0",
         11,
         "6",
         {"OnGroupMemberAliasChange 9 8"}},
        {"identity of a member",
         "group_member_identity_change",
         R"({"groupNumber":9,"userNumber":7,"memberIdentity":2,"version":6})",
         "select member_identity from group_member_info where group_id=9 and user_id=7",
         "2",
         11,
         "6",
         {"OnGroupMemberIdentityChange 9 7 2"}},
        {"member list changed",
         "group_member_change",
         R"({"groupNumber":9,"version":6})",
         "select download_time || '|' || numbers from group_info where group_id=9",
         "0|2",
         11,
         "6",
         {"OnGroupFullUpdate [9]"}},
        {"member list of no group",
         "group_member_change",
         R"({"groupNumber":20,"version":6})",
         "select count(*) from group_info where group_id=20",
         "0",
         11,
         "3",
         {"OnGroupFullUpdate [20]"}},
        {"mute of three, the second unknown",
         "group_member_forbid_change",
         R"({"groupNumber":9,"members":[{"userNumber":7,"forbidTalk":65537,"expired":-1},)"
         R"({"userNumber":8,"forbidTalk":1},{"userNumber":42,"forbidTalk":1}],"version":6})",
         forbidState,
         "7:1:-1 42:1:5",
         11,
         "6",
         {"OnGroupMemberForbidChange 9 [{userMember=7" + record +
          "forbidTalk=1 expired=4294967295 extend=},"
          "{userMember=8" +
          record + "forbidTalk=1 expired=0 extend=},{userMember=42" + record +
          "forbidTalk=1 expired=0 extend=}]"}},
        {"another member leaves",
         "group_member_remove",
         R"({"groupNumber":9,"userNumber":7,"version":6})",
         "select numbers || '|' || (select count(*) from group_member_info where group_id=9) from group_info "
         "where group_id=9",
         "1|1",
         11,
         "6",
         {"OnGroupMemberRemove 9 7"}},
        {"the logged-in user leaves",
         "group_member_remove",
         R"({"groupNumber":9,"userNumber":42,"version":6})",
         "select (select count(*) from group_info where group_id=9) || '|' || (select count(*) from "
         "group_member_info where group_id=9)",
         "0|0",
         11,
         "none",
         {"OnGroupRemove [9]"}},
        {"the logged-in user leaves a group without member rows",
         "group_member_remove",
         R"({"groupNumber":11,"userNumber":42,"version":6})",
         "select count(*) from group_info where group_id=11",
         "0",
         11,
         "3",
         {"OnGroupRemove [11]"}},
        {"reminder only",
         "group_setup_modify",
         R"({"groupNumber":9,"userNumber":42,"reminder":0,"version":6})",
         "select reminder || '|' || reminder_strategy from group_info where group_id=9",
         "0|3",
         10,
         "6",
         {"OnGroupSetupChange 9 3 0"}},
        {"type change",
         "group_type_change",
         R"({"groupNumber":9,"groupType":2,"enterpriseId":77,"version":6})",
         "select group_type || '|' || enter_id from group_info where group_id=9",
         "2|77",
         11,
         "6",
         {"OnGroupTypeChange 9 2 77"}},
        {"type change of no group",
         "group_type_change",
         R"({"groupNumber":20,"groupType":2,"enterpriseId":77,"version":6})",
         "select count(*) from group_info where group_id=20",
         "0",
         11,
         "3",
         {"OnGroupTypeChange 20 2 77"}},
        {"reminder change is stored, not told",
         "group_member_reminder_change",
         R"({"groupNumber":9,"reminder":false,"version":6})",
         "select reminder from group_info where group_id=9",
         "0",
         11,
         "6",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed here too, as several cases delete or rewrite rows of group 9.
        TearDown();
        SetUp();
        calls_->clear();

        EXPECT_TRUE(notice("group", c.code, c.data));

        EXPECT_EQ(row(c.query), c.state);
        EXPECT_EQ(groupVersion(), c.version);
        // Read in every case, also when the notice names group 11 or 20, to show that group 9 is
        // left alone then.
        EXPECT_EQ(row("select group_version from group_info where group_id=9"), c.groupVersion);
        EXPECT_EQ(calls(), c.calls);
    }
}

// The member count follows joins and departures of others back to where it started.
TEST_F(GroupEvents, AnotherUserJoiningAndLeavingRestoresTheGroup) {
    // The join takes the count from 2 to 3 and the departure takes it back to 2. Both are relative
    // steps on the stored number, so a join that did not count would show as 1 at the end.
    EXPECT_TRUE(
        notice("group", "group_member_add",
               R"({"groupNumber":9,"userNumber":8,"nickName":"Eve","memberIdentity":0,"version":6})"));
    // The notice carries no alias, so the new row has an empty one between its colons.
    EXPECT_EQ(members(9), "7:B:0 8::0 42::1");
    EXPECT_EQ(card(9), "Team|g.png|3|0|0|0|1|3|5|6");
    EXPECT_TRUE(notice("group", "group_member_remove", R"({"groupNumber":9,"userNumber":8,"version":7})"));
    EXPECT_EQ(members(9), kTeamMembers);
    // Equal to the starting card except for the group version, which keeps the last notice's 7.
    EXPECT_EQ(card(9), "Team|g.png|2|0|0|0|1|3|5|7");
    EXPECT_EQ(calls(), (std::vector<std::string>{"OnGroupMemberAdd 9 8", "OnGroupMemberRemove 9 8"}));
}

// A joining user's card: a new user gets one from the notice (to be fetched), a stored one keeps
// its nick name and takes only a carried avatar.
TEST_F(GroupEvents, AJoiningUsersCardIsMadeOrKeptAsStored) {
    // User 8 has no card yet, so the notice's nick name and avatar make one. Its update time of 0
    // leaves it marked for fetching.
    EXPECT_TRUE(notice(
        "group", "group_member_add",
        R"({"groupNumber":9,"userNumber":8,"nickName":"Eve","avatar":"e.png","memberIdentity":0,"version":6})"));
    // User 7 is stored as "Bob". The nick name "Robert" must not replace that, and without an
    // avatar in the notice the card stays entirely as it was.
    EXPECT_TRUE(
        notice("group", "group_member_add",
               R"({"groupNumber":9,"userNumber":7,"nickName":"Robert","memberIdentity":0,"version":7})"));
    EXPECT_EQ(user(8), "Eve|e.png|0");
    EXPECT_EQ(user(7), "Bob|b.png|3");
    EXPECT_TRUE(notice(
        "group", "group_member_add",
        R"({"groupNumber":9,"userNumber":7,"nickName":"Robert","avatar":"r.png","memberIdentity":0,"version":8})"));
    // The carried avatar is taken over, the nick name is not, and the update time stays at 3
    // because this was no fetch.
    EXPECT_EQ(user(7), "Bob|r.png|3");
}

// Expansion and member strategy are not kept: nothing changes, the text is logged.
TEST_F(GroupEvents, ExpansionAndStrategyChangeNothing) {
    for (const char* code : {"group_expansion", "group_member_strategy_change"}) {
        SCOPED_TRACE(code);
        // Both events log the same text, so the first one's line has to go before the second is
        // checked.
        log_.clear();
        EXPECT_FALSE(notice("group", code, R"({"groupNumber":9,"version":6})"));
        // The card includes the group version, so this also shows that the notice's version 6 was
        // not stored.
        EXPECT_EQ(card(9), kTeam);
        EXPECT_EQ(groupVersion(), 10);
        EXPECT_TRUE(calls().empty());
        EXPECT_TRUE(logged("std::exception. The method or operation is not implemented."));
    }
}

}  // namespace
