// The member reads against the loopback's group service: local answers once the members were
// downloaded, the limit and the single member cut from the service's whole list, the list stored
// after the caller's callback, the block reads' states and refreshes; talk status and
// conversation permission passed on.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "group_test_support.h"
#include "parlo_clients/get_group_conversation_permission.h"
#include "parlo_clients/get_group_members.h"
#include "parlo_clients/get_user_talk_status_group.h"
#include "parlo_services/service_center_mgr.h"

namespace clients_test {
namespace {

using parlo::manager::serviceCenterMgr;
namespace group = parlo::service::group;
namespace result = parlo::service::result;
using Limit = group::GetGroupMembers::Limit;

// Drives the member reads in their callback and blocking forms, then the talk status and
// conversation permission reads. The group's download_time decides whether a member list is
// answered from the database or fetched, so tests set it back to 0 to make a download due again. A
// fetched list is stored only after the caller's callback has run, which is why stored rows and
// the download mark are polled for. The fixture's observing callback captures the table at the
// moment of delivery to prove that order.
std::vector<std::uint32_t> users(const std::list<parlo::types::GroupMember>& members) {
    std::vector<std::uint32_t> found;
    for (const auto& member : members) found.push_back(member.userMember);
    return found;
}

// Group 7 on the service with members 101..110; stored with only member 101 (and its user row)
// and never downloaded.
class GroupMembersTest : public GroupClientsTest {
protected:
    // The stored nickname "old" differs from the service's "user101", so a test can tell whether
    // the row was replaced by the downloaded one.
    void SetUp() override {
        GroupClientsTest::SetUp();
        std::vector<loopback::group_rpc::GroupMember> rows;
        for (std::int32_t user = 101; user <= 110; ++user) rows.push_back(serverMember(user));
        groups().put_group(serverCard(7, "seven"), rows);
        storeLocal(7, "seven", true);
        exec("insert into group_member_info (group_id, user_id, nick_name) values (7, 101, 'old')");
        exec("insert into user_info (user_id) values (101)");
    }

    static std::vector<std::string> storedMembers() {
        // In SQL, joining text with null gives null, so without ifnull a member with no nickname
        // would lose its user number too.
        return column(
            "select user_id || ':' || ifnull(nick_name, '') from group_member_info order by user_id");
    }
    // Compares the whole column, so it is true only if there is exactly one group row and its
    // download_time is not zero.
    static bool downloaded() {
        return column("select download_time != 0 from group_info") == std::vector<std::string>{"1"};
    }

    // A callback noting the stored members as the caller sees them, then recording the delivery.
    parlo::service::ResultCallback observing() {
        // The table is read before the delivery is recorded, so a test that wakes from waitFor
        // finds the snapshot already filled. The callback holds the fixture by pointer and must
        // not outlive it.
        return [this](std::uint32_t reqid, std::shared_ptr<result::BaseResult> record) {
            seenInCallback = storedMembers();
            deliveries.callback()(reqid, std::move(record));
        };
    }

