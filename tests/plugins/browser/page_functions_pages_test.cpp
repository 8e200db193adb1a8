// Page functions about the web configuration's addresses and the image viewer, from real pages
// against the real global data; the viewer is the fake one, registered with the host.
#include <cwchar>

#include "fake_picview_in_host.h"
#include "interface/ipemo_op.h"
#include "line_log.h"
#include "page_bridge_fixture.h"
#include "interface/event_ids.h"
#include "interface/module_ids.h"
#include "qelcef/engine.h"
#include "qelcef/service_hosts.h"

namespace browser_test {

namespace {

// The signed-in user's macros filled in.
const std::wstring kNews = L"http://127.0.0.1/news?u=10086&t=token-of-u-10086-abcdef";

// Extends the page bridge fixture with web configuration entries only; grants, pages and windows
// come from the base. Tests that need these entries call configure_pages() themselves, while the
// others write their own keys.
class PageFunctionsPages : public PageBridge {
protected:
    static void configure_pages();
};

// Writes the entries under three sections. A failed ASSERT leaves only this function, so callers
// wrap the call in ASSERT_NO_FATAL_FAILURE to stop there too.
void PageFunctionsPages::configure_pages() {
    auto* configuration = bridge().manager<qel::glb::iweb_srv_ini_op>(L"iweb_srv_ini_op");
    ASSERT_NE(configuration, nullptr);
    configuration->set_string(L"DEFAULT", L"page_news", L"http://127.0.0.1/news?u=#UID&t=#TOKEN");
    // The DEFAULT value of page_ent is one that no test expects back: sections "-1" and "5" hold
    // their own page_ent, so seeing this one would mean the wrong section was read.
    configuration->set_string(L"DEFAULT", L"page_ent", L"http://127.0.0.1/default");
    // Section "-1" answers a page that names no entId. It has no page_news, so asking for that key
    // without an entId shows the fallback to DEFAULT.
    configuration->set_string(L"-1", L"page_ent", L"http://127.0.0.1/unset?u=#UID");
    configuration->set_string(L"5", L"page_ent", L"http://127.0.0.1/five");
}

TEST_F(PageFunctionsPages, WebConfigurationAddressesComeWithTheUsersMacrosFilled) {
    ASSERT_NO_FATAL_FAILURE(configure_pages());
    grant("tok-url", 200, {"tolvs_getUrlWithKey"});
    // The fields are pasted straight after the signature, so each must begin with a comma: ", key:
    // 'page_ent'" gives {signature: 'tok-url', key: 'page_ent'}.
    const auto with_key = [](const std::string& fields) {
        return "JSON.stringify({signature: 'tok-url'" + fields + "})";
    };
    // Each call is made inside the callback of the one before it, so the answers reach the title
    // in a fixed order and can be compared as one text.
    auto window = open(serve("/urls.html",
                             "external.read_config_data('page_news', function(v) { put(v);"
                             " external.read_config_data('page_none', function(v) { put('none:' + v);"
                             " external.tolvs_getUrlWithKey(" +
                                 with_key(", key: 'page_ent'") +
                                 ", function(v) { put(v);"
                                 " external.tolvs_getUrlWithKey(" +
                                 with_key(", key: 'page_news'") +
                                 ", function(v) { put(v);"
                                 " external.tolvs_getUrlWithKey(" +
                                 with_key(", entId: 5, key: 'page_ent'") +
                                 ", function(v) { put(v);"
                                 " external.tolvs_getUrlWithKey(" +
                                 with_key(", key: 'page_none'") + ", put); }); }); }); }); });"));
    const std::wstring news = kNews;
    // In order: page_news with both macros filled; an unknown key, which read_config_data answers
    // with an empty text; page_ent without an entId, from section "-1"; page_news from DEFAULT;
    // page_ent for entId 5; and the unknown key again, which tolvs_getUrlWithKey answers with code
    // -201.
    EXPECT_TRUE(wait_title(*window, news + L"|none:|" +
                                        LR"({"code":200,"result":"http://127.0.0.1/unset?u=10086"}|)"
                                        LR"({"code":200,"result":")" +
                                        news +
                                        LR"("}|)"
                                        LR"({"code":200,"result":"http://127.0.0.1/five"}|)"
                                        LR"({"code":-201,"msg":"本地没有找到对应的url"})"))
        << testing::PrintToString(window->title());
}

