/*
 * Checks the tables kept beside the messages: the one-row session update, the fetched ranges of
 * each session, the pictures found in rich texts and the extend data stored with a message. Rows
 * go in through a table's own singleton or through messages(), and the results are read back
 * through the tables' public queries. Where a return value can't tell two outcomes apart, a
 * CapturingAppender created before the call catches the log line that does.
 */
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
    // The second row differs in every value and is older, yet it replaces the first. getMaxTime
    // therefore gives 300, the time of the row that is left, not 500, the largest ever inserted.
    ASSERT_TRUE(table.insert(2, 2, 300));
    EXPECT_EQ(table.getRecordCount_(), 1);
    EXPECT_EQ(table.getMaxTime(), 300u);
}

TEST_F(SideTables, DeletingASessionHandsOnItsWholeSpanAsFetched) {
    TSyncInfo& ranges = *TSyncInfo::getInstance();
    ASSERT_TRUE(ranges.insertSyncInfo(7, 1, 600, 900, false));
    // The ranges leave a gap from 500 to 600, and the older one still has more to fetch. After the
    // delete both facts must be gone, since nothing is left to fetch in a deleted span.
    ASSERT_TRUE(ranges.insertSyncInfo(7, 1, 100, 500, true));
    ASSERT_TRUE(messages().insert(row("a", 4, "x", 700)));
    ASSERT_TRUE(messages().insert(row("b", 4, "x", 800)));
    // The sync-range manager merges the span at once only after a login's session list.
    parlo::manager::accountMgr.setSessionListLoaded(true);
    parlo::log::CapturingAppender capture;
    EXPECT_EQ(messages().deleteMessageBySession(7, 1), 2);
    // accountMgr is shared by the whole process, so the flag is put back before later tests run.
    parlo::manager::accountMgr.setSessionListLoaded(false);
    // The line shows the span as it was handed on. Its end, 900, is that of the newest range and
    // not 800, the time of the newest message.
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
    // The time bound equals the newer message's own time, 20, and with these flags that message is
    // still part of the page.
    const auto records = TMessageImage::getInstance()->queryImageMessage(7, 1, 20, 256, true, true);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records.front().msgTime, 10u);
    EXPECT_EQ(records.back().msgId, L"i2");
    EXPECT_EQ(records.back().imageIndex, 1u);
    EXPECT_EQ(records.back().sessionId, 7u);
    // A limit of 0 gives no records; it doesn't mean "no limit".
    EXPECT_TRUE(TMessageImage::getInstance()->queryImageMessage(7, 1, 20, 0, true, true).empty());
}

// All ranges grouped by "<type>_<session id>", each group oldest first; a type of its own makes
// another group for the same id.
TEST_F(SideTables, AllRangesAreReadPerSessionOldestFirst) {
    TSyncInfo& ranges = *TSyncInfo::getInstance();
    // The first read happens while no range is stored, so only clearing the map can remove the
    // stale key.
    std::map<std::string, std::list<parlo::database::message::SyncInfo>> all{{"stale", {}}};
    ASSERT_TRUE(ranges.readAllSyncInfo(all));
    EXPECT_TRUE(all.empty()) << "the map is emptied first";
    // Session 7's newer range goes in first, so the expected order can't come from the order of
    // insertion.
    ASSERT_TRUE(ranges.insertSyncInfo(7, 1, 600, 900, false));
    ASSERT_TRUE(ranges.insertSyncInfo(7, 1, 100, 500, true));
    ASSERT_TRUE(ranges.insertSyncInfo(7, 2, 50, 60, false));
    ASSERT_TRUE(ranges.insertSyncInfo(3, 1, 10, 20, true));
    ASSERT_TRUE(ranges.readAllSyncInfo(all));
    std::vector<std::string> read;
    // The map sorts its keys as text: "1_3" comes before "1_7", but a key "1_10" would come before
    // both.
    for (const auto& [key, list] : all)
        for (const auto& range : list)
            read.push_back(key + ":" + std::to_string(range.beginTime) + "-" + std::to_string(range.endTime) +
                           (range.hasMore ? "+" : ""));
    EXPECT_EQ(read, (std::vector<std::string>{"1_3:10-20+", "1_7:100-500+", "1_7:600-900", "2_7:50-60"}));
}

TEST_F(SideTables, ARangeIsDeletedByItsRowIdOnly) {
    TSyncInfo& ranges = *TSyncInfo::getInstance();
    ASSERT_TRUE(ranges.insertSyncInfo(7, 1, 100, 500, true));
    ASSERT_TRUE(ranges.insertSyncInfo(7, 1, 600, 900, false));
    const auto stored = ranges.querySyncInfo(7, 1);
    ASSERT_EQ(stored.size(), 2u);
    const std::uint32_t first = stored.front().id;
    const std::uint32_t unknown = stored.back().id + 100;
    // The cases run in this order on one table: the second needs the row already deleted by the
    // first, and the later ones show that the range from 600 survives a miss.
    const struct {
        const char* name;
        std::uint32_t id;
        bool deleted;
        std::vector<std::uint64_t> left;  // begin times
    } cases[] = {
        {"a stored row", first, true, {600}},
        {"the same row again", first, false, {600}},
        {"an id never stored", unknown, false, {600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        parlo::log::CapturingAppender capture;
        EXPECT_EQ(ranges.deleteSyncInfo(c.id), c.deleted);
        // The spelling is matched exactly as the table logs it. The line must appear on a miss and
        // be absent after a real delete.
        EXPECT_EQ(capture.contains("dbId: " + std::to_string(c.id) + " not exsits!!!"), !c.deleted);
        std::vector<std::uint64_t> left;
        for (const auto& range : ranges.querySyncInfo(7, 1)) left.push_back(range.beginTime);
        EXPECT_EQ(left, c.left);
    }
}

// The extend data comes back byte for byte (zero bytes included); a message without it or an
// unknown id gives an empty text and a line saying which.
TEST_F(SideTables, ExtendDataIsReadByteForByte) {
    // The length is given because a plain C string would end at the zero byte and leave only "a".
    const std::string binary("a\0b\xff", 4);
    auto with = row("with", 1, "x");
    with.extendData = binary;
    ASSERT_TRUE(messages().insert(with));
    ASSERT_TRUE(messages().insert(row("without", 1, "x")));
    // The three empty results look alike to a caller, so the log line tells a message without data
    // from an unknown id. For the empty id nothing stands before " not exists!!!".
    const struct {
        const char* id;
        std::string data;
        const char* line;
    } cases[] = {
        {"with", binary, nullptr},
        {"without", "", "buffer is nullptr!!!"},
        {"unknown", "", "unknown not exists!!!"},
        {"", "", " not exists!!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        parlo::log::CapturingAppender capture;
        EXPECT_EQ(messages().queryExtendData(c.id), c.data);
        if (c.line != nullptr) {
            EXPECT_TRUE(capture.contains(c.line));
        }
    }
    // The same id gave its data above; with the database closed the query gives an empty text
    // instead of throwing.
    db().closeDB();
    EXPECT_EQ(messages().queryExtendData("with"), "");
}
