#include "parlo_managers/user_mgr.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "contact_managers_fixture.h"
#include "parlo_managers/sync_version_mgr.h"

namespace {

using contact_managers_test::ContactManagersTest;
using parlo::manager::syncVersionMgr;
using parlo::manager::userMgr;
using PublicRecord = parlo::database::user::user_rpc::UserPublicInfo;

constexpr unsigned kUserModule = 4;

PublicRecord publicRecord(std::int32_t id, const std::string& nick, bool complete) {
    PublicRecord record;
    record.__set_userNumber(id);
    record.__set_nickName(nick);
    record.__set_avatar("avatar " + nick);
    record.__set_personalSignature("signature " + nick);
    record.__set_sex(static_cast<decltype(record.sex)>(2));
    if (complete) record.__set_extend("{}");
    return record;
}

class UserMgrTest : public ContactManagersTest {
protected:
    static std::uint64_t storedTime(std::uint32_t userId) {
        parlo::types::UserPublicInfo info;
        std::uint64_t updateTime = 99;
        EXPECT_TRUE(userMgr.getUserPublicInfo(userId, info, updateTime));
        return updateTime;
    }
};

// Only a complete profile may be served from the database; an incomplete one never makes a row
// fresh.
TEST_F(UserMgrTest, OnlyACompleteProfileIsStoredFresh) {
    const struct {
        const char* name;
        bool known;
        bool complete;
        bool fresh;  // else: 0 for a new row, the stored 111 for a known one
    } cases[] = {
        {"new complete", false, true, true},
        {"new incomplete", false, false, false},
        {"known complete", true, true, true},
        {"known incomplete", true, false, false},
    };
    std::int32_t id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        if (c.known) {
            ASSERT_TRUE(userMgr.saveUserPublicInfo(publicRecord(id, "before", false)));
            exec("UPDATE user_info SET update_time = 111 WHERE user_id = " + std::to_string(id));
        }
        ASSERT_TRUE(userMgr.saveUserPublicInfo(publicRecord(id, "after", c.complete)));
        const std::uint64_t time = storedTime(id);
        if (c.fresh) {
            EXPECT_NE(time, 0u);
            EXPECT_NE(time, 111u);
        } else {
            EXPECT_EQ(time, c.known ? 111u : 0u);
        }
        parlo::types::UserPublicInfo info;
        std::uint64_t ignored = 0;
        ASSERT_TRUE(userMgr.getUserPublicInfo(id, info, ignored));
        EXPECT_EQ(info.nickName, L"after");
    }
    parlo::types::UserPublicInfo none;
    std::uint64_t noTime = 99;
    EXPECT_FALSE(userMgr.getUserPublicInfo(77, none, noTime));
    EXPECT_EQ(noTime, 0u);
}

TEST_F(UserMgrTest, ABatchKeepsWhatItStoredAroundAFailure) {
    refuse("INSERT", "user_info", "NEW.user_id = 2");
    EXPECT_FALSE(userMgr.saveUserPublicInfos(
        {publicRecord(1, "one", true), publicRecord(2, "two", true), publicRecord(3, "three", true)}));
    EXPECT_EQ(column("SELECT user_id FROM user_info ORDER BY user_id"), (std::vector<std::string>{"1", "3"}));
    EXPECT_TRUE(logged("saveUserPublicInfo fail. it.userNumber=2, it.nickName=two,"));

    EXPECT_TRUE(userMgr.saveUserPublicInfos({}));
    EXPECT_TRUE(logged("infos.size <= 0"));
}

TEST_F(UserMgrTest, TheSyncMarksPulledUsersStaleAndKeepsTheRecords) {
    for (std::int32_t id : {1, 2, 3, 4}) ASSERT_TRUE(userMgr.saveUserPublicInfo(publicRecord(id, "u", true)));
    exec("UPDATE user_info SET update_time = 111");
    pending(kUserModule, {1}, {3}, {2, 9});
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        setStatus(kUserModule, 0);
        EXPECT_TRUE(userMgr.startSyncLatestVersion());
        EXPECT_EQ(column("SELECT user_id || '|' || update_time FROM user_info ORDER BY user_id"),
                  (std::vector<std::string>{"1|0", "2|0", "3|111", "4|111"}));
        EXPECT_EQ(pendingIds(kUserModule), (std::vector<std::string>{"1", "2", "3", "9"}));
        EXPECT_EQ(syncVersionMgr.getModuleSyncStatus(kUserModule), 2);
        exec("UPDATE user_info SET update_time = 111");
    }
}

}  // namespace
