// Statements, results and text through the handles.
#include "data_module_fixture.h"
#include "framework/text.h"
#include "interface/data_interface.h"

namespace {

using qel::kx::iface_holder;

// Logs a user in and leaves the tables without added rows, so each test counts from what it
// inserts itself.
class DataSql : public DataModule {
protected:
    void SetUp() override {
        DataModule::SetUp();
        user_ = handle(L"isqlite3_db");
        ASSERT_TRUE(user_->create_user_db(L"10001", 0));
    }
    // A cursor over `sql` in the user's file.
    iface_holder<isqlite3_query> cursor_of(const char* sql) {
        isqlite3_stmt* select = nullptr;
        isqlite3_query* cursor = nullptr;
        EXPECT_TRUE(user_->compileStatement(sql, &select));
        // This holder lets the statement go when the function returns, while the cursor goes on to
        // the caller. The cursor must therefore stay usable without anyone else holding its
        // statement.
        iface_holder<isqlite3_stmt> held(select);
        // The null check keeps a failed compile from being followed by a call through a null
        // pointer; the caller then gets an empty holder.
        EXPECT_TRUE(select && select->execQuery(&cursor));
        return iface_holder<isqlite3_query>(cursor);
    }
    isqlite3_db* user_ = nullptr;
};

// One text for several risks: an apostrophe that ends an SQL string, a percent sign that a format
// call would eat, Chinese characters that take several bytes in UTF-8, and an emoji that needs
// four bytes there and two units in UTF-16.
const wchar_t* const kMixedText = L"it's 100% 张三 😀";

TEST_F(DataSql, WideTextRoundTripsThroughBindTableAndCursor) {
    isqlite3_stmt* insert = nullptr;
    ASSERT_TRUE(user_->compileStatement("insert into config (key, value) values (?, ?)", &insert));
    iface_holder<isqlite3_stmt> held_insert(insert);
    ASSERT_TRUE(insert->bind_text(1, L"k"));
    ASSERT_TRUE(insert->bind_text(2, kMixedText));
    EXPECT_EQ(insert->execDML(), 1);

    isqlite3_table* table = nullptr;
    ASSERT_TRUE(user_->getTable(L"select * from config where key = 'k'", &table));
    iface_holder<isqlite3_table> held_table(table);
    ASSERT_EQ(table->row_count(), 1);
    // The same stored value is read by column name as UTF-8, by column index as wide text and
    // through db_row, and all three have to agree with what was bound.
    EXPECT_EQ(qel::kx::utility::utf8_to_wide(table->field_value("value", "")), kMixedText);
    EXPECT_STREQ(table->fieldWText(1, L""), kMixedText);
    EXPECT_STREQ(table->field_value("no_such_column", "fallback"), "fallback");
    EXPECT_EQ(qel::data::db_row(table).get_string(L"value"), kMixedText);

    isqlite3_stmt* select = nullptr;
    // The literal 7 adds an integer column whose value does not depend on the table.
    ASSERT_TRUE(user_->compileStatement("select value, 7 from config where key = ?", &select));
    iface_holder<isqlite3_stmt> held_select(select);
    ASSERT_TRUE(select->bind_text(1, L"k"));
    isqlite3_query* cursor = nullptr;
    ASSERT_TRUE(select->execQuery(&cursor));
    iface_holder<isqlite3_query> held_cursor(cursor);
    ASSERT_FALSE(cursor->eof());
    EXPECT_STREQ(cursor->get_text(0, L""), kMixedText);
    EXPECT_EQ(cursor->get_int(1, -1), 7);
    // The select has two columns, so column 5 does not exist and the fallback comes back.
    EXPECT_EQ(cursor->get_int64(5, -1), -1);
    EXPECT_FALSE(cursor->next_row());
    EXPECT_TRUE(cursor->eof());
}

// The texts of a list, "|"-separated, each read both as a view and as a C string.
std::wstring listed(const qel::kx::text_list& list) {
    std::wstring text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A view that is longer or shorter than the NUL-terminated text at the same index gives a
        // message in place of the list, so the caller's comparison fails and shows the index.
        if (list.view(i) != list.c_str(i)) return L"text " + std::to_wstring(i) + L" reads two ways";
        text += std::wstring(list.view(i)) + L"|";
    }
    return text;
}

