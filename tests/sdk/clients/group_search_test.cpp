// The group searches against the loopback's group service: the key on the wire and in the log,
// the groups found in the service's order, codes passed on, and equal searches joined.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "group_test_support.h"
#include "parlo_clients/advanced_search_group.h"
#include "parlo_clients/search_group.h"
#include "parlo_services/service_center_mgr.h"

namespace clients_test {
namespace {

using namespace std::chrono_literals;
using parlo::manager::serviceCenterMgr;
namespace group = parlo::service::group;
namespace result = parlo::service::result;

// Seeds the loopback's group store with three cards and checks what comes back through the client.
// The search helper runs one request to its end and returns its record, while the join and
// advanced-search tests start their own requests, because they need the reqid or a second caller.
// Expectations come from two sides: the delivered record, and the calls and log lines the service
// and client left behind.
class GroupSearchTest : public GroupClientsTest {
protected:
    void SetUp() override {
        // The base set-up empties the group store, so it must run before the cards are put in.
        GroupClientsTest::SetUp();
        auto twelve = serverCard(12, "一个群");
        // Only card 12 gets a member count and only card 5 a verification value, which lets the
        // first test tell set fields from unset ones.
        twelve.__set_numbers(4);
        groups().put_group(twelve);
        groups().put_group(serverCard(3, "plain"));
        auto five = serverCard(5, "另一个群");
        five.__set_identityVerification(
            ::pro::ferlo::cross::shared::service::GroupIdentityVerification::type(1));
        groups().put_group(five);
    }

    std::shared_ptr<result::SearchGroupResult> search(const std::string& key) {
        // One test searches several times; without this the earlier record would satisfy the wait
        // and be returned.
        deliveries.clear();
        EXPECT_NE(serviceCenterMgr.doService<group::SearchGroup>(deliveries.callback(), key), 0u);
        EXPECT_TRUE(deliveries.waitFor(1));
        return deliveries.only<result::SearchGroupResult>();
    }
};

TEST_F(GroupSearchTest, TheKeyGoesAsUtf8AndTheGroupsKeepTheServicesOrder) {
    const auto found = search("群");
    EXPECT_EQ(store().calls_of("searchGroup").at(0).arguments, "searchKey=\xE7\xBE\xA4");
    // The log carries the key's length in bytes: one character, three UTF-8 bytes.
    EXPECT_FALSE(linesWith("searchKey=3,", "parlo::service::group::SearchGroup::doService").empty());
    EXPECT_TRUE(linesWith("\xE7\xBE\xA4").empty()) << "the key itself is never logged";
    EXPECT_EQ(found->resultcode, 200);
    ASSERT_EQ(found->result.size(), 2u);
    const auto& first = found->result.front();
    EXPECT_EQ(first.groupNumber, 12u);
    EXPECT_EQ(first.name, L"一个群");
    EXPECT_EQ(first.numbers, 4u);
    // Card 12 was stored without these two fields, and an unset one arrives as -1, not 0.
    EXPECT_EQ(static_cast<int>(first.identityVerification), -1);
    EXPECT_EQ(static_cast<int>(first.groupType), -1);
    EXPECT_EQ(found->result.back().groupNumber, 5u);
    EXPECT_EQ(static_cast<int>(found->result.back().identityVerification), 1);

    EXPECT_TRUE(search("nothing like it")->result.empty());
    EXPECT_EQ(search("")->result.size(), 3u) << "an empty key is sent as it is";
}

TEST_F(GroupSearchTest, ARefusalIsPassedOnWithAnEmptyList) {
    store().refuse("searchGroup", {500, "search is down"});
    const auto found = search("群");
    EXPECT_EQ(found->resultcode, 500);
    EXPECT_EQ(found->resultmsg, L"search is down");
    EXPECT_TRUE(found->result.empty());
}

TEST_F(GroupSearchTest, AnEqualSearchWhileTheFirstRunsIsJoined) {
    // The delay keeps the first search in flight while the second is made; an answered search
    // could not be joined.
    service().set_reply_delay(300ms);
    Deliveries second;
    const auto first =
        serviceCenterMgr.doService<group::SearchGroup>(deliveries.callback(), std::string("群"));
    const auto joined = serviceCenterMgr.doService<group::SearchGroup>(second.callback(), std::string("群"));
    EXPECT_EQ(joined, first);
    ASSERT_TRUE(deliveries.waitFor(1));
    service().set_reply_delay(0ms);
    EXPECT_EQ(sent("searchGroup"), 1u);
    // The joining caller gets the first reqid back, but its own callback has received nothing when
    // the first is delivered.
    EXPECT_TRUE(second.list().empty());
}

TEST_F(GroupSearchTest, TheAdvancedSearchSendsKeyAndParameterAndOnlyLogs) {
    const auto reqid = serviceCenterMgr.doServiceNoCB<group::AdvancedSearchGroup>(
        std::string("群"), ::pro::ferlo::vod::cross::client::group::service::GroupSearchParam());
    ASSERT_NE(reqid, 0u);
    // With no callback to wait for, the end shows only in the reqid leaving the service center.
    ASSERT_TRUE(eventually([&] { return !serviceCenterMgr.exists(reqid); }));
    EXPECT_EQ(store().calls_of("advancedSearchGroup").at(0).arguments, "searchKey=\xE7\xBE\xA4");
    EXPECT_FALSE(linesWith(" reqid=" + std::to_string(reqid) + ", code=200",
                           "parlo::service::group::AdvancedSearchGroup::onCompleted")
                     .empty());
}

}  // namespace
}  // namespace clients_test
