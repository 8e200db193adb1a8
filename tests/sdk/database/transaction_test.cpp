/*
 * Checks how a connection nests transactions: inner levels are only counted, and the outermost one
 * decides what SQLite commits or rolls back. The first half plays short step strings on a
 * connection whose SQL is traced, and compares the outcomes, the statements that reached SQLite
 * and the rows left. The second half makes begin, commit and rollback fail or come from another
 * thread, then checks that levels and lock are given back. A begun level holds the connection
 * lock, so lock() returning 1 is the sign that none is left over.
 */
#include <chrono>
#include <functional>
#include <future>
#include <sqlite3.h>
#include <sstream>
#include <strings.h>
#include <thread>
#include <vector>

#include "hang_guard.h"
#include "parlo_core/log_capture.h"
#include "sqlite_test_support.h"

namespace sqlite_test {
namespace {

// Counts the transaction statements that really reach SQLite.
struct StatementCounts {
    int begins = 0;
    int commits = 0;
    int rollbacks = 0;
};

// For a statement event SQLite passes the SQL text as the last argument. Only the bare words
// count, in any case, so a statement with more text than "begin" alone is not counted.
int countStatement(unsigned, void* context, void*, void* sqlText) {
    auto* counts = static_cast<StatementCounts*>(context);
    const char* sql = static_cast<const char*>(sqlText);
    if (strcasecmp(sql, "begin") == 0)
        ++counts->begins;
    else if (strcasecmp(sql, "commit") == 0)
        ++counts->commits;
    else if (strcasecmp(sql, "rollback") == 0)
        ++counts->rollbacks;
    return 0;
}

const char* outcomeName(CommitOutcome outcome) {
    switch (outcome) {
        case CommitOutcome::Committed:
            return "Committed";
        case CommitOutcome::RolledBack:
            return "RolledBack";
        case CommitOutcome::LevelReleased:
            return "LevelReleased";
        case CommitOutcome::NoTransaction:
            return "NoTransaction";
    }
    // Reached only by a value outside the enum; it then shows up as a mismatch in the results
    // text.
    return "?";
}

// One script and what it must leave behind. The results hold one word for each step except I: the
// number begin returned, the outcome of a commit, or "r" for a rollback.
struct NestingCase {
    const char* name;
    const char* steps;  // B begin, S begin a level of its own rollback, I insert a row (execDML),
                        // C commit, R rollback
    const char* results;
    int begins;
    int commits;
    int rollbacks;
    const char* rowsAfter;
};

// GoogleTest finds this by overload and prints the case's name instead of the raw bytes of the
// struct.
void PrintTo(const NestingCase& c, std::ostream* out) {
    *out << c.name;
}

class NestingTest : public ConnectionTest, public ::testing::WithParamInterface<NestingCase> {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        // The table is created before tracing starts, so the transaction around that statement
        // isn't counted.
        run("CREATE TABLE t(a)");
        sqlite3_trace_v2(connection_->handle(), SQLITE_TRACE_STMT, countStatement, &counts_);
    }

    std::string runSteps(const char* steps) {
        // Compiled once and run again for each I, also after a rollback, as "TwoTransactions"
        // does.
        std::shared_ptr<Statement> insert = connection_->compileSQL("INSERT INTO t VALUES (1)");
        std::ostringstream results;
        for (const char* step = steps; *step; ++step) {
            CommitOutcome outcome{};
            switch (*step) {
                case 'B':
                    results << connection_->begin() << " ";
                    break;
                case 'S':
                    results << connection_->begin(Connection::Level::OwnRollback) << " ";
                    break;
                case 'I':
                    insert->execDML();
                    break;
                case 'C':
                    // commit returns true even when the outcome is RolledBack or NoTransaction, so
                    // only the outcome tells whether anything was stored.
                    EXPECT_TRUE(connection_->commit(&outcome));
                    results << outcomeName(outcome) << " ";
                    break;
                case 'R':
                    connection_->rollback();
                    results << "r ";
                    break;
            }
        }
        std::string text = results.str();
        // Drops the trailing space. For "I" alone the text is empty and size() - 1 wraps to the
        // largest value, which substr cuts to the length, giving an empty text.
        return text.substr(0, text.size() - 1);
    }

