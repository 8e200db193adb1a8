// The own profile's changes against the loopback's user service and a real contacts database:
// the local row follows only a 200, after the callback, all or nothing for the profile fields.
#include "parlo_clients/user_profile_edits.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "clients_test_support.h"
#include "parlo_base/account_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_user_info.h"

namespace clients_test {
namespace {

using parlo::manager::serviceCenterMgr;
namespace user = parlo::service::user;
using parlo::database::user::DBUser;
using parlo::database::user::TUserInfo;

// The id under which SetUp opens the contacts database. Rows are stored under it and the expected
// log lines contain it.
const std::uint32_t ownUser = processUser(600000);

// Gives a test an open contacts database without the refuse_sex trigger. The static users() reads
// the same table that the code under test writes, so a test sees the stored effect and not just
// the result code.
class UserProfileEditsTest : public ClientsTest {
protected:
    void SetUp() override {
        ClientsTest::SetUp();
        openContactsDatabase(ownUser);
        // "if exists" lets the statement succeed where no such trigger was created. A trigger left
        // behind would make a later update of sex abort.
        DBUser::getInstance()->execSql("drop trigger if exists refuse_sex");
    }

    void TearDown() override {
        // This needs the database, so it comes before removeContactsDatabase.
        DBUser::getInstance()->execSql("drop trigger if exists refuse_sex");
        removeContactsDatabase(ownUser);
        ClientsTest::TearDown();
    }

    static TUserInfo& users() { return *TUserInfo::getInstance(); }

    // These are the "before" values that tests compare with: nick name Ann, old.png, sex 2,
    // signature "old words", telephone 010-1. ASSERT_TRUE needs a void function, and on failure it
    // ends only this helper, not the calling test.
    static void storeOwnRow(std::uint64_t updateTime) {
        ASSERT_TRUE(users().saveUserInfo(ownUser, "Ann", "", "old.png", 2, "old words", "", "010-1",
                                         "1990-01-01", updateTime));
    }

