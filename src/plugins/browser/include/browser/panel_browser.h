#pragma once

#include <map>
#include <memory>
#include <string>
#include <uilib/menu.h>
#include <uilib/virtual_window.h>

#include "browser/cef_browser_ex_ui.h"

namespace qel::browser {

class CBrowserTabUI;

// One page of the tabbed browser window: a toolbar over its page control, of which it is the
// event handler (the title goes to its tab, a page's wish for a window becomes a new tab).
class panel_browser : public UiLib::IVirtualWindow,
                      public UiLib::CCefEventHandler,
                      public UiLib::IMenuEventCallback {
public:
    // Hears nothing more of its page; its downloads still running end cancelled.
    ~panel_browser() override;

    UiLib::CDuiString GetSkinFile() override { return L"browser/panel_browser.xml"; }
    void DoInitVirtualWnd() override;
    const MessageMap* GetMessageMap() const override;

    void set_url(const std::wstring& url) { url_ = url; }
    void set_tab(CBrowserTabUI* tab) { tab_ = tab; }
    CCefBrowserExUI* get_browser() const { return browser_; }

    void OnTitleChange(UiLib::CCefBrowserUI* browser, const std::wstring& title) override;
    bool OnBeforePopup(UiLib::CCefBrowserUI* browser, const std::wstring& url, const std::wstring& frame,
                       int disposition, bool user_gesture) override;
    void OnLoadError(UiLib::CCefBrowserUI* browser, int code, const std::wstring& text,
                     const std::wstring& url) override;
    // Ctrl+Shift+Alt+A shows the address bar with the current address, or hides it.
    bool OnPreKeyEvent(UiLib::CCefBrowserUI* browser, int key, int modifiers) override;
    void OnLoadingStateChange(UiLib::CCefBrowserUI* browser, bool loading, bool can_go_back,
                              bool can_go_forward) override;
    void OnLoadEnd(UiLib::CCefBrowserUI* browser, int status) override;
    void OnAddressChange(UiLib::CCefBrowserUI* browser, const std::wstring& url) override;
    // A save dialog while five or more downloads run: refused, with the manager's toast.
    bool OnFileDialog(UiLib::CCefBrowserUI* browser, int mode, const std::wstring& title,
                      const std::wstring& defaultFilePath, const std::vector<std::wstring>& acceptFilters) override;
    // Downloads become the download manager's tasks (module events 5, 6 and 4).
    void OnBeforeDownload(UiLib::CCefBrowserUI* browser, const UiLib::CefDownloadItem& item,
                          const std::wstring& suggestedName) override;
    void OnDownloadUpdated(UiLib::CCefBrowserUI* browser, const UiLib::CefDownloadItem& item,
                           UiLib::CefDownloadItemCallbackRef callback) override;

    void OnMenuItemInit(UiLib::CMenuElementUI* element) override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;

private:
    void refresh_back();
    void on_script_close_window(UiLib::CefListValueRef arguments, UiLib::CefScriptRetValue& result);
    void on_return(UiLib::TNotifyUI& msg);
    void on_click(UiLib::TNotifyUI& msg);
    UiLib::CControlUI* find(const wchar_t* name) const;

    CCefBrowserExUI* browser_ = nullptr;
    std::weak_ptr<void> browser_alive_;
    // This page's downloads in progress (by the engine's id) and their controls.
    std::map<uint32_t, UiLib::CefDownloadItemCallbackRef> running_;
    CBrowserTabUI* tab_ = nullptr;
    std::wstring url_;
};

}  // namespace qel::browser
