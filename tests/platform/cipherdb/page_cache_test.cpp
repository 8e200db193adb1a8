#include "cipherdb/page_cache.h"

#include <cstdlib>
#include <cstring>

#include "cipherdb_test_support.h"

namespace cipherdb_test {
namespace {

// What SQLite reserves for a connection's page cache when nothing else was configured: its
// compile-time reserve, or SQLite's default of 20 pages.
int builtInReservePages() {
    constexpr const char* kOption = "DEFAULT_PCACHE_INITSZ=";
    for (int i = 0; const char* option = sqlite3_compileoption_get(i); ++i)
        if (std::strncmp(option, kOption, std::strlen(kOption)) == 0) return std::atoi(option + std::strlen(kOption));
    return 20;
}

// SQLite takes the page cache's setting only while it is shut down: each case shuts it down,
// applies its setting, and puts the built-in reserve back at the end for the cases that follow.
class PageCacheTest : public CipherdbTest {
protected:
    void SetUp() override { ASSERT_EQ(sqlite3_shutdown(), SQLITE_OK); }
    void TearDown() override {
        EXPECT_EQ(sqlite3_shutdown(), SQLITE_OK);
        EXPECT_EQ(sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, builtInReservePages()), SQLITE_OK);
    }

    // The most SQLite's memory grew by while a connection opened a one-page database the way the
    // data component opens its settings and read a row of it.
    sqlite3_int64 peakGrowthOfAOneRowRead() {
        const std::string file = path("settings.db");
        {
            sqlite3* db = nullptr;
            EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                      SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE config (key TEXT, value TEXT);"
                                       "INSERT INTO config VALUES ('k', 'v')",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close_v2(db);
        }
        const sqlite3_int64 before = sqlite3_memory_used();
        sqlite3_memory_highwater(1);
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "SELECT value FROM config WHERE key = 'k'", nullptr, nullptr, nullptr), SQLITE_OK);
        const sqlite3_int64 growth = sqlite3_memory_highwater(0) - before;
        sqlite3_close_v2(db);
        return growth;
    }

    // Room for the pages a reserve would hold, at SQLite's default page size of 4096 bytes.
    static sqlite3_int64 reserveBytes() { return sqlite3_int64{builtInReservePages()} * 4096; }
};

// The control: with the built-in reserve a one-row read grows SQLite's memory by the whole
// reserve (so the check below can fail).
TEST_F(PageCacheTest, WithoutItAOneRowReadTakesTheWholeReserve) {
    ASSERT_EQ(sqlite3_initialize(), SQLITE_OK);
    EXPECT_GT(peakGrowthOfAOneRowRead(), reserveBytes());
}

TEST_F(PageCacheTest, AOneRowReadTakesOnlyThePagesItReads) {
    ASSERT_EQ(cipherdb::take_cache_pages_as_read(), SQLITE_OK);
    ASSERT_EQ(sqlite3_initialize(), SQLITE_OK);
    EXPECT_LT(peakGrowthOfAOneRowRead(), reserveBytes() / 2);
}

TEST_F(PageCacheTest, ItIsTakenOnlyBeforeSqliteInitialises) {
    ASSERT_EQ(sqlite3_initialize(), SQLITE_OK);
    EXPECT_EQ(cipherdb::take_cache_pages_as_read(), SQLITE_MISUSE);
}

}  // namespace
}  // namespace cipherdb_test
