#pragma once

#include <functional>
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
// in the container "web_ctrl" of its skin, made when the owner attaches the page. Every event
// handler callback keeps its default.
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
    // Replaces the page shown; nothing before the browser was made.
    void load_url(const std::wstring& url);
    UiLib::CCefBrowserUI* browser() const { return browser_; }

    // What makes the browser control: the browser plug-in's page-bridge control; tests put their
    // own in place. Answers the previous maker.
    using control_factory = std::function<UiLib::CCefBrowserUI*()>;
    static control_factory set_control_factory(control_factory factory);

private:
    UiLib::CCefBrowserUI* browser_ = nullptr;  // owned by container_
    UiLib::CContainerUI* container_ = nullptr;
    std::wstring home_page_;
};

}  // namespace qel::homeview
