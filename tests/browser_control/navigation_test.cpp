// What pages may not do: open windows, start desktop handlers, hide a failed load.
#include <algorithm>
#include <uitest/ui_driver.h>

#include "browser_fixture.h"
#include "qelcef/engine.h"

namespace {

// Replaces the launcher of desktop handlers with one that notes the address and reports success,
// so no program is started.
class NavigationTest : public BrowserTest {
protected:
    void SetUp() override {
        qelcef::set_launcher([this](const std::wstring& url) {
            launched.push_back(url);
            return true;
        });
    }
    // The launcher holds `this`, so it must be gone before the fixture is.
    void TearDown() override { qelcef::set_launcher(nullptr); }

    std::vector<std::wstring> launched;
};

TEST_F(NavigationTest, ANewWindowNeverOpensAndTheEmbedderHearsTheWish) {
    // The page clicks its own link. /target.html is not served by this test, because only the wish
    // to open it matters.
    serve("/blank.html",
          "<html><body><a id='a' target='_blank' href='/target.html'>x</a>"
          "<script>document.getElementById('a').click(); document.title = 'clicked';</script></body></html>");
    auto window = open_page(service_url("/blank.html"));
    ASSERT_TRUE(wait_title(L"clicked"));
    // The title and the popup report are separate events, so having one does not mean the other
    // has arrived.
    ASSERT_TRUE(uitest::pump_until([&] { return !handler.popups.empty(); }, 15000));
    EXPECT_EQ(handler.popups[0], service_url("/target.html"));
    EXPECT_EQ(UiLib::FindWindows(L"browser_test_window").size(), 1u);
}

TEST_F(NavigationTest, OnlyServicePagesStartDesktopHandlers) {
    // The title changes 300 ms after the jump to the other scheme, which gives the attempt time to
    // be handled and shows that the page is still there.
    const std::string go =
        "<html><body><script>location.href = 'tolvapp:chat?uid=1'; "
        "setTimeout(function() { document.title = 'went'; }, 300);</script></body></html>";
    serve("/handler.html", go);
    auto window = open_page(foreign_url("/handler.html"));
    ASSERT_TRUE(wait_title(L"went"));
    // For the foreign page the embedder is told of the address, but nothing is launched and no
    // load error is reported.
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(handler.protocols, std::vector<std::wstring>{L"tolvapp:chat?uid=1"});
    EXPECT_TRUE(handler.errors.empty());

    // The second page sets the same title, so the old one would end the wait immediately.
    handler.titles.clear();
    ASSERT_TRUE(window->web()->LoadUrl(service_url("/handler.html").c_str()));
    ASSERT_TRUE(wait_title(L"went"));
    EXPECT_EQ(launched, std::vector<std::wstring>{L"tolvapp:chat?uid=1"});
    // Still the one from the foreign page: the service page's address went to the launcher and not
    // to the handler.
    EXPECT_EQ(handler.protocols.size(), 1u);
}

TEST_F(NavigationTest, ARefusedPortShowsTheErrorPageAndACancelledNavigationDoesNot) {
    serve("/stay.html", "<html><head><title>stay</title></head></html>");
    serve("/cancelled.html", "<html><head><title>cancelled</title></head></html>");
    serve("/after.html", "<html><head><title>after</title></head></html>");
    auto window = open_page(service_url("/stay.html"));
    ASSERT_TRUE(wait_title(L"stay"));
    int cancelled = 0;
    // Cancels by address and counts how often it did, so the test can wait until the navigation
    // has really been refused.
    handler.cancel_when = [&](const std::wstring& url) {
        const bool cancel = url.find(L"cancelled") != std::wstring::npos;
        cancelled += cancel;
        return cancel;
    };
    ASSERT_TRUE(window->web()->LoadUrl(service_url("/cancelled.html").c_str()));
    ASSERT_TRUE(uitest::pump_until([&] { return cancelled > 0; }));
    // A page loaded after the cancelled one: what that one would have done came before.
    ASSERT_TRUE(window->web()->LoadUrl(service_url("/after.html").c_str()));
    ASSERT_TRUE(wait_title(L"after"));
    EXPECT_TRUE(handler.errors.empty());
    EXPECT_EQ(std::count(handler.titles.begin(), handler.titles.end(), L"cancelled"), 0);
    const std::vector<std::string> asked = peer().requested();
    // The navigation was stopped before a request went out: the server never saw the path.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/cancelled.html"), 0);

    // Port 1 on the loopback refuses connections.
    ASSERT_TRUE(window->web()->LoadUrl(L"http://127.0.0.1:1/"));
    ASSERT_TRUE(wait_title(L"页面加载失败"));
    ASSERT_EQ(handler.errors.size(), 1u);
    EXPECT_EQ(handler.errors[0].second, L"http://127.0.0.1:1/");
}

// A page still loading a picture when the next address is asked for: that address's failure is
// not lost behind the end of the page it leaves.
TEST_F(NavigationTest, AnAddressRefusedWhileThePageStillLoadsShowsTheErrorPage) {
    // Held before the window opens, so the picture's request cannot be answered early. The title
    // still appears, as it does not depend on the picture.
    peer().hold("/slow.png");
    serve("/pictures.html",
          "<html><head><title>pictures</title></head><body><img src='/slow.png'></body></html>");
    auto window = open_page(service_url("/pictures.html"));
    ASSERT_TRUE(wait_title(L"pictures"));
    // Once the request is waiting at the server, the page is certainly still loading when the next
    // address is asked for.
    ASSERT_TRUE(uitest::pump_until([&] { return peer().waiting("/slow.png") > 0; }, 15000));

    ASSERT_TRUE(window->web()->LoadUrl(L"http://127.0.0.1:1/"));
    // The result is kept and asserted only after the release, because a failing assertion leaves
    // the test at once and the picture would stay held.
    const bool shown = wait_title(L"页面加载失败");
    peer().release("/slow.png");
    ASSERT_TRUE(shown);
    ASSERT_EQ(handler.errors.size(), 1u);
    EXPECT_EQ(handler.errors[0].second, L"http://127.0.0.1:1/");
}

// Error code 1 is the geolocation API's "permission denied", as opposed to a position that was
// unavailable or timed out. The embedder is asked once, and the recording handler answers false.
TEST_F(NavigationTest, NoPageGetsThePositionEvenAServicePage) {
    serve(
        "/where.html",
        "<html><body><script>navigator.geolocation.getCurrentPosition("
        "function() { document.title = 'position'; }, function(e) { document.title = 'refused:' + e.code; });"
        "</script></body></html>");
    auto window = open_page(service_url("/where.html"));
    ASSERT_TRUE(wait_title(L"refused:1"));
    EXPECT_EQ(handler.geolocation.size(), 1u);
}

}  // namespace