    // Runs `start`, reading the avatar and nick name inside the callback; the code delivered.
    template <class Start>
    int runReadingInCallback(Start start, std::string& avatarSeen, std::string& nickSeen) {
        // Wraps the collecting callback in one that reads the table first. Both strings are filled
        // before the delivery is passed on, so they can be read once waitFor(1) has returned true.
        Deliveries delivered;
        auto inner = delivered.callback();
        const auto reqid =
            start([&](std::uint32_t id, std::shared_ptr<parlo::service::result::BaseResult> r) {
                avatarSeen = users().getAvatar(ownUser, "<none>");
                nickSeen = users().getNickName(ownUser, "<none>");
                // Passing the result on comes last, because it is what waitFor(1) waits for.
                inner(id, std::move(r));
            });
        EXPECT_NE(reqid, 0u);
        EXPECT_TRUE(delivered.waitFor(1));
        // The row is written after the callback, so a delivered result does not yet mean that the
        // edit is finished. Callers read the table next, hence the wait until the manager no
        // longer knows the request.
        EXPECT_TRUE(eventually([&] { return !serviceCenterMgr.exists(reqid); }));
        // The EXPECT lines above don't stop the function, so the list can be empty here. The 0
        // then matches neither the 200 nor the 500 that callers expect.
        return delivered.list().empty() ? 0 : delivered.list().front().result->resultcode;
    }
};

TEST_F(UserProfileEditsTest, AnAcceptedAvatarIsStoredAfterTheCallbackWithANewTimeARefusedOneNotAtAll) {
    struct Case {
        const char* name;
        bool refused;
        std::string avatarAfter;
        bool timeChanged;
    };
    const std::vector<Case> cases = {
        {"accepted", false, "new.png", true},
        {"refused", true, "old.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DBUser::getInstance()->execSql("delete from user_info"));
        // Time 0 is the mark for "not changed": an accepted edit has to replace it, a refused one
        // has to leave it.
        storeOwnRow(0);
        if (c.refused)
            store().refuse("editAvatar", {500, "no"});
        else
            store().allow("editAvatar");
        std::string avatarSeen, nickSeen;
        const int code = runReadingInCallback(
            [](auto cb) { return serviceCenterMgr.doService<user::EditAvatar>(cb, std::string("new.png")); },
            avatarSeen, nickSeen);
        EXPECT_EQ(code, c.refused ? 500 : 200);
        // Holds for both cases: even with a 200 the callback still finds the old avatar.
        EXPECT_EQ(avatarSeen, "old.png");
        EXPECT_EQ(users().getAvatar(ownUser, "<none>"), c.avatarAfter);
        EXPECT_EQ(users().getUpdateTime(ownUser, "<none>") != "0", c.timeChanged);
    }
    // Index 0 is the call of the accepted case, which runs first.
    EXPECT_EQ(store().calls_of("editAvatar").at(0).arguments, "avatar=new.png");
}

// No row is stored beforehand. The service still answers 200, and the local update has to fail
// with one log line instead of inserting a row.
TEST_F(UserProfileEditsTest, AnAcceptedAvatarWithoutAnOwnRowIsLoggedAndCreatesNone) {
    std::string avatarSeen, nickSeen;
    const int code = runReadingInCallback(
        [](auto cb) { return serviceCenterMgr.doService<user::EditAvatar>(cb, std::string("new.png")); },
        avatarSeen, nickSeen);
    EXPECT_EQ(code, 200);
    EXPECT_FALSE(users().isUserExsits(ownUser));
    EXPECT_EQ(linesWith("setAvatar fail. uid=" + std::to_string(ownUser) + ", this->avatar=new.png,").size(),
              1u);
}

// The __set_ functions of Thrift also raise the field's __isset flag, which a plain assignment
// doesn't. User number and nick name are assigned directly, as they are sent without regard to a
// flag.
user::rpc::UserEditInfo everyField() {
    user::rpc::UserEditInfo info;
    info.userNumber = static_cast<std::int32_t>(ownUser);
    info.nickName = "Bea";
    info.__set_personalSignature("new words");
    info.__set_sex(static_cast<decltype(info.sex)>(1));
    info.__set_homeTelephone("020-2");
    info.__set_birthday("2000-02-02");
    info.__set_personalIntro("hello");
    return info;
}

// The nick name and signature are changed before sex, so a refused update of sex shows whether
// they are undone. The caller has its 200 by then, and the failure appears only in the log.
TEST_F(UserProfileEditsTest, AFailingStepRollsBackTheEarlierOnesAfterTheCallbackHad200) {
    storeOwnRow(77);
    // The trigger fires only for statements that update the sex column, so the other columns can
    // still be written.
    ASSERT_TRUE(DBUser::getInstance()->execSql(
        "create trigger refuse_sex before update of sex on user_info begin select raise(abort, 'no'); end"));
    std::string avatarSeen, nickSeen;
    const int code = runReadingInCallback(
        [](auto cb) { return serviceCenterMgr.doService<user::EditUserInfo>(cb, everyField()); }, avatarSeen,
        nickSeen);
    EXPECT_EQ(code, 200);
    // At callback time nothing has been written, so this is the stored name and not a rolled back
    // one.
    EXPECT_EQ(nickSeen, "Ann");
    EXPECT_EQ(users().getNickName(ownUser, "<none>"), "Ann");
    EXPECT_EQ(users().getPersonalSignature(ownUser, "<none>"), "old words");
    EXPECT_EQ(users().getHomeTelephone(ownUser, "<none>"), "010-1");
    EXPECT_EQ(linesWith("setSex fail. userNumber=" + std::to_string(ownUser) + ", this->userEditInfo.sex=1,")
                  .size(),
              1u);
    // No failure is logged for the telephone, the step after sex: the first failure ends the
    // sequence.
    EXPECT_TRUE(linesWith("setHomeTelephone fail.").empty());
}

TEST_F(UserProfileEditsTest, OnlyTheFieldsWhosePresenceFlagIsSetAreSentAndStored) {
    struct Case {
        const char* name;
        user::rpc::UserEditInfo info;
        std::string sent;
        std::string signature, telephone, birthday, intro;
        std::int64_t sex;
    };
    user::rpc::UserEditInfo nickOnly;
    nickOnly.userNumber = static_cast<std::int32_t>(ownUser);
    nickOnly.nickName = "Cy";
    // A new struct has the flag of sex set with value 0. Without this line the stored 2 would be
    // overwritten with 0, as in the "as constructed" case.
    nickOnly.__isset.sex = false;
    user::rpc::UserEditInfo fresh;  // as constructed: the flag of sex set, value 0
    fresh.userNumber = static_cast<std::int32_t>(ownUser);
    fresh.nickName = "Di";
    auto emptyTexts = everyField();
    // Setting an empty text still raises the flag, so the stored signature must become empty
    // instead of staying "old words".
    emptyTexts.__set_personalSignature("");
    emptyTexts.__set_personalIntro("");
    // In the sent text "-" stands for an absent field, while nothing after "=" means present but
    // empty. Sex does not appear there, so its flag is checked through the stored value: 2 is
    // kept, 0 and 1 are written.
    const std::vector<Case> cases = {
        {"nick name only", nickOnly,
         "userNumber=" + std::to_string(ownUser) +
             ",nickName=Cy,personalSignature=-,homeTelephone=-,birthday=-,personalIntro=-",
         "old words", "010-1", "1990-01-01", "", 2},
        {"as constructed", fresh,
         "userNumber=" + std::to_string(ownUser) +
             ",nickName=Di,personalSignature=-,homeTelephone=-,birthday=-,personalIntro=-",
         "old words", "010-1", "1990-01-01", "", 0},
        {"every field, empty texts included", emptyTexts,
         "userNumber=" + std::to_string(ownUser) +
             ",nickName=Bea,personalSignature=,homeTelephone=020-2,birthday=2000-02-02,"
             "personalIntro=",
         "", "020-2", "2000-02-02", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DBUser::getInstance()->execSql("delete from user_info"));
        storeOwnRow(77);
        Deliveries delivered;
        const auto reqid = serviceCenterMgr.doService<user::EditUserInfo>(delivered.callback(), c.info);
        ASSERT_TRUE(delivered.waitFor(1));
        ASSERT_TRUE(eventually([&] { return !serviceCenterMgr.exists(reqid); }));
        // The store keeps the calls of earlier cases too, so the latest one is compared.
        EXPECT_EQ(store().calls().back().arguments, c.sent);
        EXPECT_EQ(users().getNickName(ownUser, "<none>"), c.info.nickName);
        EXPECT_EQ(users().getPersonalSignature(ownUser, "<none>"), c.signature);
        // The fallback 99 differs from the expected 0, 1 and 2, so a missing row can't pass.
        EXPECT_EQ(users().getSex(ownUser, 99), c.sex);
        EXPECT_EQ(users().getHomeTelephone(ownUser, "<none>"), c.telephone);
        EXPECT_EQ(users().getBirthday(ownUser, "<none>"), c.birthday);
        // Unlike an accepted avatar, a profile edit leaves the row's update time alone.
        EXPECT_EQ(users().getUpdateTime(ownUser, "<none>"), "77");
        // The struct's values stay out of the line.
        EXPECT_EQ(linesWith(" reqid=" + std::to_string(reqid) + ",",
                            "parlo::service::user::EditUserInfo::doService")
                      .at(0)
                      .message.find(c.info.nickName),
                  std::string::npos);
    }
}

TEST_F(UserProfileEditsTest, AnEditOfAUserWithoutARowIsLoggedAndCreatesNone) {
    auto info = everyField();
    // The local row is looked up by the number in the struct, not by the user whose database is
    // open.
    info.userNumber = 777;
    Deliveries delivered;
    const auto reqid = serviceCenterMgr.doService<user::EditUserInfo>(delivered.callback(), info);
    ASSERT_TRUE(delivered.waitFor(1));
    ASSERT_TRUE(eventually([&] { return !serviceCenterMgr.exists(reqid); }));
    EXPECT_EQ(delivered.list().front().result->resultcode, 200);
    EXPECT_FALSE(users().isUserExsits(777));
    EXPECT_EQ(linesWith("777user non-exsitt").size(), 1u);
}

}  // namespace
}  // namespace clients_test
