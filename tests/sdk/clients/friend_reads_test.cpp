// The friend service's reads against the loopback's friend service: when the friend list and a
// friend's record come from the contacts database and when from the service, what a reply from
// the service leaves in the database, the Block read of one friend and the search.
#include <functional>
#include <gtest/gtest.h>
#include <peers/loopback/account_store.h>
#include <set>
#include <string>
#include <vector>

#include "contacts_test_support.h"
#include "parlo_clients/friend_changes.h"
#include "parlo_clients/friend_requests.h"
#include "parlo_managers/friend_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_services/service_center_mgr.h"
#include "peers/loopback/friend_sync_store.h"

namespace clients_test {
namespace {

using parlo::manager::serviceCenterMgr;
using parlo::manager::SyncVersionMgr;
using parlo::manager::syncVersionMgr;
namespace friends = parlo::service::friends;
namespace result = parlo::service::result;

constexpr std::uint8_t friendModule = SyncVersionMgr::friends;

// Every field set: a friend the service describes in full, so a stored copy counts as read.
loopback::friend_rpc::FriendInfo wireFriend(std::int32_t number, const std::string& nickName) {
    loopback::friend_rpc::FriendInfo info;
    info.__set_friendNumber(number);
    info.__set_nickName(nickName);
    info.__set_fgroupId(3);
    info.__set_friendAlias("");
    info.__set_mobile("1390000" + std::to_string(number));
    info.__set_personalSignature("");
    info.__set_sex(parlo::common::rpc::shared::Sex::type{});
    info.__set_avatar("");
    info.__set_homeTelephone("");
    info.__set_email("");
    info.__set_birthday("");
    info.__set_extend("");
    return info;
}

std::vector<std::uint32_t> numbersOf(const std::list<parlo::types::FriendInfo>& list) {
    std::vector<std::uint32_t> numbers;
    for (const auto& info : list) numbers.push_back(info.friendNumber);
    return numbers;
}

// Local friend rows as "user:nick:update time is set".
std::vector<std::string> localFriends() {
    return column(
        "select f.user_id || ':' || ifnull(u.nick_name, '') || ':' || (f.update_time != 0) from friend_info f "
        "left join user_info u on u.user_id = f.user_id order by f.user_id");
}

class FriendReadsTest : public ContactsTest {
protected:
    // Friends 7 and 8, read from the service (update times set).
    static void storeLocalFriends() {
        ASSERT_TRUE(
            parlo::manager::friendMgr.saveFriends({wireFriend(7, "seven"), wireFriend(8, "eight")}, true));
    }

