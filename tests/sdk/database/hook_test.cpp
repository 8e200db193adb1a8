/*
 * Checks what a hook installed on a connection sees while SQLite writes rows. The fixture creates
 * table t and registers one hook object; a test then assigns a callback to it, or just looks at
 * the results, and runs statements on the same connection. The pre-update callbacks run while
 * execDML or execQuery is still at work, so they record what they see in local vectors, which the
 * test compares once the statements have returned.
 */
#include <cstring>
#include <sqlite3.h>
#include <vector>

#include "sqlite_test_support.h"

namespace sqlite_test {
namespace {

class HookTest : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        run("CREATE TABLE t(id INTEGER PRIMARY KEY, n INTEGER, r REAL, s TEXT, b BLOB, w TEXT)");
        connection_->setHook(&hook_);
    }

    // Registered by address in SetUp, so it has to stay in place while statements run. Tests swap
    // its callbacks instead of registering another hook.
    TestHook hook_;
};

TEST_F(HookTest, PreUpdateDeliversOldAndNewValues) {
    std::vector<std::string> seen;
    hook_.preUpdate = [&](IHookApi& api, int op, const char* table, std::int64_t oldRowid,
                          std::int64_t newRowid) {
        // SQLite defines the old rowid for updates and deletes, the new one for inserts and updates.
        std::string event = std::to_string(op) + " " + table + " " +
                            (op == kHookInsert ? "" : std::to_string(oldRowid)) + "->" +
                            (op == kHookDelete ? "" : std::to_string(newRowid)) +
                            " count=" + std::to_string(api.count());
        if (op != kHookInsert) {
            int size = 0;
            // Column 4 holds the blob {1, 2}; its size and its second byte make the "2:2" in the
            // expected events.
            const void* blob = api.getOldBlob(4, size);
            event += " old=" + std::to_string(api.getOldInt64(1)) + "," +
                     std::to_string(api.getOldDouble(2)) + "," + api.getOldText(3) + "," +
                     std::to_string(size) + ":" + std::to_string(static_cast<const unsigned char*>(blob)[1]);
            EXPECT_EQ(api.getOldText16(5), L"中文\U0001F600");
        }
        if (op != kHookDelete) {
            // Column 1 is read at three widths. 5000000000 needs more than 32 bits, so the int and
            // unsigned reads keep its low half: 5000000000 - 4294967296 = 705032704.
            event += " new=" + std::to_string(api.getNewUInt64(1)) + "," + std::to_string(api.getNewInt(1)) +
                     "," + std::to_string(api.getNewUInt(1)) + "," + api.getNewText(3);
            EXPECT_EQ(api.getNewText16(5), L"中文\U0001F600");
        }
        // What SQLite refuses comes back as an SqlException with its code.
        EXPECT_EQ(thrownCode([&] { op == kHookInsert ? api.getOldInt(0) : api.getNewInt(0); }),
                  op == kHookUpdate ? 0 : SQLITE_MISUSE);
        // The six columns are 0 to 5, so 6 is just past the end and -1 just before the start. Each
        // operation asks for a side it does have, which leaves the index as the only error.
        EXPECT_EQ(thrownCode([&] { op == kHookDelete ? api.getOldInt(6) : api.getNewInt(-1); }),
                  SQLITE_RANGE);
        seen.push_back(event);
    };
    std::shared_ptr<Statement> insert = connection_->compileSQL("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)");
    const unsigned char blob[] = {1, 2};
    insert->bind(1, 7);
    insert->bind(2, std::int64_t{5000000000});
    insert->bind(3, 2.5);
    insert->bind(4, "abc");
    insert->bind(5, blob, 2);
    insert->bind(6, std::wstring(L"中文\U0001F600"));
    EXPECT_EQ(insert->execDML(), 1);
    EXPECT_EQ(connection_->compileSQL("UPDATE t SET n = 42, s = 'def'")->execDML(), 1);
    EXPECT_EQ(connection_->compileSQL("DELETE FROM t")->execDML(), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "0 t ->7 count=6 new=5000000000,705032704,705032704,abc",
                        "1 t 7->7 count=6 old=5000000000,2.500000,abc,2:2 new=42,42,42,def",
                        "2 t 7-> count=6 old=42,2.500000,def,2:2",
                    }));
}

struct ReplaceCase {
    const char* name;
    const char* replace;
    std::vector<std::string> events;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) {
    *out << c.name;
}

class ReplaceTest : public HookTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceTest, ReplaceIsADeleteThenAnInsert) {
    run("CREATE TABLE u(id INTEGER PRIMARY KEY, k TEXT UNIQUE)");
    run("INSERT INTO u VALUES (1, 'a')");
    std::vector<std::string> events;
    // Assigned after the first row is in, so that row's own insert is not among the events.
    hook_.preUpdate = [&](IHookApi& api, int op, const char*, std::int64_t oldRowid, std::int64_t newRowid) {
        events.push_back(op == kHookDelete ? "delete " + std::to_string(oldRowid) + " " + api.getOldText(1)
                                           : "insert " + std::to_string(newRowid) + " " + api.getNewText(1));
    };
    std::shared_ptr<SqlResult> result = connection_->compileSQL(GetParam().replace)->execQuery();
    EXPECT_TRUE(result->eof());
    // SQLite does not count rows removed by REPLACE as changes, so the two events still make one
    // change.
    EXPECT_EQ(result->getChanges(), 1);
    EXPECT_EQ(events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceTest,
    ::testing::Values(
        ReplaceCase{"SameRowid", "REPLACE INTO u VALUES (1, 'b')", {"delete 1 a", "insert 1 b"}},
        ReplaceCase{"UniqueColumn", "REPLACE INTO u VALUES (2, 'a')", {"delete 1 a", "insert 2 a"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An insert has no old values, so this callback throws on each call. The exception must neither
// reach the caller of execDML nor stop the row from being stored.
TEST_F(HookTest, ThrowingHookLeavesTheWriteGoingOn) {
    hook_.preUpdate = [](IHookApi& api, int, const char*, std::int64_t, std::int64_t) { api.getOldInt(0); };
    EXPECT_EQ(connection_->compileSQL("INSERT INTO t(id) VALUES (1)")->execDML(), 1);
    EXPECT_EQ(run("SELECT count(*) FROM t"), "1");
}

TEST_F(HookTest, RowidOfResultsComesFromTheHooksAndIsClearedByRollback) {
    connection_->begin();
    std::shared_ptr<SqlResult> inserted =
        connection_->compileSQL("INSERT INTO t(id) VALUES (12)")->execQuery();
    EXPECT_EQ(inserted->getRowId(), 12);
    std::shared_ptr<SqlResult> deleted = connection_->compileSQL("DELETE FROM t WHERE id = 12")->execQuery();
    EXPECT_EQ(deleted->getRowId(), 12);
    connection_->rollback();
    EXPECT_EQ(hook_.rollbacks, 1);
    // A SELECT writes nothing, so a 12 here would be left over from before the rollback.
    EXPECT_EQ(connection_->compileSQL("SELECT 1")->execQuery()->getRowId(), 0);
}

}  // namespace
}  // namespace sqlite_test
