#pragma once

// Pages in CCefBrowserExUI controls against the real bridge, SDK and global data, signed in at
// the loopback service, with the pages served by the service's HTTP side on 127.0.0.1 (the
// service host; the same server reached as "localhost" is none). The plug-in's module object is
// registered with the bridge fixture's host; the grant and group answers the bridge posts to that host are
// handed to the plug-in while the UI loop is pumped.
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <peers/loopback/account_services.h>
#include <string>
#include <uilib/uilib.h>
#include <vector>

#include "bridge_sign_in.h"
#include "browser/cef_browser_ex_ui.h"

namespace browser_test {

// A window whose whole client area is one CCefBrowserExUI; its page's title changes are kept.
class PageWindow : public UiLib::WindowImplBase, public UiLib::CCefEventHandler {
public:
    UiLib::LPCTSTR GetWindowClassName() const override { return L"browser_page_test"; }
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;
    void OnTitleChange(UiLib::CCefBrowserUI*, const std::wstring& title) override { title_ = title; }

    bool open();
    CCefBrowserExUI* page();
    const std::wstring& title() const { return title_; }

protected:
    UiLib::CDuiString GetSkinFile() override;

private:
    std::wstring title_;
};

// A page script calling `function` with the signature and putting the answer.
std::string call_with(const std::string& function, const std::string& token);

class PageBridge : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static bridge_test::BridgeFixture& bridge();
    // The service's origins of these tests: the pages' server and http://127.0.0.1.
    static void restore_service_origins();
    // A server of the test's own that stands for the service: its origin is on the list while
    // the object lives.
    class trusted_origin {
    public:
        explicit trusted_origin(const std::string& address);
        ~trusted_origin() { restore_service_origins(); }
        trusted_origin(const trusted_origin&) = delete;
        trusted_origin& operator=(const trusted_origin&) = delete;
    };

    // Serves `script` in a page at `path` and returns the page's service address. The script has
    // put(v): appends v (a text, else its JSON) to the title, entries joined by "|".
    static std::wstring serve(const std::string& path, const std::string& script);
    static std::wstring foreign(const std::wstring& service_url);
    // The same on a server of the service's host at another port: another origin.
    static std::wstring serve_on_other_port(const std::string& path, const std::string& script);
    // A grant of the service for `token`: result code, the names it allows, minutes of validity
    // from now (a creation time long gone when `expired`).
    static void grant(const std::string& token, int32_t code, std::vector<std::string> names,
                      bool expired = false);
    static size_t grant_queries();

    // A shown window loading `url`.
    std::unique_ptr<PageWindow> open(const std::wstring& url);
    // Pumps the UI loop (handing the grant and group answers to the plug-in) until `done` or 15 s.
    static bool pump_until(const std::function<bool()>& done, int timeout_ms = 15000);
    // The same until a task posted now has run, so that everything posted before it has run too.
    static bool pump_posted(int timeout_ms = 15000);
    static bool wait_title(PageWindow& window, const std::wstring& title);
};

}  // namespace browser_test
