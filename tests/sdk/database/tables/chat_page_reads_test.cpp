#include <algorithm>
#include <gtest/gtest.h>
#include <string>

#include "cipherdb/cipherdb.h"
#include "message_database_fixture.h"
#include "parlo_tables/auto_transaction.h"

using namespace message_database_test;

namespace {

using ChatPageReads = MessageDatabaseTest;

constexpr int kChats = 20;
constexpr std::uint8_t kPage = 50;

// Adds messages `from`..`to`-1 to the store, message i in chat 1 + i % kChats, one after the
// other in time, in one transaction, each holding `text`.
void store(int from, int to, const std::wstring& text = L"walnut meeting note") {
    parlo::database::AutoTransaction transaction(&MessageDatabaseTest::db());
    const std::string content = richText({text});
    for (int i = from; i < to; ++i) {
        auto item = row("m" + std::to_string(i), 1, content, 1000 + static_cast<std::uint64_t>(i));
        item.sessionId = 1 + static_cast<std::uint32_t>(i % kChats);
        ASSERT_TRUE(MessageDatabaseTest::messages().insert(item)) << i;
    }
}

// The database opened anew (a cold cache), its schema read: the handle.
sqlite3* reopened() {
    MessageDatabaseTest::db().closeDB();
    EXPECT_TRUE(MessageDatabaseTest::db().initDB(MessageDatabaseTest::kUser));
    sqlite3* handle = MessageDatabaseTest::db().getConnection()->handle();
    const auto opened = cipherdb::take_page_counts(handle);
    EXPECT_GT(opened.decrypted, 0);  // the schema
    return handle;
}

// Pages checked and decrypted for one chat's newest page on a connection opened anew (cold cache).
long long pagesOfNewestPage(std::uint32_t chat) {
    sqlite3* handle = reopened();
    const auto page = MessageDatabaseTest::messages().queryMessage(chat, 1, 1u << 30, kPage, true, false);
    EXPECT_EQ(page.size(), kPage);
    return cipherdb::take_page_counts(handle).decrypted;
}

// A chat's newest page reads what the page holds, found through the chat's time index: a store
// ten times as large costs it at most a few more pages (a deeper tree), not ten times as many.
TEST_F(ChatPageReads, NewestPageCostsTheSameInAStoreTenTimesAsLarge) {
    store(0, 2000);
    const long long small = pagesOfNewestPage(3);
    store(2000, 20000);
    const long long large = pagesOfNewestPage(3);
    EXPECT_GT(small, 10);
    EXPECT_LE(large, small + 4) << "pages decrypted: " << small << " at 2,000 messages, " << large << " at 20,000";
}

// What one global search (every chat's hit count and newest hit) cost: pages decrypted and the
// most memory SQLite held beyond what it held before, on a connection opened anew with a page cache
// of 100 pages, so that the cache's own growth stays a small fixed part of what the search holds.
struct GlobalSearchWork {
    double pages = 0, bytes = 0;
};
GlobalSearchWork globalSearchWork(int hits) {
    sqlite3* handle = reopened();
    EXPECT_EQ(sqlite3_exec(handle, "PRAGMA cache_size = 100", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_int64 before = 0, highest = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &before, &highest, 1);
    const auto chats = MessageDatabaseTest::messages().searchMessageByKey(0, "walnut", 0, 1u << 30, 0);
    sqlite3_int64 after = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &after, &highest, 0);
    EXPECT_EQ(chats.size(), static_cast<std::size_t>(kChats));
    int counted = 0;
    for (const auto& chat : chats) counted += static_cast<int>(chat.count);
    EXPECT_EQ(counted, hits);
    EXPECT_GT(highest, before);
    return {static_cast<double>(cipherdb::take_page_counts(handle).decrypted), static_cast<double>(highest - before)};
}

// The global search reads every hit's row once, in the order of the file, and groups the hits by
// their chat's keys: a hit costs the same pages in a store ten times as large, and each hit more
// holds a few bytes. Grouping the hits' whole rows held every hit's content at once in the sorter,
// which spilled and merged more the larger the store.
TEST_F(ChatPageReads, GlobalSearchCostsTheSameAHitInAStoreTenTimesAsLarge) {
    const std::wstring text = L"walnut " + std::wstring(600, L'x');
    constexpr int kSmall = 2000, kLarge = 20000;
    store(0, kSmall, text);
    const GlobalSearchWork small = globalSearchWork(kSmall);
    store(kSmall, kLarge, text);
    const GlobalSearchWork large = globalSearchWork(kLarge);
    EXPECT_LE(large.pages / kLarge, small.pages / kSmall * 1.1)
        << "pages decrypted: " << small.pages << " for " << kSmall << " hits, " << large.pages << " for " << kLarge;
    // A hit's chat, time and row id, not its 600 letters of content.
    const double bytesAHitMore = (large.bytes - small.bytes) / (kLarge - kSmall);
    EXPECT_LT(bytesAHitMore, 100) << "bytes held: " << small.bytes << " for " << kSmall << " hits, " << large.bytes
                                  << " for " << kLarge;
}

std::int64_t takeStatus(sqlite3* handle, int op) {
    int current = 0, highest = 0;
    sqlite3_db_status(handle, op, &current, &highest, 1);
    return current;
}

// Pages SQLite touched (from its cache or the file) and wrote out a row for storing messages
// `from`..`to`-1 in transactions of 1,000, each row with its full-text entry, its image rows and
// its four index entries: several commits, so that the full-text index's merges (done a little
// at each commit) count at their share.
struct InsertWork {
    double touched = 0, written = 0;
};
InsertWork insertWork(int from, int to) {
    sqlite3* handle = MessageDatabaseTest::db().getConnection()->handle();
    for (int op : {SQLITE_DBSTATUS_CACHE_HIT, SQLITE_DBSTATUS_CACHE_MISS, SQLITE_DBSTATUS_CACHE_WRITE})
        takeStatus(handle, op);
    for (int first = from; first < to; first += 1000) store(first, std::min(to, first + 1000));
    const double rows = to - from;
    return {static_cast<double>(takeStatus(handle, SQLITE_DBSTATUS_CACHE_HIT) +
                                takeStatus(handle, SQLITE_DBSTATUS_CACHE_MISS)) / rows,
            static_cast<double>(takeStatus(handle, SQLITE_DBSTATUS_CACHE_WRITE)) / rows};
}

// A row stored costs the pages of one walk down each tree it enters and its share of the pages the
// commits write: in a store ten times as large a tree may be a level deeper and the full-text
// index's segments merged a level more (its work a row grows with the logarithm of the store),
// never ten times the work.
TEST_F(ChatPageReads, AStoredRowCostsAboutTheSamePagesInAStoreTenTimesAsLarge) {
    constexpr int kWindow = 4000;
    insertWork(0, 4000);
    const InsertWork small = insertWork(4000, 4000 + kWindow);
    insertWork(4000 + kWindow, 40000);
    const InsertWork large = insertWork(40000, 40000 + kWindow);
    EXPECT_GT(small.touched, 5);
    EXPECT_LE(large.touched, small.touched * 1.3) << "pages touched a row at 4,000-8,000 and 40,000-44,000 messages";
    EXPECT_LE(large.written, small.written * 2.5) << "pages written a row at 4,000-8,000 and 40,000-44,000 messages";
}

}  // namespace
