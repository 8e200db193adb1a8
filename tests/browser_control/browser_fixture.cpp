#include "browser_fixture.h"

#include <QString>
#include <cstdlib>
#include <uitest/ui_driver.h>

#include "engine_environment.h"
#include "qelcef/engine.h"
#include "qelcef/service_hosts.h"

namespace {

// The page peer of the binary; it stops only once the engine, which may still ask for pages, has.
// Its listener threads then end before the process takes down the statics they use.
std::unique_ptr<page_server>& page_peer() {
    static std::unique_ptr<page_server> instance;
    return instance;
}

const bool prepared = engine_test::prepare_engine([] { page_peer().reset(); });

}  // namespace

std::string narrow(const std::wstring& text) {
    return QString::fromStdWString(text).toStdString();
}

UiLib::CControlUI* BrowserWindow::CreateControl(UiLib::LPCTSTR name) {
    if (std::wstring(name) == L"CefBrowser") return new UiLib::CCefBrowserUI;
    return nullptr;
}

// False means the window was not created; the layout is then not touched.
bool BrowserWindow::open(int width, int height) {
    if (!Create(nullptr, L"browser test", UiLib::WS_VISIBLE, 0, 0, 0, width, height)) return false;
    GetPaintManager().UpdateLayout();
    return true;
}

// Null when no control is named "web" or when that control is of another kind.
UiLib::CCefBrowserUI* BrowserWindow::web() {
    return dynamic_cast<UiLib::CCefBrowserUI*>(GetPaintManager().FindControl(L"web"));
}

void BrowserTest::SetUpTestSuite() {
    ASSERT_TRUE(prepared);
    UiLib::CPaintManagerUI::SetInstance(nullptr);
    ASSERT_TRUE(UiLib::CCefBrowserUI::CefInit());
    ASSERT_NE(peer().port(), 0);
    qelcef::set_service_origins({service_url("/")});
}

// The first call creates the server; later calls share it, along with its record of requests from
// earlier tests.
page_server& BrowserTest::peer() {
    if (!page_peer()) page_peer() = std::make_unique<page_server>();
    return *page_peer();
}

std::wstring BrowserTest::service_url(const std::string& path) {
    return QString::fromStdString("http://127.0.0.1:" + std::to_string(peer().port()) + path).toStdWString();
}

std::wstring BrowserTest::foreign_url(const std::string& path) {
    return QString::fromStdString("http://localhost:" + std::to_string(peer().port()) + path).toStdWString();
}

void BrowserTest::serve(const std::string& path, const std::string& html) {
    peer().serve(path, html);
}

std::unique_ptr<BrowserWindow> BrowserTest::open_page(const std::wstring& home) {
    std::wstring skin =
        L"<Window size=\"320,240\"><VerticalLayout bkcolor=\"#FFFFFFFF\">"
        L"<CefBrowser name=\"web\" transparent=\"false\"";
    if (!home.empty()) skin += L" homepage=\"" + home + L"\"";
    skin += L"/></VerticalLayout></Window>";
    auto window = std::make_unique<BrowserWindow>(skin);
    EXPECT_TRUE(window->open());
    if (window->web()) window->web()->SetEventHandler(&handler);
    return window;
}

// Compares only the newest title. A title left from an earlier page matches at once, so clear
// `handler.titles` before waiting for the same one again.
bool BrowserTest::wait_title(const std::wstring& title) {
    return uitest::pump_until([&] { return handler.last_title() == title; }, 15000);
}
