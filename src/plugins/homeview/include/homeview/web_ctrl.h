#pragma once

#include <functional>
#include <memory>
#include <qel_browser/cef_event_handler.h>
#include <string>
#include <uilib/menu.h>
#include <uilib/virtual_window.h>

namespace UiLib {
class CCefBrowserUI;
class CContainerUI;
}  // namespace UiLib

namespace qel::homeview {

// A web page of the right-hand area (and the discovery panel's page host): one browser control
// in the container "web_ctrl" of its skin, made when the first page (the home page, or a page
// loaded) is shown, so a signed-in client whose pages are all hidden starts no browser engine. A
// page loaded while the container is hidden waits for it to be painted. Every event handler
// callback keeps its default.
class web_ctrl : public UiLib::IVirtualWindow,
                 public UiLib::CCefEventHandler,
                 public UiLib::IMenuEventCallback {
public:
    web_ctrl() = default;
    ~web_ctrl() override;

    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;

    // The first page; meaningful only before the owner attaches this page.
    void set_home_page(const std::wstring& url) { home_page_ = url; }
    // Replaces the page shown; before the browser was made, the page it loads first once shown
    // (an empty address makes none).
    void load_url(const std::wstring& url);
    UiLib::CCefBrowserUI* browser() const { return browser_; }

    // What makes the browser control: the browser plug-in's page-bridge control; tests put their
    // own in place. Answers the previous maker.
    using control_factory = std::function<UiLib::CCefBrowserUI*()>;
    static control_factory set_control_factory(control_factory factory);

private:
    // Makes the browser control once a page is wanted and the container shows.
    void make_browser_if_shown();

    UiLib::CCefBrowserUI* browser_ = nullptr;  // owned by container_
    UiLib::CContainerUI* container_ = nullptr;
    UiLib::CControlUI* placeholder_ = nullptr;  // owned by container_ until the browser replaces it
    std::wstring home_page_;
    std::wstring pending_url_;
    // What a posted making of the browser checks: this page still exists.
    std::shared_ptr<int> life_ = std::make_shared<int>();
};

}  // namespace qel::homeview
