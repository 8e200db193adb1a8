/*
 * Checks that the contacts database is created with the expected schema and that its full-text
 * tables follow writes to their source tables. Rows are written with SQL or through the table
 * classes, and the index is then read back by rowid, either by a match for one word or as a plain
 * list of its entries. The table of cases runs the same steps over each indexed name column, so a
 * case has to leave its full-text table empty before the next one starts. The remaining tests
 * cover replaced rows, updates of other columns, and tables that must not reach an index at all.
 */
#include <gtest/gtest.h>
#include <regex>

#include "contacts_database_fixture.h"
#include "parlo_tables/t_friend_info.h"
#include "parlo_tables/t_user_version.h"
#include "peers/sqlcipher_tool.h"

using namespace contacts_database_test;

namespace {

using ContactsDatabase = ContactsDatabaseTest;

// A source table of a full-text table: rows keyed by one integer column, named by one column, with
// constant values for the other key columns.
struct FullTextCase {
    const char* fts;
    const char* table;
    // Its value is not taken to be the rowid; rowidsOf looks the rowid up by this column.
    const char* key;
    const char* name;
    // Has to name as many columns as otherValues has values; both begin with a comma because
    // insertRow appends them straight after the name column and its value.
    const char* otherColumns;  // "" or ", column, ..."
    const char* otherValues;   // "" or ", value, ..."
};

// group_member_info appears twice because two of its columns feed the same full-text table; a row
// left over from the nick_name case would show up in the member_alias case.
const FullTextCase kFullTextCases[] = {
    {"fts_user_info", "user_info", "user_id", "nick_name", "", ""},
    {"fts_friend_info", "friend_info", "user_id", "friend_alias", "", ""},
    {"fts_group_info", "group_info", "group_id", "group_name", "", ""},
    {"fts_group_member_info", "group_member_info", "user_id", "nick_name", ", group_id", ", 1"},
    {"fts_group_member_info", "group_member_info", "user_id", "member_alias", ", group_id", ", 1"},
    {"fts_enter_info", "enter_info", "enter_id", "enter_name", "", ""},
    {"fts_department_info", "department_info", "dept_id", "dept_name", ", enter_id", ", 1"},
    {"fts_enter_user_info", "enter_user_info", "user_id", "real_name", ", enter_id", ", 1"},
};

// The column is part of the label because the table alone would not tell the two group_member_info
// cases apart.
std::string describe(const FullTextCase& c) {
    return std::string(c.table) + "." + c.name;
}

// The name is spliced in as SQL text, so the caller brings the quotes and can pass a bare NULL.
// Key 7 in the nick_name case of group_member_info gives: insert into group_member_info(user_id,
// nick_name, group_id) values(7, '张三', 1). The result of exec is not looked at here; deleteRow
// expects exactly one row to go.
void insertRow(const FullTextCase& c, int key, const std::string& nameLiteral) {
    ContactsDatabaseTest::exec(std::string("insert into ") + c.table + "(" + c.key + ", " + c.name +
                               c.otherColumns + ") values(" + std::to_string(key) + ", " + nameLiteral +
                               c.otherValues + ")");
}

// A failed ASSERT leaves this helper but not the test that called it, so the checks after the call
// still run.
void deleteRow(const FullTextCase& c, int key) {
    ASSERT_EQ(ContactsDatabaseTest::exec(std::string("delete from ") + c.table + " where " + c.key + "=" +
                                         std::to_string(key)),
              1);
}

// Rowids come in the order of the given keys, and a key without a row adds nothing. The lists are
// compared with results sorted by rowid, so callers name the keys in the order in which they
// inserted them.
std::vector<std::string> rowidsOf(const FullTextCase& c, std::initializer_list<int> keys) {
    std::vector<std::string> rowids;
    for (int key : keys) {
        auto found = ContactsDatabaseTest::column(std::string("select rowid from ") + c.table + " where " +
                                                  c.key + "=" + std::to_string(key));
        rowids.insert(rowids.end(), found.begin(), found.end());
    }
    return rowids;
}

// The query becomes a quoted phrase, as in '"zs"', and the table name on the left of match
// searches all indexed columns. Quotes inside the query are not escaped, so it must contain
// neither kind.
std::vector<std::string> hits(const char* fts, const std::string& query) {
    return ContactsDatabaseTest::column(std::string("select rowid from ") + fts + " where " + fts +
                                        " match '\"" + query + "\"' order by rowid");
}

// Lists what the index itself still holds, without a search word, so an entry whose source row is
// gone is seen too.
std::vector<std::string> entries(const char* fts) {
    return ContactsDatabaseTest::column(std::string("select rowid from ") + fts + " order by rowid");
}

const char* const kFullTextTables[] = {"fts_user_info",         "fts_friend_info", "fts_group_info",
                                       "fts_group_member_info", "fts_enter_info",  "fts_department_info",
                                       "fts_enter_user_info"};

}  // namespace

