#include <cstdlib>
#include <fstream>

#include "cipherdb_test_support.h"
#include "peers/sqlcipher_tool.h"
#include "test_folders.h"

namespace cipherdb_test {
namespace {

using peers::runSqlcipher;

class InteropTest : public CipherdbTest {};

TEST_F(InteropTest, FileWrittenHereOpensInTheTool) {
    {
        Db db(path("a.db"), kKey);
        ASSERT_EQ(db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, pad BLOB);"
                          "CREATE INDEX t_name ON t(name);"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<500)"
                          " INSERT INTO t SELECT i, 'row-' || i, randomblob(700) FROM n;"),
                  SQLITE_OK);
        ASSERT_EQ(db.exec("DELETE FROM t WHERE id % 7 = 0; VACUUM;"), SQLITE_OK);
    }
    EXPECT_EQ(runSqlcipher(path("a.db"), kKey,
                           "SELECT count(*), sum(id) FROM t;\n"
                           "SELECT name FROM t WHERE id = 250;\n"
                           "PRAGMA integrity_check;\n"),
              "429|107358\nrow-250\nok\n");
}

TEST_F(InteropTest, FileWrittenByTheToolOpensAndChangesHere) {
    ASSERT_EQ(runSqlcipher(path("b.db"), kKey,
                           "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT);\n"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<300)"
                           " INSERT INTO t SELECT i, 'tool-' || i FROM n;\n"),
              "");
    {
        Db db(path("b.db"), kKey);
        EXPECT_EQ(db.value("SELECT name FROM t WHERE id = 42"), "tool-42");
        ASSERT_EQ(db.exec("UPDATE t SET name = 'here-' || id WHERE id <= 100;"
                          "WITH RECURSIVE n(i) AS (SELECT 301 UNION ALL SELECT i+1 FROM n WHERE i<900)"
                          " INSERT INTO t SELECT i, 'here-' || i FROM n;"),
                  SQLITE_OK);
    }
    EXPECT_EQ(runSqlcipher(path("b.db"), kKey,
                           "SELECT count(*) FROM t WHERE name LIKE 'here-%';\n"
                           "SELECT name FROM t WHERE id = 850;\n"
                           "PRAGMA integrity_check;\n"),
              "700\nhere-850\nok\n");
}

// An open connection keeps its page cache between transactions as long as the header on disk is
// the one it decrypted last; commits of another connection or of the tool must still show.
TEST_F(InteropTest, OpenConnectionSeesLaterCommitsOfOthers) {
    Db reader(path("d.db"), kKey);
    ASSERT_EQ(
        reader.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t VALUES (1, 'a');"),
        SQLITE_OK);
    EXPECT_EQ(reader.value("SELECT count(*) FROM t"), "1");
    {
        Db writer(path("d.db"), kKey);
        ASSERT_EQ(writer.exec("INSERT INTO t VALUES (2, 'b');"), SQLITE_OK);
    }
    EXPECT_EQ(reader.value("SELECT group_concat(name) FROM t"), "a,b");
    ASSERT_EQ(runSqlcipher(path("d.db"), kKey, "INSERT INTO t VALUES (3, 'c');\n"), "");
    EXPECT_EQ(reader.value("SELECT group_concat(name) FROM t"), "a,b,c");
    EXPECT_EQ(reader.value("SELECT count(*) FROM t"), "3");
}

