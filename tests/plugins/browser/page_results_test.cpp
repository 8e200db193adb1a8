// The page functions' answers and argument readers, and the placement of target words.
#include "browser/page_results.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

#include "browser/cef_browser_ex_ui.h"
#include "browser/download_task.h"

namespace {

using namespace qel::browser;

// One row pairs an argument with both readers' answers for "entId". No row expects a value from
// both: where one reader takes it, the other gives its default, -1 or the empty text.
struct reader_case {
    const wchar_t* json;
    int as_int;
    const wchar_t* as_text;
};

// The JSON type decides, not the look of the value: "12" in quotes is no number, and 12.0 is no
// integer either. A trailing comma is tolerated, while a root that is no object, a missing key and
// a cut-off text give the defaults.
TEST(PageResults, ReadersTakeOnlyTheExactTypeOfAnObjectsKey) {
    const reader_case cases[] = {
        {LR"({"entId":"12"})", -1, L"12"},
        {LR"({"entId":12})", 12, L""},
        {LR"({"entId":12.0})", -1, L""},
        {LR"({"entId":12,})", 12, L""},
        {LR"({"entId":true})", -1, L""},
        {LR"({"entId":null})", -1, L""},
        {LR"({"other":12})", -1, L""},
        {LR"({"entId":"张三"})", -1, L"张三"},
        {L"[]", -1, L""},
        {L"12", -1, L""},
        {LR"("12")", -1, L""},
        {L"entId", -1, L""},
        {LR"({"entId":)", -1, L""},
        {L"", -1, L""},
    };
    for (const reader_case& c : cases) {
        EXPECT_EQ(get_json_param_int_value(c.json, L"entId"), c.as_int)
            << testing::PrintToString(std::wstring(c.json));
        EXPECT_EQ(get_json_param_string_value(c.json, L"entId"), c.as_text)
            << testing::PrintToString(std::wstring(c.json));
    }
}

// A page's argument may carry megabytes: nesting as deep as that reads as no object, without
// a recursion per level.
TEST(PageResults, AnArgumentNestedAMillionLevelsDeepReadsAsNoObject) {
    // The brackets are never closed: the one added for the integer reader still leaves 999,999
    // open.
    const std::wstring deep(1'000'000, L'[');
    EXPECT_EQ(get_json_param_string_value(deep, L"entId"), L"");
    EXPECT_EQ(get_json_param_int_value(deep + L"]", L"entId"), -1);
}

TEST(PageResults, StringListsKeepTheirTextsInOrderAndRefuseAnythingElse) {
    std::vector<std::wstring> names;
    // Five elements give three texts: 7 and null are skipped without failing the call, the second
    // "a" is kept, and the trailing commas add nothing.
    EXPECT_TRUE(get_json_param_string_list(LR"({"l":["a",7,"b","a",null,],})", L"l", names));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"b", L"a"}));
    for (const wchar_t* refused : {LR"({"l":"a"})", LR"({"k":[]})", L"[]", L"", L"{"}) {
        std::vector<std::wstring> none;
        EXPECT_FALSE(get_json_param_string_list(refused, L"l", none))
            << testing::PrintToString(std::wstring(refused));
        EXPECT_TRUE(none.empty());
    }
}

// What the image viewer's request reads: no object (the dictionary error), "current" only as a
// string, the strings of "urls" at their own index, every element counted.
TEST(PageResults, AnImageRequestKeepsEachListedPicturesIndex) {
    for (const wchar_t* no_object : {L"", L"[1, 2]", L"\"x\"", L"{\"current\":", L"null"}) {
        const image_request request = read_image_request(no_object);
        EXPECT_FALSE(request.object) << testing::PrintToString(std::wstring(no_object));
        EXPECT_EQ(request.listed, -1);
    }
    // The trailing comma adds no fifth element, while 1 and null count towards `listed` without
    // giving an address. So "b" keeps index 3, its place in the page's array, not 1, its place
    // among the kept texts.
    const image_request listed = read_image_request(LR"({"current":"b","urls":[1,"a",null,"b",],})");
    EXPECT_TRUE(listed.object);
    EXPECT_TRUE(listed.has_current);
    EXPECT_EQ(listed.current, L"b");
    EXPECT_EQ(listed.listed, 4);
    const std::vector<std::pair<int, std::wstring>> urls{{1, L"a"}, {3, L"b"}};
    EXPECT_EQ(listed.urls, urls);
    const image_request wrong_types = read_image_request(LR"({"current":7,"urls":"a"})");
    EXPECT_TRUE(wrong_types.object);
    EXPECT_FALSE(wrong_types.has_current);
    // -1 says that no array was read, 0 that there was one and it was empty.
    EXPECT_EQ(wrong_types.listed, -1);
    EXPECT_EQ(read_image_request(LR"({"current":"","urls":[]})").listed, 0);
}

