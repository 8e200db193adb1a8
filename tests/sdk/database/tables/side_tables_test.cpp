#include <gtest/gtest.h>

#include "message_database_fixture.h"
#include "parlo_base/account_mgr.h"
#include "parlo_core/log_capture.h"
#include "parlo_tables/t_message_image.h"
#include "parlo_tables/t_session_update.h"
#include "parlo_tables/t_sync_info.h"

using namespace message_database_test;
using namespace parlo::database::message;

namespace {

using SideTables = MessageDatabaseTest;

}  // namespace

TEST_F(SideTables, SessionUpdateStaysOneRow) {
    TSessionUpdate& table = *TSessionUpdate::getInstance();
    EXPECT_EQ(table.getMaxTime(), 0u);
    ASSERT_TRUE(table.insert(1, 1, 500));
    ASSERT_TRUE(table.insert(2, 2, 300));
    EXPECT_EQ(table.getRecordCount_(), 1);
    EXPECT_EQ(table.getMaxTime(), 300u);
}

TEST_F(SideTables, DeletingASessionHandsOnItsWholeSpanAsFetched) {
    TSyncInfo& ranges = *TSyncInfo::getInstance();
    ASSERT_TRUE(ranges.insertSyncInfo(7, 1, 600, 900, false));
    ASSERT_TRUE(ranges.insertSyncInfo(7, 1, 100, 500, true));
    ASSERT_TRUE(messages().insert(row("a", 4, "x", 700)));
    ASSERT_TRUE(messages().insert(row("b", 4, "x", 800)));
    // The sync-range manager merges the span at once only after a login's session list.
    parlo::manager::accountMgr.setSessionListLoaded(true);
    parlo::log::CapturingAppender capture;
    EXPECT_EQ(messages().deleteMessageBySession(7, 1), 2);
    parlo::manager::accountMgr.setSessionListLoaded(false);
    EXPECT_TRUE(capture.contains(
        " sessionId=7, sessionType=1, beginTime=0, endTime=900, hasMore=0, (int)syncInfoType=2,"));
    // One complete range from 0 to the session's newest end is left.
    const auto stored = ranges.querySyncInfo(7, 1);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().beginTime, 0u);
    EXPECT_EQ(stored.front().endTime, 900u);
    EXPECT_FALSE(stored.front().hasMore);
}

TEST_F(SideTables, ImagePagesComeOldestFirst) {
    ASSERT_TRUE(messages().insert(row("i1", 1, richText({L"http://a/1.png", L"http://a/1.png"}), 10)));
    ASSERT_TRUE(messages().insert(row("i2", 1, richText({L"x", L"http://a/2.png"}), 20)));
    const auto records = TMessageImage::getInstance()->queryImageMessage(7, 1, 20, 256, true, true);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records.front().msgTime, 10u);
    EXPECT_EQ(records.back().msgId, L"i2");
    EXPECT_EQ(records.back().imageIndex, 1u);
    EXPECT_EQ(records.back().sessionId, 7u);
    EXPECT_TRUE(TMessageImage::getInstance()->queryImageMessage(7, 1, 20, 0, true, true).empty());
}