TEST_F(DataSql, ACursorReadsTheRestOfAColumnInOneCall) {
    // Character 2 of the mixed text is its apostrophe; it is doubled here because that is how SQL
    // writes one inside quotes.
    const std::wstring insert = L"insert into config (key, value) values ('a', 'first'), ('b', '" +
                                std::wstring(kMixedText).replace(2, 1, L"''") +
                                L"'), ('c', NULL), ('d', ''), ('e', 'x')";
    ASSERT_EQ(user_->execDML(insert.c_str()), 5);
    // A text holding a NUL reads up to it, as get_text gives it.
    ASSERT_EQ(user_->execDML(L"insert into config (key, value) values ('f', 'y' || char(0) || 'z')"), 1);
    iface_holder<isqlite3_query> cursor = cursor_of("select value, key from config order by key");
    ASSERT_TRUE(cursor);
    // From the current row on: the first is left behind by the step.
    ASSERT_TRUE(cursor->next_row());
    qel::kx::text_list values;
    // A null list is refused without moving the cursor: the next call still starts at row b.
    EXPECT_FALSE(cursor->read_texts(0, nullptr));
    ASSERT_TRUE(cursor->read_texts(0, &values));
    // Rows b to f give five entries. NULL in c and the empty text in d both read as empty, which
    // makes the two extra bars, and f ends at its NUL as "y".
    EXPECT_EQ(listed(values), std::wstring(kMixedText) + L"|||x|y|");
    EXPECT_TRUE(cursor->eof());
    // At the end the call still succeeds and adds nothing, so the list keeps its five texts.
    EXPECT_TRUE(cursor->read_texts(0, &values));
    EXPECT_EQ(values.size(), 5u);

    qel::kx::text_list missing;
    // A column that does not exist gives one empty text for each of the six rows, so the list
    // still lines up with the rows.
    ASSERT_TRUE(cursor_of("select key from config order by key")->read_texts(3, &missing));
    EXPECT_EQ(listed(missing), L"||||||");
    qel::kx::text_list none;
    // True means that the rows were read to their end, even when there were none.
    ASSERT_TRUE(cursor_of("select key from config where key = 'z'")->read_texts(0, &none));
    EXPECT_TRUE(none.empty());

    // Another user's login closes the file under the cursor.
    iface_holder<isqlite3_query> closed = cursor_of("select key from config order by key");
    ASSERT_TRUE(user_->create_user_db(L"10002", 0));
    qel::kx::text_list keys;
    // The call must fail instead of reporting a short list as complete. The row the cursor already
    // stood on may have been added by then, so one text is allowed.
    EXPECT_FALSE(closed->read_texts(0, &keys));
    EXPECT_LE(keys.size(), 1u);
}

TEST_F(DataSql, ACursorReadsTheRestOfAnIntegerColumnInOneCall) {
    ASSERT_EQ(user_->execDML(L"insert into config (key, value) values ('a', '1'), ('b', NULL), ('c', '-7'), "
                             L"('d', '9000000000'), ('e', 'x')"),
              5);
    // From the current row on; NULL and a missing column give the fallback, a text that is no
    // number 0 (as get_int64 reads them).
    iface_holder<isqlite3_query> cursor = cursor_of("select cast(value as integer), key from config order by key");
    ASSERT_TRUE(cursor && cursor->next_row());
    // The 42 is there to show that values are appended and the caller's content is kept.
    std::vector<int64_t> values{42};
    EXPECT_FALSE(cursor->read_int64s(0, -1, nullptr));
    ASSERT_TRUE(cursor->read_int64s(0, -1, &values));
    // Row a was stepped over. NULL in b gives the fallback -1, c and d give their numbers, the
    // latter beyond 32 bits, and SQLite casts the 'x' of e to 0.
    EXPECT_EQ(values, (std::vector<int64_t>{42, -1, -7, 9000000000, 0}));
    EXPECT_TRUE(cursor->eof());
    EXPECT_TRUE(cursor->read_int64s(0, -1, &values));
    EXPECT_EQ(values.size(), 5u);
    std::vector<int64_t> missing;
    // The select has one column, so column 2 is missing and each of the five rows gives the
    // fallback 3.
    ASSERT_TRUE(cursor_of("select key from config")->read_int64s(2, 3, &missing));
    EXPECT_EQ(missing, std::vector<int64_t>(5, 3));

    // Another user's login closes the file under the cursor.
    iface_holder<isqlite3_query> closed = cursor_of("select value from config order by key");
    ASSERT_TRUE(user_->create_user_db(L"10002", 0));
    std::vector<int64_t> gone;
    EXPECT_FALSE(closed->read_int64s(0, 0, &gone));
    // Unlike the text read above, not even the current row may be handed over here.
    EXPECT_TRUE(gone.empty());
}