// An open connection keeps the interior pages of its trees decrypted; pages another connection
// or the tool rewrote (a tree grown by a page split, rows moved by a delete and a vacuum, an
// index rebuilt) are read anew, the unchanged ones keep giving the same rows.
TEST_F(InteropTest, OpenConnectionReadsInteriorPagesOthersRewroteAnew) {
    Db reader(path("e.db"), kKey);
    ASSERT_EQ(reader.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, pad BLOB);"
                          "CREATE INDEX t_name ON t(name);"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000)"
                          " INSERT INTO t SELECT i, 'row-' || i, randomblob(300) FROM n;"),
              SQLITE_OK);
    // Through the table's tree and the index's.
    const char* const summary =
        "SELECT count(*) || ' ' || sum(id) || ' ' || coalesce((SELECT name FROM t WHERE id = 1234), '-') || ' ' ||"
        " (SELECT count(*) FROM t WHERE name >= 'row-2') FROM t";
    EXPECT_EQ(reader.value(summary), "3000 4501500 row-1234 1889");
    struct change {
        const char* name;
        const char* sql;
        bool tool;
        const char* count;
    };
    const change changes[] = {
        {"rows added behind the others",
         "WITH RECURSIVE n(i) AS (SELECT 3001 UNION ALL SELECT i+1 FROM n WHERE i<6000)"
         " INSERT INTO t SELECT i, 'row-' || i, randomblob(300) FROM n;",
         false, "6000"},
        {"rows deleted and the file vacuumed", "DELETE FROM t WHERE id % 2 = 0; VACUUM;", false, "3000"},
        {"the tool renames rows", "UPDATE t SET name = 'new-' || id WHERE id < 2000;\n", true, "3000"},
    };
    for (const change& c : changes) {
        if (c.tool) {
            ASSERT_EQ(runSqlcipher(path("e.db"), kKey, c.sql), "") << c.name;
        } else {
            Db writer(path("e.db"), kKey);
            ASSERT_EQ(writer.exec(c.sql), SQLITE_OK) << c.name;
        }
        EXPECT_EQ(reader.value("SELECT count(*) FROM t"), c.count) << c.name;
        EXPECT_EQ(reader.value(summary), Db(path("e.db"), kKey).value(summary)) << c.name;
        EXPECT_EQ(reader.value("PRAGMA integrity_check"), "ok") << c.name;
    }
}

// The benchmark compares us with Debian's SQLCipher on files of the same settings: what its
// reference program writes (with the same passphrase as kKey) opens in the tool and here.
TEST_F(InteropTest, BenchmarkReferenceFileHasOurFormat) {
    const std::string program = std::string(test_folders::binary()) + "/bench/cipherdb/sqlcipher_reference";
    const std::string file = path("reference.db");
    ASSERT_EQ(std::system((program + " write '" + file + "' 2500").c_str()), 0);
    EXPECT_EQ(runSqlcipher(file, kKey, "SELECT count(*), max(id) FROM message;\nPRAGMA integrity_check;\n"),
              "2500|2500\nok\n");
    Db db(file, kKey);
    EXPECT_EQ(db.value("SELECT body LIKE 'message 7 %' FROM message WHERE id = 8"), "1");
}

void flipByte(const std::string& file, long offset) {
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    stream.seekg(offset);
    char byte = 0;
    stream.get(byte);
    stream.seekp(offset);
    stream.put(static_cast<char>(byte ^ 0x01));
}

struct OpenCase {
    const char* name;
    std::string key;
    long changedOffset;  // -1: the file stays as written
    std::string expected;
};

void PrintTo(const OpenCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyAndTamperTest : public CipherdbTest, public ::testing::WithParamInterface<OpenCase> {};

// Table t lives on page 2; page 1 holds the schema.
TEST_P(KeyAndTamperTest, OnlyTheRightKeyAndUnchangedPagesRead) {
    {
        Db db(path("c.db"), kKey);
        ASSERT_EQ(db.exec("CREATE TABLE t(a); INSERT INTO t VALUES (1), (2), (3);"), SQLITE_OK);
    }
    if (GetParam().changedOffset >= 0) flipByte(path("c.db"), GetParam().changedOffset);
    Db db(path("c.db"), GetParam().key);
    EXPECT_EQ(db.value("SELECT count(*) FROM t"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyAndTamperTest,
    ::testing::Values(OpenCase{"RightKey", kKey, -1, "3"},
                      OpenCase{"WrongKey", "0123456789ABCDEF0123456789ABCDEE", -1, "error 26"},
                      OpenCase{"NoKey", "", -1, "error 26"}, OpenCase{"SaltChanged", kKey, 3, "error 26"},
                      OpenCase{"SchemaPageChanged", kKey, 200, "error 26"},
                      OpenCase{"TablePageChanged", kKey, 4096 + 4000, "error 26"},
                      OpenCase{"IvChanged", kKey, 4096 + 4050, "error 26"},
                      OpenCase{"MacChanged", kKey, 4096 + 4070, "error 26"},
                      OpenCase{"FillerChanged", kKey, 4096 + 4090, "3"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cipherdb_test
