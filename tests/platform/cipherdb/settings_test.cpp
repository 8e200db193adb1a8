#include "cipherdb/cipherdb.h"
#include "cipherdb_test_support.h"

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
    ASSERT_EQ(db.exec("PRAGMA page_size=1024; CREATE TABLE t(a)"), SQLITE_OK);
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
                      PragmaCase{"OtherCipherPageSizeRefused", "PRAGMA cipher_page_size=1024", "error 1"}),
    [](const auto& info) { return std::string(info.param.name); });

class KeyTest : public CipherdbTest {};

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
