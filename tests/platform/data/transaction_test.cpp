// Transactions on a handle shared by several threads, and the scoped transaction of the frame.
#include <latch>
#include <thread>

#include "data_module_fixture.h"
#include "interface/data_interface.h"
#include "interface/log_interface.h"
#include "line_log.h"
#include "peers/sqlcipher_tool.h"

namespace {

class DataTransactions : public DataModule {
protected:
    void SetUp() override {
        DataModule::SetUp();
        user_ = handle(L"isqlite3_db");
        ASSERT_TRUE(user_->create_user_db(L"10001", 0));
        // The log is attached after the login, so lines written while the user's file is opened
        // are not in it and do not disturb the counts.
        log_ = new line_log;
        log_interface::instance()->attach(log_);
    }
    void TearDown() override {
        // Detached before the base class takes the module down, so nothing logged from there on
        // reaches this log.
        log_interface::instance()->detach();
        DataModule::TearDown();
    }
    std::string ids() { return rows(user_, "select group_concat(id) from sys_msg"); }
    // The ids another connection (Debian's sqlcipher tool) reads from the file: what is committed.
    std::string committed_ids() {
        // Without rows group_concat gives NULL, which the tool prints as an empty line, while
        // ids() shows it as "NULL".
        return peers::runSqlcipher(database_path("10001/user.db"), user_key(),
                                   "select group_concat(id) from sys_msg;\n");
    }

    isqlite3_db* user_ = nullptr;
    line_log* log_ = nullptr;
};

TEST_F(DataTransactions, ThreadsWaitForAnotherThreadsTransaction) {
    ASSERT_TRUE(user_->BeginTransaction());
    ASSERT_EQ(user_->execDML(L"insert into sys_msg (id) values (1)"), 1);

    std::latch starting(1);
    std::thread batch([&] {
        // This shows only that the thread is running, not that it already waits for the
        // transaction. The expected result holds for either timing.
        starting.count_down();
        // The constructor waits until the other thread's transaction is over. The destructor
        // commits when the lambda ends, so the five rows are in place once join returns.
        qel::data::AutoTransaction transaction(user_);
        EXPECT_TRUE(transaction.began);
        std::wstring sql;
        for (int id = 10; id < 15; ++id)
            EXPECT_EQ(user_->execDML(
                          qel::kx::format_wstring(sql, L"insert into sys_msg (id) values (%d)", id).c_str()),
                      1);
    });
    // The batch cannot start before this thread's transaction ends.
    starting.wait();
    // Written while this thread still owns the transaction, so the rollback takes it away together
    // with id 1 and leaves 10 to 14.
    ASSERT_EQ(user_->execDML(L"insert into sys_msg (id) values (2)"), 1);
    EXPECT_TRUE(user_->RollbackTransaction());
    batch.join();

    EXPECT_EQ(ids(), "10,11,12,13,14\n");
    EXPECT_EQ(log_->count(L"failed"), 0);
}

TEST_F(DataTransactions, InnerRollbackMakesTheOuterCommitRollBack) {
    ASSERT_TRUE(user_->BeginTransaction());
    ASSERT_TRUE(user_->BeginTransaction());
    ASSERT_EQ(user_->execDML(L"insert into sys_msg (id) values (1)"), 1);
    // The inner rollback succeeds but also decides the outer transaction: the commit below must
    // answer false and undo the insert.
    EXPECT_TRUE(user_->RollbackTransaction());
    EXPECT_FALSE(user_->CommitTransaction());
    EXPECT_EQ(ids(), "NULL\n");

    // The handle is free again, for this thread and for others.
    EXPECT_FALSE(user_->CommitTransaction());
    // If this thread still held the handle, the new thread would wait for it and the join would
    // not return.
    std::thread other([&] {
        qel::data::AutoTransaction transaction(user_);
        EXPECT_EQ(user_->execDML(L"insert into sys_msg (id) values (2)"), 1);
    });
    other.join();
    EXPECT_EQ(ids(), "2\n");
}

TEST_F(DataTransactions, NestedCommitsWriteAtTheOutermost) {
    ASSERT_TRUE(user_->BeginTransaction());
    ASSERT_TRUE(user_->BeginTransaction());
    ASSERT_EQ(user_->execDML(L"insert into sys_msg (id) values (1)"), 1);
    EXPECT_TRUE(user_->CommitTransaction());
    // Read through a separate connection, because the handle itself would see its own uncommitted
    // row.
    EXPECT_EQ(committed_ids(), "\n") << "the inner commit writes nothing";
    EXPECT_TRUE(user_->CommitTransaction());
    EXPECT_EQ(committed_ids(), "1\n");
    // The second commit closed the outermost level, so nothing is left to roll back.
    EXPECT_FALSE(user_->RollbackTransaction());
}

TEST_F(DataTransactions, FailedBeginIsLoggedWithTheClassAndCommitsNothing) {
    // init_cef_db has not been called in this test, so the handle has no open database and
    // beginning must fail.
    isqlite3_db* closed = handle(L"icef_db");
    {
        qel::data::AutoTransaction transaction(closed);
        EXPECT_FALSE(transaction.began);
    }
    EXPECT_EQ(log_->count(L"268 BeginTransaction failed. class: data_dll::database_handle"), 1);
    EXPECT_EQ(log_->count(L"CommitTransaction"), 0);
    EXPECT_EQ(log_->count(L"RollbackTransaction"), 0);
    {
        qel::data::AutoTransaction nothing(nullptr);
        EXPECT_FALSE(nothing.began);
    }
    // The failed begin is the whole log: a null target is skipped without a line, and the
    // destructor attempts nothing after a begin that failed.
    EXPECT_EQ(log_->lines().size(), 1u);
}

// A transaction target whose operations answer as told and are counted.
class scripted_target : public qel::data::IDataTransaction {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"scripted_target"; }
    // The comma counts the call first and then gives the scripted answer, so failing calls are
    // counted too.
    bool BeginTransaction() override { return ++begins, begin_result; }
    bool CommitTransaction() override { return ++commits, commit_result; }
    bool RollbackTransaction() override { return ++rollbacks, rollback_result; }

