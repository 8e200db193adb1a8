#pragma once

#include <string>
#include <vector>

#include "qel_browser/cef_download_item.h"
#include "qel_browser/export.h"

namespace UiLib {

class CCefBrowserUI;

// What an embedder of a browser control hears of its page: one virtual operation per callback,
// each with a default body, so an embedder overrides only what it needs. Every callback runs on
// the UI thread. `browser` is the control showing the page. Arguments are the engine's own
// facts in plain types; docs/browser.md lists the callbacks the engine never makes.
class QEL_BROWSER_API CCefEventHandler {
public:
    CCefEventHandler();
    CCefEventHandler(const CCefEventHandler&);
    CCefEventHandler& operator=(const CCefEventHandler&);
    virtual ~CCefEventHandler();

    // Context menu: false (the default) shows none.
    virtual bool OnBeforeContextMenu(CCefBrowserUI* browser, const std::wstring& linkUrl);
    virtual bool RunContextMenu(CCefBrowserUI* browser);
    virtual bool OnContextMenuCommand(CCefBrowserUI* browser, int commandId, int eventFlags);
    virtual void OnContextMenuDismissed(CCefBrowserUI* browser);
    // Dialog: a download's save dialog is asked first with FILE_DIALOG_SAVE and the suggested
    // path; true refuses it (the download ends cancelled, no dialog shows).
    virtual bool OnFileDialog(CCefBrowserUI* browser, int mode, const std::wstring& title,
                              const std::wstring& defaultFilePath,
                              const std::vector<std::wstring>& acceptFilters);
    // Display.
    virtual void OnAddressChange(CCefBrowserUI* browser, const std::wstring& url);
    virtual void OnTitleChange(CCefBrowserUI* browser, const std::wstring& title);
    virtual void OnFaviconURLChange(CCefBrowserUI* browser, const std::vector<std::wstring>& iconUrls);
    virtual void OnFullscreenModeChange(CCefBrowserUI* browser, bool fullscreen);
    virtual bool OnTooltip(CCefBrowserUI* browser, std::wstring& text);
    virtual void OnStatusMessage(CCefBrowserUI* browser, const std::wstring& text);
    virtual bool OnConsoleMessage(CCefBrowserUI* browser, const std::wstring& message,
                                  const std::wstring& source, int line);
    // Download: announced before its save dialog, then every change after it (a refused or
    // cancelled dialog once, cancelled), each with the download's controls.
    virtual void OnBeforeDownload(CCefBrowserUI* browser, const CefDownloadItem& item,
                                  const std::wstring& suggestedName);
    virtual void OnDownloadUpdated(CCefBrowserUI* browser, const CefDownloadItem& item,
                                   CefDownloadItemCallbackRef callback);
    // Drag.
    virtual bool OnDragEnter(CCefBrowserUI* browser, int allowedOperations);
    virtual void OnDraggableRegionsChanged(CCefBrowserUI* browser);
    // Find.
    virtual void OnFindResult(CCefBrowserUI* browser, int identifier, int count, int activeMatchOrdinal,
                              bool finalUpdate);
    // Focus.
    virtual void OnTakeFocus(CCefBrowserUI* browser, bool next);
    virtual bool OnSetFocus(CCefBrowserUI* browser, int source);
    virtual void OnGotFocus(CCefBrowserUI* browser);
    // Geolocation: told only; no page gets the position.
    virtual bool OnRequestGeolocationPermission(CCefBrowserUI* browser, const std::wstring& requestingUrl);
    virtual void OnCancelGeolocationPermission(CCefBrowserUI* browser, const std::wstring& requestingUrl);
    // JavaScript dialogs: type 0 alert, 1 confirm, 2 prompt. True: handled, with the answer in
    // `accept` and, for a prompt, `input`. The default refuses confirms and prompts.
    virtual bool OnJSDialog(CCefBrowserUI* browser, const std::wstring& originUrl, int dialogType,
                            const std::wstring& messageText, const std::wstring& defaultPromptText,
                            bool& accept, std::wstring& input);
    virtual bool OnBeforeUnloadDialog(CCefBrowserUI* browser, const std::wstring& messageText, bool isReload);
    virtual void OnResetDialogState(CCefBrowserUI* browser);
    virtual void OnDialogClosed(CCefBrowserUI* browser);
    // Keyboard.
    virtual bool OnPreKeyEvent(CCefBrowserUI* browser, int windowsKeyCode, int modifiers);
    virtual bool OnKeyEvent(CCefBrowserUI* browser, int windowsKeyCode, int modifiers);
    // Life span. A page never opens a window of its own: OnBeforePopup hears the wish.
    virtual bool OnBeforePopup(CCefBrowserUI* browser, const std::wstring& targetUrl,
                               const std::wstring& targetFrameName, int disposition, bool userGesture);
    virtual void OnAfterCreated(CCefBrowserUI* browser);
    virtual bool RunModal(CCefBrowserUI* browser);
    virtual bool DoClose(CCefBrowserUI* browser);
    virtual void OnBeforeClose(CCefBrowserUI* browser);
    // Load.
    virtual void OnLoadingStateChange(CCefBrowserUI* browser, bool isLoading, bool canGoBack,
                                      bool canGoForward);
    virtual void OnLoadStart(CCefBrowserUI* browser);
    virtual void OnLoadEnd(CCefBrowserUI* browser, int httpStatusCode);
    virtual void OnLoadError(CCefBrowserUI* browser, int errorCode, const std::wstring& errorText,
                             const std::wstring& failedUrl);
    // Render.
    virtual bool GetViewRect(CCefBrowserUI* browser, int& x, int& y, int& width, int& height);
    virtual void OnCursorChange(CCefBrowserUI* browser, int cursorType);
    virtual void OnScrollOffsetChanged(CCefBrowserUI* browser, double x, double y);
    // Request. OnBeforeBrowse: true cancels the navigation.
    virtual bool OnBeforeBrowse(CCefBrowserUI* browser, const std::wstring& url, bool isMainFrame,
                                bool isRedirect);
    virtual bool OnOpenURLFromTab(CCefBrowserUI* browser, const std::wstring& targetUrl, int disposition,
                                  bool userGesture);
    virtual bool OnBeforeResourceLoad(CCefBrowserUI* browser, const std::wstring& url);
    virtual bool GetAuthCredentials(CCefBrowserUI* browser, bool isProxy, const std::wstring& host, int port,
                                    const std::wstring& realm, const std::wstring& scheme);
    virtual bool OnQuotaRequest(CCefBrowserUI* browser, const std::wstring& originUrl, long long newSize);
    // A desktop handler's link from a page that may not start it: setting `allowOsExecution` starts it.
    virtual void OnProtocolExecution(CCefBrowserUI* browser, const std::wstring& url, bool& allowOsExecution);
    // True goes on despite the certificate error; the default refuses.
    virtual bool OnCertificateError(CCefBrowserUI* browser, int errorCode, const std::wstring& requestUrl);
    virtual void OnPluginCrashed(CCefBrowserUI* browser, const std::wstring& pluginPath);
    virtual void OnRenderViewReady(CCefBrowserUI* browser);
    virtual void OnRenderProcessTerminated(CCefBrowserUI* browser, int status);
};

}  // namespace UiLib
