/*
 * Tests the message database from its file and schema up to its full-text index. Messages are
 * written through the message table or by SQL, and the tests then read message_fts and
 * message_image to see that both follow inserts, updates, type changes and deletes. Other tests
 * rewrite the stored version, close the file and open it again to see which opening step runs and
 * what it does to the index. The index is contentless, so the tests look at rowids and search
 * hits, not at stored text. The last test covers a table object that has no database behind it.
 */
#include <gtest/gtest.h>
#include <regex>

#include "message_database_fixture.h"
#include "parlo_core/log_capture.h"
#include "parlo_database/sql_exception.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_tables/t_base.h"
#include "peers/sqlcipher_tool.h"

using namespace message_database_test;

namespace {

using MessageDatabase = MessageDatabaseTest;

// Lists the whole index, so entries that no search word would reach are seen as well.
std::vector<std::string> ftsRowids() {
    return MessageDatabaseTest::column("select rowid from message_fts order by rowid");
}

// The index knows a message by its rowid, not by its msg_id. at(0) throws when no such message
// exists, so a mistake in a test does not pass as an empty result.
std::string rowidOf(const std::string& msgId) {
    return MessageDatabaseTest::column("select rowid from message where msg_id='" + msgId + "'").at(0);
}

}  // namespace

TEST_F(MessageDatabase, FileOpensInSqlcipherWithVersionAndSchema) {
    const std::string path = databasePath();
    EXPECT_TRUE(std::regex_search(path, std::regex("/42/db/m_[0-9A-F]{32}$"))) << path;
    const std::string key = db().makeDatabaseKey();
    db().closeDB();
    // The tool reads the closed file with the derived key, so neither the version nor the schema
    // is seen through the project's own connection.
    const std::string output = peers::runSqlcipher(
        path, key,
        "select value from global_config where key='__db_version_';\n"
        "select type || ' ' || name from sqlite_master where name in ('message', 'message_fts', "
        "'message_session_index', 'message_session_time', 'message_msg_time', 'sync_info', 'message_image', "
        "'session_update') "
        "order by name;\n");
    EXPECT_EQ(output,
              "10001\ntable message\ntable message_fts\ntable message_image\nindex message_msg_time\n"
              "index message_session_index\nindex message_session_time\ntable session_update\ntable sync_info\n");
    ASSERT_TRUE(db().initDB(kUser));
}

TEST_F(MessageDatabase, RichTextIsIndexedByWordsAndImagesAndKeptOnFlagUpdates) {
    const std::string content =
        richText({L"hello walnut", L"http://a/1.png", L"big tree", L"http://a/3.png"});
    ASSERT_TRUE(messages().insert(row("rich", 1, content)));
    // Run after each step, so that the flag update is held to the same result as the insert. The
    // intersection demands that both words lead to the same message, although they come from
    // different text parts of it.
    const auto check = [&](const char* step) {
        EXPECT_EQ(
            column("select rowid from message_fts('walnut') intersect select rowid from message_fts('tree')"),
            std::vector<std::string>{rowidOf("rich")})
            << step;
        // The index is the position among all parts: the texts take 0 and 2, the images 1 and 3.
        EXPECT_EQ(column("select image_index || ' ' || image_url from message_image order by image_index"),
                  (std::vector<std::string>{"1 http://a/1.png", "3 http://a/3.png"}))
            << step;
    };
    check("insert");
    // Changes columns that have nothing to do with the text; the entry and the image rows must
    // survive and must not double.
    auto statement = db().compileSQL("update message set is_read=0, send_code=500 where msg_id='rich'");
    ASSERT_EQ(statement->execDML(), 1);
    check("flag update");

    ASSERT_TRUE(messages().deleteMessage("rich"));
    // Deleting the message has to clear both the index entry and the image rows.
    EXPECT_TRUE(ftsRowids().empty());
    EXPECT_TRUE(column("select msg_id from message_image").empty());
}