    StatementCounts counts_;
};

TEST_P(NestingTest, OnlyTheOutermostLevelReachesSqlite) {
    const NestingCase& c = GetParam();
    EXPECT_EQ(runSteps(c.steps), c.results);
    EXPECT_EQ(counts_.begins, c.begins);
    EXPECT_EQ(counts_.commits, c.commits);
    EXPECT_EQ(counts_.rollbacks, c.rollbacks);
    EXPECT_EQ(run("SELECT count(*) FROM t"), c.rowsAfter);
    // lock() returns this thread's depth, so a level left open would make it 2 or more. The unlock
    // undoes the probe itself.
    EXPECT_EQ(connection_->lock(), 1) << "every level was given back";
    connection_->unlock();
}

// A plain inner rollback only marks the transaction. In "DeepInnerRollback" (BBBIRCC) the R marks
// it, the first C releases a level and the last C turns into a rollback, leaving 0 rows. An S
// level undoes its own part instead: in "OwnRollbackTakesTheMarkWithin" (BISBIRRC) the second R
// removes the second row and the mark made inside, so C commits 1 row. A mark set before the S
// level stays. The outermost begin returns 0, nested ones their depth.
INSTANTIATE_TEST_SUITE_P(
    Cases, NestingTest,
    ::testing::Values(
        NestingCase{"Single", "BIC", "0 Committed", 1, 1, 0, "1"},
        NestingCase{"NestedCommits", "BBICC", "0 2 LevelReleased Committed", 1, 1, 0, "1"},
        NestingCase{"InnerRollback", "BBIRC", "0 2 r RolledBack", 1, 0, 1, "0"},
        NestingCase{"OuterRollback", "BBICR", "0 2 LevelReleased r", 1, 0, 1, "0"},
        NestingCase{"DeepInnerRollback", "BBBIRCC", "0 2 3 r LevelReleased RolledBack", 1, 0, 1, "0"},
        NestingCase{"TwoTransactions", "BIRBIC", "0 r 0 Committed", 2, 1, 1, "1"},
        NestingCase{"OwnRollbackInside", "BISIRC", "0 2 r Committed", 1, 1, 0, "1"},
        NestingCase{"OwnLevelReleased", "BISICC", "0 2 LevelReleased Committed", 1, 1, 0, "2"},
        NestingCase{"OwnRollbackOutermost", "SIR", "0 r", 1, 0, 1, "0"},
        NestingCase{"OwnRollbackTakesTheMarkWithin", "BISBIRRC", "0 2 3 r r Committed", 1, 1, 0, "1"},
        NestingCase{"MarkBeforeOwnLevelStays", "BBIRSICC", "0 2 r 2 LevelReleased RolledBack", 1, 0, 1, "0"},
        NestingCase{"NothingOpen", "CR", "NoTransaction r", 0, 0, 0, "0"},
        NestingCase{"StatementAlone", "I", "", 1, 1, 0, "1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether another thread can take the connection lock now. (Should it hang, that thread is left
// behind and the test fails.)
bool lockIsFree(const std::shared_ptr<Connection>& connection) {
    // Shared with the thread because it is detached: if it hangs, it may outlive this call and
    // still needs the promise.
    auto taken = std::make_shared<std::promise<int>>();
    std::future<int> depth = taken->get_future();
    std::thread([connection, taken] {
        taken->set_value(connection->lock());
        connection->unlock();
    }).detach();
    // get() would block without limit, so it is called only once the value is ready. Depth 1 means
    // the other thread took the lock fresh.
    return depth.wait_for(hang_guard::limit(std::chrono::seconds(5))) == std::future_status::ready &&
           depth.get() == 1;
}

class TransactionFaultTest : public ConnectionTest {};

// The error records of `log` that hold `text`, as "function: message".
std::vector<std::string> recordsWith(const parlo::log::CapturingAppender& log, const std::string& text) {
    std::vector<std::string> found;
    // The messages found here start with a space of their own, so joining with ":" alone gives
    // "begin: rc=1".
    for (const parlo::log::Record& record : log.records())
        if (record.message.find(text) != std::string::npos)
            found.push_back(record.function + ":" + record.message);
    return found;
}

TEST_F(TransactionFaultTest, FailedTransactionStatementsAreLoggedUnderTheirOwnNames) {
    run("CREATE TABLE t(a)");
    TestHook hook;
    hook.commit = [] { return false; };
    parlo::log::CapturingAppender log;
    // Sent as plain SQL, so the connection counts no level, and its own begin then runs into
    // SQLite's open transaction.
    run("BEGIN");
    EXPECT_EQ(thrownCode([&] { connection_->begin(); }), SQLITE_ERROR);
    run("COMMIT");
    connection_->begin();
    run("COMMIT");  // ended behind the connection's back, so its rollback fails
    // rollback logs the failure but doesn't throw, unlike begin and commit. The level is given
    // back all the same, or the next begin would only nest.
    connection_->rollback();
    connection_->setHook(&hook);
    connection_->begin();
    connection_->compileSQL("INSERT INTO t VALUES (1)")->execDML();
    EXPECT_EQ(thrownCode([&] { connection_->commit(); }), SQLITE_CONSTRAINT);
    // The refused commit left its level open, so this call is needed to release it even though
    // SQLite has nothing left to roll back.
    connection_->rollback();
    EXPECT_EQ(
        recordsWith(log, " rc="),
        (std::vector<std::string>{
            "parlo::sqlite::Connection::begin: rc=1, msg=cannot start a transaction within a transaction,",
            "parlo::sqlite::Connection::rollback: rc=1, msg=cannot rollback - no transaction is active,",
            "parlo::sqlite::Connection::commit: rc=19, msg=constraint failed,",
            // SQLite itself rolled back the refused commit.
            "parlo::sqlite::Connection::rollback: rc=1, msg=cannot rollback - no transaction is active,"}));
}

TEST_F(TransactionFaultTest, WriteWhoseCommitFailsThrowsAndStoresNothing) {
    run("CREATE TABLE t(a)");
    run("INSERT INTO t VALUES (1), (2)");
    connection_ = Connection::Connect(path("main.db"), kKey.data(), static_cast<int>(kKey.size()),
                                      std::chrono::milliseconds(20));
    std::shared_ptr<Connection> reader = connect("main.db");
    std::shared_ptr<SqlResult> cursor = reader->compileSQL("SELECT a FROM t")->execQuery();
    ASSERT_FALSE(cursor->eof());  // the reader's lock keeps the commit from taking the file
    std::shared_ptr<Statement> insert = connection_->compileSQL("INSERT INTO t VALUES (3)");
    // A statement outside any level runs in a transaction of its own, so the refused commit
    // surfaces from execDML. The count of 2 below shows that its row was undone.
    EXPECT_EQ(thrownCode([&] { insert->execDML(); }), SQLITE_BUSY);
    EXPECT_TRUE(lockIsFree(connection_));
    // Gives up the reader's lock on the file, which would make the later commit fail as well.
    cursor.reset();
    EXPECT_EQ(run("SELECT count(*) FROM t"), "2");
    // Inside an outer level the statement only counts; the outer commit decides.
    connection_->begin();
    EXPECT_EQ(insert->execDML(), 1);
    EXPECT_TRUE(connection_->commit());
    EXPECT_EQ(run("SELECT count(*) FROM t"), "3");
}

TEST_F(TransactionFaultTest, FailedBeginGivesItsLevelBack) {
    run("BEGIN");  // opened behind the connection's back, so its own "begin" fails
    EXPECT_EQ(thrownCode([&] { connection_->begin(); }), SQLITE_ERROR);
    EXPECT_TRUE(lockIsFree(connection_));
    run("COMMIT");
    // A level left by the failed begin would make this one nested and return 2; 0 shows that it is
    // the outermost.
    EXPECT_EQ(connection_->begin(), 0);
    EXPECT_TRUE(connection_->commit());
}

TEST_F(TransactionFaultTest, RefusedCommitKeepsTheLevelForTheRollback) {
    run("CREATE TABLE t(a)");
    TestHook hook;
    hook.commit = [] { return false; };
    connection_->setHook(&hook);
    connection_->begin();
    connection_->compileSQL("INSERT INTO t VALUES (1)")->execDML();
    EXPECT_EQ(thrownCode([&] { connection_->commit(); }), SQLITE_CONSTRAINT);
    // Depth 2 is the level kept after the failed commit plus this probe. If commit had dropped the
    // level, the caller's rollback would have nothing to end.
    EXPECT_EQ(connection_->lock(), 2) << "the outermost level is still held";
    connection_->unlock();
    connection_->rollback();
    EXPECT_TRUE(lockIsFree(connection_));
    hook.commit = nullptr;
    EXPECT_EQ(run("SELECT count(*) FROM t"), "0");
}

// A thread that never began a level (one whose level went to another connection) ends nothing:
// the transaction of the thread holding the lock stays whole and is still its own to end.
TEST_F(TransactionFaultTest, OtherThreadsEndNoLevelOfTheLockHolder) {
    run("CREATE TABLE t(a)");
    const std::vector<std::pair<const char*, std::function<void()>>> ends = {
        {"commit", [&] { EXPECT_TRUE(connection_->commit()); }},
        {"rollback", [&] { connection_->rollback(); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        connection_->begin();
        connection_->compileSQL("INSERT INTO t VALUES (1)")->execDML();
        // Joined while this thread still holds the lock, so the call has to return without waiting
        // for it.
        std::thread(end).join();
        // Starts from a different value, so Committed can only come from the call.
        CommitOutcome outcome = CommitOutcome::NoTransaction;
        EXPECT_TRUE(connection_->commit(&outcome));
        EXPECT_EQ(outcome, CommitOutcome::Committed);
        EXPECT_TRUE(lockIsFree(connection_));
    }
    // One row from each pass: neither the foreign commit nor the foreign rollback cost the holder
    // its insert.
    EXPECT_EQ(run("SELECT count(*) FROM t"), "2");
}

}  // namespace
}  // namespace sqlite_test
