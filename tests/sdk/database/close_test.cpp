#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <sqlite3.h>
#include <thread>

#include "hang_guard.h"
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

// Kept statements waiting for their next use do not hold the handle open; one in use does, like
// any statement, and is finalized when let go after the close.
TEST_F(CloseTest, KeptStatementsAreFinalizedByTheClose) {
    connection_->compileCachedSQL("SELECT 1")->execQuery();
    std::shared_ptr<Statement> held = connection_->compileCachedSQL("SELECT 2");
    EXPECT_EQ(thrownCode([&] { connection_->close(); }), SQLITE_BUSY);
    held.reset();
    EXPECT_EQ(thrownCode([&] { connection_->close(); }), 0);
    EXPECT_EQ(connection_->handle(), nullptr);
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

// Runs `call` on a thread of its own; the code it threw (0 for none), or nothing when it did not
// return in time. A thread that hangs is left behind.
std::optional<int> codeWithin(std::function<void()> call) {
    auto done = std::make_shared<std::promise<int>>();
    std::future<int> code = done->get_future();
    std::thread([call = std::move(call), done] { done->set_value(thrownCode(call)); }).detach();
    if (code.wait_for(hang_guard::limit(std::chrono::seconds(5))) != std::future_status::ready)
        return std::nullopt;
    return code.get();
}

// Close tests that may hang: a hung connection is left to its threads instead of being closed.
class HangingCloseTest : public CloseTest {
protected:
    void TearDown() override {
        if (HasFailure()) new std::shared_ptr<Connection>(std::move(connection_));
        CloseTest::TearDown();
    }
};

enum class Closer { TransactionOwner, ThirdThread };

struct WaitingCloseCase {
    const char* name;
    Closer closer;
    bool waiterWrites;  // waits in execDML (its statement keeps the handle open), else in begin
    int closeCode;
    int waiterCode;  // what the waiting call ends with
};

void PrintTo(const WaitingCloseCase& c, std::ostream* out) {
    *out << c.name;
}

class WaitingCloseTest : public HangingCloseTest, public ::testing::WithParamInterface<WaitingCloseCase> {};

TEST_P(WaitingCloseTest, CloseReturnsWhileAnotherThreadWaitsForTheTransaction) {
    const WaitingCloseCase c = GetParam();
    run("CREATE TABLE t(a)");
    std::shared_ptr<Connection> connection = connection_;
    std::shared_ptr<Statement> insert =
        c.waiterWrites ? connection->compileSQL("INSERT INTO t VALUES (1)") : nullptr;
    // The transaction's owner runs on a thread of its own, so that a hang anywhere is caught.
    std::optional<int> scenario = codeWithin([c, connection, insert] {
        ASSERT_EQ(connection->begin(), 0);
        std::future<int> waiter = std::async(std::launch::async, [connection, insert] {
            return thrownCode([&] { insert ? insert->execDML() : connection->begin(); });
        });
        // The waiter stands in line for the transaction's lock before the close.
        ASSERT_TRUE(hang_guard::poll_until([&] { return connection->waiting() > 0; }, std::chrono::seconds(5)));
        auto close = [connection] { connection->close(); };
        int closeCode = 0;
        if (c.closer == Closer::ThirdThread)
            std::async(std::launch::async, [&] { closeCode = thrownCode(close); }).wait();
        else
            closeCode = thrownCode(close);
        EXPECT_EQ(closeCode, c.closeCode);
        // The owner ends its level the way Transaction does: commit, rollback when that throws.
        const bool closed = closeCode == 0;
        const int commitCode = thrownCode([&] { connection->commit(); });
        EXPECT_EQ(commitCode, closed ? kNoHandleCode : 0);
        if (commitCode != 0) {
            EXPECT_EQ(thrownCode([&] { connection->rollback(); }), kNoHandleCode);
        }
        EXPECT_EQ(waiter.get(), c.waiterCode);
        EXPECT_EQ(connection->lock(), 1) << "the lock is free";
        connection->unlock();
        if (closed) {
            EXPECT_EQ(thrownCode([&] { connection->begin(); }), kNoHandleCode);
        }
    });
    ASSERT_EQ(scenario, 0) << "nothing hung";
    insert.reset();
    if (c.closeCode != 0) {
        EXPECT_EQ(run("SELECT count(*) FROM t"), "1") << "the waiting write went through";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitingCloseTest,
    ::testing::Values(
        WaitingCloseCase{"OwnerClosesWhileBeginWaits", Closer::TransactionOwner, false, 0, kNoHandleCode},
        WaitingCloseCase{"ThirdClosesWhileBeginWaits", Closer::ThirdThread, false, 0, kNoHandleCode},
        WaitingCloseCase{"OwnerClosesWhileWriteWaits", Closer::TransactionOwner, true, SQLITE_BUSY, 0},
        WaitingCloseCase{"ThirdClosesWhileWriteWaits", Closer::ThirdThread, true, SQLITE_BUSY, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HangingCloseTest, RollbackHookMayCallTheClosingConnection) {
    run("CREATE TABLE t(a)");
    auto hook = std::make_shared<TestHook>();
    auto codeInHook = std::make_shared<std::atomic<int>>(-2);
    std::shared_ptr<Connection> connection = connection_;
    hook->rollback = [connection, codeInHook] {
        *codeInHook = thrownCode([&] { connection->compileSQL("SELECT 1"); });
    };
    connection->setHook(hook.get());
    connection->begin();
    connection->compileSQL("INSERT INTO t VALUES (1)")->execDML();
    ASSERT_EQ(codeWithin([connection, hook] { connection->close(); }), 0) << "close returned";
    EXPECT_EQ(*codeInHook, kNoHandleCode);
    EXPECT_EQ(connection->handle(), nullptr);
}

}  // namespace
}  // namespace sqlite_test
