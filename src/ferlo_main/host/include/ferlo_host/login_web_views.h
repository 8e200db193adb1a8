#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "uilib/container.h"

namespace UiLib {
class CCefBrowserUI;
}

namespace ferlo {

// A web view of the login window (skin tag "CefBrowser": cef_bk and cef_QRcode): a container that
// makes its browser control when it first loads a page. The browser engine starts with the first
// page the window shows; a login window that shows none starts no engine. Without the engine the
// control stays empty.
class login_web_view : public UiLib::CContainerUI {
public:
    UiLib::LPCTSTR GetClass() const override;
    // The browser control's own attributes ("homepage", "transparent", "osr", "cache") wait for
    // it; the others are the container's.
    void SetAttribute(UiLib::LPCTSTR name, UiLib::LPCTSTR value) override;

    // Runs once the browser control exists, before its first page loads.
    void on_browser_made(std::function<void(UiLib::CCefBrowserUI&)> made);
    // Null until the first page.
    UiLib::CCefBrowserUI* browser() const { return browser_; }
    // Loads `url` (an address of the service's web configuration, whose host then gets the page
    // functions), making the browser control first; false for an empty address.
    bool load(const std::wstring& url);
    // Moves the keyboard focus to the page, once there is one.
    void focus_page();

private:
    UiLib::CCefBrowserUI* make_browser();

    std::vector<std::pair<std::wstring, std::wstring>> browser_attributes_;
    std::function<void(UiLib::CCefBrowserUI&)> made_;
    UiLib::CCefBrowserUI* browser_ = nullptr;
};

}  // namespace ferlo
