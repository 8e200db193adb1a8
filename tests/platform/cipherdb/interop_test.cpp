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

// A scan reads runs of consecutive pages in one go and keeps those it has not reached yet. Pages
// rewritten since (by another connection or the tool once the scan's transaction ended, or by the
// connection itself inside its own transaction, with a page cache too small to hold its changes)
// are read anew: look-ups of the rows on the last pages the scan read and later scans give what
// was written. The look-ups go from the last row back, so they land inside the scan's last run
// (in ascending order each leaf would follow the one before and start a run of its own).
TEST_F(InteropTest, ScansReadPagesRewrittenSinceAnew) {
    Db reader(path("s.db"), kKey);
    ASSERT_EQ(reader.exec("PRAGMA cache_size=10;"
                          "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, pad BLOB);"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000)"
                          " INSERT INTO t SELECT i, 'row-' || i, randomblob(300) FROM n;"),
              SQLITE_OK);
    const char* const scan = "SELECT count(*) || ' ' || sum(length(name)) || ' ' || sum(unicode(name)) FROM t";
    // The rows of the last pages, one look-up each; "" when all have the name `prefix` gives them.
    const auto misnamedLastRows = [&reader](const std::string& prefix) {
        std::string wrong;
        for (int id = 3000; id >= 2800; --id) {
            const std::string name = reader.value("SELECT name FROM t WHERE id = " + std::to_string(id));
            if (name != prefix + std::to_string(id)) wrong += name + " ";
        }
        return wrong;
    };
    enum class Writer { Other, Tool, Itself };
    struct change {
        const char* name;
        Writer writer;
        const char* sql;
        const char* prefix;
    };
    // The same lengths, so the rows stay on their pages and only the pages' bytes change.
    const change changes[] = {
        {"another connection renames every row", Writer::Other, "UPDATE t SET name = 'abc-' || id;", "abc-"},
        {"the tool renames every row", Writer::Tool, "UPDATE t SET name = 'bcd-' || id;\n", "bcd-"},
        {"the connection renames every row inside its transaction", Writer::Itself,
         "UPDATE t SET name = 'cde-' || id;", "cde-"},
    };
    for (const change& c : changes) {
        if (c.writer == Writer::Itself) {
            ASSERT_EQ(reader.exec("BEGIN"), SQLITE_OK);
        }
        ASSERT_EQ(reader.value(scan), "3000 22893 342000") << c.name;
        if (c.writer == Writer::Other) {
            Db writer(path("s.db"), kKey);
            ASSERT_EQ(writer.exec(c.sql), SQLITE_OK) << c.name;
        } else if (c.writer == Writer::Tool) {
            ASSERT_EQ(runSqlcipher(path("s.db"), kKey, c.sql), "") << c.name;
        } else {
            ASSERT_EQ(reader.exec(c.sql), SQLITE_OK) << c.name;
        }
        EXPECT_EQ(misnamedLastRows(c.prefix), "") << c.name;
        if (c.writer == Writer::Itself) {
            ASSERT_EQ(reader.exec("COMMIT"), SQLITE_OK);
        }
        EXPECT_EQ(reader.value(scan), Db(path("s.db"), kKey).value(scan)) << c.name;
        // Back to the first names, for the next case's scan.
        ASSERT_EQ(reader.exec("UPDATE t SET name = 'row-' || id"), SQLITE_OK) << c.name;
    }
}

// A damaged page in a run read together fails alone, with SQLITE_NOTADB, as when read by itself:
// rows on the pages before it are read, a scan that reaches it fails.
TEST_F(InteropTest, DamagedPageInARunFailsAlone) {
    {
        Db db(path("d.db"), kKey);
        ASSERT_EQ(db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, pad BLOB);"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<400)"
                          " INSERT INTO t SELECT i, randomblob(300) FROM n;"),
                  SQLITE_OK);
    }
    // A leaf in the middle of the table (its pages follow the schema's page), with one byte of its
    // ciphertext changed.
    std::vector<unsigned char> bytes = readFile(path("d.db"));
    ASSERT_GT(bytes.size(), 30u * 4096);
    bytes[bytes.size() / 4096 / 2 * 4096 + 100] ^= 0x01;
    std::ofstream(path("d.db"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Db db(path("d.db"), kKey);
    ASSERT_EQ(db.exec("PRAGMA cache_size=10"), SQLITE_OK);
    EXPECT_EQ(db.value("SELECT count(*) FROM t WHERE id <= 20"), "20");
    EXPECT_EQ(db.value("SELECT count(*) FROM t"), "error 26");
    EXPECT_EQ(db.value("SELECT count(*) FROM t WHERE id >= 380"), "21");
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
