// A page read is one MAC and one decryption; neither may allocate. libcrypto's allocator can only
// be replaced before its first allocation, so this program installs a counting one while it loads.
#include <atomic>
#include <cstdlib>
#include <openssl/crypto.h>

#include "cipherdb_test_support.h"

namespace {

std::atomic<long> cryptoAllocations{0};

void* countedMalloc(std::size_t size, const char*, int) {
    ++cryptoAllocations;
    return std::malloc(size);
}
void* countedRealloc(void* block, std::size_t size, const char*, int) {
    ++cryptoAllocations;
    return std::realloc(block, size);
}
void countedFree(void* block, const char*, int) {
    std::free(block);
}

const bool countingInstalled = CRYPTO_set_mem_functions(countedMalloc, countedRealloc, countedFree) == 1;

using cipherdb_test::CipherdbTest;
using cipherdb_test::Db;
using cipherdb_test::kKey;

TEST_F(CipherdbTest, ReadingPagesAllocatesNothingInLibcrypto) {
    ASSERT_TRUE(countingInstalled);
    const std::string file = path("store.db");
    {
        Db db(file, kKey);
        ASSERT_EQ(db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, body TEXT);"
                          "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000)"
                          " INSERT INTO t SELECT x, printf('%0200d', x) FROM n;"),
                  SQLITE_OK);
    }
    Db db(file, kKey);
    // A two-page cache: every pass reads the table's thousand-odd leaves from the file again.
    ASSERT_EQ(db.exec("PRAGMA cache_size=2"), SQLITE_OK);
    // The first read derives the keys and sets up the contexts, which may allocate.
    ASSERT_EQ(db.value("SELECT count(body) FROM t"), "20000");
    const long before = cryptoAllocations;
    for (const char* query : {"SELECT count(body) FROM t", "SELECT sum(length(body)) FROM t WHERE id % 7 = 0",
                              "SELECT body FROM t WHERE id = 12345"})
        EXPECT_NE(db.value(query).rfind("error", 0), 0u) << query;
    EXPECT_EQ(db.value("SELECT count(body) FROM t"), "20000");
    EXPECT_EQ(cryptoAllocations - before, 0);
}

}  // namespace
