// Statements the handles keep prepared between callers: what one caller left must not reach the
// next, and a statement is never in two callers' hands.
#include <atomic>
#include <functional>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "data_module_fixture.h"
#include "peers/sqlcipher_tool.h"

namespace {

using qel::kx::iface_holder;

// Gives each test an open user file with three messages, ids 1 to 3. Several expected numbers
// below, such as i + 3 and 3 + kRounds, are counted from these rows.
class KeptStatements : public DataModule {
protected:
    void SetUp() override {
        DataModule::SetUp();
        user_ = handle(L"isqlite3_db");
        ASSERT_TRUE(user_->create_user_db(L"10001", 0));
        ASSERT_EQ(user_->execDML(L"insert into sys_msg (id, content) values (1, 'one'), (2, 'two'), (3, 'three')"),
                  3);
    }
    // A statement of `sql` for the caller; null (a failed test) when it does not compile.
    iface_holder<isqlite3_stmt> compile(const char* sql) {
        // The caller owns the statement through the returned holder, and letting the holder go
        // gives the statement back. The check is EXPECT_TRUE because gtest's ASSERT macros return
        // void and cannot be used in a function with a result.
        isqlite3_stmt* statement = nullptr;
        EXPECT_TRUE(user_->compileStatement(sql, &statement)) << sql;
        return iface_holder<isqlite3_stmt>(statement);
    }
    // The first column of every row of the statement's run, one line a row.
    static std::wstring column_lines(const iface_holder<isqlite3_stmt>& statement) {
        isqlite3_query* cursor = nullptr;
        // A failed run gets its own text, since an empty string already stands for a run without
        // rows.
        if (!statement || !statement->execQuery(&cursor)) return L"<failed>";
        iface_holder<isqlite3_query> held(cursor);
        std::wstring lines;
        // The cursor is on the first row as soon as execQuery succeeds, so eof is asked before the
        // first read and next_row comes after it.
        for (; !cursor->eof(); cursor->next_row()) lines += std::wstring(cursor->get_text(0, L"NULL")) + L"\n";
        return lines;
    }

    isqlite3_db* user_ = nullptr;
};

TEST_F(KeptStatements, TheNextCallerOfATextStartsWithoutTheLastCallersBindings) {
    // Both blocks compile the same text, and the first holder ends before the second compile, so
    // the statement can be handed on from one caller to the next.
    const char* const insert = "insert into config (key, value) values (?, ?)";
    {
        auto first = compile(insert);
        ASSERT_TRUE(first->bind_text(1, L"a"));
        ASSERT_TRUE(first->bind_text(2, L"left by the first"));
        ASSERT_EQ(first->execDML(), 1);
    }
    {
        auto second = compile(insert);
        // Parameter 2 is left unbound on purpose. SQLite takes an unbound parameter as NULL, so
        // row b must show NULL; a leftover binding would store "left by the first" again.
        ASSERT_TRUE(second->bind_text(1, L"b"));
        ASSERT_EQ(second->execDML(), 1);
    }
    EXPECT_EQ(rows(user_, "select key, value from config order by key", 2), "a|left by the first\nb|NULL\n");

    const char* const select = "select content from sys_msg where id = ?";
    {
        auto first = compile(select);
        ASSERT_TRUE(first->bind_int(1, 2));
        EXPECT_EQ(column_lines(first), L"two\n");
    }
    // Nothing is bound here, so the condition is id = NULL, which holds for no row. A leftover
    // binding of 2 would give "two" once more.
    auto second = compile(select);
    EXPECT_EQ(column_lines(second), L"");
}

TEST_F(KeptStatements, TwoCallersOfOneTextStepTheirOwnRows) {
    const char* const select = "select content from sys_msg order by id";
    auto first = compile(select);
    auto second = compile(select);
    isqlite3_query* a = nullptr;
    isqlite3_query* b = nullptr;
    ASSERT_TRUE(first->execQuery(&a));
    iface_holder<isqlite3_query> held_a(a);
    ASSERT_TRUE(second->execQuery(&b));
    iface_holder<isqlite3_query> held_b(b);
    // The cursors move at different speeds. Round 0 reads one/one and steps a alone; round 1 reads
    // two/one and steps both; round 2 reads three/two and steps both. That puts a past its end
    // while b stands on its third row. If both shared one statement, a step of either would move
    // the other.
    std::wstring seen;
    for (int i = 0; i < 3; ++i) {
        seen += std::wstring(a->get_text(0, L"-")) + L"/" + b->get_text(0, L"-") + L" ";
        a->next_row();
        if (i > 0) b->next_row();
    }
    EXPECT_EQ(seen, L"one/one two/one three/two ");
    EXPECT_TRUE(a->eof());
    EXPECT_FALSE(b->eof());
}

// A statement given back in the middle of its rows must not keep the file's read lock: another
// connection could then never write.
TEST_F(KeptStatements, AStatementLeftBeforeItsLastRowLeavesTheFileToOtherConnections) {
    // Both entries stop on the first of three rows. The cursor entry drops its holders when the
    // lambda returns; the scalar entry reads one value and leaves the rest of the rows unread.
    const std::pair<const char*, std::function<void()>> leavers[] = {
        {"cursor", [&] {
             auto statement = compile("select id from sys_msg order by id");
             isqlite3_query* cursor = nullptr;
             ASSERT_TRUE(statement->execQuery(&cursor));
             iface_holder<isqlite3_query> held(cursor);
             EXPECT_EQ(cursor->get_int(0, 0), 1);
         }},
        {"scalar", [&] { EXPECT_EQ(user_->execScalar(L"select id from sys_msg order by id"), 1); }},
    };
    // The id is raised before use, so the first entry inserts 11 and expects 11 - 7 = 4 rows, and
    // the second inserts 12 and expects 5.
    int id = 10;
    for (const auto& [name, leave] : leavers) {
        SCOPED_TRACE(name);
        leave();
        const std::string insert = "insert into sys_msg (id) values (" + std::to_string(++id) + ");\n";
        // Insert and count run in the tool's own connection, so the number is right only if that
        // connection could write while the handle stays open.
        EXPECT_EQ(peers::runSqlcipher(database_path("10001/user.db"), user_key(),
                                      insert + "select count(*) from sys_msg;\n"),
                  std::to_string(id - 7) + "\n");
    }
}

TEST_F(KeptStatements, EveryTextGivesItsOwnResultPastTheNumberKept) {
    // Failing texts are gathered so that one check at the end names them all instead of stopping
    // at the first.
    std::wstring wrong;
    // The second pass asks for the 300 texts again, whether their statements are still kept or
    // were dropped for later ones. Text 17 must give 17 + 3 = 20 both times; a statement mixed up
    // with another text's would give a different sum.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 300; ++i) {
            const std::wstring sql = L"select " + std::to_wstring(i) + L" + count(*) from sys_msg";
            if (user_->execScalar(sql.c_str()) != i + 3) wrong += sql + L"; ";
        }
    }
    EXPECT_EQ(wrong, L"");
}

