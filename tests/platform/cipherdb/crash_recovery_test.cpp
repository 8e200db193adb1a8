/*
 * Checks that a transaction cut off by SIGKILL is rolled back from its hot journal, whether the
 * writer was cipherdb or the sqlcipher tool. Each test commits a small table, kills a writer
 * inside one large transaction, and then opens the file and compares row counts and integrity with
 * the committed state. Opening with the right key performs the rollback and consumes the journal,
 * so copies and journal checks have to come before it.
 */
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "cipherdb/cipherdb.h"
#include "cipherdb_test_support.h"
#include "lone_fork.h"
#include "peers/sqlcipher_tool.h"

namespace cipherdb_test {
namespace {

constexpr int kCommittedRows = 200;

// One large transaction: old rows changed and many new ones, with a cache so small that
// changed pages reach the database file long before the commit.
const std::string kLargeTransaction =
    "PRAGMA cache_size=10; BEGIN; UPDATE t SET name = 'changed';"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000)"
    " INSERT INTO t(name, pad) SELECT 'new', randomblob(500) FROM n;";

// Prints the same text as checkHere builds, so one expected string serves both the tool and
// cipherdb.
const std::string kCheck =
    "SELECT count(*), sum(name = 'changed') FROM t;\n"
    "PRAGMA integrity_check;\n";

class CrashRecoveryTest : public CipherdbTest {
protected:
    // The connection closes at the end of this function, so the rows are committed and no handle
    // is open when a writer is started.
    void createCommittedRows() {
        Db db(path("c.db"), kKey);
        ASSERT_EQ(db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, pad BLOB);"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" +
                          std::to_string(kCommittedRows) +
                          ") INSERT INTO t SELECT i, 'kept', randomblob(300) FROM n;"),
                  SQLITE_OK);
    }

    // A child process runs the large transaction through cipherdb and is killed inside it.
    void crashChildInTransaction() {
        // The child writes one byte here once its transaction is under way, so the parent never
        // kills it too early.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        std::string refusal;
        const pid_t child = lone_fork::fork_alone(refusal);
        ASSERT_GE(child, 0) << refusal;
        if (child == 0) {
            sqlite3* db = nullptr;
            bool inside = cipherdb::open(path("c.db").c_str(), &db) == SQLITE_OK &&
                          cipherdb::key(db, kKey.data(), static_cast<int>(kKey.size())) == SQLITE_OK &&
                          sqlite3_exec(db, kLargeTransaction.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
            // pause keeps the transaction open until the kill arrives. If a step failed, the child
            // leaves through _exit, which skips the exit handlers and static destructors it
            // inherited from the test program.
            if (inside && write(ready[1], "r", 1) == 1) pause();
            _exit(1);
        }
        // With the parent's write end closed, a child that exits early makes the read below return
        // 0 and fail the assertion; left open, it would block the read forever.
        close(ready[1]);
        char signal = 0;
        ASSERT_EQ(read(ready[0], &signal, 1), 1);
        close(ready[0]);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Tells a child that died from the signal from one that reached _exit(1).
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_TRUE(fileExists(path("c.db-journal")));
    }

    // SQLite finds a journal by its name, the database's name plus "-journal", so the copy's
    // journal has to be renamed along with it. Call this before the original is opened again,
    // since the rollback deletes the journal.
    void copyHotFiles(const std::string& to) {
        copyFile(path("c.db"), path(to));
        copyFile(path("c.db-journal"), path(to + "-journal"));
    }

    std::string checkHere(const std::string& name, const std::string& key = kKey) {
        Db db(path(name), key);
        std::string counts = db.value("SELECT count(*) || '|' || sum(name = 'changed') FROM t");
        return counts + "\n" + db.value("PRAGMA integrity_check") + "\n";
    }
};

// Expands to "200|0\nok\n". Had the transaction survived whole, the counts would be 3200|200: 200
// rows changed and 3000 added.
const std::string kNoneOfTheTransaction = std::to_string(kCommittedRows) + "|0\nok\n";

TEST_F(CrashRecoveryTest, KilledWriterRollsBackHereAndInTheTool) {
    createCommittedRows();
    const std::size_t committedSize = readFile(path("c.db")).size();
    crashChildInTransaction();
    // Growth proves that uncommitted pages were written to the database file, so the rollback has
    // real work to do.
    ASSERT_GT(readFile(path("c.db")).size(), committedSize) << "pages of the transaction reached the file";
    copyHotFiles("copy.db");
    EXPECT_EQ(checkHere("c.db"), kNoneOfTheTransaction);
    EXPECT_FALSE(fileExists(path("c.db-journal")));
    EXPECT_EQ(peers::runSqlcipher(path("copy.db"), kKey, kCheck), kNoneOfTheTransaction);
}

TEST_F(CrashRecoveryTest, WrongKeyLeavesTheHotJournalForTheRightOne) {
    createCommittedRows();
    crashChildInTransaction();
    // Error 26 is SQLITE_NOTADB, given once for each of the two queries. The failed open must
    // leave the journal in place, or the right key could no longer undo the transaction.
    EXPECT_EQ(checkHere("c.db", "FEDCBA9876543210FEDCBA9876543210"), "error 26\nerror 26\n");
    EXPECT_TRUE(fileExists(path("c.db-journal")));
    EXPECT_EQ(checkHere("c.db"), kNoneOfTheTransaction);
}

TEST_F(CrashRecoveryTest, KilledToolRollsBackHere) {
    createCommittedRows();
    const std::size_t committedSize = readFile(path("c.db")).size();
    peers::SqlcipherTool tool(path("c.db"), kKey);
    ASSERT_TRUE(tool.started());
    tool.send(kLargeTransaction + "\nSELECT 'inside';\n");
    // The tool answers this SELECT after the statements sent before it, so the line shows that the
    // transaction is open and its rows are written.
    ASSERT_EQ(tool.readLine(), "inside");
    tool.kill();
    ASSERT_TRUE(fileExists(path("c.db-journal")));
    ASSERT_GT(readFile(path("c.db")).size(), committedSize) << "pages of the transaction reached the file";
    EXPECT_EQ(checkHere("c.db"), kNoneOfTheTransaction);
}

}  // namespace
}  // namespace cipherdb_test
