// The friend service's changes against the loopback's friend service: what goes on the wire,
// what the caller gets, and which of them change the contacts database (only after a 200, and
// only once the callback has returned).
#include "parlo_clients/friend_changes.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

#include "contacts_test_support.h"
#include "parlo_core/log.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_friend_info.h"
#include "pause_at_line.h"
#include "peers/loopback/friend_service.h"

namespace clients_test {
namespace {

using parlo::manager::serviceCenterMgr;
namespace friends = parlo::service::friends;
namespace result = parlo::service::result;
using parlo::database::user::DBUser;

// Friend rows as "user:group:alias:state:update_time" and friend groups as "id:name".
std::vector<std::string> localContacts() {
    auto rows = column(
        "select 'friend ' || user_id || ':' || group_id || ':' || ifnull(friend_alias, '') || ':' || state || "
        "':' || update_time from friend_info order by user_id");
    for (auto& group :
         column("select 'group ' || group_id || ':' || group_name from friend_group order by group_id"))
        rows.push_back(group);
    return rows;
}

const std::vector<std::string> initialContacts = {"friend 7:3:seven:1:900", "friend 8:3:eight:0:901",
                                                  "group 3:old", "group 4:spare"};

// Two friends in group 3 and an empty group 4.
class FriendChangesTest : public ContactsTest {
protected:
    void SetUp() override {
        ContactsTest::SetUp();
        fresh();
    }

    // The two friends and two groups again, no call recorded, nothing delivered.
    void fresh() {
        store().clear();
        deliveries.clear();
        exec("delete from friend_info");
        exec("delete from friend_group");
        ASSERT_TRUE(parlo::database::user::TFriendInfo::getInstance()->saveFriend(7, 3, "seven", 1, 900));
        ASSERT_TRUE(parlo::database::user::TFriendInfo::getInstance()->saveFriend(8, 3, "eight", 0, 901));
        exec("insert into friend_group(group_id, group_name) values (3, 'old'), (4, 'spare')");
        ASSERT_EQ(localContacts(), initialContacts);
    }

    // A callback that notes the local contacts as the caller sees them, then records the delivery.
    parlo::service::ResultCallback observing() {
        return [this](std::uint32_t reqid, std::shared_ptr<result::BaseResult> record) {
            seenInCallback = localContacts();
            deliveries.callback()(reqid, std::move(record));
        };
    }