// The token goes only into an address whose origin, once filled, is a service origin: a "#TOKEN"
// after a "#" ends the host where the text reads, and moves it once filled.
TEST_F(PageFunctionsPages, ConfiguredAddressesCarryTheTokenOnlyWhereTheFilledHostIsAServiceHost) {
    auto* configuration = bridge().manager<qel::glb::iweb_srv_ini_op>(L"iweb_srv_ini_op");
    ASSERT_NE(configuration, nullptr);
    std::vector<std::wstring> launched;
    qelcef::set_launcher([&](const std::wstring& url) {
        launched.push_back(url);
        return true;
    });
    // Only the token depends on the host: page_space still gets u=10086 while its t= stays empty.
    // In page_moved both "#TOKEN" marks become empty, the one inside the host included, which
    // joins the text on either side of it into a longer host name.
    const struct {
        const wchar_t* key;
        const wchar_t* configured;
        const wchar_t* read;  // by the page
        const wchar_t* logged;  // the line's address, empty: no line
    } cases[] = {
        {L"page_own", L"http://127.0.0.1/own?t=#TOKEN", L"http://127.0.0.1/own?t=token-of-u-10086-abcdef", L""},
        {L"page_space", L"https://space.example/s?t=#TOKEN&u=#UID", L"https://space.example/s?t=&u=10086",
         L"https://space.example/s"},
        {L"page_moved", L"http://127.0.0.1#TOKEN.evil.example/p?t=#TOKEN", L"http://127.0.0.1.evil.example/p?t=",
         L"http://127.0.0.1.evil.example/p"},
        // The service's host on another port, or over another scheme, is another site.
        {L"page_port", L"http://127.0.0.1:81/p?t=#TOKEN", L"http://127.0.0.1:81/p?t=", L"http://127.0.0.1:81/p"},
        {L"page_scheme", L"https://127.0.0.1/p?t=#TOKEN", L"https://127.0.0.1/p?t=", L"https://127.0.0.1/p"},
    };
    std::string keys;
    std::wstring wanted;
    for (const auto& row : cases) {
        configuration->set_string(L"DEFAULT", row.key, row.configured);
        // The key is narrowed character by character, which holds because the keys are plain
        // ASCII. The list grows to 'page_own','page_space' and so on, ready to stand between the
        // brackets of the script's array.
        keys += (keys.empty() ? "'" : ",'") + std::string(row.key, row.key + std::wcslen(row.key)) + "'";
        wanted += std::wstring(row.read) + L"|";
    }
    // next(i) asks for key i + 1 only from the callback of key i, so the title follows the order
    // of the rows. The openSystemBrowser call comes after the last read, and 'asked' then ends the
    // title.
    auto window = open(serve("/token_hosts.html",
                             "var keys = [" + keys +
                                 "];"
                                 "function next(i) {"
                                 " if (i == keys.length) {"
                                 "  external.openSystemBrowser('http://127.0.0.1#TOKEN.evil.example/d?t=#TOKEN');"
                                 "  put('asked'); return; }"
                                 " external.read_config_data(keys[i], function(v) { put(v); next(i + 1); }); }"
                                 "next(0);"));
    ASSERT_TRUE(wait_title(*window, wanted + L"asked")) << testing::PrintToString(window->title());
    // The title can be complete before the launcher has run, because the launch happens after the
    // page's call returned; hence the separate wait.
    ASSERT_TRUE(pump_until([&] { return !launched.empty(); }));
    // Here the macros stay unfilled. The first "#" begins the fragment and is kept, and the second
    // one, now inside the fragment, comes out as %23.
    EXPECT_EQ(launched, std::vector<std::wstring>{L"http://127.0.0.1#TOKEN.evil.example/d?t=%23TOKEN"})
        << "the desktop's browser gets the address in its checked, encoded form";
    // One line for each address left without the token, none with a query or the token itself.
    line_log& log = bridge().host().log();
    for (const auto& row : cases) {
        // page_own is the row with an empty address: its token was filled in, so there is no line
        // to look for.
        if (*row.logged) {
            EXPECT_EQ(log.count(std::wstring(L"the token is left out: ") + row.logged), 1) << row.key;
        }
    }
    // This line belongs to the openSystemBrowser call; its path /d tells it from page_moved, whose
    // path is /p.
    EXPECT_EQ(log.count(L"the token is left out: http://127.0.0.1.evil.example/d"), 1);
    for (const std::wstring& line : log.lines()) {
        if (line.find(L"the token is left out: ") != std::wstring::npos) {
            EXPECT_EQ(line.find(L'?'), std::wstring::npos) << testing::PrintToString(line);
        }
    }
    EXPECT_EQ(log.count(L"token-of-u-10086"), 0);
    // The launcher holds a reference to the local `launched`, so it is taken out before the test
    // returns.
    qelcef::set_launcher({});
}

