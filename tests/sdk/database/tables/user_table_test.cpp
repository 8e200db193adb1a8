/*
 * Checks which columns of a user's card each source of user data may write, and how the card is
 * read back into the records of other modules. The helpers build incoming records whose values
 * differ from a stored "old" card, so a written column shows up as a changed one. The central test
 * runs each saver against that card and compares the whole row before and after. The others cover
 * rows that don't exist yet, queries over lists with unknown users, and setters and getters for a
 * single column.
 */
#include <functional>
#include <gtest/gtest.h>
#include <set>

#include "contacts_database_fixture.h"
#include "parlo_base/account_mgr.h"
#include "parlo_tables/t_user_info.h"

using namespace contacts_database_test;
namespace user = parlo::database::user;

namespace {

using UserTable = ContactsDatabaseTest;

user::TUserInfo& users() {
    return *user::TUserInfo::getInstance();
}

// The saver test compares exactly these columns, so a column missing here would go unchecked. The
// names are also pasted into the SQL of storedRow.
const char* const kColumns[] = {"user_id",
                                "nick_name",
                                "personal_signature",
                                "real_name",
                                "sex",
                                "avatar",
                                "mobile",
                                "home_telephone",
                                "email",
                                "birthday",
                                "personal_intro",
                                "authorize_flag",
                                "open_invitation",
                                "open_information",
                                "refuse_stranger",
                                "bind_mobile",
                                "bind_email",
                                "extend",
                                "update_time"};

// The SQL in storedRow and storeOldCard spells this id out as 5, so they have to change together.
constexpr std::uint32_t kUserId = 5;

// Every column of user 5 as SQL text (quote()).
std::map<std::string, std::string> storedRow() {
    std::map<std::string, std::string> row;
    // quote() keeps kinds of value apart: a missing value reads NULL, the text reads 'NULL' in
    // quotes, and a number has no quotes. at(0) throws if user 5 has no row.
    for (const char* column : kColumns)
        row[column] = ContactsDatabaseTest::column(std::string("select quote(") + column +
                                                   ") from user_info where user_id=5")
                          .at(0);
    return row;
}

// Each value differs from what the savers below write: "old" against "new", 9 against 1 or 2, and
// update time 1 against a later one. The insert names no columns, so its values must follow the
// table's column order.
void storeOldCard() {
    ContactsDatabaseTest::exec(
        "insert into user_info values(5, 'old', 'old', 'old', 9, 'old', 'old', 'old', 'old', 'old', 'old', 9, 9, 9, "
        "9, 'bound', 'bound', 'old', 1)");
}

user::user_rpc::UserInfo card() {
    user::user_rpc::UserInfo info;
    info.__set_userNumber(kUserId);
    for (auto* text : {&info.nickName, &info.personalSignature, &info.realName, &info.avatar, &info.mobile,
                       &info.homeTelephone, &info.email, &info.birthday, &info.personalIntro, &info.extend})
        *text = "new";
    // The cast goes through the field's own type, so the same line works whether the field is an
    // enum or a plain integer.
    info.__set_sex(static_cast<decltype(info.sex)>(2));
    info.__set_authorizeFlag(static_cast<decltype(info.authorizeFlag)>(1));
    info.__set_openInvitation(static_cast<decltype(info.openInvitation)>(1));
    info.__set_openInformation(static_cast<decltype(info.openInformation)>(1));
    info.__set_refuseStranger(static_cast<decltype(info.refuseStranger)>(1));
    return info;
}

// The user and the enterprise services have separate record types with the same setters; the
// template fills either one with the same values.
template <class PublicRecord>
PublicRecord publicCard() {
    PublicRecord info;
    info.__set_userNumber(kUserId);
    info.__set_nickName("new");
    info.__set_personalSignature("new");
    info.__set_sex(static_cast<decltype(info.sex)>(2));
    info.__set_avatar("new");
    info.__set_extend("new");
    return info;
}

user::friend_rpc::FriendInfo friendCard() {
    user::friend_rpc::FriendInfo info;
    info.__set_friendNumber(kUserId);
    // The birthday is filled in although the friends saver is not expected to write it. Without a
    // new value here, the test couldn't show that the stored birthday is kept.
    for (auto* text : {&info.nickName, &info.personalSignature, &info.avatar, &info.mobile,
                       &info.homeTelephone, &info.email, &info.extend, &info.birthday})
        *text = "new";
    info.__set_sex(static_cast<decltype(info.sex)>(2));
    return info;
}

// One saver run against the old card. The result and the written columns are checked apart,
// because a saver may return true and still change nothing, as the member placeholders do.
struct SaverCase {
    const char* name;
    std::function<bool()> save;
    bool result;
    // The columns that must change; each other column in kColumns must keep its value.
    std::set<std::string> written;
};

// Both public sources share this set. Contact data such as mobile and email isn't in it, so a
// public profile can't wipe what a fuller card stored.
const std::set<std::string> kPublicColumns{"nick_name", "personal_signature", "sex", "avatar",
                                           "extend",    "update_time"};

}  // namespace

