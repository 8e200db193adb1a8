#include "cipherdb/wiping_allocator.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "cipherdb_test_support.h"

namespace cipherdb_test {
namespace {

const std::string kSecretRow = "row-that-must-not-outlive-its-connection";

// The bytes a freed block would hold if the row's text were left in it: SQLite's own form of the
// database (UTF-16) and the UTF-8 form a read converts it to.
bool holdsTheRow(const unsigned char* block, int size) {
    std::string utf16;
    for (char c : kSecretRow) utf16 += {c, '\0'};
    const std::string* const forms[] = {&kSecretRow, &utf16};
    const auto* end = block + size;
    for (const std::string* text : forms)
        if (std::search(block, end, text->begin(), text->end()) != end) return true;
    return false;
}

// The allocator under test's feet: SQLite's own, counting the blocks given back that still hold
// the row. A resize is a fresh block and the old one given back, so every old block is looked at.
sqlite3_mem_methods sqlites_own{};
std::atomic<int> freedHoldingTheRow{0};

void recordingFree(void* block) {
    if (block == nullptr) return;
    if (holdsTheRow(static_cast<unsigned char*>(block), sqlites_own.xSize(block))) ++freedHoldingTheRow;
    sqlites_own.xFree(block);
}

void* recordingRealloc(void* block, int size) {
    void* fresh = sqlites_own.xMalloc(size);
    if (fresh != nullptr && block != nullptr) {
        std::memcpy(fresh, block, static_cast<size_t>(std::min(sqlites_own.xSize(block), size)));
        recordingFree(block);
    }
    return fresh;
}

void* recordingMalloc(int size) {
    return sqlites_own.xMalloc(size);
}
int recordingSize(void* block) {
    return sqlites_own.xSize(block);
}
int recordingRoundup(int size) {
    return sqlites_own.xRoundup(size);
}
int recordingInit(void*) {
    return sqlites_own.xInit(sqlites_own.pAppData);
}
void recordingShutdown(void*) {
    sqlites_own.xShutdown(sqlites_own.pAppData);
}

const sqlite3_mem_methods recording = {recordingMalloc,  recordingFree, recordingRealloc,  recordingSize,
                                       recordingRoundup, recordingInit, recordingShutdown, nullptr};

// SQLite takes an allocator only while it is shut down: each test shuts it down, puts its
// allocators in place, and gives SQLite its own back at the end for the tests that follow.
class WipingAllocatorTest : public CipherdbTest {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_shutdown(), SQLITE_OK);
        ASSERT_EQ(sqlite3_config(SQLITE_CONFIG_GETMALLOC, &sqlites_own), SQLITE_OK);
        ASSERT_EQ(sqlite3_config(SQLITE_CONFIG_MALLOC, &recording), SQLITE_OK);
    }
    void TearDown() override {
        EXPECT_EQ(sqlite3_shutdown(), SQLITE_OK);
        EXPECT_EQ(sqlite3_config(SQLITE_CONFIG_MALLOC, &sqlites_own), SQLITE_OK);
    }

    // Writes the row in one connection; reads it back in a second, both ways a caller reads text,
    // and closes that one. Returns how many blocks SQLite gave back holding the row meanwhile.
    int freedHoldingTheRowAfterARead() {
        {
            Db db(path("w.db"), kKey);
            EXPECT_EQ(db.exec("PRAGMA encoding='UTF-16le'"), SQLITE_OK);
            EXPECT_EQ(db.exec("CREATE TABLE t(a TEXT)"), SQLITE_OK);
            EXPECT_EQ(db.exec("INSERT INTO t VALUES('" + kSecretRow + "')"), SQLITE_OK);
        }
        freedHoldingTheRow = 0;
        {
            Db db(path("w.db"), kKey);
            sqlite3_stmt* stmt = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(db.handle(), "SELECT a FROM t", -1, &stmt, nullptr), SQLITE_OK);
            EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW);
            EXPECT_EQ(sqlite3_column_bytes16(stmt, 0), static_cast<int>(2 * kSecretRow.size()));
            EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), kSecretRow);
            EXPECT_EQ(sqlite3_finalize(stmt), SQLITE_OK);
        }
        return freedHoldingTheRow;
    }
};

// The control: without the wiping allocator the row read last is left in freed memory (so the
// count below can see it).
TEST_F(WipingAllocatorTest, WithoutItTheRowReadLastStaysInFreedMemory) {
    ASSERT_EQ(sqlite3_initialize(), SQLITE_OK);
    EXPECT_GT(freedHoldingTheRowAfterARead(), 0);
}

TEST_F(WipingAllocatorTest, NoFreedBlockHoldsTheRowReadLastAfterClose) {
    ASSERT_EQ(cipherdb::install_wiping_allocator(), SQLITE_OK);
    ASSERT_EQ(sqlite3_initialize(), SQLITE_OK);
    EXPECT_EQ(freedHoldingTheRowAfterARead(), 0);
}

TEST_F(WipingAllocatorTest, ItIsTakenOnlyBeforeSqliteInitialisesAndOnce) {
    ASSERT_EQ(cipherdb::install_wiping_allocator(), SQLITE_OK);
    EXPECT_EQ(cipherdb::install_wiping_allocator(), SQLITE_OK) << "a second call leaves the one in place";
    ASSERT_EQ(sqlite3_initialize(), SQLITE_OK);
    EXPECT_EQ(cipherdb::install_wiping_allocator(), SQLITE_MISUSE);
    // Still the one in place, wrapping the recording allocator once: the row is wiped.
    EXPECT_EQ(freedHoldingTheRowAfterARead(), 0);
}

}  // namespace
}  // namespace cipherdb_test
