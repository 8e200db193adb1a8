#include <iterator>
#include <sqlite3.h>
#include <vector>

#include "parlo_database/fts_key.h"
#include "parlo_database/fts_query_builder.h"
#include "parlo_database/sql_functions.h"
#include "sqlite_test_support.h"

namespace sqlite_test {
namespace {

using parlo::database::FtsQueryBuilder;
using parlo::database::ftsKey;

class SqlFunctionTest : public ConnectionTest {
protected:
    // A contentless table f(name) on the tokenizer "single", row i + 1 holding rows[i].
    template <class Text, std::size_t N>
    void makeIndex(const Text (&rows)[N]) {
        run("CREATE VIRTUAL TABLE f USING fts5(name, content='', tokenize='single')");
        auto insert = connection_->compileSQL("INSERT INTO f(rowid, name) VALUES (?, ?)");
        for (std::size_t row = 0; row < N; ++row) {
            insert->bind(1, static_cast<int>(row + 1));
            insert->bind(2, rows[row]);
            insert->execDML();
            insert->reset();
        }
    }
    // The rowids `builder` finds in f, comma-separated; a thrown error fails the test.
    std::string found(const FtsQueryBuilder& builder) {
        std::string rowids;
        EXPECT_EQ(thrownCode([&] {
                      auto statement = connection_->compileSQL(
                          ("SELECT group_concat(rowid) FROM (" + builder.build() + ")").c_str());
                      statement->bind(1, builder.filter());
                      const auto result = statement->execQuery();
                      rowids = result->eof() ? "" : result->getString(0);
                  }),
                  0)
            << builder.filter();
        return rowids;
    }
};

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

// The tokens of `text`, a colocated one marked by a leading '+'.
std::vector<std::string> tokens(sqlite3* handle, const std::string& text, int flags = FTS5_TOKENIZE_DOCUMENT) {
    fts5_api* api = parlo::sqlite::getFts5Api(handle);
    void* context = nullptr;
    fts5_tokenizer tokenizer{};
    EXPECT_EQ(api->xFindTokenizer(api, "single", &context, &tokenizer), SQLITE_OK);
    Fts5Tokenizer* instance = nullptr;
    tokenizer.xCreate(context, nullptr, 0, &instance);
    std::vector<std::string> found;
    auto collect = [](void* out, int tflags, const char* token, int length, int, int) {
        static_cast<std::vector<std::string>*>(out)->push_back(
            ((tflags & FTS5_TOKEN_COLOCATED) != 0 ? "+" : "") + std::string(token, length));
        return SQLITE_OK;
    };
    EXPECT_EQ(tokenizer.xTokenize(instance, &found, flags, text.data(), static_cast<int>(text.size()), collect),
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
    // A key run opening the text files each character also under the key at the same position;
    // a query opening with one asks for the keyed characters only.
    EXPECT_EQ(tokens(handle, "\x1FS1\x1F" "A张"),
              (std::vector<std::string>{"a", "+\x1FS1a", "张", "+\x1FS1张"}));
    EXPECT_EQ(tokens(handle, "\x1FS1\x1F" "A张", FTS5_TOKENIZE_QUERY),
              (std::vector<std::string>{"\x1FS1a", "\x1FS1张"}));
    // Anywhere else, unclosed or empty, its marks are characters like any other.
    EXPECT_EQ(tokens(handle, "a\x1FS\x1F"), (std::vector<std::string>{"a", "\x1F", "s", "\x1F"}));
    EXPECT_EQ(tokens(handle, "\x1F" "b", FTS5_TOKENIZE_QUERY), (std::vector<std::string>{"\x1F", "b"}));
    EXPECT_EQ(tokens(handle, "\x1F\x1F" "a"), (std::vector<std::string>{"\x1F", "\x1F", "a"}));
}

TEST_F(SqlFunctionTest, ContentlessTablesFindSubstrings) {
    const char* rows[] = {"AbC", "张小明", "it's \"x\" (y)*", "AND", "a OR b", "\x01x", "]\t>"};
    makeIndex(rows);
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
        EXPECT_EQ(found(builder), search.rowids) << builder.filter();
    }
}

// Texts opening with a key are found by plain searches as before, and a search limited to a key
// finds that key's texts only, with the same phrase rules.
TEST_F(SqlFunctionTest, KeyedSearchesFindTheirKeysTextsOnly) {
    const std::string rows[] = {ftsKey("K1") + "Walnut tree", ftsKey("K2") + "walnut", ftsKey("K1") + "oak",
                                "walnut"};
    makeIndex(rows);
    const struct {
        const char* text;
        const char* key;  // null: unlimited
        const char* rowids;
    } searches[] = {
        {"walnut", nullptr, "1,2,4"}, {"walnut", "K1", "1"},  {"walnut", "K2", "2"}, {"walnut", "K3", ""},
        {"nut tree", "K1", "1"},      {"nutt", "K1", ""},     {"oak", "K1", "3"},    {"K1", nullptr, ""},
        {"", "K1", ""},
    };
    for (const auto& search : searches) {
        FtsQueryBuilder builder("f", search.text);
        if (search.key) builder.requireKey(search.key);
        EXPECT_EQ(found(builder), search.rowids) << search.text << " " << (search.key ? search.key : "-");
    }
}

struct BuilderCase {
    const char* name;
    const char* text;
    std::vector<const char*> columns;
    const char* filter;
};

void PrintTo(const BuilderCase& c, std::ostream* out) {
    *out << c.name;
}

class FtsQueryBuilderTest : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(FtsQueryBuilderTest, WritesEveryTermAsAString) {
    FtsQueryBuilder builder("t", GetParam().text);
    for (const char* column : GetParam().columns) builder.addColumn(column);
    EXPECT_EQ(builder.filter(), GetParam().filter);
    // The user's text stays out of the statement: it only ever goes in as the parameter.
    EXPECT_EQ(builder.build(), "select rowid from t(?)");
    EXPECT_EQ(builder.build("?6"), "select rowid from t(?6)");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FtsQueryBuilderTest,
    ::testing::Values(BuilderCase{"Plain", "abc", {}, "\"abc\""},
                      BuilderCase{"Columns", "abc", {"a", "b"}, "a:\"abc\" OR b:\"abc\""},
                      BuilderCase{"Dot", "foo.bar", {}, "\"foo.bar\""},
                      BuilderCase{"RunThenSpace", "x!! y", {}, "\"x!!\" \"y\""},
                      BuilderCase{"Dash", "a-b c", {}, "\"a-b\" \"c\""},
                      BuilderCase{"SingleQuote", "it's", {}, "\"it's\""},
                      BuilderCase{"DoubleQuote", "a\"b", {}, "\"a\"\"b\""},
                      BuilderCase{"TrailingPunctuation", "abc?", {}, "\"abc?\""},
                      BuilderCase{"OperatorWords", "a AND b", {}, "\"a\" \"AND\" \"b\""},
                      BuilderCase{"Blanks", " a\tb\r\n]\t> ", {}, "\"a\" \"b\" \"]\" \">\""},
                      BuilderCase{"ControlByte", "\x01x", {}, "\"\x01x\""},
                      BuilderCase{"Empty", "", {}, "\"\""},
                      BuilderCase{"EmptyInColumns", "", {"a", "b"}, "a:\"\" OR b:\"\""},
                      BuilderCase{"OnlySpaces", "   ", {}, "\"\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sqlite_test