TEST_F(ContactsDatabase, FreshFileHoldsVersionTablesFullTextTablesAndIndexes) {
    const std::string path = databasePath();
    EXPECT_TRUE(std::regex_search(path, std::regex("/42/db/u_[0-9A-F]{32}$"))) << path;
    const std::string key = db().makeDatabaseKey();
    db().closeDB();
    // The file is read by a separate tool with the database closed, which also shows that the
    // derived key opens it from outside.
    const std::string output = peers::runSqlcipher(
        path, key,
        "select value from global_config where key='__db_version_';\n"
        "select group_concat(name, ' ') from (select name from sqlite_master where type='table' and sql not like "
        "'CREATE VIRTUAL%' and name not like 'fts_%' and name not like 'sqlite_%' order by name);\n"
        "select group_concat(name, ' ') from (select name from sqlite_master where sql like 'CREATE VIRTUAL%' "
        "order by name);\n"
        "select group_concat(name, ' ') from (select name from sqlite_master where type='index' and name not "
        "like 'sqlite_autoindex%' order by name);\n");
    // One output line for each of the four queries. The helper tables that FTS5 creates beside
    // each index are kept out of the second line by the 'fts_%' filter.
    EXPECT_EQ(
        output,
        "10000\n"
        "department_info dept_member_info enter_info enter_user_info friend_group friend_info global_config "
        "group_info group_member_info sync_version_info user_info user_version\n"
        "fts_department_info fts_enter_info fts_enter_user_info fts_friend_info fts_group_info "
        "fts_group_member_info fts_user_info\n"
        "dept_member_update_time enter_user_update_time group_member_user_id select_dept_index "
        "select_dept_user_index user_update_time\n");
    ASSERT_TRUE(db().initDB(kUser));
}

TEST_F(ContactsDatabase, NamesAreFoundBySpellingInitialsAndCharacterUntilTheRowGoes) {
    for (const FullTextCase& c : kFullTextCases) {
        insertRow(c, 7, "'张三'");
        const std::vector<std::string> rowid = rowidsOf(c, {7});
        // The same name by full spelling, by initials and by a single character from its middle or
        // end.
        for (const char* query : {"zhangsan", "zs", "三"})
            EXPECT_EQ(hits(c.fts, query), rowid) << describe(c) << " " << query;
        deleteRow(c, 7);
        EXPECT_TRUE(entries(c.fts).empty()) << describe(c);
    }
}

// A NULL name must index (and later delete) empty spellings, not the buffers' previous content: a
// contentless table keeps an entry whose delete does not repeat the indexed values.
TEST_F(ContactsDatabase, NullNamedRowBetweenNamedRowsLeavesNoGhostEntry) {
    for (const FullTextCase& c : kFullTextCases) {
        insertRow(c, 1, "'张三'");
        insertRow(c, 2, "NULL");
        insertRow(c, 3, "'李四'");
        // The row without a name is deleted while both neighbours stay, so a delete that repeated
        // a neighbour's spellings would show in the searches below.
        deleteRow(c, 2);
        EXPECT_EQ(hits(c.fts, "zhangsan"), rowidsOf(c, {1})) << describe(c);
        EXPECT_EQ(hits(c.fts, "zs"), rowidsOf(c, {1})) << describe(c);
        EXPECT_EQ(hits(c.fts, "lisi"), rowidsOf(c, {3})) << describe(c);
        // The searches above could miss an entry that has no words; the full list would still show
        // rowid 2.
        EXPECT_EQ(entries(c.fts), rowidsOf(c, {1, 3})) << describe(c);
        deleteRow(c, 1);
        deleteRow(c, 3);
        EXPECT_TRUE(entries(c.fts).empty()) << describe(c);
    }
}

TEST_F(ContactsDatabase, ChangedFriendAliasIsFoundByTheNewAliasOnly) {
    auto& friends = *parlo::database::user::TFriendInfo::getInstance();
    ASSERT_TRUE(friends.saveFriend(9, 1, "张三", 0, 100));
    ASSERT_TRUE(friends.setFriendAlias(9, "李四"));
    EXPECT_TRUE(hits("fts_friend_info", "zhangsan").empty());
    // The expected rowid is written out because the friend's number, 9, serves as the rowid here.
    EXPECT_EQ(hits("fts_friend_info", "lisi"), std::vector<std::string>{"9"});
    ASSERT_TRUE(friends.saveFriend(9, 1, "王五", 0, 200));  // a replace: delete and insert
    EXPECT_TRUE(hits("fts_friend_info", "lisi").empty());
    EXPECT_EQ(hits("fts_friend_info", "wangwu"), std::vector<std::string>{"9"});
    ASSERT_EQ(friends.remove(9), 0);
    EXPECT_TRUE(entries("fts_friend_info").empty());
}

TEST_F(ContactsDatabase, UpdateOfAnUnwatchedColumnIndexesTheSameValuesAgain) {
    exec(
        "insert into user_info(user_id, nick_name, mobile, home_telephone) values(5, '张三', '13800', '6612')");
    // update_time is not among the searched columns, yet the three values must still be found
    // afterwards and must leave the index with the row.
    ASSERT_EQ(exec("update user_info set update_time=77 where user_id=5"), 1);
    for (const char* query : {"zhangsan", "13800", "6612"})
        EXPECT_EQ(hits("fts_user_info", query), std::vector<std::string>{"5"}) << query;
    ASSERT_EQ(exec("delete from user_info where user_id=5"), 1);
    EXPECT_TRUE(entries("fts_user_info").empty());
}

TEST_F(ContactsDatabase, WritesToTablesWithoutFullTextTouchNoFullTextTable) {
    // The same names that are indexed elsewhere are used here, so a write that strayed into an
    // index would leave an entry there.
    exec("insert into dept_member_info(enter_id, dept_id, user_id, position) values(1, 'd', 2, '张三')");
    exec("insert into friend_group(group_id, group_name) values(1, '张三')");
    ASSERT_TRUE(parlo::database::user::TUserVersion::getInstance()->saveModuleVersion(2, 3));
    exec("insert into sync_version_info(id, module_type, sync_type) values(1, 2, 1)");
    exec("update friend_group set group_name='李四'");
    exec("delete from dept_member_info");
    for (const char* fts : kFullTextTables) EXPECT_TRUE(entries(fts).empty()) << fts;
}
