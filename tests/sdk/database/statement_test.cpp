/*
 * Checks prepared statements and their results on real database files: stepping, caching, typed
 * binds and reads, error codes, logging and encryption. The tests on values compile on
 * connection_, bind, run and compare what the result reads back with what went in. Failures are
 * read through thrownCode, where 0 stands for no exception. The tests on files drop or replace
 * connection_ to look at the raw bytes or to open the file with another key.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sqlite3.h>

#include "parlo_core/log_capture.h"
#include "sqlite_test_support.h"

namespace sqlite_test {
namespace {

class StatementTest : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        // v has no declared type, so SQLite stores each value as it was bound, without converting
        // it to a column type.
        run("CREATE TABLE t(id INTEGER PRIMARY KEY, v)");
    }
};

TEST_F(StatementTest, QueryStandsOnTheFirstRowOrAtTheEnd) {
    std::shared_ptr<Statement> select = connection_->compileSQL("SELECT v FROM t WHERE id = ?");
    select->bind(1, 1);
    std::shared_ptr<SqlResult> none = select->execQuery();
    EXPECT_TRUE(none->eof());
    // The statement was reset on the way, so it runs again with a new bind.
    EXPECT_EQ(connection_->compileSQL("INSERT INTO t VALUES (1, 'one'), (2, 'two')")->execDML(), 2);
    select->bind(1, 2);
    std::shared_ptr<SqlResult> row = select->execQuery();
    ASSERT_FALSE(row->eof());
    EXPECT_EQ(row->getString(0), "two");
    EXPECT_EQ(row->nextRow(), SQLITE_DONE);
    EXPECT_TRUE(row->eof());
}

// Walks SQLite's own list of the statements open on the handle, so statements kept for reuse count
// as well as those a test holds.
int preparedCount(sqlite3* handle) {
    int count = 0;
    for (sqlite3_stmt* statement = sqlite3_next_stmt(handle, nullptr); statement != nullptr;
         statement = sqlite3_next_stmt(handle, statement))
        ++count;
    return count;
}

// A kept statement is handed to one holder at a time and comes back reset and unbound, also
// from the middle of a result.
TEST_F(StatementTest, CachedStatementsComeBackResetAndUnbound) {
    const char* insert = "INSERT INTO t VALUES (?, ?)";
    const int before = preparedCount(connection_->handle());
    {
        std::shared_ptr<Statement> first = connection_->compileCachedSQL(insert);
        std::shared_ptr<Statement> second = connection_->compileCachedSQL(insert);
        EXPECT_EQ(preparedCount(connection_->handle()), before + 2);
        first->bind(1, 1);
        first->bind(2, "one");
        EXPECT_EQ(first->execDML(), 1);
    }
    std::shared_ptr<Statement> again = connection_->compileCachedSQL(insert);
    // One of the two returned statements is handed out again; a fresh compile would make this
    // before + 3.
    EXPECT_EQ(preparedCount(connection_->handle()), before + 2);
    // Parameter 2 stays without a bind: if an earlier 'one' were still in place the row would hold
    // it, and not the NULL that ifnull turns into 'unbound'.
    again->bind(1, 2);
    EXPECT_EQ(again->execDML(), 1);
    EXPECT_EQ(run("SELECT ifnull(v, 'unbound') FROM t WHERE id = 2"), "unbound");

    const char* select = "SELECT id FROM t ORDER BY id";
    connection_->compileCachedSQL("INSERT INTO t VALUES (3, 'three')")->execDML();
    // The table holds ids 1 to 3. execQuery already stands on 1, nextRow moves to 2, and the
    // result is dropped with 3 unread; the next use must start at 1 again.
    std::shared_ptr<SqlResult> rows = connection_->compileCachedSQL(select)->execQuery();
    ASSERT_EQ(rows->nextRow(), SQLITE_ROW);
    EXPECT_EQ(rows->getInt(0), 2);
    rows.reset();
    EXPECT_EQ(connection_->compileCachedSQL(select)->execQuery()->getInt(0), 1);
}

TEST_F(StatementTest, WritesThroughQueryReportTheirChanges) {
    std::shared_ptr<SqlResult> inserted =
        connection_->compileSQL("INSERT INTO t VALUES (1, 'a')")->execQuery();
    EXPECT_TRUE(inserted->eof());
    EXPECT_EQ(inserted->getChanges(), 1);
    // SQLite does not count the row that REPLACE deletes, so replacing row 1 is one change, not
    // two.
    EXPECT_EQ(connection_->compileSQL("REPLACE INTO t VALUES (1, 'b')")->execQuery()->getChanges(), 1);
    EXPECT_EQ(connection_->compileSQL("UPDATE t SET v = 'c' WHERE id = 9")->execQuery()->getChanges(), 0);
}

TEST_F(StatementTest, ColumnsByTypeAndOutOfRange) {
    std::shared_ptr<SqlResult> row =
        connection_->compileSQL("SELECT 1 AS i, 2.5 AS f, 'x' AS s, x'00' AS b, NULL AS n, x'' AS e")
            ->execQuery();
    ASSERT_EQ(row->getColumnCount(), 6);
    std::string types;
    // Goes one column past each end, from -1 to 6. The digits are 0 for column -1, then 3 integer,
    // 2 float, 4 text, 1 blob, 0 NULL, 1 empty blob, and 0 for column 6: out of range reads like
    // NULL.
    for (int i = -1; i <= row->getColumnCount(); ++i) types += std::to_string(row->getColumnType(i));
    EXPECT_EQ(types, "03241010");
    EXPECT_EQ(row->getColumnName(2), "s");
    EXPECT_EQ(row->getColumnName(6), "");
    EXPECT_EQ(row->getColumnName(-1), "");
    // No blob has size -1, so the 0 below shows that getBlob wrote it. An empty blob gives nullptr
    // just as NULL does; only the column type, 1 against 0, tells them apart.
    int size = -1;
    EXPECT_EQ(row->getBlob(4, size), nullptr);
    EXPECT_EQ(row->getBlob(5, size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(row->getString(4), "");
    EXPECT_EQ(row->getWString(4), L"");
}

TEST_F(StatementTest, BoundValuesComeBackUnchanged) {
    std::shared_ptr<Statement> insert = connection_->compileSQL("INSERT INTO t VALUES (?, ?)");
    std::shared_ptr<Statement> select = connection_->compileSQL("SELECT v FROM t WHERE id = ?");
    // Both statements serve every value, and SQLite refuses a bind on a statement that was stepped
    // and not reset, hence the resets before each round.
    auto roundTrip = [&](int id, auto value) {
        insert->reset();
        insert->bind(1, id);
        insert->bind(2, value);
        insert->execDML();
        select->reset();
        select->bind(1, id);
        return select->execQuery();
    };
    // Above the signed 32-bit limit of 2147483647: cut to 32 signed bits it would come back as
    // -1294967296.
    EXPECT_EQ(roundTrip(1, 3000000000u)->getInt64(0), 3000000000);
    EXPECT_EQ(roundTrip(2, std::uint64_t{18446744073709551615u})->getUInt64(0), 18446744073709551615u);
    EXPECT_EQ(roundTrip(3, L"Grüße 中文 \U0001F600")->getWString(0), L"Grüße 中文 \U0001F600");
    EXPECT_EQ(roundTrip(4, std::wstring(L"Grüße"))->getString(0), "Grüße");
    EXPECT_EQ(roundTrip(5, std::string("text"))->getString(0), "text");
    EXPECT_DOUBLE_EQ(roundTrip(6, 0.125)->getDouble(0), 0.125);
    // SQLite's own 64-bit types are long long, not the int64_t of this platform.
    EXPECT_EQ(roundTrip(7, sqlite3_int64{-5000000000})->getInt64(0), -5000000000);
    EXPECT_EQ(roundTrip(8, sqlite3_uint64{18446744073709551614u})->getUInt64(0), 18446744073709551614u);
}

// Leading characters that UTF-16 would read as byte-order marks are text like any other.
TEST_F(StatementTest, WideTextKeepsLeadingByteOrderCharacters) {
    std::shared_ptr<Statement> insert = connection_->compileSQL("INSERT INTO t VALUES (?, ?)");
    std::shared_ptr<Statement> select = connection_->compileSQL("SELECT v FROM t WHERE id = ?");
    const struct {
        const wchar_t* text;
        // A \x escape takes in every hex digit that follows, so the abc after \xBF has to be a
        // literal of its own.
        const char* utf8;
    } cases[] = {
        {L"\uFEFFabc",
         "\xEF\xBB\xBF"
         "abc"},
        {L"\uFFFEabc",
         "\xEF\xBF\xBE"
         "abc"},
        {L"\uFEFF", "\xEF\xBB\xBF"},
        {L"a\uFFFE\uFFFF\U0001F600", "a\xEF\xBF\xBE\xEF\xBF\xBF\xF0\x9F\x98\x80"},
        {L"", ""},
    };
    int id = 0;
    for (const auto& c : cases) {
        for (const bool asString : {false, true}) {
            insert->reset();
            // Each case takes two ids, odd for the pointer and even for the std::wstring, so a
            // failure printed with id 6 is the third case bound as a string.
            insert->bind(1, ++id);
            if (asString)
                insert->bind(2, std::wstring(c.text));
            else
                insert->bind(2, c.text);
            insert->execDML();
            select->reset();
            select->bind(1, id);
            std::shared_ptr<SqlResult> row = select->execQuery();
            EXPECT_EQ(row->getColumnType(0), 4) << id;  // TEXT, not NULL
            EXPECT_EQ(row->getWString(0), c.text) << id;
            EXPECT_EQ(row->getString(0), c.utf8) << id;
        }
    }
}

TEST_F(StatementTest, BadStatementsThrowTheirCodes) {
    EXPECT_EQ(thrownCode([&] { connection_->compileSQL("SELEC 1"); }), SQLITE_ERROR);
    // SQLite itself prepares SQL holding only a comment without an error and yields no statement,
    // so this code has to come from the wrapper.
    EXPECT_EQ(thrownCode([&] { connection_->compileSQL("  -- nothing"); }), SQLITE_MISUSE);
    run("CREATE TABLE u(k UNIQUE)");
    run("INSERT INTO u VALUES (1)");
    std::shared_ptr<Statement> duplicate = connection_->compileSQL("INSERT INTO u VALUES (1)");
    EXPECT_EQ(thrownCode([&] { duplicate->execDML(); }), SQLITE_CONSTRAINT);
    // The same statement runs again right after its failure, without a reset by the test, and must
    // again report the constraint.
    EXPECT_EQ(thrownCode([&] { duplicate->execQuery(); }), SQLITE_CONSTRAINT);
    EXPECT_EQ(thrownCode([&] { duplicate->bind(3, 1); }), SQLITE_RANGE);
}

TEST_F(StatementTest, BindOnAClosedHandleLogsUnderBind) {
    std::shared_ptr<Statement> statement = connection_->compileSQL("SELECT ?");
    connection_.reset();
    parlo::log::CapturingAppender log;
    EXPECT_EQ(thrownCode([&] { statement->bind(1, 5); }), kNoHandleCode);
    EXPECT_EQ(thrownCode([&] { statement->bind(1, L"text"); }), kNoHandleCode);
    int refused = 0;
    for (const parlo::log::Record& record : log.records()) {
        if (record.message != "db is nullptr!") continue;
        ++refused;
        EXPECT_EQ(record.function, "parlo::sqlite::Statement::bind");
    }
    // One record for each bind: the wide-text call reports under the same function name as the
    // integer one, and neither reports twice.
    EXPECT_EQ(refused, 2);
}

TEST_F(StatementTest, CopiesIntoOtherFilesAreRefusedOnEncryptedDatabases) {
    run("INSERT INTO t VALUES (1, 'secret')");
    parlo::log::CapturingAppender log;
    const std::string copy = path("copy.db");
    for (const std::string& sql : {"VACUUM INTO '" + copy + "'", "ATTACH '" + copy + "' AS other"}) {
        // Compile and run share one call, so the refusal may come at either step. The file check
        // follows because a refusal that came after the target was created would still leave a
        // file.
        EXPECT_EQ(thrownCode([&] { connection_->compileSQL(sql.c_str())->execQuery(); }), SQLITE_AUTH) << sql;
        EXPECT_FALSE(std::filesystem::exists(copy)) << sql;
    }
    EXPECT_TRUE(log.contains("an encrypted database is not copied or attached to another file"));
    // In-place VACUUM (its scratch copy lives in memory) still works.
    EXPECT_EQ(thrownCode([&] { run("VACUUM"); }), 0);
    EXPECT_EQ(run("SELECT v FROM t"), "secret");
}

// An SQLite file begins with these 15 characters and a zero byte, which is left out so that the
// result compares equal to a plain literal. Bytes that cannot be read stay zero.
std::string fileStart(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string start(15, '\0');
    in.read(start.data(), 15);
    return start;
}

TEST_F(StatementTest, KeyedFilesAreEncryptedAndNeedTheirKey) {
    run("INSERT INTO t VALUES (1, 'kept')");
    connection_.reset();
    EXPECT_NE(fileStart(path("main.db")), "SQLite format 3");
    // Opening with the wrong key does not throw; the mismatch shows once a compile has to read the
    // schema from the file.
    std::shared_ptr<Connection> wrong = connect("main.db", "FFEEDDCCBBAA99887766554433221100");
    EXPECT_EQ(thrownCode([&] { wrong->compileSQL("SELECT v FROM t"); }), SQLITE_NOTADB);
    connection_ = connect("main.db");
    EXPECT_EQ(run("SELECT v FROM t"), "kept");
    EXPECT_EQ(run("PRAGMA encoding"), "UTF-16le");
}

TEST_F(StatementTest, WithoutKeyTheFileIsPlain) {
    connection_ = connect("plain.db", "");
    run("CREATE TABLE p(a)");
    EXPECT_EQ(run("PRAGMA encoding"), "UTF-16le");
    connection_.reset();
    EXPECT_EQ(fileStart(path("plain.db")), "SQLite format 3");
}

TEST_F(StatementTest, OpenFailureThrowsAndLogs) {
    parlo::log::CapturingAppender log;
    EXPECT_EQ(thrownCode([&] { connect("missing-folder/x.db"); }), SQLITE_CANTOPEN);
    // ret=14 is SQLITE_CANTOPEN. The text is matched exactly, so a change to the log's wording has
    // to be made here too.
    EXPECT_TRUE(log.contains("open filed..  filename=" + path("missing-folder/x.db") + ", ret=14,"));
    EXPECT_TRUE(log.contains(" code=14, msg=unable to open database file,"));
}

}  // namespace
}  // namespace sqlite_test
