/*
 * Measures how FTS5 lays out its data in the encrypted files of the message and contacts
 * databases. Both tests hand their open connection to one routine, which finds the full-text
 * tables in the schema, fills each with generated text, merges the index and counts its pages
 * through dbstat. It works on the raw SQLite handle, so the rows go straight into the full-text
 * tables and not through their source tables.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "contacts_database_fixture.h"
#include "message_database_fixture.h"

namespace {

// Column 0 of each row as text. The query must not yield NULL there, because the pointer goes into
// std::string as it is.
std::vector<std::string> firstColumn(sqlite3* db, const std::string& sql) {
    std::vector<std::string> values;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    while (sqlite3_step(statement) == SQLITE_ROW)
        values.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return values;
}

// Every FTS5 table of the database, filled with enough entries for many leaves and merged into one
// segment (whose leaves FTS5 fills to their size), keeps each leaf within its page: none spills
// into an overflow page, which SQLite would read from the file and decrypt on every read.
void expectLeavesInTheirPages(sqlite3* db) {
    const auto tables = firstColumn(
        db, "select name from sqlite_schema where type='table' and sql like 'create virtual table%using fts5%'");
    ASSERT_FALSE(tables.empty());
    for (const std::string& table : tables) {
        // The tables name their columns differently, so the insert below takes the first one from
        // the schema.
        const auto firstColumnName = firstColumn(db, "select name from pragma_table_info('" + table + "') limit 1");
        ASSERT_EQ(firstColumnName.size(), 1u) << table;
        // One transaction holds the 3000 inserts and the merge; the commit is at the end of the
        // optimize statement.
        ASSERT_EQ(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_stmt* insert = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     ("insert into " + table + "(rowid, " + firstColumnName[0] + ") values(?, ?)").c_str(),
                                     -1, &insert, nullptr),
                  SQLITE_OK)
            << table;
        // A fixed seed gives the same letters, and so the same page layout, on each run.
        std::uint32_t state = 12345;
        for (int row = 1; row <= 3000; ++row) {
            std::string text;
            for (int i = 0; i < 40; ++i) {
                state = state * 1103515245u + 12345u;
                // Takes the upper half of the state, since the low bits of such a generator repeat
                // after short periods. A row has 40 letters, so 3000 rows make 120,000 letters
                // with little for FTS5 to shorten by shared prefixes.
                text += static_cast<char>('a' + (state >> 16) % 26);
            }
            sqlite3_bind_int(insert, 1, row);
            sqlite3_bind_text(insert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE) << table;
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        ASSERT_EQ(sqlite3_exec(db, ("insert into " + table + "(" + table + ") values('optimize'); commit").c_str(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << table;
        // dbstat has one row per page, so the result reads like "60 0": pages, then overflow
        // pages.
        const auto pages = firstColumn(
            db, "select count(*) || ' ' || sum(pagetype='overflow') from dbstat where name='" + table + "_data'");
        ASSERT_EQ(pages.size(), 1u);
        const int leaves = std::stoi(pages[0]);
        // Guards the next check, which would mean little for an index of a few pages; stoi stops
        // at the space.
        EXPECT_GT(leaves, 50) << table;
        EXPECT_EQ(pages[0].substr(pages[0].find(' ') + 1), "0") << table << ": pages, overflow pages " << pages[0];
    }
}

using MessageDatabase = message_database_test::MessageDatabaseTest;
using ContactsDatabase = contacts_database_test::ContactsDatabaseTest;

TEST_F(MessageDatabase, FullTextLeavesFitTheirEncryptedPages) {
    expectLeavesInTheirPages(db().getConnection()->handle());
}

TEST_F(ContactsDatabase, FullTextLeavesFitTheirEncryptedPages) {
    expectLeavesInTheirPages(db().getConnection()->handle());
}

}  // namespace
