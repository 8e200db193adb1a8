// The friend facade's answers from the local contacts database: the Block read of one friend
// with its background refresh, and the friend test.

#include <gtest/gtest.h>
#include <parlo/service/friend.h>
#include <peers/loopback/friend_sync_store.h>

#include "account_facade_support.h"
#include "parlo_managers/friend_mgr.h"

namespace facade_test {
namespace {

using parlo::service::Friend;

loopback::friend_rpc::FriendInfo wireFriend(std::int32_t number, const std::string& nickName) {
    loopback::friend_rpc::FriendInfo info;
    info.__set_friendNumber(number);
    info.__set_nickName(nickName);
    info.__set_fgroupId(3);
    info.__set_friendAlias("");
    info.__set_extend("");
    return info;
}

class FriendFacadeTest : public AccountFacadeTest {
protected:
    void SetUp() override {
        AccountFacadeTest::SetUp();
        openContacts();
        // Friends 7 and 8 read from the service; 10 known as a user only.
        ASSERT_TRUE(parlo::manager::friendMgr.saveFriends(
            {wireFriend(7, "seven"), wireFriend(8, "eight"), wireFriend(10, "ten")}, true));
        exec("delete from friend_info where user_id = 10");
        handlerCalls_->clear();
    }

    static std::size_t refreshesSent() { return store().calls_of("getUserFriends").size(); }
};

TEST_F(FriendFacadeTest, TheBlockReadAnswersTheStoreAndRefreshesOnceWhatIsStaleOrMissing) {
    const auto current = Friend::GetFriendInfoBlock(7);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->state, 1u);
    ASSERT_TRUE(current->info);
    EXPECT_EQ(current->info->nickName, L"seven");

    struct Case {
        const char* name;
        std::uint32_t friendId;
        std::uint32_t state;
        bool hasRecord;
    };
    exec("update friend_info set update_time = 0 where user_id = 8");
    loopback::store_friend(store(), wireFriend(8, "eight again"));
    loopback::store_friend(store(), wireFriend(9, "nine"));
    std::size_t sent = 0;
    for (const Case& c :
         {Case{"a friend row never read from the service", 8, 2, true}, Case{"no friend row", 9, 3, false}}) {
        SCOPED_TRACE(c.name);
        handlerCalls_->clear();
        rpc().set_reply_delay(loopback::kHeldReplies);
        const auto block = Friend::GetFriendInfoBlock(c.friendId);
        ASSERT_TRUE(block);
        EXPECT_EQ(block->state, c.state);
        EXPECT_EQ(block->info != nullptr, c.hasRecord);
        // A repeat while the refresh runs starts none of its own.
        EXPECT_EQ(Friend::GetFriendInfoBlock(c.friendId)->state, c.state);
        rpc().set_reply_delay(std::chrono::milliseconds(0));
        const std::vector<std::string> told = {"OnFriendUpdate [" + std::to_string(c.friendId) + "]"};
        ASSERT_TRUE(im_test::eventually([&] { return handlerCalls_->calls() == told; }));
        ++sent;
        ASSERT_EQ(refreshesSent(), sent);
        EXPECT_EQ(store().calls_of("getUserFriends").back().arguments,
                  "friendNumbers=" + std::to_string(c.friendId));
        EXPECT_EQ(Friend::GetFriendInfoBlock(c.friendId)->state, 1u);
    }
    // The current friend read first sent nothing.
    EXPECT_EQ(refreshesSent(), 2u);
}

TEST_F(FriendFacadeTest, OnlyAFriendRowMakesAFriend) {
    EXPECT_TRUE(Friend::IsFriendBlock(7));
    EXPECT_FALSE(Friend::IsFriendBlock(10));  // a user row only
    EXPECT_FALSE(Friend::IsFriendBlock(11));  // nothing stored
    EXPECT_TRUE(store().calls().empty());
}

}  // namespace
}  // namespace facade_test
