#include <atomic>
#include <sqlite3.h>
#include <thread>

#include "sqlite_test_support.h"

namespace sqlite_test {
namespace {

class CloseTest : public ConnectionTest {};

TEST_F(CloseTest, LiveStatementsKeepTheHandleOpen) {
    std::shared_ptr<Statement> statement = connection_->compileSQL("SELECT 1");
    EXPECT_EQ(thrownCode([&] { connection_->close(); }), SQLITE_BUSY);
    EXPECT_EQ(statement->execQuery()->getInt(0), 1);
    statement.reset();
    connection_->close();
    EXPECT_EQ(connection_->handle(), nullptr);
    EXPECT_EQ(thrownCode([&] { connection_->compileSQL("SELECT 1"); }), kNoHandleCode);
    EXPECT_EQ(thrownCode([&] { connection_->begin(); }), kNoHandleCode);
    EXPECT_EQ(thrownCode([&] { connection_->setHook(nullptr); }), kNoHandleCode);
    connection_->close();  // closing twice does nothing
}

TEST_F(CloseTest, CloseWaitsForCallsOfOtherThreads) {
    std::atomic<int> lastCode{0};
    std::atomic<int> rounds{0};
    std::thread user([&] {
        for (;;) {
            try {
                connection_->compileSQL("SELECT 1")->execQuery();
                ++rounds;
            } catch (const SqlException& e) {
                lastCode = e.getCode();
                if (e.getCode() == kNoHandleCode) return;
            }
        }
    });
    while (rounds < 100) std::this_thread::yield();
    for (bool closed = false; !closed;) closed = thrownCode([&] { connection_->close(); }) == 0;
    user.join();
    EXPECT_EQ(lastCode, kNoHandleCode);
}

TEST_F(CloseTest, ClosingInsideOwnTransactionEndsItsLevels) {
    run("CREATE TABLE t(a)");
    connection_->begin();
    connection_->begin();
    connection_->compileSQL("INSERT INTO t VALUES (1)")->execDML();
    connection_->close();
    EXPECT_EQ(connection_->lock(), 1);
    connection_->unlock();
    connection_ = connect("main.db");
    EXPECT_EQ(run("SELECT count(*) FROM t"), "0");
}

TEST_F(CloseTest, DestroyedConnectionLeavesItsStatementsSafe) {
    std::shared_ptr<Statement> statement = connection_->compileSQL("SELECT 1");
    connection_.reset();
    EXPECT_EQ(thrownCode([&] { statement->execQuery(); }), kNoHandleCode);
    EXPECT_EQ(thrownCode([&] { statement->execDML(); }), kNoHandleCode);
}

}  // namespace
}  // namespace sqlite_test