    template <class Record>
    std::shared_ptr<Record> delivered() {
        EXPECT_TRUE(deliveries.waitFor(1));
        return deliveries.only<Record>();
    }
};

struct FriendListCase {
    const char* name;
    int storedVersion;  // -1: none stored
    std::vector<loopback::friend_rpc::FriendInfo> onService;
    bool refused;
    bool asksService;
    std::vector<std::uint32_t> deliveredNumbers;
    std::vector<std::string> localAfter;
    int versionAfter;
};

TEST_F(FriendReadsTest, TheFriendListIsLocalOnceSyncedWithAVersionAndOtherwiseReplacesTheCopy) {
    const std::vector<std::string> local = {"7:seven:1", "8:eight:1"};
    const std::vector<FriendListCase> cases = {
        {"synced with a version: local", 4, {wireFriend(9, "nine")}, false, false, {7, 8}, local, 4},
        {"no version: asks and replaces", -1, {wireFriend(9, "nine")}, false, true, {9}, {"9:nine:1"}, 12},
        {"an empty list empties the copy", -1, {}, false, true, {}, {}, 12},
        {"refused: nothing stored", -1, {wireFriend(9, "nine")}, true, true, {}, local, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store().clear();
        deliveries.clear();
        exec("delete from user_version");
        storeLocalFriends();
        if (c.storedVersion != -1) {
            ASSERT_TRUE(syncVersionMgr.saveModuleVersion(friendModule, c.storedVersion));
        }
        loopback::store_module_versions(store(), {{3, 12}});
        for (const auto& info : c.onService) loopback::store_friend(store(), info);
        if (c.refused) store().refuse("getFriends", {403, "no"});

        ASSERT_NE(serviceCenterMgr.doService<friends::GetFriends>(deliveries.callback(), true), 0u);
        const auto list = delivered<result::FriendsResult>();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->resultcode, c.refused ? 403 : 200);
        EXPECT_EQ(numbersOf(list->result), c.deliveredNumbers);
        EXPECT_EQ(store().calls_of("getFriends").size(), c.asksService ? 1u : 0u);
        EXPECT_EQ(localFriends(), c.localAfter);
        EXPECT_EQ(syncVersionMgr.getModuleVersion(friendModule), c.versionAfter);
    }
}

TEST_F(FriendReadsTest, TheFriendListAsksTheServiceWhileTheFriendModuleIsNotSynchronised) {
    storeLocalFriends();
    ASSERT_TRUE(syncVersionMgr.saveModuleVersion(friendModule, 4));
    syncVersionMgr.setModuleSyncStatus(friendModule, SyncVersionMgr::failed);
    loopback::store_friend(store(), wireFriend(9, "nine"));
    serviceCenterMgr.doService<friends::GetFriends>(deliveries.callback(), false);
    const auto list = delivered<result::FriendsResult>();
    ASSERT_TRUE(list);
    EXPECT_EQ(numbersOf(list->result), std::vector<std::uint32_t>{9});
    // Without isClear the stored friends stay beside the new one.
    EXPECT_EQ(localFriends(), (std::vector<std::string>{"7:seven:1", "8:eight:1", "9:nine:1"}));
}

struct FriendInfoCase {
    const char* name;
    std::function<void()> prepare;
    std::set<std::uint32_t> ids;
    const char* askedFor;  // the service's recorded arguments; null when it is not asked
    std::wstring nickName;
};

TEST_F(FriendReadsTest, AFriendsRecordIsLocalOnlyWhenSyncedAndItsRowsWereReadFromTheService) {
    const std::vector<FriendInfoCase> cases = {
        {"complete rows: local", [] {}, {7}, nullptr, L"seven"},
        {"several ids: local from the first one's rows", [] {}, {7, 9}, nullptr, L"seven"},
        {"not a friend locally", [] {}, {9}, "friendNumbers=9", L"nine from the service"},
        {"several ids: the service's first",
         [] { exec("update friend_info set update_time = 0 where user_id = 8"); },
         {9, 8},
         "friendNumbers=8 9",
         L"eight from the service"},
        {"friend row never read",
         [] { exec("update friend_info set update_time = 0 where user_id = 7"); },
         {7},
         "friendNumbers=7",
         L"seven from the service"},
        {"user row never read",
         [] { exec("update user_info set update_time = 0 where user_id = 7"); },
         {7},
         "friendNumbers=7",
         L"seven from the service"},
        {"friend module not synchronised",
         [] { syncVersionMgr.setModuleSyncStatus(SyncVersionMgr::friends, SyncVersionMgr::failed); },
         {7},
         "friendNumbers=7",
         L"seven from the service"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store().clear();
        deliveries.clear();
        syncVersionMgr.setModuleSyncStatus(SyncVersionMgr::friends, SyncVersionMgr::succeeded);
        storeLocalFriends();
        for (const auto& [n, name] : {std::pair{7, "seven"}, {8, "eight"}, {9, "nine"}})
            loopback::store_friend(store(), wireFriend(n, std::string(name) + " from the service"));
        c.prepare();

        ASSERT_NE(serviceCenterMgr.doService<friends::GetUserFriends>(deliveries.callback(), c.ids, false),
                  0u);
        const auto info = delivered<result::FriendInfoResult>();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->resultcode, 200);
        EXPECT_EQ(info->result.nickName, c.nickName);
        const auto calls = store().calls_of("getUserFriends");
        ASSERT_EQ(calls.size(), c.askedFor ? 1u : 0u);
        if (c.askedFor) {
            EXPECT_EQ(calls.front().arguments, c.askedFor);
            // The reply is stored as read from the service; nobody is told.
            EXPECT_TRUE(eventually([&] {
                return column("select update_time != 0 from friend_info where user_id = " +
                              std::to_string(*c.ids.begin())) == std::vector<std::string>{"1"};
            }));
        }
        EXPECT_TRUE(handlerCalls->calls().empty());
    }
}

TEST_F(FriendReadsTest, AnAcceptedFriendIsAskedForUntilTheServiceAnswered) {
    loopback::store_friend(store(), wireFriend(9, "nine"));
    serviceCenterMgr.doService<friends::AcceptUserApplyFriend>(deliveries.callback(), std::string("code"), 9,
                                                               3);
    ASSERT_TRUE(deliveries.waitFor(1));
    ASSERT_TRUE(eventually([] { return localFriends() == std::vector<std::string>{"9::0"}; }));
    for (const std::size_t asked : {1u, 1u}) {
        deliveries.clear();
        serviceCenterMgr.doService<friends::GetUserFriends>(deliveries.callback(), std::set<std::uint32_t>{9},
                                                            false);
        const auto info = delivered<result::FriendInfoResult>();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->result.nickName, L"nine");
        EXPECT_EQ(store().calls_of("getUserFriends").size(), asked);
    }
}

TEST_F(FriendReadsTest, NoFriendsAskedForIsRefusedWithoutAResult) {
    EXPECT_EQ(serviceCenterMgr.doService<friends::GetUserFriends>(deliveries.callback(),
                                                                  std::set<std::uint32_t>{}, true),
              0u);
    // A read of one friend behind it, answered through the same path, is all that comes.
    loopback::store_friend(store(), wireFriend(9, "nine"));
    const std::uint32_t behind = serviceCenterMgr.doService<friends::GetUserFriends>(
        deliveries.callback(), std::set<std::uint32_t>{9}, true);
    ASSERT_NE(behind, 0u);
    ASSERT_TRUE(settled(behind));
    const auto list = deliveries.list();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().reqid, behind);
    const auto calls = store().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front().arguments, "friendNumbers=9");
}

