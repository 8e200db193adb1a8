#pragma once

#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <uilib/uilib.h>
#include <vector>

#include "page_server.h"
#include "qel_browser/cef_browser_ui.h"

// A window holding one "CefBrowser" control (name "web") from a skin given as XML text.
class BrowserWindow : public UiLib::WindowImplBase {
public:
    explicit BrowserWindow(std::wstring skin) : skin_(std::move(skin)) {}
    UiLib::LPCTSTR GetWindowClassName() const override { return L"browser_test_window"; }
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;
    // Creates the window shown; the control's DoInit has run when it returns.
    bool open(int width = 320, int height = 240);
    UiLib::CCefBrowserUI* web();

protected:
    UiLib::CDuiString GetSkinFile() override { return UiLib::CDuiString(skin_); }

private:
    std::wstring skin_;
};

// Records what a page tells its embedder.
class RecordingHandler : public UiLib::CCefEventHandler {
public:
    void OnTitleChange(UiLib::CCefBrowserUI*, const std::wstring& title) override { titles.push_back(title); }
    void OnLoadEnd(UiLib::CCefBrowserUI*, int status) override { load_ends.push_back(status); }
    void OnLoadError(UiLib::CCefBrowserUI*, int code, const std::wstring&, const std::wstring& url) override {
        errors.emplace_back(code, url);
    }
    bool OnBeforePopup(UiLib::CCefBrowserUI*, const std::wstring& url, const std::wstring&, int,
                       bool) override {
        popups.push_back(url);
        return true;
    }
    void OnProtocolExecution(UiLib::CCefBrowserUI*, const std::wstring& url, bool&) override {
        protocols.push_back(url);
    }
    bool OnRequestGeolocationPermission(UiLib::CCefBrowserUI*, const std::wstring& url) override {
        geolocation.push_back(url);
        return false;
    }
    bool OnBeforeBrowse(UiLib::CCefBrowserUI*, const std::wstring& url, bool, bool) override {
        return cancel_when && cancel_when(url);
    }

    std::wstring last_title() const { return titles.empty() ? L"" : titles.back(); }

    std::vector<std::wstring> titles;
    std::vector<int> load_ends;
    std::vector<std::pair<int, std::wstring>> errors;
    std::vector<std::wstring> popups;
    std::vector<std::wstring> protocols;
    std::vector<std::wstring> geolocation;
    std::function<bool(const std::wstring&)> cancel_when;
};

// One engine and one page peer for the whole binary.
class BrowserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static page_server& peer();
    // A page of the peer: http://127.0.0.1:<port>/name (a service host) or http://localhost:<port>/name.
    static std::wstring service_url(const std::string& path);
    static std::wstring foreign_url(const std::string& path);
    static void serve(const std::string& path, const std::string& html);

    // Opens a window whose whole client area is the control, with the handler attached.
    std::unique_ptr<BrowserWindow> open_page(const std::wstring& home = L"");
    // Pumps the UI loop until the page's title is `title` (true) or 15 s passed.
    bool wait_title(const std::wstring& title);

    RecordingHandler handler;
};

std::string narrow(const std::wstring& text);
