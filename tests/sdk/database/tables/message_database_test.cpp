#include <gtest/gtest.h>
#include <regex>

#include "message_database_fixture.h"
#include "parlo_core/log_capture.h"
#include "parlo_database/sql_exception.h"
#include "parlo_database/statement.h"
#include "parlo_tables/t_base.h"
#include "peers/sqlcipher_tool.h"

using namespace message_database_test;

namespace {

using MessageDatabase = MessageDatabaseTest;

std::vector<std::string> ftsRowids() {
    return MessageDatabaseTest::column("select rowid from message_fts order by rowid");
}

std::string rowidOf(const std::string& msgId) {
    return MessageDatabaseTest::column("select rowid from message where msg_id='" + msgId + "'").at(0);
}

}  // namespace

TEST_F(MessageDatabase, FileOpensInSqlcipherWithVersionAndSchema) {
    const std::string path = databasePath();
    EXPECT_TRUE(std::regex_search(path, std::regex("/42/db/m_[0-9A-F]{32}$"))) << path;
    const std::string key = db().makeDatabaseKey();
    db().closeDB();
    const std::string output = peers::runSqlcipher(
        path, key,
        "select value from global_config where key='__db_version_';\n"
        "select type || ' ' || name from sqlite_master where name in ('message', 'message_fts', "
        "'message_session_index', 'message_msg_time', 'sync_info', 'message_image', 'session_update') "
        "order by name;\n");
    EXPECT_EQ(output,
              "10000\ntable message\ntable message_fts\ntable message_image\nindex message_msg_time\n"
              "index message_session_index\ntable session_update\ntable sync_info\n");
    ASSERT_TRUE(db().initDB(kUser));
}

TEST_F(MessageDatabase, RichTextIsIndexedByWordsAndImagesAndKeptOnFlagUpdates) {
    const std::string content =
        richText({L"hello walnut", L"http://a/1.png", L"big tree", L"http://a/3.png"});
    ASSERT_TRUE(messages().insert(row("rich", 1, content)));
    const auto check = [&](const char* step) {
        EXPECT_EQ(
            column("select rowid from message_fts('walnut') intersect select rowid from message_fts('tree')"),
            std::vector<std::string>{rowidOf("rich")})
            << step;
        EXPECT_EQ(column("select image_index || ' ' || image_url from message_image order by image_index"),
                  (std::vector<std::string>{"1 http://a/1.png", "3 http://a/3.png"}))
            << step;
    };
    check("insert");
    auto statement = db().compileSQL("update message set is_read=0, send_code=500 where msg_id='rich'");
    ASSERT_EQ(statement->execDML(), 1);
    check("flag update");

    ASSERT_TRUE(messages().deleteMessage("rich"));
    EXPECT_TRUE(ftsRowids().empty());
    EXPECT_TRUE(column("select msg_id from message_image").empty());
}

// The index holds entries of rich texts only, so a type change on either side and the deletes
// after it leave nothing behind (a contentless index never gets a 'delete' it did not index).
TEST_F(MessageDatabase, TypeChangesKeepTheIndexToRichTexts) {
    const std::string rich = richText({L"walnut", L"http://a/1.png"});
    const std::string location = "somewhere else";
    ASSERT_TRUE(messages().insert(row("was-rich", 1, rich)));
    ASSERT_TRUE(messages().insert(row("becomes-rich", 4, location, 2000)));

    auto toLocation = row("was-rich", 4, location);
    ASSERT_TRUE(messages().update(toLocation));
    EXPECT_TRUE(column("select msg_id from message_image where msg_id='was-rich'").empty());
    auto toRich = row("becomes-rich", 1, rich, 2000);
    ASSERT_TRUE(messages().update(toRich));
    EXPECT_EQ(ftsRowids(), std::vector<std::string>{rowidOf("becomes-rich")});
    EXPECT_EQ(column("select msg_id from message_image"), std::vector<std::string>{"becomes-rich"});

    // Same bytes, other type: the entry goes too.
    ASSERT_TRUE(messages().update(row("becomes-rich", 4, rich, 2000)));
    EXPECT_TRUE(ftsRowids().empty());

    ASSERT_TRUE(messages().deleteMessage("was-rich"));
    ASSERT_TRUE(messages().deleteMessage("becomes-rich"));
    EXPECT_TRUE(ftsRowids().empty());
    EXPECT_TRUE(column("select msg_id from message_image").empty());
    EXPECT_NO_THROW(
        db().compileSQL("insert into message_fts(message_fts) values('integrity-check')")->execDML());
}

// The version kept in the file decides the opening step: an older one asks for the upgrade step
// (which has none to run yet, so the version stays and the failure is logged), a newer one is
// left alone; either way the tables are there and usable.
TEST_F(MessageDatabase, StoredVersionDecidesTheUpgradeStep) {
    const struct {
        int stored;
        bool upgradeAsked;
        std::vector<std::string> versionAfter;
    } cases[] = {
        {9999, true, {"9999"}},
        {10000, false, {"10000"}},
        {10001, false, {"10001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(db().execSql("update global_config set value='" + std::to_string(c.stored) +
                                 "' where key='__db_version_'"));
        ASSERT_TRUE(db().execSql("drop table session_update"));
        db().closeDB();
        parlo::log::CapturingAppender capture;
        ASSERT_TRUE(db().initDB(kUser));
        EXPECT_EQ(capture.contains(" oldVersion=" + std::to_string(c.stored) + " newVersion=10000"),
                  c.upgradeAsked);
        EXPECT_EQ(capture.contains("database update failed!!!"), c.upgradeAsked);
        EXPECT_EQ(db().getDBVersion(), c.stored);
        EXPECT_EQ(column("select value from global_config where key='__db_version_'"), c.versionAfter);
        EXPECT_EQ(column("select count(*) from sqlite_master where name='session_update'"),
                  std::vector<std::string>{"1"});
        EXPECT_TRUE(messages().insert(row("m" + std::to_string(c.stored), 1, "x")));
    }
}

// A table bound to a database kind that does not exist refuses every statement.
TEST_F(MessageDatabase, ATableOfAnUnknownKindRefusesEveryStatement) {
    struct UnknownKind : parlo::database::TBase {
        UnknownKind() : TBase(2) {}
    };
    parlo::log::CapturingAppender capture;
    UnknownKind table;
    EXPECT_TRUE(capture.contains("unknow database.  dbType=2"));
    EXPECT_EQ(table.getDatabase(), nullptr);
    try {
        table.compileSQL("select 1");
        ADD_FAILURE() << "no refusal";
    } catch (const parlo::sqlite::SqlException& e) {
        EXPECT_EQ(e.getCode(), -1);
        EXPECT_EQ(e.getMessage(), "db is nullptr!");
    }
}