TEST_F(FriendReadsTest, ARefusedFriendRecordDeliversTheCodeAndStoresNothing) {
    loopback::store_friend(store(), wireFriend(9, "nine"));
    store().refuse("getUserFriends", {404, "gone"});
    serviceCenterMgr.doService<friends::GetUserFriends>(deliveries.callback(), std::set<std::uint32_t>{9},
                                                        true);
    const auto info = delivered<result::FriendInfoResult>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->resultcode, 404);
    EXPECT_EQ(info->resultmsg, L"gone");
    EXPECT_EQ(info->result.friendNumber, 0u);
    EXPECT_TRUE(localFriends().empty());
    EXPECT_TRUE(handlerCalls->calls().empty());
}

TEST_F(FriendReadsTest, AnInnerRequestRefusedBeforeItsExchangeDoesNotHoldTheNextIdenticalOne) {
    loopback::store_friend(store(), wireFriend(9, "nine"));
    setHandlers(false);
    ASSERT_NE(serviceCenterMgr.doServiceNoCB<friends::GetUserFriends>(std::set<std::uint32_t>{9}, false), 0u);
    // Still filed once its refusal is logged, the refused request is no longer joined.
    ASSERT_TRUE(eventually([&] { return !linesWith("ZedorAveruvFriendService is disabled!!!!").empty(); }));
    setHandlers(true);
    ASSERT_NE(serviceCenterMgr.doServiceNoCB<friends::GetUserFriends>(std::set<std::uint32_t>{9}, false), 0u);
    EXPECT_TRUE(eventually([] { return localFriends() == std::vector<std::string>{"9:nine:1"}; }));
    EXPECT_EQ(store().calls_of("getUserFriends").size(), 1u);
}

struct BlockCase {
    const char* name;
    std::uint32_t friendNumber;
    std::uint32_t state;
    std::wstring nickName;  // empty: no record
    bool refreshes;
};

