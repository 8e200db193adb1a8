#pragma once

#include <functional>
#include <memory>
#include <string>

#include "qel_browser/cef_list_value.h"
#include "qel_browser/export.h"

class QWidget;

namespace qelcef {
class page;
struct page_options;
}  // namespace qelcef

namespace UiLib {

class CCefBrowserUI;
class CCefEventHandler;

// The page's client for one browser control: makes the page, does the little the layer does
// itself (load state, the current URL, the popup and link policy) and tells the control's hooks
// and its event handler. Runs on the UI thread; the control owns it.
class QEL_BROWSER_API ClientHandler {
public:
    ClientHandler(CCefBrowserUI* control);
    ~ClientHandler();
    ClientHandler(const ClientHandler&) = delete;
    ClientHandler& operator=(const ClientHandler&) = delete;

    // Makes the page under `window`; false when the engine is not running.
    bool CreateBrowser(QWidget* window, const qelcef::page_options& options);
    qelcef::page* GetBrowser() const { return m_page.get(); }
    bool IsCreated() const { return m_created; }
    void CloseBrowser();

    void SetEventHandler(CCefEventHandler* handler) { m_eventHandler = handler; }
    CCefEventHandler* GetEventHandler() const { return m_eventHandler; }
    void ClearControl() { m_control = nullptr; }

    const std::wstring& GetCurUrl() const { return m_curUrl; }
    bool IsLoadEnd() const { return m_loadEnded; }

    // The script's value reaches `callback` converted (objects, arrays, null give type 0); a
    // script that throws never calls it. False without a page.
    bool ExecuteJavaScriptRet(const std::wstring& script, std::function<void(CefScriptRetValue*)> callback);

private:
    CCefBrowserUI* m_control;
    CCefEventHandler* m_eventHandler = nullptr;
    std::unique_ptr<qelcef::page> m_page;
    std::wstring m_curUrl;
    bool m_loadEnded = false;
    bool m_created = false;
};

}  // namespace UiLib