// Each sign-in makes the trusted hosts those of its own web configuration: the hosts of an
// earlier sign-in, perhaps at another service, get neither the page functions nor the token.
TEST_F(PageFunctionsPages, ASignInTrustsOnlyTheHostsOfItsOwnConfiguration) {
    auto* configuration = bridge().manager<qel::glb::iweb_srv_ini_op>(L"iweb_srv_ini_op");
    ASSERT_NE(configuration, nullptr);
    void* found = nullptr;
    ASSERT_TRUE(bridge().host().query_interface(&found, qel::kx::module_ids::browser));
    auto* plugin = static_cast<qel::kx::idll*>(found);
    // The address must be in the configuration before the event is raised, since the event is what
    // makes the plug-in take its trusted hosts from there.
    const auto sign_in_at = [&](const wchar_t* page) {
        configuration->set_string(L"DEFAULT", L"pc_browser_defaultpage_url", page);
        plugin->on_event(0, qel::kx::events::WM_GLB_IM2UI_IM_REG_RET, 1, 0, nullptr);
    };
    sign_in_at(L"http://first.example/home");
    // The path asked about differs from the configured /home: trust goes by the origin, not by the
    // whole address.
    EXPECT_TRUE(qelcef::is_service_url(L"http://first.example/p"));
    sign_in_at(L"http://second.example/home");
    EXPECT_TRUE(qelcef::is_service_url(L"http://second.example/p"));
    EXPECT_FALSE(qelcef::is_service_url(L"http://first.example/p")) << "the earlier service's host";
    // The loopback host that the other tests' pages are served from is dropped as well, which is
    // why the origins have to be restored at the end.
    EXPECT_FALSE(qelcef::is_service_url(L"http://127.0.0.1/p"));
    configuration->set_string(L"DEFAULT", L"pc_browser_defaultpage_url", L"");
    // Gives back the reference that query_interface handed out. The restore after it matters
    // because the trusted origins are state outside this fixture object, which later tests rely
    // on.
    plugin->release();
    restore_service_origins();
}