TEST_F(DataSql, QuotedTextInWideSqlIsStoredUnchanged) {
    // The doubled apostrophe must be stored as one, and the percent sign must survive, which it
    // would not if the SQL were used as a format string.
    EXPECT_EQ(user_->execDML(L"insert into config (key, value) values ('q', 'it''s 100% 张三 😀')"), 1);
    EXPECT_EQ(rows(user_, "select value from config"), "it's 100% 张三 😀\n");
}

TEST_F(DataSql, ExecDmlRunsEveryStatementAndSumsTheirRows) {
    // Two inserted rows and two updated ones make 4.
    EXPECT_EQ(user_->execDML(L"insert into config (key, value) values ('a', '1'), ('b', '2');"
                             L" update config set value = 'x';"),
              4);
    // The select adds nothing to the sum. SQLite's change count still holds the delete's 1 after a
    // select, so adding it up after each statement would give 2.
    EXPECT_EQ(user_->execDML(L"delete from config where key = 'a'; select * from config;"), 1);
    // An empty text is no error and changes 0 rows, while a null text gives -1 in the next test.
    EXPECT_EQ(user_->execDML(L""), 0);
    EXPECT_EQ(user_->exec_sql_a("update config set value = 'y'"), 1);
}

TEST_F(DataSql, FailingSqlChangesNothing) {
    ASSERT_EQ(user_->execDML(L"insert into config (key, value) values ('a', '1')"), 1);
    // The first two texts start with a statement that is valid by itself and fail at the second,
    // one on syntax and one on a missing table. The valid part must be undone as well. The third
    // fails at once.
    for (const wchar_t* sql :
         {L"insert into config (key, value) values ('b', '2'); selct 1",
          L"update config set value = 'changed'; insert into nowhere values (1)", L"not sql at all"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(sql)));
        EXPECT_EQ(user_->execDML(sql), -1);
    }
    EXPECT_EQ(user_->execDML(nullptr), -1);
    // This call answers a failure with 0 where execDML gives -1, so its result does not tell a
    // failed statement from one that changed no rows.
    EXPECT_EQ(user_->exec_sql_a("selct 1"), 0);
    // Neither row b nor the value 'changed' may be left from the failed texts.
    EXPECT_EQ(rows(user_, "select key, value from config", 2), "a|1\n");
    isqlite3_stmt* statement = nullptr;
    EXPECT_FALSE(user_->compileStatement("selct 1", &statement));
    EXPECT_EQ(statement, nullptr);
    isqlite3_table* table = nullptr;
    EXPECT_FALSE(user_->getTable(L"select * from nowhere", &table));
    EXPECT_EQ(table, nullptr);
}

TEST_F(DataSql, ExecScalarReadsTheFirstValue) {
    // Over an empty table max gives one row holding NULL, and the next select gives no row at all.
    // Both read as 0; -1 is what failing SQL and a null text give.
    EXPECT_EQ(user_->execScalar(L"select max(id) as MID from sys_msg"), 0);
    EXPECT_EQ(user_->execScalar(L"select id from sys_msg"), 0);
    ASSERT_EQ(user_->execDML(L"insert into sys_msg (id) values (250); insert into sys_msg (id) values (7)"),
              2);
    EXPECT_EQ(user_->execScalar(L"select max(id) as MID from sys_msg"), 250);
    // The result must be carried in 64 bits.
    EXPECT_EQ(user_->execScalar(L"select 5000000000"), 5000000000);
    EXPECT_EQ(user_->execScalar(L"select max(id) from nowhere"), -1);
    EXPECT_EQ(user_->execScalar(nullptr), -1);
}

