#include "qel_browser/cef_event_handler.h"

namespace UiLib {

CCefEventHandler::CCefEventHandler() = default;
CCefEventHandler::CCefEventHandler(const CCefEventHandler&) = default;
CCefEventHandler& CCefEventHandler::operator=(const CCefEventHandler&) = default;
CCefEventHandler::~CCefEventHandler() = default;

bool CCefEventHandler::OnBeforeContextMenu(CCefBrowserUI*, const std::wstring&) {
    return false;
}
bool CCefEventHandler::RunContextMenu(CCefBrowserUI*) {
    return false;
}
bool CCefEventHandler::OnContextMenuCommand(CCefBrowserUI*, int, int) {
    return false;
}
void CCefEventHandler::OnContextMenuDismissed(CCefBrowserUI*) {}
bool CCefEventHandler::OnFileDialog(CCefBrowserUI*, int, const std::wstring&, const std::wstring&,
                                    const std::vector<std::wstring>&) {
    return false;
}
void CCefEventHandler::OnAddressChange(CCefBrowserUI*, const std::wstring&) {}
void CCefEventHandler::OnTitleChange(CCefBrowserUI*, const std::wstring&) {}
void CCefEventHandler::OnFaviconURLChange(CCefBrowserUI*, const std::vector<std::wstring>&) {}
void CCefEventHandler::OnFullscreenModeChange(CCefBrowserUI*, bool) {}
bool CCefEventHandler::OnTooltip(CCefBrowserUI*, std::wstring&) {
    return false;
}
void CCefEventHandler::OnStatusMessage(CCefBrowserUI*, const std::wstring&) {}
bool CCefEventHandler::OnConsoleMessage(CCefBrowserUI*, const std::wstring&, const std::wstring&, int) {
    return false;
}
void CCefEventHandler::OnBeforeDownload(CCefBrowserUI*, const CefDownloadItem&, const std::wstring&) {}
void CCefEventHandler::OnDownloadUpdated(CCefBrowserUI*, const CefDownloadItem&, CefDownloadItemCallbackRef) {}
CefDownloadItemCallback::~CefDownloadItemCallback() = default;
bool CCefEventHandler::OnDragEnter(CCefBrowserUI*, int) {
    return false;
}
void CCefEventHandler::OnDraggableRegionsChanged(CCefBrowserUI*) {}
void CCefEventHandler::OnFindResult(CCefBrowserUI*, int, int, int, bool) {}
void CCefEventHandler::OnTakeFocus(CCefBrowserUI*, bool) {}
bool CCefEventHandler::OnSetFocus(CCefBrowserUI*, int) {
    return false;
}
void CCefEventHandler::OnGotFocus(CCefBrowserUI*) {}
bool CCefEventHandler::OnRequestGeolocationPermission(CCefBrowserUI*, const std::wstring&) {
    return false;
}
void CCefEventHandler::OnCancelGeolocationPermission(CCefBrowserUI*, const std::wstring&) {}
bool CCefEventHandler::OnJSDialog(CCefBrowserUI*, const std::wstring&, int, const std::wstring&,
                                  const std::wstring&, bool&, std::wstring&) {
    return false;
}
bool CCefEventHandler::OnBeforeUnloadDialog(CCefBrowserUI*, const std::wstring&, bool) {
    return false;
}
void CCefEventHandler::OnResetDialogState(CCefBrowserUI*) {}
void CCefEventHandler::OnDialogClosed(CCefBrowserUI*) {}
bool CCefEventHandler::OnPreKeyEvent(CCefBrowserUI*, int, int) {
    return false;
}
bool CCefEventHandler::OnKeyEvent(CCefBrowserUI*, int, int) {
    return false;
}
bool CCefEventHandler::OnBeforePopup(CCefBrowserUI*, const std::wstring&, const std::wstring&, int, bool) {
    return false;
}
void CCefEventHandler::OnAfterCreated(CCefBrowserUI*) {}
bool CCefEventHandler::RunModal(CCefBrowserUI*) {
    return false;
}
bool CCefEventHandler::DoClose(CCefBrowserUI*) {
    return false;
}
void CCefEventHandler::OnBeforeClose(CCefBrowserUI*) {}
void CCefEventHandler::OnLoadingStateChange(CCefBrowserUI*, bool, bool, bool) {}
void CCefEventHandler::OnLoadStart(CCefBrowserUI*) {}
void CCefEventHandler::OnLoadEnd(CCefBrowserUI*, int) {}
void CCefEventHandler::OnLoadError(CCefBrowserUI*, int, const std::wstring&, const std::wstring&) {}
bool CCefEventHandler::GetViewRect(CCefBrowserUI*, int&, int&, int&, int&) {
    return false;
}
void CCefEventHandler::OnCursorChange(CCefBrowserUI*, int) {}
void CCefEventHandler::OnScrollOffsetChanged(CCefBrowserUI*, double, double) {}
bool CCefEventHandler::OnBeforeBrowse(CCefBrowserUI*, const std::wstring&, bool, bool) {
    return false;
}
bool CCefEventHandler::OnOpenURLFromTab(CCefBrowserUI*, const std::wstring&, int, bool) {
    return false;
}
bool CCefEventHandler::OnBeforeResourceLoad(CCefBrowserUI*, const std::wstring&) {
    return false;
}
bool CCefEventHandler::GetAuthCredentials(CCefBrowserUI*, bool, const std::wstring&, int, const std::wstring&,
                                          const std::wstring&) {
    return false;
}
bool CCefEventHandler::OnQuotaRequest(CCefBrowserUI*, const std::wstring&, long long) {
    return false;
}
void CCefEventHandler::OnProtocolExecution(CCefBrowserUI*, const std::wstring&, bool&) {}
bool CCefEventHandler::OnCertificateError(CCefBrowserUI*, int, const std::wstring&) {
    return false;
}
void CCefEventHandler::OnPluginCrashed(CCefBrowserUI*, const std::wstring&) {}
void CCefEventHandler::OnRenderViewReady(CCefBrowserUI*) {}
void CCefEventHandler::OnRenderProcessTerminated(CCefBrowserUI*, int) {}

}  // namespace UiLib
