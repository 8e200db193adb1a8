// The local search's matching rules, its pinyin table and the worker that fills it.
#include "statebank/search_match.h"

#include <chrono>
#include <dirent.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "hang_guard.h"
#include "statebank/local_search_impl.h"
#include "statebank_fixture.h"

namespace {

using namespace statebank;

// A few syllables in the list's alphabetical order; 长 is listed under CHANG and ZHANG, so the
// later ZHANG wins.
const syllable_row kRows[] = {
    {L"A", L"阿"},   {L"CHANG", L"长"}, {L"FENG", L"丰"},    {L"LI", L"李"},
    {L"SAN", L"三"}, {L"WANG", L"王"},  {L"ZHANG", L"张长"},
};

// The table is filled in the constructor on the test's own thread, so these tests need no waiting
// for a worker.
class SearchMatch : public ::testing::Test {
protected:
    SearchMatch() { table_.fill(kRows); }

    // search_one's rules: variant A's keyword, matched under mode 7.
    int32_t match(const wchar_t* keyword, const wchar_t* text) {
        // The keyword is trimmed and put in upper case before matching; the text is passed on as
        // it is.
        const normalised_keyword normalised = normalise(keyword, keyword_variant::a);
        return match_text(table_, mode_text | mode_full_pinyin | mode_initials, normalised.text, text,
                          highlight_);
    }

    pinyin_table table_;
    // One buffer serves all cases of a test, so its content means something only after a case that
    // names an expected highlight.
    wchar_t highlight_[kMatchBufferSize] = {};
};

// Full pinyin must start at the beginning of a syllable but may stop inside one: "zhangs" takes
// ZHANG whole and the S of SAN and highlights both characters, while "ANGSAN" starts inside ZHANG
// and fails. "ZHSAN" fails because a shortened syllable may not be followed by another one.
TEST_F(SearchMatch, TextPinyinAndInitialsRules) {
    struct match_case {
        const wchar_t* keyword;
        const wchar_t* text;
        int32_t kind;
        const wchar_t* highlight;
    };
    const match_case cases[] = {
        {L"ZS", L"张三", kind_initials, L"张三"},
        {L"ZHANGSAN", L"张三", kind_full_pinyin, L"张三"},
        {L"张三", L"张三", kind_text, L"张三"},
        {L"ZHSAN", L"张三", kind_none, nullptr},
        {L"zhangs", L"张三丰", kind_full_pinyin, L"张三"},
        {L"SANF", L"张三丰", kind_full_pinyin, L"三丰"},
        {L"SANFENG", L"张三丰", kind_full_pinyin, L"三丰"},
        {L"ANGSAN", L"张三丰", kind_none, nullptr},
        {L"SF", L"老张三丰", kind_initials, L"三丰"},
        {L"ZHANGZ", L"长张", kind_full_pinyin, L"长张"},  // the last-listed syllable wins
        {L"ab", L"Cab", kind_text, L"ab"},
        {L"AB", L"XAB", kind_text, L"AB"},
        {L"  wang ", L"王", kind_full_pinyin, L"王"},
        {L"   ", L"王", kind_none, nullptr},
        {L"", L"王", kind_none, nullptr},
        {L"WANG", L"", kind_none, nullptr},
        {L"LIA", L"李阿", kind_full_pinyin, L"李阿"},
        {L"LI3", L"李3", kind_full_pinyin, L"李3"},
        {L"WX", L"王鿿x", kind_none, nullptr},         // U+9FFF is outside the table: no initial
        {L"WANGX", L"王丟x", kind_full_pinyin, L"王x"},  // a character without a reading is skipped
    };
    for (const match_case& c : cases) {
        // Cutting each wide character down to a char keeps Latin keywords readable in the trace;
        // Chinese ones come out garbled.
        SCOPED_TRACE(testing::Message()
                     << "keyword " << std::string(c.keyword, c.keyword + wcslen(c.keyword)));
        EXPECT_EQ(match(c.keyword, c.text), c.kind);
        if (c.highlight) {
            EXPECT_STREQ(highlight_, c.highlight);
        }
    }
}

// The text's separators are skipped while matching but stay in the highlight: "13800" runs over
// the hyphen of "138-0012" and gives "138-00". A leading separator is left out, so "-138 00" gives
// "138 00". The keyword's own separators are not skipped: "8-0" matches literally, and "8 0" finds
// no blank in the text.
TEST_F(SearchMatch, NumbersSkipBlanksAndHyphensOfTheText) {
    struct number_case {
        const wchar_t* keyword;
        const wchar_t* text;
        int32_t kind;
        const wchar_t* highlight;
    };
    const number_case cases[] = {
        {L"13800", L"138-0012", kind_number, L"138-00"},
        {L"0012", L"138 - 0012", kind_number, L"0012"},
        {L"8-0", L"138-0012", kind_number, L"8-0"},
        {L"8 0", L"138-0012", kind_none, nullptr},
        {L"13800", L"-138 00", kind_number, L"138 00"},
        {L"139", L"138-0012", kind_none, nullptr},
        {L"", L"138", kind_none, nullptr},
    };
    for (const number_case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "keyword " << std::string(c.keyword, c.keyword + wcslen(c.keyword)));
        EXPECT_EQ(match_number(normalise(c.keyword, keyword_variant::a).text, c.text, highlight_), c.kind);
        if (c.highlight) {
            EXPECT_STREQ(highlight_, c.highlight);
        }
    }
}

