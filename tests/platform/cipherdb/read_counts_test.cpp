#include <gtest/gtest.h>
#include <sqlite3.h>

#include "cipherdb/cipherdb.h"
#include "cipherdb_test_support.h"

namespace cipherdb_test {
namespace {

using ReadCountsTest = CipherdbTest;

std::int64_t cacheMisses(sqlite3* db) {
    int current = 0, highest = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 1);
    return current;
}

// Two tables written in turns, so each one's leaves lie in short runs of consecutive pages between
// the other's: a scan of one reads pages ahead that it never asks for. Only the pages SQLite asks
// for are checked and decrypted (once each), and the scan's own rows are all there. Page counts
// are zeros for a database not opened through cipherdb.
TEST_F(ReadCountsTest, PagesReadAheadAreCheckedOnlyWhenAskedFor) {
    {
        Db db(path("runs.db"), kKey);
        ASSERT_EQ(db.exec("PRAGMA synchronous=OFF; CREATE TABLE a(id INTEGER PRIMARY KEY, pad BLOB);"
                          "CREATE TABLE b(id INTEGER PRIMARY KEY, pad BLOB)"),
                  SQLITE_OK);
        for (int step = 0; step < 100; ++step)
            ASSERT_EQ(db.exec("BEGIN;"
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<6)"
                              " INSERT INTO a(pad) SELECT randomblob(1000) FROM n;"
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<20)"
                              " INSERT INTO b(pad) SELECT randomblob(1000) FROM n;"
                              "COMMIT"),
                      SQLITE_OK);
    }
    Db db(path("runs.db"), kKey);
    ASSERT_EQ(db.exec("PRAGMA cache_size=10"), SQLITE_OK);
    ASSERT_EQ(db.value("SELECT count(*) FROM sqlite_schema"), "2");
    cacheMisses(db.handle());
    cipherdb::take_page_counts(db.handle());
    EXPECT_EQ(db.value("SELECT count(*) FROM a"), "600");
    const std::int64_t asked = cacheMisses(db.handle());
    const cipherdb::PageCounts counts = cipherdb::take_page_counts(db.handle());
    EXPECT_GT(asked, 100);
    EXPECT_EQ(counts.decrypted + counts.copied, asked);
    EXPECT_GE(counts.decrypted, asked - 64);

    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open(path("plain.db").c_str(), &plain), SQLITE_OK);
    const cipherdb::PageCounts none = cipherdb::take_page_counts(plain);
    EXPECT_EQ(none.decrypted + none.copied, 0);
    sqlite3_close(plain);
}

}  // namespace
}  // namespace cipherdb_test