TEST_F(KeptStatements, AKeptStatementReadsTheColumnsOfTheSchemaChangedSinceItWasKept) {
    ASSERT_EQ(user_->execDML(L"create table probe (a); insert into probe (a) values ('x')"), 1);
    // The text is run before the table changes, so that a statement prepared for one column can be
    // waiting when the same text is asked for again.
    const char* const select = "select * from probe";
    EXPECT_EQ(rows(user_, select, 1), "x\n");
    EXPECT_EQ(column_lines(compile(select)), L"x\n");

    // SQLite gives the existing row the default of the new column. A statement still holding the
    // old column list would return one column, and the reads of b below would get the fallback.
    ASSERT_EQ(user_->execDML(L"alter table probe add column b default 'added'"), 0);
    isqlite3_table* table = nullptr;
    ASSERT_TRUE(user_->getTable_a(select, &table));
    iface_holder<isqlite3_table> held(table);
    EXPECT_STREQ(table->field_value("b", "-"), "added");
    auto statement = compile(select);
    isqlite3_query* cursor = nullptr;
    ASSERT_TRUE(statement->execQuery(&cursor));
    iface_holder<isqlite3_query> held_cursor(cursor);
    EXPECT_STREQ(cursor->get_text(1, L"-"), L"added");
}

// Readers and a writer on one handle, all compiling the same texts: each reader's bindings and
// rows stay its own.
TEST_F(KeptStatements, ThreadsCompilingTheSameTextsEachRunTheirOwn) {
    constexpr int kReaders = 3, kRounds = 150;
    // The three readers and the writer wait here for each other, so that their compiles overlap as
    // much as possible.
    std::latch start(kReaders + 1);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int reader = 0; reader < kReaders; ++reader) {
        threads.emplace_back([&, reader] {
            start.arrive_and_wait();
            for (int round = 0; round < kRounds; ++round) {
                // Cycles through ids 1 to 3, the rows from SetUp, so what the writer adds cannot
                // change a reader's result. Reader 2 starts with 1 + 2 % 3 = 3.
                const int id = 1 + (reader + round) % 3;
                isqlite3_stmt* statement = nullptr;
                if (!user_->compileStatement("select ? * 1000 + id, content from sys_msg where id = ?", &statement)) {
                    ++wrong;
                    // A failed round is counted and skipped; an ASSERT would return from the
                    // lambda and end all the remaining rounds of the thread.
                    continue;
                }
                iface_holder<isqlite3_stmt> held(statement);
                statement->bind_int(1, reader);
                statement->bind_int(2, id);
                isqlite3_query* cursor = nullptr;
                if (!statement->execQuery(&cursor)) {
                    ++wrong;
                    continue;
                }
                iface_holder<isqlite3_query> rows(cursor);
                // The value names both bindings: reader 2 asking for id 3 must see 2003. With
                // another reader's binding or row the number would differ.
                if (cursor->eof() || cursor->get_int(0, -1) != reader * 1000 + id) ++wrong;
            }
        });
    }
    threads.emplace_back([&] {
        start.arrive_and_wait();
        for (int round = 0; round < kRounds; ++round) {
            isqlite3_stmt* statement = nullptr;
            if (!user_->BeginTransaction()) {
                ++wrong;
                continue;
            }
            if (user_->compileStatement("insert into sys_msg (id, content) values (?, 'w')", &statement)) {
                // The holder ends with this block, so the statement is given back before the
                // transaction is committed.
                iface_holder<isqlite3_stmt> held(statement);
                // Ids run from 100 to 249, clear of the three rows the readers use.
                statement->bind_int(1, 100 + round);
                if (statement->execDML() != 1) ++wrong;
            } else {
                ++wrong;
            }
            if (!user_->CommitTransaction()) ++wrong;
        }
    });
    // All threads are joined before the counter and the table are checked, so both are final: 3 +
    // 150 = 153 rows.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(user_->execScalar(L"select count(*) from sys_msg"), 3 + kRounds);
}

}  // namespace