// Each source writes only the columns it carries; the bound mobile and e-mail survive every
// saver, and placeholder savers never change a stored card.
TEST_F(UserTable, EachSaverWritesOnlyItsColumns) {
    const std::vector<SaverCase> cases{
        {"card",
         [] { return users().saveUserInfo(card()); },
         true,
         {"nick_name", "personal_signature", "real_name", "sex", "avatar", "mobile", "home_telephone",
          "email", "birthday", "personal_intro", "authorize_flag", "open_invitation", "open_information",
          "refuse_stranger", "extend", "update_time"}},
        {"cards",
         [] { return users().saveUserInfos({card()}); },
         true,
         {"nick_name", "personal_signature", "real_name", "sex", "avatar", "mobile", "home_telephone",
          "email", "birthday", "personal_intro", "authorize_flag", "open_invitation", "open_information",
          "refuse_stranger", "extend", "update_time"}},
        {"fields",
         [] {
             // This overload takes no real name, intro, flags or extend data, so those columns are
             // missing from its set. The 2 is the sex and the 500 the update time.
             return users().saveUserInfo(kUserId, "new", "new", "new", 2, "new", "new", "new", "new", 500);
         },
         true,
         {"nick_name", "personal_signature", "sex", "avatar", "mobile", "home_telephone", "email", "birthday",
          "update_time"}},
        {"public", [] { return users().savePublicInfo(publicCard<user::user_rpc::UserPublicInfo>(), 500); },
         true, kPublicColumns},
        {"enterprise public",
         [] {
             return users().saveUserInfoByEnterTree(
                 {publicCard<user::enterprise_rpc::UserPublicInfoSearch>()}, 500);
         },
         true, kPublicColumns},
        {"friends",
         [] { return users().saveUserInfoByFriends({friendCard()}); },
         true,
         {"nick_name", "personal_signature", "sex", "avatar", "mobile", "home_telephone", "email",
          "update_time"}},
        {"friend placeholder", [] { return users().insertUserInfoByFriends(friendCard()); }, false, {}},
        {"member placeholders",
         [] {
             // The member carries a new nickname and avatar for user 5, who already has a card.
             // True with no written columns shows that the stored card wins.
             user::group_rpc::GroupMember member;
             member.__set_userMember(kUserId);
             member.__set_nickName("new");
             member.__set_avatar("new");
             return users().saveUserInfoByGroupMembers({member});
         },
         true,
         {}},
        {"enterprise placeholders",
         [] {
             parlo::types::UserPublicInfo info;
             info.userNumber = kUserId;
             info.personalSignature = L"new";
             info.avatar = L"new";
             // The vector type is spelled out to choose the overload for the SDK's own records,
             // which only adds placeholders. The "enterprise public" case passes the service's
             // records and does overwrite.
             return users().saveUserInfoByEnterTree(std::vector<parlo::types::UserPublicInfo>{info});
         },
         true,
         {}},
    };
    for (const SaverCase& c : cases) {
        // Each case starts from a fresh old card, so what one saver wrote can't hide or fake a
        // change made by the next.
        exec("delete from user_info");
        storeOldCard();
        const auto before = storedRow();
        EXPECT_EQ(c.save(), c.result) << c.name;
        const auto after = storedRow();
        // Both directions are checked: a listed column that stays the same fails as well as an
        // unlisted one that changes.
        for (const char* column : kColumns) {
            if (c.written.count(column) != 0)
                EXPECT_NE(after.at(column), before.at(column)) << c.name << " " << column;
            else
                EXPECT_EQ(after.at(column), before.at(column)) << c.name << " " << column;
        }
    }
}

