#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "qel_browser/cef_event_handler.h"
#include "qel_browser/cef_list_value.h"
#include "qel_browser/client_handler.h"
#include "qel_browser/export.h"
#include "uilib/control.h"
#include "uilib/event_center.h"
#include "uilib/notify.h"

namespace qelcef {
class control_layer;
}

namespace UiLib {

// A page-callable function: the page's arguments in, the result record out.
using CefScriptInvoke = std::function<void(CefListValueRef, CefScriptRetValue&)>;

// The web-page control (skin tag "CefBrowser"): a page shown as a child widget of the control's
// window over the control's rectangle, following its position and visibility; the window's
// controls painted later over it stay above the page. Everything runs on the UI thread.
class QEL_BROWSER_API CCefBrowserUI : public CControlUI, public IMessageFilterUI {
public:
    CCefBrowserUI();
    ~CCefBrowserUI() override;

    LPCTSTR GetClass() const override;
    // The control itself for "CefBrowser".
    virtual void* GetInterface(LPCTSTR name);
    void DoInit() override;
    void SetPos(RECT rc) override;
    void SetVisible(bool visible) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    CDuiString GetToolTip() const override;

    virtual void OnFocus(bool focused);
    virtual void SetTransparent(bool transparent);
    virtual void SetOSR(bool osr);
    virtual bool IsOSR() const;
    virtual void SetEnableCache(bool cache);
    virtual bool IsEnableCache() const;
    virtual bool IsTransparent() const;
    virtual void SetHomePage(LPCTSTR url);
    virtual const CDuiString& GetHomePage() const;
    virtual void SetWebBkColor(DWORD color);
    virtual DWORD GetWebBkColor() const;
    virtual void SetEventHandler(CCefEventHandler* handler);
    virtual void SetLoadingGif(LPCTSTR path);
    virtual CDuiString GetLoadingGif() const;
    virtual void SetLoadingDisable(bool disable);
    virtual bool IsLoadingDisable() const;
    // Hooks of the client handler.
    virtual void OnCefAfterCreated();
    virtual void OnCefLoadStart();
    virtual void OnCefLoadEnd(int httpStatusCode);
    virtual bool OnCefBeforePopup(const std::wstring& targetUrl, const std::wstring& targetFrameName,
                                  int disposition, bool userGesture);
    virtual void OnScriptSetClipboardText(CefListValueRef arguments, CefScriptRetValue& result);
    virtual CDuiString GetCurUrl() const;
    virtual bool IsLoadEnd() const;
    virtual bool ScrollDown();
    virtual void ScrollUp();
    virtual bool LoadUrl(LPCTSTR url);
    // History and reload of the page (nothing before it exists).
    bool CanGoBack() const;
    void GoBack();
    void ReloadIgnoreCache();
    virtual bool LoadFile(LPCTSTR path);
    virtual bool LoadHtml(LPCTSTR html);
    virtual bool AddScriptInvoke(LPCTSTR name, CefScriptInvoke fn);

    CCefEventHandler* GetEventHandler() const { return m_pEventHandler; }
    ClientHandler* GetClientHandler() const { return m_clientHandler.get(); }
    std::map<CDuiString, CefScriptInvoke> GetScriptInvoke() const { return m_scriptInvoke; }
    void on_token_change(EventArgs& args);

    // Before the first load end these are kept and run in order at it.
    bool ExecuteJavaScript(const std::wstring& script);
    bool ExecuteJavaScriptRet(std::function<void(CefScriptRetValue*)> callback, const std::wstring& script);

    // Appends a value to a page-call argument list.
    static void SetCefParams(CefListValueRef& list, const std::wstring& value);
    static void SetCefParams(CefListValueRef& list, const std::string& value);
    static void SetCefParams(CefListValueRef& list, const char* value);
    static void SetCefParams(CefListValueRef& list, const wchar_t* value);
    static void SetCefParams(CefListValueRef& list, bool value);
    static void SetCefParams(CefListValueRef& list, int value);
    static void SetCefParams(CefListValueRef& list, unsigned int value);
    static void SetCefParams(CefListValueRef& list, long long value);
    static void SetCefParams(CefListValueRef& list, unsigned long long value);
    static void SetCefParams(CefListValueRef& list, double value);

    // The engine, once per process: the first call starts it and every later call returns the
    // first call's result until CefShutdown. CefPrepare runs before the application object exists.
    static void CefPrepare();
    static bool CefInit();
    static void CefShutdown();
    static CDuiString GetCefCachePath();

private:
    // Follows the control's rectangle and visibility (also a parent's) with the page and the layer.
    void SyncPage();
    void RunDeferred();
    // Hands the table to the page (its frames see it from their next document on).
    void PublishFunctions();

    bool m_bTransparent = true;
    CDuiString m_sHomePage;
    DWORD m_dwWebBkColor = 0xFFFFFFFF;
    CDuiString m_sLoadingGif;
    bool m_bLoadingDisable = false;
    bool m_bOSR = true;
    bool m_bCache = false;
    std::unique_ptr<ClientHandler> m_clientHandler;
    std::unique_ptr<qelcef::control_layer> m_layer;
    std::map<CDuiString, CefScriptInvoke> m_scriptInvoke;
    CDuiString m_sPendingUrl;
    std::list<std::function<void()>> m_deferred;
    CCefEventHandler* m_pEventHandler = nullptr;
    EventHandler m_tokenHandler;
    bool m_bTokenRegistered = false;
};

}  // namespace UiLib
