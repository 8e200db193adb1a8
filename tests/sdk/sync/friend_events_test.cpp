/*
 * Sends friend notices to the logged-in user 42 and compares the friend row, the user card, the
 * friend module's version and the recorded handler calls. The stored starting point is one friend,
 * user 7, with an alias in friend_info and a full card in user_info. The list notices run as a
 * table in which every case gets a rebuilt fixture, so no case sees another's rows. The friend
 * group notices share one fixture, since they are expected to change nothing, and are told apart
 * by the exception text in the log.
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

// The name under which the dispatcher logs; linesOf() picks its lines by it.
constexpr char kDispatcher[] = "parlo::manager::sync::SyncBase::doSync";

class FriendEvents : public ChangeEventTest {
protected:
    // Leaves friend 7 as "7|Pal", the card as "Old|555|a.png|1|Real" and the module versions at
    // 10, the values that a refused notice must still show.
    void SetUp() override {
        ChangeEventTest::SetUp();
        storeModuleVersions(10);
        ASSERT_EQ(
            exec("insert into user_info(user_id, nick_name, mobile, avatar, sex, real_name, update_time) "
                 "values(7, 'Old', '555', 'a.png', 1, 'Real', 3)"),
            1);
        ASSERT_EQ(exec("insert into friend_info(user_id, group_id, friend_alias, state, update_time) "
                       "values(7, 0, 'Pal', 0, 3)"),
                  1);
    }
    // Gives the first value, or "none" when no row matches, so a removed row compares as plain
    // text. Nullable columns have to be wrapped in ifnull by the caller's SQL.
    static std::string row(const std::string& sql) {
        const auto values = column(sql);
        return values.empty() ? "none" : values.front();
    }
    // A null alias and an empty one both read as "7|".
    static std::string friendRow(std::uint32_t id) {
        return row("select user_id || '|' || ifnull(friend_alias, '') from friend_info where user_id=" +
                   std::to_string(id));
    }
    // Null and empty look the same here as well. A user created by friend_add with just a nick
    // name reads "Eve|||0|": the sex is stored as 0, the rest is empty or null.
    static std::string userRow(std::uint32_t id) {
        return row(
            "select ifnull(nick_name, '') || '|' || ifnull(mobile, '') || '|' || ifnull(avatar, '') || '|' "
            "|| ifnull(sex, '') || '|' || ifnull(real_name, '') from user_info where user_id=" +
            std::to_string(id));
    }
    static int friendVersion() {
        return parlo::manager::syncVersionMgr.getModuleVersion(SyncVersionMgr::friends);
    }
};

// The notices of the friend list as they land in `friend_info` and `user_info`, the module
// version and the handler. Fields a notice leaves out keep what is stored; a notice about
// another user's friend list is refused.
TEST_F(FriendEvents, FriendListNoticesStoreAndNotifyOnlyForTheOwnList) {
    const struct {
        const char* name;
        const char* code;
        const char* data;
        // Whose rows are read back: user 7 is stored beforehand, user 8 is not.
        std::uint32_t friendId;
        // Adding user 7 again gives "7|", so the alias 'Pal' does not survive an add, while the
        // card in user_info keeps the fields that the notice omits.
        const char* friendRow;
        const char* userRow;
        // Stays at 10 when nothing could be saved. An alias for the unknown user 8 counts as a
        // failed save, but removing that user counts as done and gives 11.
        int version;
        // A failed save still reaches the handler. The list is empty just for the notices whose
        // userNumber is 43 and not the logged-in 42.
        std::vector<std::string> calls;
    } cases[] = {
        {"add keeps what it omits",
         "friend_add",
         R"({"userNumber":42,"friendNumber":7,"mobile":"666"})",
         7,
         "7|",
         "Old|666|a.png|1|Real",
         11,
         {"OnFriendAdd [7]"}},
        {"add with a nick name",
         "friend_add",
         R"({"userNumber":42,"friendNumber":7,"nickName":"New","sex":2})",
         7,
         "7|",
         "New|555|a.png|2|Real",
         11,
         {"OnFriendAdd [7]"}},
        {"add of a new user",
         "friend_add",
         R"({"userNumber":42,"friendNumber":8,"nickName":"Eve"})",
         8,
         "8|",
         "Eve|||0|",
         11,
         {"OnFriendAdd [8]"}},
        {"alias",
         "friend_alias_modify",
         R"({"userNumber":42,"friendNumber":7,"alias":"Buddy"})",
         7,
         "7|Buddy",
         "Old|555|a.png|1|Real",
         11,
         {"OnFriendUpdate [7]"}},
        {"alias of no friend",
         "friend_alias_modify",
         R"({"userNumber":42,"friendNumber":8,"alias":"X"})",
         8,
         "none",
         "none",
         10,
         {"OnFriendUpdate [8]"}},
        {"remove",
         "friend_remove",
         R"({"userNumber":42,"friendNumber":7})",
         7,
         "none",
         "Old|555|a.png|1|Real",
         11,
         {"OnFriendRemove [7]"}},
        {"remove of no friend",
         "friend_remove",
         R"({"userNumber":42,"friendNumber":8})",
         8,
         "none",
         "none",
         11,
         {"OnFriendRemove [8]"}},
        {"add for another user",
         "friend_add",
         R"({"userNumber":43,"friendNumber":8,"nickName":"Eve"})",
         8,
         "none",
         "none",
         10,
         {}},
        {"alias for another user",
         "friend_alias_modify",
         R"({"userNumber":43,"friendNumber":7,"alias":"B"})",
         7,
         "7|Pal",
         "Old|555|a.png|1|Real",
         10,
         {}},
        {"remove for another user",
         "friend_remove",
         R"({"userNumber":43,"friendNumber":7})",
         7,
         "7|Pal",
         "Old|555|a.png|1|Real",
         10,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once and will run TearDown once more at the
        // end. Calling them in this order keeps the pairs balanced: each TearDown closes the
        // previous SetUp, and the last SetUp is closed by the framework.
        TearDown();
        SetUp();
        calls_->clear();

        // True also for the notices about user 43: refusing another user's list is an answer of
        // the event, not an error of the dispatch.
        EXPECT_TRUE(notice("friend", c.code, c.data));

        EXPECT_EQ(friendRow(c.friendId), c.friendRow);
        EXPECT_EQ(userRow(c.friendId), c.userRow);
        EXPECT_EQ(friendVersion(), c.version);
        EXPECT_EQ(calls(), c.calls);
    }
}

// Friend groups are not kept: the notice is logged with its event's text and changes nothing.
TEST_F(FriendEvents, FriendGroupNoticesChangeNothingAndLogTheirTexts) {
    const struct {
        const char* code;
        // The text of the exception. Two events name their own save method, while the other three
        // share one text.
        const char* text;
    } cases[] = {
        {"friend_group_add", "FriendGroupAdd::doSaveToDB is not implemented."},
        {"friend_group_change", "FriendGroupChange::doSaveToDB is not implemented."},
        {"friend_group_modify", "The method or operation is not implemented."},
        {"friend_group_remove", "The method or operation is not implemented."},
        {"friend_group_sort", "The method or operation is not implemented."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Three events log the same text, so a line left over from one would satisfy the check for
        // the next.
        log_.clear();

        // Here the exception reaches the dispatcher's outer handler and the notice returns false,
        // unlike a save that merely reports failure.
        EXPECT_FALSE(notice("friend", c.code, R"({"userNumber":42,"groupId":3})"));

        EXPECT_EQ(friendRow(7), "7|Pal");
        EXPECT_EQ(friendVersion(), 10);
        EXPECT_TRUE(calls().empty());
        const auto lines = linesOf(kDispatcher);
        const std::string line = std::string("std::exception. ") + c.text;
        // The logged line begins with details of the notice, so its end is compared.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.ends_with(line);
        })) << line;
    }
}

}  // namespace