TEST_F(UserTable, PublicProfileOfANewUserLeavesTheOtherColumnsNull) {
    ASSERT_TRUE(users().savePublicInfo(publicCard<user::user_rpc::UserPublicInfo>(), 500));
    const auto row = storedRow();
    // The unquoted NULL shows that no value was stored at all. An empty text would read as ''
    // instead.
    for (const char* column : {"real_name", "mobile", "email", "authorize_flag", "bind_mobile", "bind_email"})
        EXPECT_EQ(row.at(column), "NULL") << column;
    EXPECT_EQ(row.at("update_time"), "500");
    EXPECT_EQ(users().getUpdateTime(kUserId, "none"), "500");
    // User 6 has no row, so the caller's fallback comes back.
    EXPECT_EQ(users().getUpdateTime(6, "none"), "none");
}

TEST_F(UserTable, PlaceholdersCreateRowsToBeFetched) {
    user::group_rpc::GroupMember member;
    member.__set_userMember(8);
    member.__set_nickName("m");
    ASSERT_TRUE(users().saveUserInfoByGroupMembers({member}));
    // In SQL, joining anything with NULL gives NULL, so this one text also proves that sex and
    // update time are stored as 0 and not left out.
    EXPECT_EQ(column("select nick_name || ' ' || sex || ' ' || update_time from user_info where user_id=8"),
              std::vector<std::string>{"m 0 0"});
    auto friendInfo = friendCard();
    friendInfo.__set_friendNumber(9);
    // For a user without a row the friend placeholder returns true. In the saver test the same
    // call returned false, because user 5 was already stored.
    EXPECT_TRUE(users().insertUserInfoByFriends(friendInfo));
    EXPECT_TRUE(users().isUserExsits(9));
}

TEST_F(UserTable, QueriesFillTheRecordsFromTheCard) {
    ASSERT_TRUE(users().saveUserInfo(card()));
    // queryLoginUserInfo takes no user id; it looks up the one held by the shared account manager.
    parlo::manager::accountMgr.setUserId(kUserId);
    std::uint64_t updateTime = 0;
    auto login = users().queryLoginUserInfo(updateTime);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->realName, L"new");
    EXPECT_EQ(static_cast<int>(login->refuseStranger), 1);
    EXPECT_GT(updateTime, 0u);
    // With a login user who has no card the query gives an empty result instead of a blank record.
    parlo::manager::accountMgr.setUserId(6);
    EXPECT_FALSE(users().queryLoginUserInfo(updateTime));

    std::list<parlo::types::FriendInfo> friends(3);
    friends.front().friendNumber = kUserId;
    std::next(friends.begin())->friendNumber = 6;  // no card
    std::prev(friends.end())->friendNumber = kUserId;
    // The filling stops at the first friend without a card. The first entry is filled, user 6 ends
    // the call with false, and the last entry stays empty although it names the same stored user
    // as the first.
    EXPECT_FALSE(users().queryUserInfoByFriends(friends));
    EXPECT_EQ(friends.front().mobile, L"new");
    EXPECT_TRUE(friends.back().mobile.empty());

    std::list<parlo::types::DeptMemberTreeInfo> members(2);
    members.front().userId = kUserId;
    members.back().userId = 6;
    members.back().publicInfo.nickName = L"stale";
    // Unlike the friends query, this one goes on past a user without a card and still returns
    // true. It also clears that member's old public data, so "stale" can't pass for a current
    // name.
    EXPECT_TRUE(users().queryPublicInfos(members));
    EXPECT_EQ(members.front().publicInfo.nickName, L"new");
    EXPECT_TRUE(members.back().publicInfo.nickName.empty());
}

TEST_F(UserTable, SettersChangeOneColumnOfAStoredUserOnly) {
    storeOldCard();
    EXPECT_TRUE(users().setBindMobile(kUserId, "13900"));
    EXPECT_EQ(users().getBindMobile(kUserId, "none"), "13900");
    // The fallback 7 differs from the stored -1, so the getter must have read the row and kept the
    // sign.
    EXPECT_TRUE(users().setSex(kUserId, -1));
    EXPECT_EQ(users().getSex(kUserId, 7), -1);
    // Setting a column of an unknown user reports failure and stores nothing, so the getter still
    // returns its fallback.
    EXPECT_FALSE(users().setMobile(6, "1"));
    EXPECT_EQ(users().getMobile(6, "none"), "none");
    // A fallback with all 32 bits set comes back as 4294967295 and does not turn into -1.
    EXPECT_EQ(users().getSex(6, 0xFFFFFFFFu), 4294967295);
}