// The modes are sums of bits: 1 is text, 7 adds both pinyin forms, and 8 is what a number keyword
// adds to that under variant a. Variant b adds 8 to letters and Chinese too, giving 15 and 9.
// Excluding numbers brings "138" under b and "1-3 8" under c down to 7, but variant d stays at 15.
TEST_F(SearchMatch, KeywordModesOfTheFourVariants) {
    struct mode_case {
        const wchar_t* keyword;
        keyword_variant variant;
        bool exclude_number;
        int32_t mode;
    };
    const mode_case cases[] = {
        {L"138", keyword_variant::a, false, 15},  {L"张", keyword_variant::a, false, 1},
        {L"li", keyword_variant::a, false, 7},    {L"", keyword_variant::a, false, 15},
        {L"li", keyword_variant::b, false, 15},   {L"张", keyword_variant::b, false, 9},
        {L"138", keyword_variant::b, true, 7},    {L"138", keyword_variant::c, false, 15},
        {L"li", keyword_variant::c, false, 7},    {L"1-3 8", keyword_variant::c, true, 7},
        {L"1-3 8", keyword_variant::d, true, 15}, {L"li", keyword_variant::d, false, 7},
    };
    for (const mode_case& c : cases) {
        EXPECT_EQ(normalise(c.keyword, c.variant, c.exclude_number).mode, c.mode)
            << std::string(c.keyword, c.keyword + wcslen(c.keyword)) << " variant "
            << static_cast<int>(c.variant);
    }
    EXPECT_EQ(normalise(L"  wang ", keyword_variant::a).text, L"WANG");
    EXPECT_EQ(normalise(L"   ", keyword_variant::a).text, L"");
}

// Characters with a reading are replaced, Latin letters are copied with their case, and a
// character without a reading is dropped: 丟王 gives just WANG and W.
TEST_F(SearchMatch, FullPinyinAndInitialsOfAText) {
    struct pinyin_case {
        const wchar_t* text;
        const wchar_t* full;
        const wchar_t* initials;
    };
    const pinyin_case cases[] = {
        {L"张三a", L"ZHANGSANa", L"ZSa"}, {L"Ab", L"Ab", L"Ab"},
        {L"丟王", L"WANG", L"W"},         {L"", L"old", L"old"},  // nothing given: the buffers stay
        {L"丟", L"old", L"old"},  // a character without a reading gives nothing
    };
    for (const pinyin_case& c : cases) {
        // Both buffers start as "old" in each case, so a call that writes nothing can be told from
        // one that writes an empty text.
        wchar_t full[kMatchBufferSize] = L"old";
        wchar_t initials[kMatchBufferSize] = L"old";
        write_pinyin(table_, c.text, full, initials);
        EXPECT_STREQ(full, c.full);
        EXPECT_STREQ(initials, c.initials);
    }
}

// The limit cuts the output without failing the match: 250 letters are found in a text of 300, but
// only 199 are highlighted. A hundred 张 would need 500 letters of full pinyin, so the result ends
// inside a syllable, after 39 whole ones and "ZHAN". Their 100 initials fit.
TEST_F(SearchMatch, BuffersHoldAtMost199Characters) {
    const std::wstring text(300, L'a');
    const std::wstring keyword(250, L'A');
    EXPECT_EQ(match_text(table_, mode_text, keyword, text.c_str(), highlight_), kind_text);
    EXPECT_EQ(std::wstring(highlight_), std::wstring(199, L'a'));
    const std::wstring names(100, L'张');
    wchar_t full[kMatchBufferSize];
    wchar_t initials[kMatchBufferSize];
    write_pinyin(table_, names.c_str(), full, initials);
    EXPECT_EQ(std::wstring(full).size(), 199u);
    EXPECT_EQ(std::wstring(initials), std::wstring(100, L'Z'));
}