TEST_F(DataSql, StatementRunsAgainWithNewBindings) {
    isqlite3_stmt* insert = nullptr;
    ASSERT_TRUE(
        user_->compileStatement("insert into sys_msg (id, type, timestamp) values (?, ?, ?)", &insert));
    iface_holder<isqlite3_stmt> held(insert);
    // The loop binds again without calling reset. SQLite refuses to bind a statement that is still
    // in a run, so execDML has to leave it ready for new values.
    for (int32_t id = 1; id <= 3; ++id) {
        ASSERT_TRUE(insert->bind_int(1, id));
        // Larger than the signed 32-bit maximum: bound as an int it would be stored as -294967296.
        ASSERT_TRUE(insert->bind_uint(2, 4000000000u));
        ASSERT_TRUE(insert->bind_int64(3, -5000000000));
        EXPECT_EQ(insert->execDML(), 1);
    }
    // The bindings stay after a run, so this repeats id 3 and the key refuses it. The statement
    // must still accept a reset afterwards.
    EXPECT_EQ(insert->execDML(), -1);  // id 3 again
    ASSERT_TRUE(insert->reset());
    std::wstring sql;
    ASSERT_TRUE(insert->sql_text(&sql));
    // The text comes back with its question marks, not with the bound values.
    EXPECT_EQ(sql, L"insert into sys_msg (id, type, timestamp) values (?, ?, ?)");
    EXPECT_EQ(rows(user_, "select id, type, timestamp from sys_msg order by id", 3),
              "1|4000000000|-5000000000\n2|4000000000|-5000000000\n3|4000000000|-5000000000\n");
}

TEST_F(DataSql, TableRowsAreChosenBySetRow) {
    ASSERT_EQ(user_->execDML(L"insert into sys_msg (id, content) values (1, 'one'), (2, NULL)"), 2);
    isqlite3_table* table = nullptr;
    ASSERT_TRUE(user_->getTable(L"select id, content from sys_msg order by id", &table));
    iface_holder<isqlite3_table> held(table);
    ASSERT_EQ(table->row_count(), 2);
    // Row 0 is current before set_row is first called.
    EXPECT_STREQ(table->fieldText(1, "-"), "one");
    ASSERT_TRUE(table->set_row(1));
    EXPECT_STREQ(table->fieldText(1, "-"), "-");  // NULL
    EXPECT_STREQ(table->fieldWText(1, L"-"), L"-");
    // With two rows, 0 and 1 are the valid numbers. A refused set_row leaves the current row
    // alone, which is why the last read still gives the id of row 1, "2".
    EXPECT_FALSE(table->set_row(2));
    EXPECT_FALSE(table->set_row(-1));
    EXPECT_STREQ(table->fieldText(0, "-"), "2");
}

// Each keyed table with the columns of its key.
struct keyed_table {
    // The name passed to handle() to reach the database that has the table.
    const wchar_t* handle;
    const char* table;
    // Both strings are put into the statement as they are: the columns separated by commas, and
    // the values as SQL literals in the same order, with quotes around text.
    const char* key_columns;
    const char* key_values;
};

