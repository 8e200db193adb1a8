// The group card reads against the loopback's group service: when the contacts database
// answers, what goes on the wire, what is stored, and when the group sync handler hears of it.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "group_test_support.h"
#include "parlo_clients/get_group_info.h"
#include "parlo_clients/get_group_infos.h"
#include "parlo_clients/get_group_public_info.h"
#include "parlo_clients/get_group_public_infos.h"
#include "parlo_services/service_center_mgr.h"

namespace clients_test {
namespace {

using namespace std::chrono_literals;
using parlo::manager::serviceCenterMgr;
namespace group = parlo::service::group;
namespace result = parlo::service::result;

// Each test starts with cards 5 and 12 on the service. Group 6 is not put there, so tests use it
// as the unknown group. Local rows are added by the tests themselves through storeLocal(), whose
// last argument says whether the row counts as current.
class GroupInfoReadsTest : public GroupClientsTest {
protected:
    void SetUp() override {
        GroupClientsTest::SetUp();
        groups().put_group(serverCard(5, "five from the server"));
        groups().put_group(serverCard(12, "twelve from the server"));
    }
};

TEST_F(GroupInfoReadsTest, ACurrentCardIsAnsweredLocallyAStaleOneIsReadStoredAndNotReported) {
    // The local and service names differ on purpose: the name in the result shows which side
    // answered.
    storeLocal(5, "five here", true);
    ASSERT_NE(serviceCenterMgr.doService<group::GetGroupInfo>(deliveries.callback(), 5u), 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    auto record = deliveries.only<result::GetGroupInfoResult>();
    EXPECT_EQ(record->resultcode, 200);
    EXPECT_EQ(record->resultmsg, L"");
    EXPECT_EQ(record->groupInfo.name, L"five here");
    EXPECT_EQ(sent("getGroupInfo"), 0u);

    // An update_time of zero makes the row stale but leaves its name, so the same request now has
    // to go to the service. Clearing the deliveries lets only() look at the second result alone.
    exec("update group_info set update_time = 0");
    deliveries.clear();
    ASSERT_NE(serviceCenterMgr.doService<group::GetGroupInfo>(deliveries.callback(), 5u), 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    record = deliveries.only<result::GetGroupInfoResult>();
    EXPECT_EQ(record->resultcode, 200);
    EXPECT_EQ(record->groupInfo.name, L"five from the server");
    EXPECT_EQ(sent("getGroupInfo"), 1u);
    // The last field is 1 for a current row and 0 for a stale one. Here it shows that the read
    // replaced the name and also made the row current again.
    EXPECT_EQ(localCards(), (std::vector<std::string>{"5:five from the server:1"}));
    EXPECT_TRUE(handlerCalls->calls().empty()) << "a caller's read is not reported";
    // After the clear, entry 0 is the second request, so the log line looked for belongs to the
    // read that reached the service.
    EXPECT_FALSE(linesWith(" reqid=" + std::to_string(deliveries.list()[0].reqid) + ", groupNumber=5,",
                           "parlo::service::group::GetGroupInfo::doService")
                     .empty());
}

TEST_F(GroupInfoReadsTest, AServerRefusalIsPassedOnAndStoresNothing) {
    // The row has to be stale. A current one would be answered locally with 200 and the refusal
    // would not be reached.
    storeLocal(5, "five here", false);
    groups().refuse("getGroupInfo", 5, {5002, "gone"});
    ASSERT_NE(serviceCenterMgr.doService<group::GetGroupInfo>(deliveries.callback(), 5u), 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    const auto record = deliveries.only<result::GetGroupInfoResult>();
    EXPECT_EQ(record->resultcode, 5002);
    EXPECT_EQ(record->resultmsg, L"gone");
    // The trailing 0 shows that the refusal did not mark the old row as current either.
    EXPECT_EQ(localCards(), (std::vector<std::string>{"5:five here:0"}));
    groups().allow("getGroupInfo", 5);
}

// A 200 without a card (the loopback's refusal with code 200 writes none) stores nothing: saving
// the absent card made a row for group 0. The caller and the refresh still end normally.
TEST_F(GroupInfoReadsTest, AReplyWithoutACardStoresAndReportsNothing) {
    storeLocal(5, "five here", false);
    groups().refuse("getGroupInfo", 5, {200, "ok"});
    ASSERT_NE(serviceCenterMgr.doService<group::GetGroupInfo>(deliveries.callback(), 5u), 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    const auto record = deliveries.only<result::GetGroupInfoResult>();
    EXPECT_EQ(record->resultcode, 200);
    // Number 0 is what the result holds when no card was filled in.
    EXPECT_EQ(record->groupInfo.groupNumber, 0u);

    // This request has no callback, so its end is seen when exists() turns false. The count of 2
    // is the caller's read above plus this refresh.
    const auto refresh = serviceCenterMgr.doServiceNoCB<group::GetGroupInfo>(5u, true);
    ASSERT_NE(refresh, 0u);
    ASSERT_TRUE(eventually([&] { return sent("getGroupInfo") == 2 && !serviceCenterMgr.exists(refresh); }));
    EXPECT_EQ(localCards(), (std::vector<std::string>{"5:five here:0"}));
    EXPECT_TRUE(handlerCalls->calls().empty());
    groups().allow("getGroupInfo", 5);
}

TEST_F(GroupInfoReadsTest, BlockReadsGiveTheirStateAndRefreshWhatIsStaleOrMissing) {
    storeLocal(5, "five here", true);
    storeLocal(12, "twelve here", false);
    // State 1 is a current row, state 2 a stale row that is still handed out, and state 3 no row,
    // with a null info. Groups 12 and 6 each start a refresh, which gives the two calls awaited
    // below.
    const struct {
        std::uint32_t group;
        std::uint32_t state;
        const wchar_t* name;  // null: no card
    } cases[] = {{5, 1, L"five here"}, {12, 2, L"twelve here"}, {6, 3, nullptr}};
    for (const auto& c : cases) {
        const auto block = serviceCenterMgr.doServiceBlock<group::GetGroupInfo>(c.group);
        EXPECT_EQ(block->state, c.state) << c.group;
        if (c.name) {
            ASSERT_TRUE(block->info) << c.group;
            EXPECT_EQ(block->info->name, c.name);
        } else {
            EXPECT_FALSE(block->info) << c.group;
        }
    }
    // The refreshes of 12 and 6: 12 stored and reported; 6 is unknown to the service (404).
    ASSERT_TRUE(eventually([&] { return sent("getGroupInfo") == 2 && !handlerCalls->calls().empty(); }));
    // Waits for the stored row as well as the report. Card 5 comes first in the list, so index 1
    // is card 12.
    ASSERT_TRUE(eventually(
        [&] { return localCards().size() == 2 && localCards()[1] == "12:twelve from the server:1"; }));
    // Group 5 was current and needed no refresh, and the refresh of 6 found no card, so 12 is the
    // one group reported.
    EXPECT_EQ(handlerCalls->calls(), (std::vector<std::string>{"OnGroupInfoUpdate [12]"}));
    // The two refreshes run on different workers: the service may take either first.
    std::vector<std::string> asked;
    for (const auto& call : store().calls_of("getGroupInfo")) asked.push_back(call.arguments);
    // The sort compares text, so "groupNumber=12" comes before "groupNumber=6".
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"groupNumber=12", "groupNumber=6"}));
}

TEST_F(GroupInfoReadsTest, BlockReadsDuringOneHeldRefreshShareIt) {
    // The delay keeps the first refresh unanswered long enough for a second block read to fall
    // inside it.
    service().set_reply_delay(300ms);
    EXPECT_EQ(serviceCenterMgr.doServiceBlock<group::GetGroupInfo>(5u)->state, 3u);
    // The second read must start after the service has taken the first call; otherwise the test
    // would not show that the two overlap.
    ASSERT_TRUE(eventually([&] { return sent("getGroupInfo") == 1; }));
    EXPECT_EQ(serviceCenterMgr.doServiceBlock<group::GetGroupInfo>(5u)->state, 3u);
    ASSERT_TRUE(eventually([&] { return !handlerCalls->calls().empty(); }));
    service().set_reply_delay(0ms);
    // The report has arrived, so the card is now stored and current. Two reads with state 3 led to
    // one call, and this third read adds none.
    EXPECT_EQ(serviceCenterMgr.doServiceBlock<group::GetGroupInfo>(5u)->state, 1u);
    EXPECT_EQ(sent("getGroupInfo"), 1u);
    EXPECT_EQ(handlerCalls->calls(), (std::vector<std::string>{"OnGroupInfoUpdate [5]"}));
}

TEST_F(GroupInfoReadsTest, ACancelledReadGetsTheCancelCodeAndStoresNothing) {
    // The held reply leaves time to cancel after the service has counted the call but before its
    // answer arrives.
    service().set_reply_delay(300ms);
    const auto reqid = serviceCenterMgr.doService<group::GetGroupInfo>(deliveries.callback(), 5u);
    ASSERT_NE(reqid, 0u);
    ASSERT_TRUE(eventually([&] { return sent("getGroupInfo") == 1; }));
    serviceCenterMgr.cancelTask(reqid);
    // A cancelled request still delivers a result, so the caller is not left waiting.
    ASSERT_TRUE(deliveries.waitFor(1));
    const auto record = deliveries.only<result::GetGroupInfoResult>();
    EXPECT_EQ(record->resultcode, 60002);
    EXPECT_EQ(record->resultmsg, L"操作已取消");
    EXPECT_TRUE(localCards().empty());
}

TEST_F(GroupInfoReadsTest, SeveralCardsAreStoredAndReportedTogether) {
    storeLocal(5, "five here", false);
    // Three orders are checked here. The request keeps the caller's 12, 6, 5; the single report
    // lists 12, 5 without the unknown 6; and the stored cards are read back as 5, 12.
    ASSERT_NE(
        serviceCenterMgr.doServiceNoCB<group::GetGroupInfos>(std::vector<std::uint32_t>{12, 6, 5}, true), 0u);
    ASSERT_TRUE(eventually([&] { return !handlerCalls->calls().empty(); }));
    EXPECT_EQ(handlerCalls->calls(), (std::vector<std::string>{"OnGroupInfoUpdate [12,5]"}));
    EXPECT_EQ(localCards(),
              (std::vector<std::string>{"5:five from the server:1", "12:twelve from the server:1"}));
    EXPECT_EQ(store().calls_of("getGroupInfos")[0].arguments, "groupNumbers=12;6;5");
}

TEST_F(GroupInfoReadsTest, NoNumbersSendNothingAndEndTheRequest) {
    const auto reqid =
        serviceCenterMgr.doServiceNoCB<group::GetGroupInfos>(std::vector<std::uint32_t>{}, true);
    // An empty list still gets a request id. The test then waits for that request to disappear,
    // because no call, callback or report would mark its end.
    ASSERT_NE(reqid, 0u);
    ASSERT_TRUE(eventually([&] { return !serviceCenterMgr.exists(reqid); }));
    EXPECT_FALSE(linesWith("groupNumbers Size is 0.").empty());
    EXPECT_EQ(sent("getGroupInfos"), 0u);
    EXPECT_TRUE(handlerCalls->calls().empty());
}

TEST_F(GroupInfoReadsTest, PublicCardsComeFromACurrentRowOrTheServiceAndAreOnlyLogged) {
    storeLocal(5, "five here", true);
    // There is no callback here, so the result code is checked through the log line carrying this
    // request id.
    const auto local = serviceCenterMgr.doServiceNoCB<group::GetGroupPublicInfo>(5u);
    ASSERT_TRUE(eventually([&] { return !serviceCenterMgr.exists(local); }));
    EXPECT_EQ(sent("getGroupPublicInfo"), 0u);
    EXPECT_FALSE(linesWith(" reqid=" + std::to_string(local) + ", code=200",
                           "parlo::service::group::GetGroupPublicInfo::onCompleted")
                     .empty());

    serviceCenterMgr.doServiceNoCB<group::GetGroupPublicInfo>(12u);
    // Group 5 has a current local row and is still in the arguments sent, so the list read does
    // not take it from the database as the single read does.
    serviceCenterMgr.doServiceNoCB<group::GetGroupPublicInfos>(std::vector<std::uint32_t>{5, 12});
    ASSERT_TRUE(
        eventually([&] { return sent("getGroupPublicInfo") == 1 && sent("getGroupPublicInfos") == 1; }));
    EXPECT_EQ(store().calls_of("getGroupPublicInfo")[0].arguments, "groupNumber=12");
    EXPECT_EQ(store().calls_of("getGroupPublicInfos")[0].arguments, "groupNumbers=5;12");
    // Card 12 was fetched twice and still has no row, and card 5 keeps its local name.
    EXPECT_EQ(localCards(), (std::vector<std::string>{"5:five here:1"})) << "public cards are not stored";
}

}  // namespace
}  // namespace clients_test
