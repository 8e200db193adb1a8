#include <iterator>
#include <sqlite3.h>
#include <vector>

#include "parlo_database/fts_query_builder.h"
#include "parlo_database/sql_functions.h"
#include "sqlite_test_support.h"

namespace sqlite_test {
namespace {

using parlo::database::FtsQueryBuilder;

class SqlFunctionTest : public ConnectionTest {};

TEST_F(SqlFunctionTest, PinyinAndInitialSpellEveryReading) {
    EXPECT_EQ(run("SELECT pinyin('长三')"), "zhangchangsan");
    EXPECT_EQ(run("SELECT initial('长三')"), "zcs");
    EXPECT_EQ(run("SELECT pinyin('Li 张3')"), "Lizhang3");
    EXPECT_EQ(run("SELECT pinyin(12) IS NULL AND pinyin(NULL) IS NULL AND initial(x'41') IS NULL"), "1");
    std::string name;
    for (int i = 0; i < 600; ++i) name += "单";
    // Whole readings only: 46 times "shandanchan" and one "shan" (510 bytes), 21 times "sdc".
    EXPECT_EQ(run("SELECT length(pinyin('" + name + "'))"), "510");
    EXPECT_EQ(run("SELECT substr(pinyin('" + name + "'), -15)"), "shandanchanshan");
    EXPECT_EQ(run("SELECT length(initial('" + name + "'))"), "63");
}

std::vector<std::string> tokens(sqlite3* handle, const std::string& text) {
    fts5_api* api = parlo::sqlite::getFts5Api(handle);
    void* context = nullptr;
    fts5_tokenizer tokenizer{};
    EXPECT_EQ(api->xFindTokenizer(api, "single", &context, &tokenizer), SQLITE_OK);
    Fts5Tokenizer* instance = nullptr;
    tokenizer.xCreate(context, nullptr, 0, &instance);
    std::vector<std::string> found;
    auto collect = [](void* out, int, const char* token, int length, int, int) {
        static_cast<std::vector<std::string>*>(out)->emplace_back(token, length);
        return SQLITE_OK;
    };
    EXPECT_EQ(tokenizer.xTokenize(instance, &found, 0, text.data(), static_cast<int>(text.size()), collect),
              SQLITE_OK);
    tokenizer.xDelete(instance);
    return found;
}

TEST_F(SqlFunctionTest, SingleTokenizerMakesEveryCharacterAToken) {
    sqlite3* handle = connection_->handle();
    EXPECT_EQ(tokens(handle, "AbC"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(tokens(handle, "\xC3\x84"), (std::vector<std::string>{"\xC3\x84"}));
    EXPECT_EQ(tokens(handle, "张小明"), (std::vector<std::string>{"张", "小", "明"}));
    EXPECT_EQ(tokens(handle, "张\xE5"), (std::vector<std::string>{"张", "\xE5"}));
    EXPECT_TRUE(tokens(handle, "").empty());
}

TEST_F(SqlFunctionTest, ContentlessTablesFindSubstrings) {
    run("CREATE VIRTUAL TABLE f USING fts5(name, content='', tokenize='single')");
    const char* rows[] = {"AbC", "张小明", "it's \"x\" (y)*", "AND", "a OR b", "\x01x", "]\t>"};
    auto insert = connection_->compileSQL("INSERT INTO f(rowid, name) VALUES (?, ?)");
    for (int row = 1; row <= static_cast<int>(std::size(rows)); ++row) {
        insert->bind(1, row);
        insert->bind(2, rows[row - 1]);
        insert->execDML();
        insert->reset();
    }
    struct Search {
        const char* text;
        const char* column;  // null: every column
        const char* rowids;
    };
    // Operator words, control bytes and blanks after punctuation are searched for like any text;
    // a text without terms finds nothing.
    const Search searches[] = {
        {"bc", nullptr, "1"},     {"小明", nullptr, "2"},
        {"bd", nullptr, ""},      {"it's \"x\" (y)*", nullptr, "3"},
        {"AND", nullptr, "4"},    {"and", "name", "4"},
        {"a OR b", nullptr, "5"}, {"a OR b", "name", "5"},
        {"NOT", nullptr, ""},     {"\x01x", nullptr, "6"},
        {"]\t>", nullptr, "7"},   {"] >", nullptr, "7"},
        {"", nullptr, ""},        {"", "name", ""},
        {" \t\r\n", nullptr, ""},
    };
    for (const Search& search : searches) {
        FtsQueryBuilder builder("f", search.text);
        if (search.column) builder.addColumn(search.column);
        std::string found;
        EXPECT_EQ(
            thrownCode([&] { found = run("SELECT group_concat(rowid) FROM (" + builder.build() + ")"); }), 0)
            << builder.build();
        EXPECT_EQ(found, search.rowids) << builder.build();
    }
}

struct BuilderCase {
    const char* name;
    const char* text;
    std::vector<const char*> columns;
    const char* sql;
};

void PrintTo(const BuilderCase& c, std::ostream* out) {
    *out << c.name;
}

class FtsQueryBuilderTest : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(FtsQueryBuilderTest, WritesEveryTermAsAString) {
    FtsQueryBuilder builder("t", GetParam().text);
    for (const char* column : GetParam().columns) builder.addColumn(column);
    EXPECT_EQ(builder.build(), GetParam().sql);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FtsQueryBuilderTest,
    ::testing::Values(
        BuilderCase{"Plain", "abc", {}, "select rowid from t('\"abc\"')"},
        BuilderCase{"Columns", "abc", {"a", "b"}, "select rowid from t('a:\"abc\" OR b:\"abc\"')"},
        BuilderCase{"Dot", "foo.bar", {}, "select rowid from t('\"foo.bar\"')"},
        BuilderCase{"RunThenSpace", "x!! y", {}, "select rowid from t('\"x!!\" \"y\"')"},
        BuilderCase{"Dash", "a-b c", {}, "select rowid from t('\"a-b\" \"c\"')"},
        BuilderCase{"SingleQuote", "it's", {}, "select rowid from t('\"it''s\"')"},
        BuilderCase{"DoubleQuote", "a\"b", {}, "select rowid from t('\"a\"\"b\"')"},
        BuilderCase{"TrailingPunctuation", "abc?", {}, "select rowid from t('\"abc?\"')"},
        BuilderCase{"OperatorWords", "a AND b", {}, "select rowid from t('\"a\" \"AND\" \"b\"')"},
        BuilderCase{"Blanks", " a\tb\r\n]\t> ", {}, "select rowid from t('\"a\" \"b\" \"]\" \">\"')"},
        BuilderCase{"ControlByte", "\x01x", {}, "select rowid from t('\"\x01x\"')"},
        BuilderCase{"Empty", "", {}, "select rowid from t('\"\"')"},
        BuilderCase{"EmptyInColumns", "", {"a", "b"}, "select rowid from t('a:\"\" OR b:\"\"')"},
        BuilderCase{"OnlySpaces", "   ", {}, "select rowid from t('\"\"')"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sqlite_test
