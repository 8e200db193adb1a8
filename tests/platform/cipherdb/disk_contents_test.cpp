/*
 * Checks what a keyed database leaves on disk. Rows carrying a known marker are written through
 * the connection, then the raw bytes of the database and its rollback journal are searched for
 * that marker and for text a plain SQLite file would show. A second test runs large sorts and
 * compares the folder's file list before and after.
 */
#include "cipherdb_test_support.h"

namespace cipherdb_test {
namespace {

class DiskContentsTest : public CipherdbTest {
protected:
    void fill(Db& db, int rows) {
        ASSERT_EQ(db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT);"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" +
                          std::to_string(rows) +
                          ") INSERT INTO t SELECT i, printf('needle-%06d-', i) || hex(randomblob(40))"
                          " FROM n;"),
                  SQLITE_OK);
    }
};

void expectNoPlaintext(const std::string& file) {
    std::vector<unsigned char> bytes = readFile(file);
    // An empty file would pass the three searches below without proving anything.
    ASSERT_FALSE(bytes.empty()) << file;
    EXPECT_FALSE(contains(bytes, "SQLite format 3")) << file;
    EXPECT_FALSE(contains(bytes, "needle-")) << file;
    EXPECT_FALSE(contains(bytes, "CREATE TABLE")) << file;
}

TEST_F(DiskContentsTest, DatabaseAndJournalHoldNoPlaintext) {
    Db db(path("d.db"), kKey);
    fill(db, 2000);
    // An open write transaction: the journal holds the old images of the changed pages.
    ASSERT_EQ(db.exec("BEGIN; UPDATE t SET name = name || 'x' WHERE id % 3 = 0;"), SQLITE_OK);
    ASSERT_TRUE(fileExists(path("d.db-journal")));
    expectNoPlaintext(path("d.db-journal"));
    // The journal has to be read before this COMMIT, which ends its use; the database is read
    // after it, once the changed pages are written.
    ASSERT_EQ(db.exec("COMMIT"), SQLITE_OK);
    expectNoPlaintext(path("d.db"));
}

TEST_F(DiskContentsTest, SortHeavyQueriesCreateNoOtherFile) {
    Db db(path("e.db"), kKey);
    // Several megabytes, more than the page cache, so a sort would spill to a file if it could.
    fill(db, 60000);
    const std::vector<std::string> before = filesInFolder();
    EXPECT_EQ(db.value("SELECT count(*) FROM (SELECT name FROM t ORDER BY random())"), "60000");
    // The marker takes 14 characters ('needle-000001-'), so position 15 starts the random hex part
    // and the sort works on long, unordered keys.
    EXPECT_EQ(db.value("SELECT count(DISTINCT substr(name, 15)) > 59000 FROM t"), "1");
    EXPECT_EQ(db.exec("CREATE TEMP TABLE s AS SELECT name, id % 97 AS g FROM t ORDER BY name DESC;"
                      "CREATE INDEX t_name ON t(name);"),
              SQLITE_OK);
    EXPECT_EQ(db.value("SELECT count(*) FROM (SELECT g, max(name) FROM s GROUP BY g)"), "97");
    EXPECT_EQ(filesInFolder(), before);
}

}  // namespace
}  // namespace cipherdb_test