const keyed_table kKeyedTables[] = {
    {L"isqlite3_db", "clan", "clan_id", "'g1'"},
    {L"isqlite3_db", "clan_member", "clan_id, user_id", "'g1', 'u1'"},
    {L"isqlite3_db", "at_record", "clan_id, user_id", "'g1', 'u1'"},
    {L"isqlite3_db", "recent_msg_info", "id, msg_type, sub_type", "'c1', 0, 1"},
    {L"isqlite3_db", "online_notify", "user_id", "'u1'"},
    {L"isqlite3_db", "sync_msg", "type, session_id", "1, 4000000000"},
    {L"isqlite3_db", "hotkey", "id", "3"},
    {L"isqlite3_db", "user_info", "user_id", "'u1'"},
    {L"isqlite3_db", "buddy", "user_id", "'u1'"},
    {L"isqlite3_db", "buddy_group", "group_name", "'friends'"},
    {L"isqlite3_db", "config", "key", "'k'"},
    {L"isqlite3_db", "version_mgr", "id, type", "'v', 2"},
    {L"isqlite3_db", "receive_file_record", "id", "5"},
    {L"isqlite3_db", "busi_notice_center", "notify_id", "'n1'"},
    {L"isqlite3_db", "busi_notice_center_child", "notify_id, child_index", "'n1', 0"},
    {L"isqlite3_db", "busi_notice_msgtype_icon", "msg_type", "'t'"},
    {L"isqlite3_db", "chat_log", "msgid", "'m1'"},
    {L"isqlite3_db", "chat_img_log", "msg_id, image_index", "'m1', 0"},
    {L"isqlite3_db", "contact_ex", "id", "1"},
    {L"isqlite3_db", "contact_group_ex", "id", "1"},
    {L"isqlite3_db", "reply_auto", "id", "1"},
    {L"isqlite3_db", "reply_quick", "id", "1"},
    {L"isys_cfg", "config", "key", "'k'"},
    {L"ient_db", "ent_info", "ent_id", "9"},
    {L"ient_db", "depart_info", "ent_id, depart_id", "9, 'd'"},
    {L"ient_db", "ent_member", "ent_id, user_id", "9, 'u1'"},
    {L"ient_db", "depart_member", "ent_id, depart_id, user_id", "9, 'd', 'u1'"},
    {L"ibiz_db", "TypeLatestMsg", "typeCode", "'t'"},
    {L"ibiz_db", "BizGroup", "groupCode", "'g'"},
    {L"ibiz_db", "BizType", "typeCode", "'t'"},
    {L"ibiz_db", "EventTemplate", "eventCode", "'e'"},
    {L"ibiz_db", "BizTemplate", "templateCode", "'b'"},
    {L"ibiz_db", "EventNotice", "msgId", "'m'"},
    {L"ibiz_db", "BizNotice", "msgId", "'m'"},
    {L"iui_cfg_db", "chat", "chat_key", "'max_msg_len'"},
    {L"iui_cfg_db", "def_hotkey", "id", "3"},
    {L"icef_db", "download_list", "taskid, create_time", "4000000000, 17"},
};

TEST_F(DataSql, ReplaceIntoTwiceLeavesOneRowInEveryKeyedTable) {
    // These three databases are opened by their own calls before the loop uses them; the user's
    // file was already opened in SetUp.
    ASSERT_TRUE(handle(L"ient_db")->init_ent_db(0));
    ASSERT_TRUE(handle(L"ibiz_db")->init_biz_db(0));
    ASSERT_TRUE(handle(L"icef_db")->init_cef_db());
    for (const auto& keyed : kKeyedTables) {
        SCOPED_TRACE(keyed.table);
        isqlite3_db* db = handle(keyed.handle);
        // Some tables ship rows (the default hot keys); only the replaced row is counted.
        ASSERT_GE(db->exec_sql_a((std::string("delete from ") + keyed.table).c_str()), 0);
        // For clan_member this builds: replace into clan_member (clan_id, user_id) values ('g1',
        // 'u1').
        const std::string replace = std::string("replace into ") + keyed.table + " (" + keyed.key_columns +
                                    ") values (" + keyed.key_values + ")";
        EXPECT_EQ(db->exec_sql_a(replace.c_str()), 1);
        // The second run reports 1 as well, because SQLite does not count the row that a replace
        // removes.
        EXPECT_EQ(db->exec_sql_a(replace.c_str()), 1);
        // Replace removes an old row only when a unique key covers the given columns. A table
        // created without that key would keep both rows and give 2.
        EXPECT_EQ(rows(db, (std::string("select count(*) from ") + keyed.table).c_str()), "1\n");
    }
}

}  // namespace
