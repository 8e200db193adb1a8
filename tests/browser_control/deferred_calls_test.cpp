// Calls made before the page is there: kept, and run in order at the first load end.
#include <uitest/ui_driver.h>

#include "browser_fixture.h"

namespace {

using DeferredCallsTest = BrowserTest;

// The calls are made without pumping the UI loop between them, so they all meet a control that has
// not had its first load end.
TEST_F(DeferredCallsTest, BeforeTheFirstLoadEndOnlyTheLastUrlLoadsAndScriptsRunInOrder) {
    serve("/skipped.html", "<html><head><title>skipped</title></head></html>");
    serve("/loaded.html", "<html><head><title>loaded</title></head></html>");
    auto window = open_page();
    UiLib::CCefBrowserUI* web = window->web();
    ASSERT_NE(web, nullptr);
    ASSERT_FALSE(web->IsLoadEnd());
    // The server outlives single tests, so only the requests after this count belong to this one.
    const size_t before = peer().requested().size();
    ASSERT_TRUE(web->LoadUrl(service_url("/skipped.html").c_str()));
    ASSERT_TRUE(web->LoadUrl(service_url("/loaded.html").c_str()));
    // An empty address is refused and does not displace the waiting one: /loaded.html is still
    // requested once below.
    EXPECT_FALSE(web->LoadUrl(L""));
    // The later `window.order.join()` can give "js" only if this script has run before it and in
    // the same document.
    ASSERT_TRUE(web->ExecuteJavaScript(L"window.order = ['js'];"));
    ASSERT_TRUE(web->LoadHtml(L"<html><head><title>html</title></head></html>"));
    std::vector<UiLib::CefScriptRetValue> results;
    ASSERT_TRUE(web->ExecuteJavaScriptRet([&](UiLib::CefScriptRetValue* v) { results.push_back(*v); },
                                          L"window.order.join()"));
    // Accepting the script is not answering it: the callback has not run inside the call.
    EXPECT_TRUE(results.empty());

    ASSERT_TRUE(wait_title(L"html"));
    ASSERT_TRUE(uitest::pump_until([&] { return !results.empty(); }, 15000));
    EXPECT_EQ(results[0].type, 3);
    EXPECT_EQ(results[0].strValue, L"js");
    const std::vector<std::string> all = peer().requested();
    const std::vector<std::string> paths(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/skipped.html"), 0);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/loaded.html"), 1);
}

// Each script is paired with the type number expected of its result, and the answers are matched
// by script text, not by position.
TEST_F(DeferredCallsTest, ScriptValuesConvertByKindAndAThrowingScriptNeverAnswers) {
    auto window = open_page();
    UiLib::CCefBrowserUI* web = window->web();
    ASSERT_NE(web, nullptr);
    ASSERT_TRUE(uitest::pump_until([&] { return web->IsLoadEnd(); }, 15000));
    struct row {
        const wchar_t* script;
        int type;
    };
    // Numbers split by value: 42 is type 2, while 1.25 and 3000000000 are type 4, the latter being
    // above 2147483647, the largest 32-bit int. Objects, arrays, a date, null and undefined all
    // give 0. The -1 marks the script that throws; no answer is expected for it.
    const row rows[] = {{L"true", 1},        {L"40 + 2", 2},   {L"'te' + 'xt'", 3}, {L"1.25", 4},
                        {L"({a: 1})", 0},    {L"[1, 2]", 0},   {L"null", 0},        {L"undefined", 0},
                        {L"new Date(0)", 0}, {L"throw 1", -1}, {L"3000000000", 4}};
    std::vector<std::pair<std::wstring, UiLib::CefScriptRetValue>> answers;
    for (const row& r : rows) {
        // The callback runs after this loop has moved on, so it owns a copy of the script text and
        // copies the value out of the pointer it is given.
        ASSERT_TRUE(web->ExecuteJavaScriptRet(
            [&answers, script = std::wstring(r.script)](UiLib::CefScriptRetValue* v) {
                answers.emplace_back(script, *v);
            },
            r.script));
    }
    // Eleven rows, one of which throws, leave ten answers to wait for.
    ASSERT_TRUE(uitest::pump_until([&] { return answers.size() == std::size(rows) - 1; }, 15000));
    // The page answers in order: a late answer of the one left would come before this one's.
    bool sentinel = false;
    ASSERT_TRUE(web->ExecuteJavaScriptRet([&sentinel](UiLib::CefScriptRetValue*) { sentinel = true; }, L"0"));
    ASSERT_TRUE(uitest::pump_until([&] { return sentinel; }, 15000));
    // Checked again after the sentinel, since an eleventh answer could have come after the first
    // wait ended.
    ASSERT_EQ(answers.size(), std::size(rows) - 1);
    for (const auto& [script, value] : answers) {
        const row* expected =
            std::find_if(std::begin(rows), std::end(rows), [&](const row& r) { return script == r.script; });
        ASSERT_NE(expected, std::end(rows));
        EXPECT_EQ(value.type, expected->type) << narrow(script);
    }
    // Expects the script to be among the answers; the one that throws must not be asked for.
    const auto value_of = [&](const wchar_t* script) {
        return std::find_if(answers.begin(), answers.end(), [&](const auto& a) { return a.first == script; })
            ->second;
    };
    EXPECT_TRUE(value_of(L"true").bValue);
    EXPECT_EQ(value_of(L"40 + 2").iValue, 42);
    EXPECT_EQ(value_of(L"'te' + 'xt'").strValue, L"text");
    EXPECT_DOUBLE_EQ(value_of(L"1.25").dValue, 1.25);
}

// The page puts the argument count in its title, so "token:0" shows both that activeToken ran and
// that it was called without arguments.
TEST_F(DeferredCallsTest, TheTokenEventRunsActiveTokenInThePage) {
    serve("/token.html",
          "<html><body><script>function activeToken() { document.title = 'token:' + arguments.length; }"
          "</script></body></html>");
    auto window = open_page(service_url("/token.html"));
    ASSERT_NE(window->web(), nullptr);
    // Before the load end the call waits for it.
    UiLib::EventCenter::GetInstance().SendEvent(22239, 0, 0);
    ASSERT_TRUE(wait_title(L"token:0"));
}

}  // namespace