// The characters 一 to 龥, each under one made-up syllable, so the worker has real work.
std::vector<syllable_row> whole_range_rows(std::vector<std::wstring>& store) {
    // The rows point into the strings of store, so the caller must keep store alive and unchanged
    // for as long as the rows are used.
    store.clear();
    for (wchar_t first = pinyin_table::first; first <= pinyin_table::last; first += 100) {
        std::wstring characters;
        for (wchar_t c = first; c < first + 100 && c <= pinyin_table::last; ++c) characters += c;
        store.push_back(std::move(characters));
    }
    // The pointers are taken in a second pass, once store has stopped growing. A push_back can
    // move the strings, and a short one, such as the last with its few leftover characters, may
    // keep its text inside the object that moved.
    std::vector<syllable_row> rows;
    for (const std::wstring& characters : store) rows.push_back({L"ZUO", characters.c_str()});
    return rows;
}

// Linux lists one directory per thread of the process under this path. The names "." and ".." are
// left out by their first character, and the result is 0 if the directory cannot be opened.
int running_threads() {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

TEST(LocalSearch, AnswersAtOnceAndFillsItsTableInTheBackground) {
    std::vector<std::wstring> store;
    const std::vector<syllable_row> rows = whole_range_rows(store);
    // Declared after store and rows, so it is destroyed before them and its worker never outlives
    // the characters it reads.
    local_search_impl search(rows);
    wchar_t highlight[kMatchBufferSize] = {};
    // A plain text match needs no pinyin, so the answer is right however far the worker has got.
    EXPECT_EQ(search.search_one(L"三丰", L"张三丰", highlight), kind_text);
    EXPECT_STREQ(highlight, L"三丰");

    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(std::chrono::seconds(10));
    // Polls for the last character of the range, which sits in the last row. The deadline turns a
    // worker that never gets there into failed checks below instead of a hang.
    while (!search.table().syllable(pinyin_table::last) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    wchar_t full[kMatchBufferSize] = {};
    wchar_t initials[kMatchBufferSize] = {};
    EXPECT_EQ(search.to_pinyin(L"一x", full, initials), 0);
    EXPECT_STREQ(full, L"ZUOx");
    EXPECT_STREQ(initials, L"Zx");
    // The made-up reading ZUO gives 龥 the initial Z, so "zx" matches through the table and not
    // through the text.
    EXPECT_EQ(search.search_one(L"zx", L"龥x", highlight), kind_initials);
}

TEST(LocalSearch, MadeAndDestroyedRepeatedlyLeavesNoThreadBehind) {
    std::vector<std::wstring> store;
    const std::vector<syllable_row> rows = whole_range_rows(store);
    // One round first: a sanitizer's own helper thread starts with the first thread made.
    { local_search_impl warm_up(rows); }
    const int before = running_threads();
    // Each round destroys its search right after one quick answer, when the worker may still be
    // filling the table, so the destructor has to cope with an unfinished fill.
    for (int round = 0; round < 200; ++round) {
        local_search_impl search(rows);
        wchar_t highlight[kMatchBufferSize];
        EXPECT_EQ(search.search_one(L"a", L"a", highlight), kind_text);
    }
    // A joined thread's task can stay listed for a moment after the join returned (the kernel
    // wakes the joiner before it removes the task); a thread left running stays for good.
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(std::chrono::seconds(5));
    // Waits only while there are too many threads; the exact comparison below then decides.
    while (running_threads() > before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(running_threads(), before);
}

using StatebankSearch = StatebankTest;

TEST_F(StatebankSearch, TheModuleHandsOutOneSearchThatAnswersAtOnce) {
    auto* search = manager<qel::glb::ilocal_search>(L"ilocal_search");
    ASSERT_NE(search, nullptr);
    EXPECT_STREQ(search->name(), L"ilocal_search");
    wchar_t highlight[kMatchBufferSize] = {};
    // The blanks around the keyword are dropped before matching, so they neither prevent the match
    // nor show up in the highlight.
    EXPECT_EQ(search->search_one(L" 张三 ", L"老张三丰", highlight), kind_text);
    EXPECT_STREQ(highlight, L"张三");
    EXPECT_EQ(search->search_one(L"x", L"", highlight), kind_none);
}

}  // namespace