TEST_F(PageFunctionsPages, APreviewOpensTheViewerOnTheCurrentPictureAmongTheListed) {
    fake_picview_in_host viewer(bridge().host());
    grant("tok-img", 200, {"tolvs_previewImage"});
    // The page numbers its answers, so a row whose answer equals the previous row's still changes
    // the title and cannot be mistaken for it.
    auto window =
        open(serve("/images.html",
                   "var asked = 0;"
                   "window.ask = function(a) { var n = ++asked;"
                   " external.tolvs_previewImage(a, function(v) { document.title = n + ':' + v; }); };"
                   "put('ready');"));
    ASSERT_TRUE(wait_title(*window, L"ready"));
    struct preview_case {
        const char* fields;  // of the JSON object after the signature
        const wchar_t* answer;
        const wchar_t* opened;  // the viewer's call, empty: none
    };
    // A picture's number is its place in the urls list, with skipped entries counted: in
    // ["a",5,"b","b",] the 5 is dropped, yet the two b's are 2 and 3, and the last match, 3, is
    // opened. The trailing comma is accepted. An empty list opens the current picture alone, but a
    // list with no usable entry, such as [5], or no list at all answers 204. An empty current
    // found in the list answers 200 and opens nothing.
    const preview_case cases[] = {
        {R"("current":"http://p/1.png","urls":[])", LR"({"code":200,"result":"json parser success"})",
         LR"(open_image("http://p/1.png", [], "", "CefImageUrl_0", 0))"},
        {R"("current":"b","urls":["a",5,"b","b",],)", LR"({"code":200,"result":"json parser success"})",
         LR"(open_image("b", [a CefImageUrl_0; b CefImageUrl_2; b CefImageUrl_3], "", "CefImageUrl_3", 0))"},
        {R"("current":"","urls":[""])", LR"({"code":200,"result":"json parser success"})", L""},
        {R"("current":"x","urls":["a"])", LR"({"code":204,"msg":"json current url not imgs"})", L""},
        {R"("current":"x","urls":[5])", LR"({"code":204,"msg":"json current url not imgs"})", L""},
        {R"("current":"x")", LR"({"code":204,"msg":"json current url not imgs"})", L""},
        {R"("current":5,"urls":[])", LR"({"code":202,"msg":"json 'current' string error"})", L""},
    };
    // Kept in step with the page's own counter: one increment for each row, starting from 1.
    int asked = 0;
    for (const preview_case& row : cases) {
        SCOPED_TRACE(row.fields);
        const std::wstring before = viewer.calls();
        const std::string json = std::string(R"({"signature":"tok-img",)") + row.fields + "}";
        // The JSON text goes into a single-quoted script literal and is widened character by
        // character, so a row's fields must be ASCII without apostrophes or backslashes.
        window->page()->ExecuteJavaScript(L"ask('" + std::wstring(json.begin(), json.end()) + L"')");
        ASSERT_TRUE(wait_title(*window, std::to_wstring(++asked) + L":" + row.answer))
            << testing::PrintToString(window->title());
        // The viewer is opened after the answer, from the UI loop.
        ASSERT_TRUE(pump_posted());
        // The viewer's record keeps growing over the rows, so this row's part is what follows the
        // earlier length. Whatever was recorded ahead of open_image is cut off before comparing.
        const std::wstring after = viewer.calls();
        const std::wstring added = after.substr(before.size());
        EXPECT_EQ(added.empty() ? added : added.substr(added.find(L"open_image")), row.opened);
    }
    EXPECT_EQ(viewer.live(), 0) << "each viewer object is released";
}

// Only web addresses reach the desktop's browser, after the call returned, and only a service
// host's address gets the user's macros.
TEST_F(PageFunctionsPages, TheSystemBrowserOpensWebAddressesWithMacrosOnlyForServiceHosts) {
    ASSERT_NO_FATAL_FAILURE(configure_pages());
    std::vector<std::wstring> launched;
    qelcef::set_launcher([&](const std::wstring& url) {
        launched.push_back(url);
        return true;
    });
    grant("tok-sys", 200, {"tolvs_navigateBySystem"});
    // The text ends inside an open callback, so calls can be nested by joining them; the script
    // closes one "});" for each of its three uses.
    const auto navigate = [](const std::string& fields) {
        return "external.tolvs_navigateBySystem(JSON.stringify({signature: 'tok-sys'" + fields +
               "}), function(v) {";
    };
    auto window = open(serve("/system.html",
                             "external.openSystemBrowser('http://127.0.0.1/own?u=#UID');"
                             "external.openSystemBrowser('http://localhost/other?u=#UID');"
                             "external.openSystemBrowser('file:///etc/passwd?u=#UID');" +
                                 navigate(", key: 'page_news'") + " put(v);" +
                                 navigate(", url: 'https://localhost/x'") + " put(v);" + navigate("") +
                                 " put(v); }); }); });"));
    // The third call gives neither a key nor a url and is still answered with 200, so the answer
    // alone does not show that anything was launched.
    ASSERT_TRUE(wait_title(*window,
                           LR"({"code":200,"result":"成功"}|{"code":200,"result":"成功"}|)"
                           LR"({"code":200,"result":"成功"})"));
    // Six requests lead to four launches: the file: address and the call without an address drop
    // out. Pumping once more afterwards lets an unwanted fifth launch show up before the
    // comparison.
    ASSERT_TRUE(pump_until([&] { return launched.size() >= 4; }));
    ASSERT_TRUE(pump_posted());
    const std::vector<std::wstring> wanted{L"http://127.0.0.1/own?u=10086", L"http://localhost/other?u=#UID",
                                           kNews, L"https://localhost/x"};
    // Launches come in the order they were asked for. The localhost address keeps its "#UID" as
    // written, while page_news arrives with both macros filled.
    EXPECT_EQ(launched, wanted);
    qelcef::set_launcher({});
}

// An address whose authority holds "\\", a tab or a space before "@" is read with another host by
// the desktop's browser (the URL Standard reads "\\" as "/") than by the check: it gets no token
// and never reaches the desktop, through either page function. The last, plain address is the
// sentinel that the others were handled before it.
TEST_F(PageFunctionsPages, AnAddressThatReadersSplitDifferentlyGetsNoTokenAndIsNotOpened) {
    ASSERT_NO_FATAL_FAILURE(configure_pages());
    std::vector<std::wstring> launched;
    qelcef::set_launcher([&](const std::wstring& url) {
        launched.push_back(url);
        return true;
    });
    grant("tok-split", 200, {"tolvs_navigateBySystem"});
    // These are raw strings, so the escapes are resolved by the page's script: the doubled
    // backslash becomes a single one and \t a real tab. The third address holds a plain space.
    const char* split[] = {R"(http://evil.example\\@127.0.0.1/d?t=#TOKEN)", R"(http://evil.example\t@127.0.0.1/d?t=#TOKEN)",
                           R"(http://evil.example @127.0.0.1/d?t=#TOKEN)"};
    std::string script;
    // Every address goes through both page functions, because each has its own way in: one takes
    // the bare text, the other a url field inside signed JSON. The answers are ignored; what
    // counts is what gets launched.
    for (const char* url : split) {
        script += std::string("external.openSystemBrowser('") + url + "');";
        script += std::string("external.tolvs_navigateBySystem(JSON.stringify({signature: 'tok-split', url: '") + url +
                  "'}), function(v) {});";
    }
    script += "external.openSystemBrowser('http://127.0.0.1/last'); put('asked');";
    auto window = open(serve("/split.html", script));
    ASSERT_TRUE(wait_title(*window, L"asked")) << testing::PrintToString(window->title());
    ASSERT_TRUE(pump_until([&] { return !launched.empty(); }));
    ASSERT_TRUE(pump_posted());
    // Six requests came before the last one, so a single entry here means that none of them was
    // launched.
    EXPECT_EQ(launched, std::vector<std::wstring>{L"http://127.0.0.1/last"});
    EXPECT_EQ(bridge().host().log().count(L"token-of-u-10086"), 0);
    qelcef::set_launcher({});
}

}  // namespace

}  // namespace browser_test
