#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "message_database_fixture.h"
#include "parlo_database/connection.h"
#include "parlo_database/sql_exception.h"
#include "parlo_database/statement.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/t_session_update.h"
#include "temp_folder.h"

using namespace message_database_test;
using parlo::database::AutoTransaction;

namespace {

using DatabaseConcurrency = MessageDatabaseTest;

// How long a thread gives another to reach the point where the mended code makes it wait; the
// tests pass after it either way, but the unmended code is caught only once the other is there.
constexpr std::chrono::milliseconds kHeadStart{200};

}  // namespace

// Closing waits for another thread's transaction: what it wrote is committed, not cut off.
TEST_F(DatabaseConcurrency, CloseWaitsForATransactionOfAnotherThread) {
    std::promise<void> firstWritten;
    std::promise<bool> closing;
    std::shared_future<bool> closed = closing.get_future().share();
    bool committed = false;
    std::thread writer([&] {
        AutoTransaction transaction(&db());
        EXPECT_TRUE(messages().insert(row("first", 4, "a", 1000)));
        firstWritten.set_value();
        closed.wait_for(kHeadStart);  // done already when closing did not wait
        EXPECT_TRUE(messages().insert(row("second", 4, "b", 2000)));
        committed = transaction.commit();
    });
    firstWritten.get_future().wait();
    std::thread closer([&] { closing.set_value(db().closeDB()); });
    writer.join();
    closer.join();
    EXPECT_TRUE(closed.get());
    EXPECT_TRUE(committed);
    EXPECT_FALSE(db().isDbOpen());
    ASSERT_TRUE(db().initDB(kUser));
    EXPECT_EQ(messages().getMessageCount(), 2);
}

// One thread holds a transaction while another writes a rich text outside any: the writer takes
// the connection lock before SQLite's mutex, so the hook's nested writes never hold that mutex
// while waiting for the lock. Run in a child process that a deadlock cannot hang.
TEST_F(DatabaseConcurrency, TransactionAndRichTextWriteOfAnotherThreadBothFinish) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const DeathTestFolders childFolders;
    EXPECT_EXIT(
        {
            alarm(20);
            std::promise<void> stepStarted;
            std::atomic<std::thread::id> writerThread{};
            sqlite3* handle = db().getConnection()->handle();
            sqlite3_trace_v2(
                handle, SQLITE_TRACE_STMT,
                [](unsigned, void* context, void*, void*) {
                    auto* state =
                        static_cast<std::pair<std::atomic<std::thread::id>*, std::promise<void>*>*>(context);
                    if (*state->first == std::this_thread::get_id()) {
                        *state->first = std::thread::id();
                        state->second->set_value();
                    }
                    return 0;
                },
                new std::pair<std::atomic<std::thread::id>*, std::promise<void>*>(&writerThread,
                                                                                  &stepStarted));
            std::future<bool> written;
            {
                AutoTransaction transaction(&db());
                if (!parlo::database::message::TSessionUpdate::getInstance()->insert(1, 1, 1)) _exit(3);
                written = std::async(std::launch::async, [&] {
                    writerThread = std::this_thread::get_id();
                    return messages().insert(row("rich", 1, richText({L"walnut", L"http://a/1.png"})));
                });
                // Unmended, the writer is inside SQLite now and this write waits for it forever.
                stepStarted.get_future().wait_for(kHeadStart);
                if (!parlo::database::message::TSessionUpdate::getInstance()->insert(1, 1, 2)) _exit(4);
                if (!transaction.commit()) _exit(5);
            }
            if (!written.get()) _exit(6);
            if (column("select rowid from message_fts('walnut')").size() != 1) _exit(7);
            db().closeDB();
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A worker's transactions run on while the database is closed and opened again for another user
// and back (a sign-out and a sign-in while pool tasks still write): each call keeps the connection
// it began on alive to its end, so none touches a connection the reopening let go (ThreadSanitizer
// reports the unmended code; without it, a freed lock hangs or crashes now and then). Run in a
// child process that such a lock cannot hang.
TEST_F(DatabaseConcurrency, TransactionsOfAnotherThreadOutliveAReopenForAnotherUser) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const DeathTestFolders childFolders;
    EXPECT_EXIT(
        {
            alarm(120);
            constexpr int kReopens = 20;
            std::atomic<int> passes{0};
            std::atomic<bool> stop{false};
            std::thread worker([&] {
                for (int n = 0; !stop; ++n) {
                    AutoTransaction transaction(&db());
                    messages().insert(row("w" + std::to_string(n), 1, "x", 1000 + n));
                    transaction.commit();
                    ++passes;
                }
            });
            for (int i = 0; i < kReopens; ++i) {
                const int seen = passes;
                while (passes == seen) std::this_thread::yield();
                if (!db().initDB(kUser + 1 + i % 2)) _exit(3);
            }
            stop = true;
            worker.join();
            if (!db().initDB(kUser)) _exit(4);
            db().closeDB();
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A task may hold a statement it compiled before the user signed out. The close still takes the
// database out of use: the task's write after it fails and reaches no file, neither the closed
// one nor the one opened again at the same path, and the earlier connection's lock is free.
TEST_F(DatabaseConcurrency, AStatementOfAnotherThreadDoesNotKeepTheDatabaseOpen) {
    const auto earlier = db().getConnection();
    std::promise<void> compiled;
    std::promise<void> reopened;
    std::shared_future<void> reopenedFuture = reopened.get_future().share();
    std::string writeError;
    std::thread task([&] {
        auto pending = db().compileSQL("replace into global_config values('left by a task', 'x')");
        compiled.set_value();
        reopenedFuture.wait();
        try {
            pending->execDML();
        } catch (const parlo::sqlite::SqlException& e) {
            writeError = e.getMessage();
        }
    });
    compiled.get_future().wait();
    EXPECT_TRUE(db().closeDB());
    EXPECT_FALSE(db().isDbOpen());
    ASSERT_TRUE(db().initDB(kUser));
    reopened.set_value();
    task.join();
    EXPECT_EQ(writeError, parlo::sqlite::kNoHandleMessage);
    EXPECT_EQ(db().readConfigByString("left by a task", "none"), "none");
    EXPECT_EQ(earlier->lock(), 1) << "the lock is free";
    earlier->unlock();
}