    std::vector<std::string> seenInCallback;
};

using Start = std::function<std::uint32_t(parlo::service::ResultCallback)>;

struct ChangeCase {
    const char* name;
    Start start;
    const char* method;
    std::string wireArguments;
    std::vector<std::string> after200;  // the local contacts once a 200 was handled
};

std::vector<std::string> replaced(std::vector<std::string> rows, const std::string& from,
                                  const std::string& to) {
    for (auto& row : rows)
        if (row == from) row = to;
    std::erase(rows, std::string());
    return rows;
}

loopback::friend_rpc::FriendGroup wireGroup(std::int32_t id, const std::string& name, std::int32_t sortNo) {
    loopback::friend_rpc::FriendGroup group;
    group.groupId = id;
    group.groupName = name;
    group.userNumber = static_cast<std::int32_t>(ownUser);
    group.sortNo = sortNo;
    return group;
}

std::vector<ChangeCase> changeCases() {
    const auto& initial = initialContacts;
    return {
        {"ApplyForFriend",
         [](auto cb) {
             return serviceCenterMgr.doService<friends::ApplyForFriend>(cb, 9, std::string("hi, it's me"), 4);
         },
         "applyForFriend", "friendNumber=9,applicationContent=hi, it's me,friendGroupId=4", initial},
        {"AcceptUserApplyFriend replaces the whole row, not yet read from the server",
         [](auto cb) {
             return serviceCenterMgr.doService<friends::AcceptUserApplyFriend>(cb, std::string("code-7"), 7,
                                                                               4);
         },
         "acceptUserApplyFriend", "applyCode=code-7,friendNumber=7,friendGroupId=4",
         replaced(initial, "friend 7:3:seven:1:900", "friend 7:4::0:0")},
        {"AcceptUserApplyFriend of a new friend adds the row",
         [](auto cb) {
             return serviceCenterMgr.doService<friends::AcceptUserApplyFriend>(cb, std::string("code-9"), 9,
                                                                               3);
         },
         "acceptUserApplyFriend",
         "applyCode=code-9,friendNumber=9,friendGroupId=3",
         {"friend 7:3:seven:1:900", "friend 8:3:eight:0:901", "friend 9:3::0:0", "group 3:old",
          "group 4:spare"}},
        {"RefuseUserApplyFriend for ever",
         [](auto cb) {
             return serviceCenterMgr.doService<friends::RefuseUserApplyFriend>(cb, std::string("code-9"), 9,
                                                                               true, std::string("no"));
         },
         "refuseUserApplyFriend", "applyCode=code-9,friendNumber=9,foreverRefuse=1,refuseContent=no",
         initial},
        {"RefuseUserApplyFriend this once",
         [](auto cb) {
             return serviceCenterMgr.doService<friends::RefuseUserApplyFriend>(cb, std::string("code-9"), 9,
                                                                               false, std::string());
         },
         "refuseUserApplyFriend", "applyCode=code-9,friendNumber=9,foreverRefuse=0,refuseContent=", initial},
        {"RemoveFriend deletes the row",
         [](auto cb) { return serviceCenterMgr.doService<friends::RemoveFriend>(cb, 7, std::int16_t{1}); },
         "removeFriend", "friendNumber=7,isUnFriend=1", replaced(initial, "friend 7:3:seven:1:900", "")},
        {"RemoveFriend of a stranger",
         [](auto cb) { return serviceCenterMgr.doService<friends::RemoveFriend>(cb, 9, std::int16_t{0}); },
         "removeFriend", "friendNumber=9,isUnFriend=0", initial},
        {"IsFriend", [](auto cb) { return serviceCenterMgr.doService<friends::IsFriend>(cb, 8); }, "isFriend",
         "friendNumber=8", initial},
        {"AddFriendGroup",
         [](auto cb) { return serviceCenterMgr.doService<friends::AddFriendGroup>(cb, std::string("new")); },
         "addFriendGroup", "friendGroupName=new", initial},
        {"EditFriendAlias",
         [](auto cb) {
             return serviceCenterMgr.doService<friends::EditFriendAlias>(cb, 8, std::string("Ei"));
         },
         "editFriendAlias", "friendNumber=8,friendAlias=Ei",
         replaced(initial, "friend 8:3:eight:0:901", "friend 8:3:Ei:0:901")},
        {"EditFriendAlias to the empty alias",
         [](auto cb) { return serviceCenterMgr.doService<friends::EditFriendAlias>(cb, 7, std::string()); },
         "editFriendAlias",
         "friendNumber=7,friendAlias=", replaced(initial, "friend 7:3:seven:1:900", "friend 7:3::1:900")},
        {"EditFriendGroup",
         [](auto cb) {
             return serviceCenterMgr.doService<friends::EditFriendGroup>(cb, 3, std::string("renamed"));
         },
         "editFriendGroup", "friendGroupId=3,friendGroupName=renamed",
         replaced(initial, "group 3:old", "group 3:renamed")},
        {"RemoveFriendGroup keeps its friends' group ids",
         [](auto cb) { return serviceCenterMgr.doService<friends::RemoveFriendGroup>(cb, 3); },
         "removeFriendGroup", "friendGroupId=3", replaced(initial, "group 3:old", "")},
        {"SortFriendGroup",
         [](auto cb) {
             return serviceCenterMgr.doService<friends::SortFriendGroup>(
                 cb, std::vector{wireGroup(4, "spare", 1), wireGroup(3, "old", 2)});
         },
         "sortFriendGroup", "friendGroups=4:spare:1;3:old:2", initial},
        {"SortFriendGroup of no groups",
         [](auto cb) {
             return serviceCenterMgr.doService<friends::SortFriendGroup>(
                 cb, std::vector<loopback::friend_rpc::FriendGroup>{});
         },
         "sortFriendGroup", "friendGroups=", initial},
        {"TransferFriendToGroup",
         [](auto cb) { return serviceCenterMgr.doService<friends::TransferFriendToGroup>(cb, 4, 7); },
         "transferFriendToGroup", "friendGroupId=4,friendNumber=7", initial},
    };
}

TEST_F(FriendChangesTest, EachChangeSendsItsArgumentsAndChangesTheLocalStoreOnlyAfterTheCallbackOf200) {
    for (const auto& c : changeCases()) {
        SCOPED_TRACE(c.name);
        fresh();
        const std::uint32_t reqid = c.start(observing());
        ASSERT_NE(reqid, 0u);
        ASSERT_TRUE(deliveries.waitFor(1));
        const auto delivered = deliveries.only<result::BaseResult>();
        ASSERT_TRUE(delivered);
        EXPECT_EQ(delivered->resultcode, 200);
        EXPECT_EQ(delivered->resultmsg, L"ok");
        EXPECT_EQ(deliveries.list().front().reqid, reqid);
        ASSERT_EQ(store().calls_of(c.method).size(), 1u);
        EXPECT_EQ(store().calls_of(c.method).front().arguments, c.wireArguments);
        EXPECT_EQ(seenInCallback, initialContacts);
        EXPECT_TRUE(eventually([&] { return localContacts() == c.after200; }))
            << ::testing::PrintToString(localContacts());
    }
}

TEST_F(FriendChangesTest, ARefusedOrFailedChangeDeliversItsCodeAndKeepsTheLocalStore) {
    for (const auto& c : changeCases()) {
        SCOPED_TRACE(c.name);
        fresh();
        store().refuse(c.method, {403, "forbidden"});
        ASSERT_NE(c.start(observing()), 0u);
        ASSERT_TRUE(deliveries.waitFor(1));
        const auto delivered = deliveries.only<result::BaseResult>();
        ASSERT_TRUE(delivered);
        EXPECT_EQ(delivered->resultcode, 403);
        EXPECT_EQ(delivered->resultmsg, L"forbidden");
        EXPECT_EQ(localContacts(), initialContacts);
    }
}

TEST_F(FriendChangesTest, WithoutAFriendHandlerTheFriendServiceIsDisabled) {
    setHandlers(false);
    ASSERT_NE(serviceCenterMgr.doService<friends::RemoveFriend>(observing(), 7, std::int16_t{1}), 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    EXPECT_EQ(deliveries.only<result::BaseResult>()->resultcode, 60001);
    EXPECT_TRUE(store().calls_of("removeFriend").empty());
    EXPECT_EQ(localContacts(), initialContacts);
}

TEST_F(FriendChangesTest, ANewFriendGroupsIdComesBackInTheRecordAndIsNotStoredLocally) {
    for (const std::string name : {"first", "second"}) {
        deliveries.clear();
        serviceCenterMgr.doService<friends::AddFriendGroup>(deliveries.callback(), name);
        ASSERT_TRUE(deliveries.waitFor(1));
        const auto added = deliveries.only<result::AddFriendGroupResult>();
        ASSERT_TRUE(added);
        EXPECT_EQ(added->resultcode, 200);
        EXPECT_EQ(added->friendGroupId, loopback::stored_friend_groups(store()).back().groupId);
        EXPECT_EQ(loopback::stored_friend_groups(store()).back().groupName, name);
    }
    EXPECT_EQ(loopback::stored_friend_groups(store()).size(), 2u);
    EXPECT_EQ(localContacts(), initialContacts);
}

TEST_F(FriendChangesTest, ApplicationCodesAreLoggedByTheirLengthOnly) {
    const std::string code = "bearer-application-code-31337";
    serviceCenterMgr.doService<friends::AcceptUserApplyFriend>(deliveries.callback(), code, 9, 3);
    serviceCenterMgr.doService<friends::RefuseUserApplyFriend>(deliveries.callback(), code, 10,
                                                               std::int16_t{0}, std::string("later"));
    ASSERT_TRUE(deliveries.waitFor(2));
    EXPECT_TRUE(linesWith(code).empty());
    for (const char* function : {"parlo::service::friends::AcceptUserApplyFriend::doService",
                                 "parlo::service::friends::RefuseUserApplyFriend::doService"}) {
        SCOPED_TRACE(function);
        EXPECT_EQ(linesWith(" applyCode.size()=" + std::to_string(code.size()) + ",", function).size(), 1u);
    }
    EXPECT_EQ(store().calls_of("acceptUserApplyFriend").front().arguments,
              "applyCode=" + code + ",friendNumber=9,friendGroupId=3");
}

}  // namespace
}  // namespace clients_test

namespace clients_test {
namespace {

TEST_F(FriendChangesTest, ARemovalCancelledAfterItsReplyWasReadDeliversCancelledAndStillDeletes) {
    const auto delivered = cancelledAfterItsReply(
        "parlo::service::friends::RemoveFriend::onCompleted", deliveries,
        [&] { return serviceCenterMgr.doService<friends::RemoveFriend>(observing(), 7, std::int16_t{0}); });
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->resultcode, 60002);
    EXPECT_EQ(delivered->resultmsg, L"操作已取消");
    EXPECT_EQ(store().calls_of("removeFriend").size(), 1u);
    EXPECT_TRUE(eventually([] {
        return localContacts() == replaced(initialContacts, "friend 7:3:seven:1:900", "");
    })) << ::testing::PrintToString(localContacts());
}

}  // namespace
}  // namespace clients_test
