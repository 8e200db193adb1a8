#include "qel_browser/client_handler.h"

#include "qel_browser/cef_browser_ui.h"
#include "qel_browser/cef_event_handler.h"
#include "qelcef/page.h"
#include "script_values.h"

namespace UiLib {

namespace {

CefDownloadItem to_item(const qelcef::download_info& download) {
    CefDownloadItem item;
    item.id = download.id;
    item.url = download.url;
    item.suggestedFileName = download.suggested_name;
    item.fullPath = download.full_path;
    item.totalBytes = download.total_bytes;
    item.receivedBytes = download.received_bytes;
    item.percentComplete = download.percent;
    item.isInProgress = download.state == qelcef::download_state::in_progress;
    item.isComplete = download.state == qelcef::download_state::complete;
    item.isCanceled = download.state == qelcef::download_state::cancelled;
    item.isPaused = download.paused;
    return item;
}

class download_callback final : public CefDownloadItemCallback {
public:
    explicit download_callback(std::shared_ptr<qelcef::download_control> controls) : controls_(std::move(controls)) {}
    void Cancel() override { controls_->cancel(); }
    void Pause() override { controls_->pause(); }
    void Resume() override { controls_->resume(); }

private:
    std::shared_ptr<qelcef::download_control> controls_;
};

}  // namespace

ClientHandler::ClientHandler(CCefBrowserUI* control) : m_control(control) {}

ClientHandler::~ClientHandler() {
    CloseBrowser();
}

bool ClientHandler::CreateBrowser(QWidget* window, const qelcef::page_options& options) {
    qelcef::page_events events;
    // Each callback reads the control and the event handler when it runs: both may be gone.
    events.created = [this] {
        m_created = true;
        if (m_control) m_control->OnCefAfterCreated();
        if (m_eventHandler) m_eventHandler->OnAfterCreated(m_control);
    };
    events.load_start = [this] {
        if (m_control) m_control->OnCefLoadStart();
        if (m_eventHandler) m_eventHandler->OnLoadStart(m_control);
    };
    events.load_end = [this](bool, int status) {
        m_loadEnded = true;
        if (m_control) m_control->OnCefLoadEnd(status);
        if (m_eventHandler) m_eventHandler->OnLoadEnd(m_control, status);
    };
    events.load_error = [this](int code, const std::wstring& text, const std::wstring& url) {
        if (m_eventHandler) m_eventHandler->OnLoadError(m_control, code, text, url);
    };
    events.loading_state = [this](bool loading) {
        if (m_eventHandler)
            m_eventHandler->OnLoadingStateChange(m_control, loading, m_page && m_page->can_go_back(), false);
    };
    events.address = [this](const std::wstring& url) {
        m_curUrl = url;
        if (m_eventHandler) m_eventHandler->OnAddressChange(m_control, url);
    };
    events.title = [this](const std::wstring& title) {
        if (m_eventHandler) m_eventHandler->OnTitleChange(m_control, title);
    };
    events.icons = [this](const std::vector<std::wstring>& urls) {
        if (m_eventHandler) m_eventHandler->OnFaviconURLChange(m_control, urls);
    };
    events.fullscreen = [this](bool on) {
        if (m_eventHandler) m_eventHandler->OnFullscreenModeChange(m_control, on);
    };
    events.console = [this](const std::wstring& message, const std::wstring& source, int line) {
        return m_eventHandler && m_eventHandler->OnConsoleMessage(m_control, message, source, line);
    };
    events.before_browse = [this](const std::wstring& url, bool mainFrame, bool redirect) {
        return m_eventHandler && m_eventHandler->OnBeforeBrowse(m_control, url, mainFrame, redirect);
    };
    events.protocol = [this](const std::wstring& url, bool& allow) {
        if (m_eventHandler) m_eventHandler->OnProtocolExecution(m_control, url, allow);
    };
    events.popup = [this](const std::wstring& url, int disposition, bool gesture) {
        if (m_eventHandler && m_eventHandler->OnBeforePopup(m_control, url, L"", disposition, gesture))
            return;
        if (m_control) m_control->OnCefBeforePopup(url, L"", disposition, gesture);
    };
    events.geolocation = [this](const std::wstring& url) {
        if (m_eventHandler) m_eventHandler->OnRequestGeolocationPermission(m_control, url);
    };
    events.js_dialog = [this](const std::wstring& origin, int type, const std::wstring& message,
                              const std::wstring& defaultText, bool& accept, std::wstring& input) {
        return m_eventHandler &&
               m_eventHandler->OnJSDialog(m_control, origin, type, message, defaultText, accept, input);
    };
    events.close_request = [this] { return m_eventHandler && m_eventHandler->DoClose(m_control); };
    events.render_terminated = [this](int status) {
        if (m_eventHandler) m_eventHandler->OnRenderProcessTerminated(m_control, status);
    };
    events.certificate_error = [this](int code, const std::wstring& url) {
        return m_eventHandler && m_eventHandler->OnCertificateError(m_control, code, url);
    };
    events.context_menu = [this](const std::wstring& link) {
        return m_eventHandler && m_eventHandler->OnBeforeContextMenu(m_control, link);
    };
    events.key_down = [this](int key, int modifiers) {
        return m_eventHandler && m_eventHandler->OnPreKeyEvent(m_control, key, modifiers);
    };
    events.download_requested = [this](const qelcef::download_info& download) {
        if (m_eventHandler) m_eventHandler->OnBeforeDownload(m_control, to_item(download), download.suggested_name);
    };
    events.download_refused = [this](const std::wstring& suggested) {
        return m_eventHandler && m_eventHandler->OnFileDialog(m_control, FILE_DIALOG_SAVE, L"", suggested, {});
    };
    events.download_updated = [this](const qelcef::download_info& download,
                                     std::shared_ptr<qelcef::download_control> controls) {
        if (m_eventHandler)
            m_eventHandler->OnDownloadUpdated(m_control, to_item(download),
                                              std::make_shared<download_callback>(std::move(controls)));
    };
    m_page = qelcef::page::create(window, options, std::move(events));
    return m_page != nullptr;
}

void ClientHandler::CloseBrowser() {
    if (!m_page) return;
    m_page->close();
    m_page.reset();
    if (m_eventHandler) m_eventHandler->OnBeforeClose(m_control);
    m_eventHandler = nullptr;
}

bool ClientHandler::ExecuteJavaScriptRet(const std::wstring& script,
                                         std::function<void(CefScriptRetValue*)> callback) {
    if (!m_page) return false;
    m_page->run_script_value(script, [callback = std::move(callback)](const qelcef::value& result) {
        CefScriptRetValue record = detail::to_ret_value(result);
        if (callback) callback(&record);
    });
    return true;
}

}  // namespace UiLib
