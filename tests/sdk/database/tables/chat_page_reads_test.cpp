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
// other in time, in one transaction.
void store(int from, int to) {
    parlo::database::AutoTransaction transaction(&MessageDatabaseTest::db());
    const std::string content = richText({L"walnut meeting note"});
    for (int i = from; i < to; ++i) {
        auto item = row("m" + std::to_string(i), 1, content, 1000 + static_cast<std::uint64_t>(i));
        item.sessionId = 1 + static_cast<std::uint32_t>(i % kChats);
        ASSERT_TRUE(MessageDatabaseTest::messages().insert(item)) << i;
    }
}

// Pages checked and decrypted for one chat's newest page on a connection opened anew (cold cache).
long long pagesOfNewestPage(std::uint32_t chat) {
    MessageDatabaseTest::db().closeDB();
    EXPECT_TRUE(MessageDatabaseTest::db().initDB(MessageDatabaseTest::kUser));
    sqlite3* handle = MessageDatabaseTest::db().getConnection()->handle();
    const auto opened = cipherdb::take_page_counts(handle);
    EXPECT_GT(opened.decrypted, 0);  // the schema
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

}  // namespace