// The index holds entries of rich texts only, so a type change on either side and the deletes
// after it leave nothing behind (a contentless index never gets a 'delete' it did not index).
TEST_F(MessageDatabase, TypeChangesKeepTheIndexToRichTexts) {
    const std::string rich = richText({L"walnut", L"http://a/1.png"});
    const std::string location = "somewhere else";
    // Type 1 is the rich text here and type 4 the location; one message starts as each, and the
    // two then swap.
    ASSERT_TRUE(messages().insert(row("was-rich", 1, rich)));
    ASSERT_TRUE(messages().insert(row("becomes-rich", 4, location, 2000)));

    auto toLocation = row("was-rich", 4, location);
    ASSERT_TRUE(messages().update(toLocation));
    EXPECT_TRUE(column("select msg_id from message_image where msg_id='was-rich'").empty());
    auto toRich = row("becomes-rich", 1, rich, 2000);
    ASSERT_TRUE(messages().update(toRich));
    // Only the message that is a rich text now may have an entry, although the other one had it
    // before.
    EXPECT_EQ(ftsRowids(), std::vector<std::string>{rowidOf("becomes-rich")});
    EXPECT_EQ(column("select msg_id from message_image"), std::vector<std::string>{"becomes-rich"});

    // Same bytes, other type: the entry goes too.
    ASSERT_TRUE(messages().update(row("becomes-rich", 4, rich, 2000)));
    EXPECT_TRUE(ftsRowids().empty());

    // Neither message is a rich text any more, so these deletes must not try to take an entry out
    // of the index.
    ASSERT_TRUE(messages().deleteMessage("was-rich"));
    ASSERT_TRUE(messages().deleteMessage("becomes-rich"));
    EXPECT_TRUE(ftsRowids().empty());
    EXPECT_TRUE(column("select msg_id from message_image").empty());
    // FTS5 checks the structure of its index; damage would surface as an exception from execDML.
    EXPECT_NO_THROW(
        db().compileSQL("insert into message_fts(message_fts) values('integrity-check')")->execDML());
}