TEST(PageResults, AnswersAreCompactWithCodeFirstAndTextsAsJsonStrings) {
    UiLib::CefScriptRetValue result;
    build_json_string_ret(200, L"成功", result);
    EXPECT_EQ(result.type, 3);
    EXPECT_EQ(result.strValue, LR"({"code":200,"result":"成功"})");
    // JSON handed over as a text is answered as a string, not as a nested object: its quotes are
    // escaped and its single backslash becomes two, so a page has to parse the result a second
    // time.
    build_json_string_ret(200, LR"({"a":"b\c"})", result);
    EXPECT_EQ(result.strValue, LR"({"code":200,"result":"{\"a\":\"b\\c\"}"})");
    build_json_err_string_ret(-201, L"请求参数错误", result);
    EXPECT_EQ(result.strValue, LR"({"code":-201,"msg":"请求参数错误"})");
    EXPECT_EQ(build_json_err_descript(201, L"x"), LR"({"code":201,"descript":"x"})");
    // Here the result is a real array. Order and duplicates are kept, and an empty list gives []
    // rather than dropping the key.
    build_json_list_ret(200, {L"tolvs_openChat", L"openUrl", L"tolvs_openChat"}, result);
    EXPECT_EQ(result.strValue, LR"({"code":200,"result":["tolvs_openChat","openUrl","tolvs_openChat"]})");
    build_json_list_ret(200, {}, result);
    EXPECT_EQ(result.strValue, LR"({"code":200,"result":[]})");
}

TEST(PageResults, TargetWordsPlaceExactlyAndEverythingElseTakesTheTabOrTheCurrentOne) {
    const std::pair<const wchar_t*, qel::browser::type_target> cases[] = {
        {L"_blank", target_new_tab},
        {L"_self", target_current_tab},
        {L"_check_self", target_tab_or_current},
        {L"_check_blank", target_tab_or_new},
        {L"_BLANK", target_tab_or_current},
        {L"", target_tab_or_current},
        {L"_top", target_tab_or_current},
        {L"_blank ", target_tab_or_current},
    };
    // The match is on the whole word: another case or a trailing space already makes it an unknown
    // one.
    for (const auto& [word, placement] : cases)
        EXPECT_EQ(CCefBrowserExUI::ConvertTarget(word), placement)
            << testing::PrintToString(std::wstring(word));
}

}  // namespace

namespace {

TEST(PageResults, APagesNumbersAreTakenWholeAndHeldAtTheEndsOfTheIntegers) {
    UiLib::CefListValueRef arguments = UiLib::CefListValue::Create();
    const double numbers[] = {2.9, -4.5, 1e300, -1e300, std::nan("")};
    for (size_t i = 0; i < std::size(numbers); ++i) arguments->SetDouble(i, numbers[i]);
    arguments->SetString(5, L"7");
    // Fractions are cut towards zero (-4.5 gives -4), and 1e300 stops at INT64_MAX because
    // converting a double outside the range is undefined in C++. NaN gives -1, the fallback passed
    // here, but the text "7" gives 0, neither its digits nor the fallback.
    const int64_t wanted[] = {2, -4, INT64_MAX, INT64_MIN, -1, 0};
    for (size_t i = 0; i < std::size(wanted); ++i)
        EXPECT_EQ(argument_number(arguments, i, -1), wanted[i]) << "argument " << i;
    EXPECT_EQ(argument_number(arguments, 6, 42), 42) << "a missing argument";
}

}  // namespace

namespace {

// Each unit is 1024 of the one before, so 1536 bytes are 1.50 KB while 1023 stay bytes. Gigabytes
// are the last step: 1024 of them print as 1024.00 GB.
TEST(DownloadSizes, BytesStepUpToGigabytesAtMost) {
    const std::pair<int64_t, const wchar_t*> cases[] = {
        {0, L"0.00 B"},
        {1023, L"1023.00 B"},
        {1536, L"1.50 KB"},
        {1048576, L"1.00 MB"},
        {1073741824, L"1.00 GB"},
        {1099511627776LL, L"1024.00 GB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(qel::browser::download_size_text(bytes), text) << bytes;
}

}  // namespace