    std::vector<std::string> seenInCallback;
};

TEST_F(GroupMembersTest, TheLimitCutsTheAnswerWhileTheWholeListIsStoredAfterTheCallback) {
    ASSERT_NE(serviceCenterMgr.doService<group::GetGroupMembers>(observing(), 7u, 3u), 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    const auto record = deliveries.only<result::GroupMembersResult>();
    EXPECT_EQ(record->resultcode, 200);
    EXPECT_EQ(record->groupNumber, 7u);
    EXPECT_EQ(users(record->result), (std::vector<std::uint32_t>{101, 102, 103}));
    // At the time of the callback the table still holds only the old row, although the answer
    // already carries three members from the service.
    EXPECT_EQ(seenInCallback, (std::vector<std::string>{"101:old"}));
    ASSERT_TRUE(eventually([] { return storedMembers().size() == 10; }));
    EXPECT_EQ(storedMembers().front(), "101:user101");
    // The next request is answered locally only once this mark is set, so it is awaited as well as
    // the rows.
    ASSERT_TRUE(eventually([] { return downloaded(); }));
    // The count comes from the whole list of ten and not from the three members the caller
    // received.
    EXPECT_EQ(column("select numbers from group_info"), (std::vector<std::string>{"10"}));
    EXPECT_TRUE(handlerCalls->calls().empty());

    // Downloaded now: answered from the database.
    deliveries.clear();
    // A limit of 0 means no limit: all ten stored members are returned.
    ASSERT_NE(serviceCenterMgr.doService<group::GetGroupMembers>(deliveries.callback(), 7u, 0u), 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    EXPECT_EQ(deliveries.only<result::GroupMembersResult>()->result.size(), 10u);
    EXPECT_EQ(sent("getGroupMembers"), 1u);
}

TEST_F(GroupMembersTest, ASingleMemberMissingFromTheServicesListIsNotAMember) {
    // User 104 is in the service's list and comes back with 200. User 999 is not, which gives
    // 1501, the text saying that the user is not a member of the group, and an empty record with
    // member number 0.
    const struct {
        std::uint32_t user;
        std::int32_t code;
        std::wstring text;
        std::uint32_t member;
    } cases[] = {{104, 200, L"ok", 104}, {999, 1501, L"用户非该群的成员", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // The first round stored the list, so without this reset the second would be answered from
        // the database and would not test the fetched list.
        exec("update group_info set download_time = 0");
        deliveries.clear();
        ASSERT_NE(
            serviceCenterMgr.doService<group::GetGroupMembers>(deliveries.callback(), 7u, false, c.user), 0u);
        ASSERT_TRUE(deliveries.waitFor(1));
        const auto record = deliveries.only<result::GroupMemberResult>();
        EXPECT_EQ(record->resultcode, c.code);
        EXPECT_EQ(record->resultmsg, c.text);
        EXPECT_EQ(record->result.userMember, c.member);
        ASSERT_TRUE(eventually([] { return downloaded(); })) << "the list is stored all the same";
        EXPECT_EQ(storedMembers().size(), 10u);
    }
}

TEST_F(GroupMembersTest, AnEmptyListChangesNothing) {
    // Replaces the ten members on the service with none, while member 101 stays stored locally.
    groups().put_group(serverCard(7, "seven"), {});
    for (const bool single : {false, true}) {
        deliveries.clear();
        const auto reqid =
            single
                ? serviceCenterMgr.doService<group::GetGroupMembers>(deliveries.callback(), 7u, false, 101u)
                : serviceCenterMgr.doService<group::GetGroupMembers>(deliveries.callback(), 7u, 0u);
        ASSERT_NE(reqid, 0u);
        ASSERT_TRUE(deliveries.waitFor(1));
        // Storing happens after the callback, so the test waits for the request to end; checking
        // right after the delivery could miss a late change to the table.
        ASSERT_TRUE(eventually([&] { return !serviceCenterMgr.exists(reqid); }));
        // An empty list is a valid answer to the list request. The single read gives 1501 even
        // though user 101 has a local row, because the service's list decides.
        EXPECT_EQ(deliveries.list()[0].result->resultcode, single ? 1501 : 200);
    }
    EXPECT_EQ(storedMembers(), (std::vector<std::string>{"101:old"}));
    EXPECT_FALSE(downloaded());
}

TEST_F(GroupMembersTest, BlockReadsGiveTheirStatesAndRefreshOnlyWhatIsDue) {
    // Never downloaded: the stored row with state 2, one refresh reported as a full update.
    auto list = serviceCenterMgr.doServiceBlock<group::GetGroupMembers>(7u, Limit{5});
    // The block read does not wait for the download: it returns the one stored row at once, and
    // state 2 tells the caller that the list is due for a refresh.
    EXPECT_EQ(list->state, 2u);
    EXPECT_EQ(users(list->members), (std::vector<std::uint32_t>{101}));
    EXPECT_EQ(serviceCenterMgr.doServiceBlock<group::GetGroupMembers>(7u, 101u)->state, 1u)
        << "a stored member is current though a download is due";
    ASSERT_TRUE(eventually([&] { return !handlerCalls->calls().empty(); }));
    EXPECT_EQ(handlerCalls->calls(), (std::vector<std::string>{"OnGroupFullUpdate [7]"}));
    // Two block reads were made, but only the list read caused a request to the service.
    EXPECT_EQ(sent("getGroupMembers"), 1u);
    // The mark must be set before the next read, which would otherwise still give state 2.
    ASSERT_TRUE(eventually([] { return downloaded(); }));

    list = serviceCenterMgr.doServiceBlock<group::GetGroupMembers>(7u, Limit{4});
    EXPECT_EQ(list->state, 1u);
    EXPECT_EQ(list->members.size(), 4u);

    // Downloaded: an absent member is 3 without a refresh.
    const auto member = serviceCenterMgr.doServiceBlock<group::GetGroupMembers>(7u, 999u);
    EXPECT_EQ(member->state, 3u);
    EXPECT_FALSE(member->info);
    // The reason for the missing member is written to the log, since the block result carries only
    // the state and no info.
    EXPECT_FALSE(linesWith("用户非该群的成员").empty());
    EXPECT_EQ(sent("getGroupMembers"), 1u);

    // Not downloaded and absent: 3 and a full-list refresh.
    exec("update group_info set download_time = 0");
    // Drops the earlier full update, so that the wait below can only end with the new one.
    handlerCalls->clear();
    EXPECT_EQ(serviceCenterMgr.doServiceBlock<group::GetGroupMembers>(7u, 999u)->state, 3u);
    ASSERT_TRUE(eventually([&] { return !handlerCalls->calls().empty(); }));
    // The count includes the first refresh, so 2 means that this read caused exactly one more.
    EXPECT_EQ(sent("getGroupMembers"), 2u);
}

TEST_F(GroupMembersTest, TalkStatusAndConversationPermissionArePassedOn) {
    // Both changes are made on the service only; nothing is written locally, so the values below
    // must come from its answers.
    groups().change_member(7, 103, [](auto& row) {
        row.__set_forbidTalk(1);
        row.__set_expired(3600);
    });
    groups().change_card(7, [](auto& card) {
        card.__set_allForbitTalk(::pro::ferlo::cross::shared::service::GroupAllForbidTalk::type(1));
    });
    ASSERT_NE(serviceCenterMgr.doService<group::GetUserTalkStatusGroup>(deliveries.callback(), 7u, 103u), 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    const auto status = deliveries.only<result::GroupTalkStatusResult>();
    EXPECT_EQ(status->resultcode, 200);
    EXPECT_EQ(status->result.userNumber, 103u);
    EXPECT_EQ(status->result.groupNumber, 7u);
    EXPECT_EQ(status->result.forbidTalk, 1u);
    EXPECT_EQ(status->result.expired, 3600u);
    EXPECT_EQ(store().calls_of("getUserTalkStatusGroup").at(0).arguments, "groupNumber=7,reqUserNumber=103");

    deliveries.clear();
    ASSERT_NE(serviceCenterMgr.doService<group::GetGroupConversationPermission>(deliveries.callback(), 7u),
              0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    const auto permission = deliveries.only<result::GroupConversationPermissionResult>();
    EXPECT_EQ(permission->resultcode, 200);
    EXPECT_EQ(permission->groupNumber, 7u);
    EXPECT_EQ(static_cast<int>(permission->allForbitTalk), 1);

    deliveries.clear();
    // The service has no group 8. The record then carries 0 and -1 in place of the asked number
    // and a permission value.
    ASSERT_NE(serviceCenterMgr.doService<group::GetGroupConversationPermission>(deliveries.callback(), 8u),
              0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    const auto missing = deliveries.only<result::GroupConversationPermissionResult>();
    EXPECT_EQ(missing->resultcode, 404);
    EXPECT_EQ(missing->groupNumber, 0u);
    EXPECT_EQ(static_cast<int>(missing->allForbitTalk), -1);
}

}  // namespace
}  // namespace clients_test