// The version kept in the file decides the opening step: an older one runs the upgrade step (the
// full-text index made again) and takes the current version, a newer one is left alone; either
// way the tables are there and usable.
TEST_F(MessageDatabase, StoredVersionDecidesTheUpgradeStep) {
    const struct {
        int stored;
        bool upgradeAsked;
        // A list because column returns one, which also fails the comparison if the version row is
        // missing or doubled.
        std::vector<std::string> versionAfter;
    } cases[] = {
        {9999, true, {"10001"}},
        {10000, true, {"10001"}},
        {10001, false, {"10001"}},
        {10002, false, {"10002"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The stored version is changed first and takes effect at the next opening. With 10000
        // stored, initDB logs the change to 10001 and stores that; with 10002 it logs no change
        // and the value stays.
        ASSERT_TRUE(db().execSql("update global_config set value='" + std::to_string(c.stored) +
                                 "' where key='__db_version_'"));
        // Dropped so that the check below can tell whether opening creates missing tables, with
        // and without an upgrade.
        ASSERT_TRUE(db().execSql("drop table session_update"));
        db().closeDB();
        // Has to exist before initDB, since the version message is logged while the file is being
        // opened.
        parlo::log::CapturingAppender capture;
        ASSERT_TRUE(db().initDB(kUser));
        EXPECT_EQ(capture.contains(" oldVersion=" + std::to_string(c.stored) + " newVersion=10001"),
                  c.upgradeAsked);
        EXPECT_FALSE(capture.contains("database update failed!!!"));
        EXPECT_EQ(column("select value from global_config where key='__db_version_'"), c.versionAfter);
        EXPECT_EQ(column("select count(*) from sqlite_master where name='session_update'"),
                  std::vector<std::string>{"1"});
        // The id carries the version, as in m9999, because the same file and its messages live on
        // through the loop.
        EXPECT_TRUE(messages().insert(row("m" + std::to_string(c.stored), 1, "x")));
    }
}

// A file of version 10000 indexed each rich text's bare text. Opening it makes the index again
// with the session keys: one-chat and global searches find what they found before, and the
// deletes and moves after it keep the contentless index whole.
TEST_F(MessageDatabase, AnIndexOfBareTextsIsMadeAgainWithSessionKeysOnOpen) {
    ASSERT_TRUE(messages().insert(row("seven", 1, richText({L"walnut tree"}), 10)));
    auto eight = row("eight", 1, richText({L"a walnut", L"http://a/1.png"}), 20);
    // Rows made by the fixture belong to session 7, so this one gives the searches a second
    // session to keep apart.
    eight.sessionId = 8;
    ASSERT_TRUE(messages().insert(eight));
    ASSERT_TRUE(messages().insert(row("located", 4, "walnut street", 30)));
    // The file as version 10000 left it.
    ASSERT_TRUE(db().execSql("insert into message_fts(message_fts) values('delete-all')"));
    {
        // Leaves out the location message, which has no entry in the index.
        auto rows = db().compileSQL("select rowid, msg_content from message where msg_type=1");
        auto insert = db().compileSQL("insert into message_fts(rowid, text) values(?, ?)");
        for (auto found = rows->query(); !found->eof(); found->nextRow()) {
            int size = 0;
            // The content is read with its size, so a zero byte in it would not cut the text
            // short. Result columns count from 0, bound parameters from 1.
            const auto* bytes = static_cast<const char*>(found->getBlob(1, size));
            insert->bind(1, found->getInt64(0));
            insert->bind(2, parlo::common::MessageUtils::ParseToText(std::string(bytes, size)));
            ASSERT_EQ(insert->execDML(), 1);
        }
    }
    // Without this the file would still count as current and initDB would leave the bare index as
    // it is.
    ASSERT_TRUE(db().execSql("update global_config set value='10000' where key='__db_version_'"));
    db().closeDB();
    ASSERT_TRUE(db().initDB(kUser));

    const auto ids = [](const std::list<parlo::types::MessageItem>& items) {
        std::vector<std::wstring> found;
        for (const auto& item : items) found.push_back(item.msgId);
        return found;
    };
    // The first argument is the session. Both rich texts contain the word, so each search must be
    // held to its own session.
    EXPECT_EQ(ids(messages().searchMessage(7, 1, 0, 100, 10, "walnut")), std::vector<std::wstring>{L"seven"});
    EXPECT_EQ(ids(messages().searchMessage(8, 1, 0, 100, 10, "walnut")), std::vector<std::wstring>{L"eight"});
    // A session of 0 searches across sessions. The location also contains "walnut" but is not
    // indexed, so the count is 2 and not 3.
    EXPECT_EQ(messages().searchMessageByKey(0, "walnut", 0, 100, 0).size(), 2u);

    // Moved to session 8 with the same content: found there only.
    auto moved = row("seven", 1, richText({L"walnut tree"}), 10);
    moved.sessionId = 8;
    // The text stays the same, but the session is part of what is indexed, so the old entry has to
    // go and a new one has to come.
    ASSERT_TRUE(messages().update(moved));
    EXPECT_TRUE(messages().searchMessage(7, 1, 0, 100, 10, "walnut").empty());
    EXPECT_EQ(ids(messages().searchMessage(8, 1, 0, 100, 10, "walnut")),
              (std::vector<std::wstring>{L"seven", L"eight"}));
    ASSERT_TRUE(messages().deleteMessage("eight"));
    // Removing one message must not disturb the entry of the other, which was moved into the same
    // session.
    EXPECT_EQ(ids(messages().searchMessage(8, 1, 0, 100, 10, "walnut")), std::vector<std::wstring>{L"seven"});
    EXPECT_NO_THROW(
        db().compileSQL("insert into message_fts(message_fts) values('integrity-check')")->execDML());
}

// A table bound to a database kind that does not exist refuses every statement.
TEST_F(MessageDatabase, ATableOfAnUnknownKindRefusesEveryStatement) {
    struct UnknownKind : parlo::database::TBase {
        UnknownKind() : TBase(2) {}
    };
    // Created before the table, whose constructor already logs the unknown kind.
    parlo::log::CapturingAppender capture;
    UnknownKind table;
    EXPECT_TRUE(capture.contains("unknow database.  dbType=2"));
    EXPECT_EQ(table.getDatabase(), nullptr);
    try {
        table.compileSQL("select 1");
        // Reached only when compileSQL did not throw; without it a missing refusal would pass
        // unnoticed.
        ADD_FAILURE() << "no refusal";
    } catch (const parlo::sqlite::SqlException& e) {
        EXPECT_EQ(e.getCode(), -1);
        EXPECT_EQ(e.getMessage(), "db is nullptr!");
    }
}
