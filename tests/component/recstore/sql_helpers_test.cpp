// The SQL and record helpers the table operations share.
#include "recstore/sql_helpers.h"

#include "recstore_fixture.h"

namespace {

TEST(SqlHelpers, EscapesChangeOnlyWhatTheirQuotingNeeds) {
    struct escape_case {
        const wchar_t* text;
        const wchar_t* quotes;
        const wchar_t* like;
    };
    const escape_case cases[] = {
        {L"plain_text", L"plain_text", L"plain_text"},
        {L"it's", L"it''s", L"it's"},
        {L"''", L"''''", L"''"},
        {L"50%_\\", L"50%_\\", L"50\\%_\\"},
        {L"", L"", L""},
    };
    for (const auto& c : cases) {
        std::wstring quoted = c.text, like = c.text;
        qel::data::sql_escape_quotes(quoted);
        qel::data::sql_escape_like(like);
        EXPECT_EQ(quoted, c.quotes) << c.text;
        EXPECT_EQ(like, c.like) << c.text;
    }
}

TEST(SqlHelpers, ReplaceAllNeverSearchesWhatItInserted) {
    std::wstring text = L"a'''b";
    EXPECT_EQ(qel::data::replace_all(text, L"'", L"''"), L"a''''''b");
    EXPECT_EQ(text, L"a''''''b");
    std::wstring unchanged = L"abc";
    EXPECT_EQ(qel::data::replace_all(unchanged, L"", L"x"), L"abc");
}

TEST(SqlHelpers, AssignUtf8TakesTheWholeText) {
    qel::kx::str_impl target;
    qel::data::assign_utf8(std::string(5000, 'x').append("\xC3\xA9").c_str(), &target);
    EXPECT_EQ(target.length(), 5001);
    EXPECT_EQ(std::wstring(target.c_str()).back(), L'\u00e9');
    qel::data::assign_utf8("", &target);
    EXPECT_EQ(target.length(), 0);
}

using NextTableId = RecstoreTest;

TEST_F(NextTableId, IsOneAboveTheLargestIdOr100) {
    isqlite3_db* user = handle(L"isqlite3_db");
    EXPECT_EQ(qel::data::next_table_id(L"sys_msg"), 100);
    user->execDML(L"insert into sys_msg (id) values (7);");
    EXPECT_EQ(qel::data::next_table_id(L"sys_msg"), 8);
    user->execDML(L"insert into sys_msg (id) values (250);");
    EXPECT_EQ(qel::data::next_table_id(L"sys_msg"), 251);
    EXPECT_EQ(qel::data::next_table_id(L"no_such_table"), 100);
}

}  // namespace
