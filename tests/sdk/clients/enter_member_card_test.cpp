// One enterprise member card against the loopback's enterprise service: answered from the
// contacts database only while the stored card is current, stored from the service otherwise, and
// told to the enterprise sync handler only by the Block read's background refresh.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "enter_directory_fixture.h"
#include "parlo_clients/get_enter_user_info.h"
#include "parlo_core/utils.h"
#include "parlo_services/service_center_mgr.h"

namespace clients_test {
namespace {

using parlo::common::Utils;
using parlo::manager::serviceCenterMgr;
namespace enter = parlo::service::enter;
namespace result = parlo::service::result;

constexpr std::uint32_t unknownUser = 99;

class EnterMemberCardTest : public EnterDirectoryTest {
protected:
    // Member 2's card of enterprise 61 as stored locally.
    static void storeLocalCard(std::uint64_t updateTime) {
        exec(
            "insert into enter_user_info(enter_id, user_id, real_name, update_time) values (61, 2, 'local two', " +
            std::to_string(updateTime) + ")");
    }

    // "<user>:<name>:<current>" of every stored card of enterprise 61.
    static std::vector<std::string> localCards() {
        return column(
            "select user_id || ':' || ifnull(real_name, '') || ':' || (update_time > 0) from enter_user_info "
            "where enter_id = 61 order by user_id");
    }

    std::shared_ptr<result::EnterUserInfoResult> card(std::uint32_t userNumber) {
        deliveries.clear();
        serviceCenterMgr.doService<enter::GetEnterUserInfo>(deliveries.callback(), std::uint32_t{smallEnter},
                                                            userNumber);
        EXPECT_TRUE(deliveries.waitFor(1));
        return deliveries.only<result::EnterUserInfoResult>();
    }
};

struct CardCase {
    const char* name;
    bool storedBefore;
    std::uint64_t updateTime;
    std::uint32_t user;
    int code;
    std::wstring message;
    std::wstring realName;
    std::size_t asked;
    std::vector<std::string> storedAfter;
};

// A request made for a callback never notifies, whatever it stored.
TEST_F(EnterMemberCardTest, ACurrentCardIsLocalOthersAreAskedForAndStoredWithoutANotice) {
    const std::vector<CardCase> cases{
        {"current", true, 900, 2, 200, L"", L"local two", 0, {"2:local two:1"}},
        {"never filled", true, 0, 2, 200, L"ok", L"real 2", 1, {"2:real 2:1"}},
        {"not stored", false, 0, 2, 200, L"ok", L"real 2", 1, {"2:real 2:1"}},
        {"unknown to the service", false, 0, unknownUser, 404, L"not found", L"", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from enter_user_info");
        if (c.storedBefore) storeLocalCard(c.updateTime);
        const auto before = callsOf("getEnterUserInfo");
        handlerCalls->clear();

        const auto record = card(c.user);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->resultcode, c.code);
        EXPECT_EQ(record->resultmsg, c.message);
        EXPECT_EQ(record->result.realName, c.realName);
        EXPECT_EQ(callsOf("getEnterUserInfo") - before, c.asked);
        // The card is stored before the callback runs.
        EXPECT_EQ(localCards(), c.storedAfter);
        EXPECT_TRUE(handlerCalls->calls().empty());
    }
}

struct BlockCase {
    const char* name;
    bool stored;
    std::uint64_t updateTime;
    std::uint32_t user;
    std::uint32_t state;
    std::wstring blockName;  // empty: the block holds no card
    std::vector<std::string> notices;
    std::vector<std::string> storedAfter;
};

class EnterMemberBlockTest : public EnterMemberCardTest, public ::testing::WithParamInterface<BlockCase> {};

// States 1, 2 and 3; only 2 and 3 start one refresh, whose stored card is told once with the
// block's own ids; the next Block read then finds it current.
TEST_P(EnterMemberBlockTest, TheStateSaysWhatWasFoundAndOnlyAStaleOrMissingCardIsRefreshedAndTold) {
    const auto c = GetParam();
    if (c.stored) storeLocalCard(c.updateTime);

    const auto block = enter::GetEnterUserInfo().doServiceBlock(smallEnter, c.user);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->state, c.state);
    ASSERT_EQ(block->info != nullptr, !c.blockName.empty());
    if (block->info) {
        EXPECT_EQ(block->info->realName, c.blockName);
    }

    const std::size_t refreshes = c.state == 1 ? 0 : 1;
    if (refreshes == 1) {
        // Done once its completion is logged (a 404 stores and tells nothing).
        ASSERT_TRUE(eventually([&] {
            return !linesWith(" code=", "parlo::service::enter::GetEnterUserInfo::onCompleted").empty() &&
                   handlerCalls->calls().size() == c.notices.size();
        }));
    }
    EXPECT_EQ(callsOf("getEnterUserInfo"), refreshes);
    if (refreshes == 1) {
        EXPECT_EQ(store().calls_of("getEnterUserInfo").front().arguments,
                  "enterId=61,reqUserNumber=" + std::to_string(c.user));
    }
    EXPECT_EQ(handlerCalls->calls(), c.notices);
    EXPECT_EQ(localCards(), c.storedAfter);

    if (c.notices.empty()) return;
    const auto again = enter::GetEnterUserInfo().doServiceBlock(smallEnter, c.user);
    ASSERT_TRUE(again && again->info);
    EXPECT_EQ(again->state, 1u);
    EXPECT_EQ(again->info->realName, L"real 2");
    EXPECT_EQ(callsOf("getEnterUserInfo"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    States, EnterMemberBlockTest,
    ::testing::Values(
        BlockCase{"Current", true, 900, 2, 1, L"local two", {}, {"2:local two:1"}},
        BlockCase{"NeverFilled", true, 0, 2, 2, L"local two", {"OnEnterMemberUpdate 61 [2]"}, {"2:real 2:1"}},
        BlockCase{"Missing", false, 0, 2, 3, L"", {"OnEnterMemberUpdate 61 [2]"}, {"2:real 2:1"}},
        BlockCase{"MissingAndUnknownToTheService", false, 0, unknownUser, 3, L"", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace clients_test