TEST_F(FriendReadsTest, TheBlockReadAnswersFromTheStoreAtOnceAndRefreshesWhatIsIncomplete) {
    const std::vector<BlockCase> cases = {
        {"complete", 7, 1, L"seven", false},
        {"never read from the service", 8, 2, L"eight", true},
        {"not a friend", 9, 3, L"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store().clear();
        handlerCalls->clear();
        exec("delete from friend_info");
        storeLocalFriends();
        exec("update friend_info set update_time = 0 where user_id = 8");
        loopback::store_friend(store(), wireFriend(static_cast<std::int32_t>(c.friendNumber), "fresh"));
        // Nothing answers before the Block read has returned.
        service().set_reply_delay(loopback::kHeldReplies);

        const auto block = serviceCenterMgr.doServiceBlock<friends::GetUserFriends>(
            static_cast<std::int32_t>(c.friendNumber));
        ASSERT_TRUE(block);
        EXPECT_EQ(block->state, c.state);
        EXPECT_EQ(block->info == nullptr, c.nickName.empty());
        if (block->info) {
            EXPECT_EQ(block->info->nickName, c.nickName);
        }
        EXPECT_TRUE(handlerCalls->calls().empty());
        service().set_reply_delay(std::chrono::milliseconds(0));

        const std::vector<std::string> told = {"OnFriendUpdate [" + std::to_string(c.friendNumber) + "]"};
        if (c.refreshes) {
            ASSERT_TRUE(eventually([&] { return handlerCalls->calls() == told; }))
                << handlerCalls->calls().size();
            ASSERT_EQ(store().calls_of("getUserFriends").size(), 1u);
            EXPECT_EQ(store().calls_of("getUserFriends").front().arguments,
                      "friendNumbers=" + std::to_string(c.friendNumber));
            const auto again = serviceCenterMgr.doServiceBlock<friends::GetUserFriends>(
                static_cast<std::int32_t>(c.friendNumber));
            EXPECT_EQ(again->state, 1u);
            ASSERT_TRUE(again->info);
            EXPECT_EQ(again->info->nickName, L"fresh");
        } else {
            EXPECT_TRUE(store().calls_of("getUserFriends").empty());
        }
    }
}

loopback::user_rpc::UserPublicInfo publicUser(std::int32_t number, const std::string& nickName) {
    loopback::user_rpc::UserPublicInfo user;
    user.userNumber = number;
    user.nickName = nickName;
    return user;
}

TEST_F(FriendReadsTest, ASearchDeliversTheFoundUsersAndLogsTheKeysLengthOnly) {
    for (const auto& user : {publicUser(9, "nine"), publicUser(1, "one"), publicUser(2, "two")})
        loopback::store_searchable_user(store(), user);
    loopback::SignInAccount account;
    account.account = "10000000002";
    account.mobile = "10000000002";
    account.session.user_id = 2;
    loopback::store_sign_in_account(store(), account);
    // A part of the name, or the whole user number or account, as the directory's 加为好友 fills in.
    const std::vector<std::pair<std::string, std::vector<std::uint32_t>>> cases = {
        {"ne", {9, 1}}, {"9", {9}}, {"10000000002", {2}}, {"1000000000", {}}, {"secret-typed-key", {}}};
    for (const auto& [key, found] : cases) {
        SCOPED_TRACE(key);
        deliveries.clear();
        serviceCenterMgr.doService<friends::SearchFriend>(deliveries.callback(), key);
        const auto searched = delivered<result::SearchFriendResult>();
        ASSERT_TRUE(searched);
        EXPECT_EQ(searched->resultcode, 200);
        std::vector<std::uint32_t> numbers;
        for (const auto& user : searched->result) numbers.push_back(user.userNumber);
        EXPECT_EQ(numbers, found);
        EXPECT_EQ(linesWith(" searchKey.size()=" + std::to_string(key.size()) + ",",
                            "parlo::service::friends::SearchFriend::doService")
                      .size(),
                  1u);
        EXPECT_EQ(store().calls_of("searchFriend").back().arguments, "searchKey=" + key);
    }
    EXPECT_TRUE(linesWith("secret-typed-key").empty());
}

TEST_F(FriendReadsTest, TheReadsNothingStartsSendTheirCallsAndOnlyTheUnfriendReadDelivers) {
    serviceCenterMgr.doService<friends::AdvancedSearchFriend>(deliveries.callback(), std::string("typed-key"),
                                                              loopback::friend_rpc::UserSearchParam());
    ASSERT_TRUE(eventually([] { return store().calls_of("advancedSearchFriend").size() == 1; }));
    EXPECT_EQ(store().calls_of("advancedSearchFriend").front().arguments, "searchKey=typed-key");
    EXPECT_TRUE(linesWith("typed-key").empty());

    serviceCenterMgr.doService<friends::GetUnFriends>(deliveries.callback());
    const auto unfriends = delivered<result::BaseResult>();
    ASSERT_TRUE(unfriends);
    EXPECT_EQ(unfriends->resultcode, 200);
    EXPECT_EQ(store().calls_of("getUnFriends").size(), 1u);
}

}  // namespace
}  // namespace clients_test
