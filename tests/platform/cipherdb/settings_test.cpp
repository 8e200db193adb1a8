#include "cipherdb/cipherdb.h"
#include "cipherdb_test_support.h"
#include "peers/sqlcipher_tool.h"

namespace cipherdb_test {
namespace {

struct PragmaCase {
    const char* name;
    const char* sql;
    const char* expected;
};

void PrintTo(const PragmaCase& c, std::ostream* out) {
    *out << c.name;
}

class PragmaTest : public CipherdbTest, public ::testing::WithParamInterface<PragmaCase> {};

TEST_P(PragmaTest, ConnectionSettingsKeepPagesEncrypted) {
    Db db(path("p.db"), kKey);
    // A new database keeps the page size the cipher needs, whatever is asked.
    EXPECT_EQ(db.exec("PRAGMA page_size=1024"), SQLITE_ERROR);
    ASSERT_EQ(db.exec("CREATE TABLE t(a)"), SQLITE_OK);
    EXPECT_EQ(db.value(GetParam().sql), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PragmaTest,
    ::testing::Values(PragmaCase{"TempStoreInMemory", "PRAGMA temp_store", "2"},
                      PragmaCase{"NoWal", "PRAGMA journal_mode=WAL", "delete"},
                      PragmaCase{"NoMemoryMapping", "PRAGMA mmap_size=268435456", "0"},
                      PragmaCase{"PageSize", "PRAGMA page_size", "4096"},
                      PragmaCase{"CipherPageSize", "PRAGMA cipher_page_size", "4096"},
                      PragmaCase{"CipherPageSizeAccepted", "PRAGMA cipher_page_size=4096", ""},
                      PragmaCase{"OtherCipherPageSizeRefused", "PRAGMA cipher_page_size=1024", "error 1"},
                      PragmaCase{"PageSizeAccepted", "PRAGMA page_size=4096", ""},
                      PragmaCase{"OtherPageSizeRefused", "PRAGMA main.page_size=8192", "error 1"},
                      PragmaCase{"HexPageSizeRefused", "PRAGMA page_size=0x400", "error 1"},
                      PragmaCase{"ExclusiveLocking", "PRAGMA locking_mode=EXCLUSIVE", "exclusive"}),
    [](const auto& info) { return std::string(info.param.name); });

class PageSizeTest : public CipherdbTest {};

// A new page size takes effect with VACUUM, which would write pages the cipher cannot carry.
TEST_F(PageSizeTest, OtherPageSizesAreRefusedBeforeVacuum) {
    for (const std::string size : {"1024", "2048", "8192"}) {
        SCOPED_TRACE(size);
        const std::string file = path("v" + size + ".db");
        {
            Db db(file, kKey);
            ASSERT_EQ(db.exec("CREATE TABLE t(a); INSERT INTO t VALUES (randomblob(3000))"), SQLITE_OK);
            EXPECT_EQ(db.exec("PRAGMA page_size=" + size + "; VACUUM"), SQLITE_ERROR);
            EXPECT_EQ(db.exec("VACUUM; INSERT INTO t VALUES (1)"), SQLITE_OK) << "later writes work";
            EXPECT_EQ(db.value("PRAGMA page_size"), "4096");
        }
        EXPECT_EQ(peers::runSqlcipher(file, kKey, "PRAGMA integrity_check;\nSELECT count(*) FROM t;\n"),
                  "ok\n2\n")
            << "the tool still reads the file";
    }
}

// Under exclusive locking SQLite could keep the WAL index in memory and answer "wal"; the WAL
// file would hold plain pages, so it is refused and every later write still works.
TEST_F(PageSizeTest, WalIsRefusedUnderExclusiveLocking) {
    Db db(path("w.db"), kKey);
    ASSERT_EQ(db.exec("CREATE TABLE t(a)"), SQLITE_OK);
    EXPECT_EQ(db.value("PRAGMA locking_mode=EXCLUSIVE"), "exclusive");
    EXPECT_EQ(db.value("PRAGMA journal_mode=WAL"), "error 1");
    EXPECT_EQ(db.exec("INSERT INTO t VALUES (1)"), SQLITE_OK);
    EXPECT_EQ(db.value("PRAGMA journal_mode"), "delete");
    EXPECT_EQ(db.value("PRAGMA locking_mode=NORMAL"), "normal");
    EXPECT_EQ(db.value("PRAGMA journal_mode=WAL"), "delete") << "without exclusive locking SQLite keeps it";
}

class OtherFileTest : public CipherdbTest {};

// The other file would be opened through the cipher without a key: SQLite answered a copy with
// "out of memory" and wrote nothing, and an attached file could not be written.
TEST_F(OtherFileTest, CopiesAndAttachedFilesAreRefusedWithTheirOwnError) {
    Db db(path("main.db"), kKey);
    ASSERT_EQ(db.exec("CREATE TABLE t(a); INSERT INTO t VALUES ('kept')"), SQLITE_OK);
    const std::string other = path("other.db");
    for (const std::string& sql : {"VACUUM INTO '" + other + "'", "ATTACH '" + other + "' AS other"}) {
        EXPECT_EQ(db.exec(sql), SQLITE_AUTH) << sql;
        EXPECT_FALSE(fileExists(other)) << sql;
    }
    // In-place VACUUM attaches a scratch database without a name, which stays in memory.
    EXPECT_EQ(db.exec("VACUUM"), SQLITE_OK);
    EXPECT_EQ(db.value("SELECT a FROM t"), "kept");
}

class KeyTest : public CipherdbTest {};

TEST_F(KeyTest, OpenRefusesAMissingPathOrHandle) {
    sqlite3* db = reinterpret_cast<sqlite3*>(&db);
    EXPECT_EQ(cipherdb::open(nullptr, &db), SQLITE_MISUSE);
    EXPECT_EQ(db, nullptr);
    EXPECT_EQ(cipherdb::open(path("x.db").c_str(), nullptr), SQLITE_MISUSE);
    EXPECT_TRUE(filesInFolder().empty());
}

TEST_F(KeyTest, PagesReserveFortyEightBytes) {
    Db db(path("r.db"), kKey);
    ASSERT_EQ(db.exec("CREATE TABLE t(a)"), SQLITE_OK);
    int reserve = -1;
    ASSERT_EQ(sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve), SQLITE_OK);
    EXPECT_EQ(reserve, cipherdb::kReservedBytes);
}

TEST_F(KeyTest, KeyIsRefusedWhenMisused) {
    Db db(path("k.db"), kKey);
    EXPECT_EQ(cipherdb::key(db.handle(), kKey.data(), static_cast<int>(kKey.size())), SQLITE_MISUSE);
    EXPECT_EQ(cipherdb::key(db.handle(), "", 0), SQLITE_MISUSE);
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open(path("plain.db").c_str(), &plain), SQLITE_OK);
    EXPECT_EQ(cipherdb::key(plain, kKey.data(), static_cast<int>(kKey.size())), SQLITE_MISUSE);
    sqlite3_close(plain);
}

}  // namespace
}  // namespace cipherdb_test