    bool begin_result = true, commit_result = true, rollback_result = true;
    int begins = 0, commits = 0, rollbacks = 0;
};

struct scripted_case {
    // What the target answers to each operation; the counts below are the calls the scoped
    // transaction must then make.
    bool begin, commit, rollback;
    int commits, rollbacks;
    const wchar_t* logged;  // the one line expected, or null
};

TEST_F(DataTransactions, ScopedTransactionCommitsAndRollsBackWhenTheCommitFails) {
    // A failed begin leads to no further call. A failed commit leads to one rollback, and if that
    // fails as well its own line is logged.
    const scripted_case cases[] = {
        {true, true, true, 1, 0, nullptr},
        {false, true, true, 0, 0, L"BeginTransaction failed. class: (anonymous namespace)::scripted_target"},
        {true, false, true, 1, 1, L"CommitTransaction failed. class: (anonymous namespace)::scripted_target"},
        {true, false, false, 1, 1,
         L"RollbackTransaction failed. class: (anonymous namespace)::scripted_target"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.begin << c.commit << c.rollback);
        // A new log for each case, so that lines from the case before are not counted.
        auto* log = new line_log;
        log_interface::instance()->attach(log);
        scripted_target target;
        target.begin_result = c.begin, target.commit_result = c.commit, target.rollback_result = c.rollback;
        { qel::data::AutoTransaction transaction(&target); }
        // The block above has ended, so the destructor has already made its commit and rollback
        // calls.
        EXPECT_EQ(target.commits, c.commits);
        EXPECT_EQ(target.rollbacks, c.rollbacks);
        if (c.logged) {
            EXPECT_EQ(log->count(c.logged), 1);
        } else {
            EXPECT_TRUE(log->lines().empty());
        }
    }
}

}  // namespace
