/*
 * Checks the helpers that colour, trim, find and order search hits, then the moment a result row
 * builds its controls. The first four tests pass literals to free functions and compare whole
 * results, so one wrong character or place fails. The last gives the row a callback that builds it
 * and counts how often the callback runs.
 */
#include "popkit/search/search_results.h"

#include <gtest/gtest.h>
#include <uilib/dialog_builder.h>

#include "popkit/search/tree_search_item.h"

namespace {

using namespace qel::popkit;

TEST(SearchResults, TheKeyIsColouredOnceAndMarkupCharactersStayText) {
    const struct {
        const wchar_t* text;
        const wchar_t* key;
        const wchar_t* shown;
    } cases[] = {
        {L"张三丰", L"张三", L"{c #ff0000}张三{/c}丰"},
        {L"abab", L"b", L"a{c #ff0000}b{/c}ab"},
        {L"Zhang", L"zh", L"Zhang"},
        {L"李四", L"", L"{c #ff0000}{/c}李四"},
        {L"a{b}<c>&", L"{b}", L"a{c #ff0000}&lb;b&rb;{/c}&lt;c&gt;&amp;"},
        {L"{c #00ff00}x{/c}", L"x", L"&lb;c #00ff00&rb;{c #ff0000}x{/c}&lb;/c&rb;"},
    };
    // The search runs on the raw text and takes the first match in exact case: "abab" with "b"
    // colours one b, and "zh" leaves "Zhang" plain. Escaping comes after, so the key "{b}" is
    // found and then shown as &lb;b&rb; between the real tags.
    for (const auto& c : cases) EXPECT_EQ(key_light(c.text, c.key), c.shown) << c.text << " / " << c.key;
}

TEST(SearchResults, TheMessageKeyIsFoundInTheTextsOwnCase) {
    EXPECT_EQ(key_in_text(L"Meet ZhangSan today", L" zhangsan "), L"ZhangSan");
    EXPECT_EQ(key_in_text(L"  张三来了", L"张三"), L"张三");
    EXPECT_EQ(key_in_text(L"nothing here", L"key"), L"");
    EXPECT_EQ(key_in_text(L"text", L"   "), L"");
}

TEST(SearchResults, OnlySpacesAreTrimmed) {
    EXPECT_EQ(trim_spaces(L"  a b  "), L"a b");
    EXPECT_EQ(trim_spaces(L"   "), L"");
    EXPECT_EQ(trim_spaces(L"\ta\t"), L"\ta\t");
}

TEST(SearchResults, HitsGoBestMatchFirstThenShorterName) {
    search_result_list hits;
    const std::pair<int, const wchar_t*> made[] = {
        {1, L"a"}, {3, L"long name"}, {3, L"ab"}, {-1, L""}, {2, L"x"}};
    for (const auto& [match, name] : made) {
        auto hit = std::make_unique<search_result_info>();
        hit->match_type = match;
        hit->name = name;
        hits.push_back(std::move(hit));
    }
    sort_hits(hits);
    std::vector<std::wstring> order;
    for (const auto& hit : hits) order.push_back(hit->name);
    // Equal match types go by name length: the two hits of 3 come out as "ab" before "long name",
    // and -1 sorts last.
    EXPECT_EQ(order, (std::vector<std::wstring>{L"ab", L"long name", L"x", L"a", L""}));
}

// A result row builds its template once: when first placed, or when a part is asked for first.
TEST(SearchResults, ARowBuildsItsTemplateOnceOnFirstPlacementOrFirstLookUp) {
    int builds = 0;
    const auto build = [&builds](tree_search_item& row) {
        static UiLib::CDialogBuilder builder;
        ++builds;
        // A failed ASSERT returns from the lambda alone, so the lambda must return void, and the
        // test goes on.
        ASSERT_TRUE(row.build_row(builder, L"<Label name=\"name\" text=\"张三\"/>", nullptr));
    };
    tree_search_item placed(nullptr);
    placed.set_template(build);
    EXPECT_FALSE(placed.template_built());
    EXPECT_EQ(builds, 0);
    placed.SetPos(UiLib::RECT{0, 0, 200, 60});
    placed.SetPos(UiLib::RECT{0, 60, 200, 120});
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(placed.template_built());

    tree_search_item asked(nullptr);
    asked.set_template(build);
    UiLib::CControlUI* name = asked.find_control(L"name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText().str(), L"张三");
    EXPECT_EQ(asked.find_control(L"name"), name);
    // Both rows share the counter: one build each, none for the second look-up.
    EXPECT_EQ(builds, 2);
}

}  // namespace
