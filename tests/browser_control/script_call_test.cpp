// Page-function calls built with the shared literal rules reach a real page's function whole,
// whatever the text holds.
#include <qel_browser/script_call.h>
#include <uitest/ui_driver.h>

#include "browser_fixture.h"

namespace {

using ScriptCallTest = BrowserTest;

TEST_F(ScriptCallTest, TextsWithQuotesBackslashesAndLineBreaksArriveWhole) {
    // Each call appends its two arguments, so the text of call i lands at got[2 * i]: 0, 2 and 4
    // for the three texts.
    serve("/client.html",
          "<html><head><title>ready</title><script>window.got = [];"
          "function clientCall(a, b) { window.got.push(a, b); }</script></head></html>");
    auto window = open_page(service_url("/client.html"));
    UiLib::CCefBrowserUI* web = window->web();
    ASSERT_NE(web, nullptr);
    ASSERT_TRUE(wait_title(L"ready"));
    // U+2028 and U+2029 are line separators in Unicode, and U+0001 is a control character; the
    // last text covers characters outside ASCII.
    const std::wstring texts[] = {L"a\"b\\c\r\u2028d", L"line\nfeed\ttab\u2029end\u0001", L"张三"};
    for (const std::wstring& text : texts)
        ASSERT_TRUE(
            web->ExecuteJavaScript(UiLib::format_script_call_text(L"clientCall", text, std::wstring(L"[]"))));
    std::vector<std::wstring> arrived;
    for (size_t i = 0; i < std::size(texts); ++i) {
        ASSERT_TRUE(web->ExecuteJavaScriptRet(
            [&arrived](UiLib::CefScriptRetValue* v) { arrived.push_back(v->strValue); },
            L"window.got[" + std::to_wstring(2 * i) + L"]"));
    }
    // The values come back through callbacks that write to a local vector, so the messages are
    // pumped until all three are in before comparing.
    ASSERT_TRUE(uitest::pump_until([&] { return arrived.size() == std::size(texts); }, 15000));
    for (size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(arrived[i], texts[i]) << i;
}

}  // namespace
