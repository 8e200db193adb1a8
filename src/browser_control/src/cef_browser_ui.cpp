/*
 * Shows a web page as a child widget over a skin control and connects the two. Settings are only
 * stored until DoInit, which starts the engine, reads them into the page options and makes the
 * page through the client handler. From then on, position and visibility changes go through
 * SyncPage. Requests that arrive too early are kept: one pending URL for the after-created hook,
 * and a queue of HTML loads and scripts that the load-end hook replays in order. Functions
 * registered for the page live in a table on the control that is handed over whole whenever it
 * grows, and a token change event becomes a script call in the page.
 */
#include "qel_browser/cef_browser_ui.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

#include "qelcef/control_layer.h"
#include "qelcef/engine.h"
#include "qelcef/page.h"
#include "script_values.h"
#include "uilib/paint_manager.h"
#include "uilib/window.h"

namespace UiLib {

namespace {

constexpr UINT kEvtTokenChanged = 22239;

// Calls of these run after the page call returned, from the UI loop (the member and number pickers
// open windows of their own).
const std::vector<std::wstring> kPickerNames{L"tolvs_chooseUsersByEnt", L"tolvs_chooseUsersByPerson",
                                             L"tolvs_chooseUsers", L"tolvs_chooseNumbers", L"chooseUsers"};

// The base URL of HTML text: the local host over plain HTTP, which is no service host.
constexpr const wchar_t* kHtmlBaseUrl = L"http://localhost";

// Accepts exactly the lowercase text "true"; "TRUE", "1", an empty text and null all count as
// false.
bool is_true(LPCTSTR value) {
    return value && std::wstring(value) == L"true";
}

}  // namespace

// The event center is later given the address of this member, so the same object has to serve for
// both RegisterEvent and RemoveEvent. It must therefore stay in place for the control's whole
// life.
CCefBrowserUI::CCefBrowserUI() {
    m_tokenHandler = [this](EventArgs& args) { on_token_change(args); };
}

CCefBrowserUI::~CCefBrowserUI() {
    if (m_bTokenRegistered) EventCenter::GetInstance().RemoveEvent(kEvtTokenChanged, &m_tokenHandler);
    if (m_pManager) m_pManager->RemoveMessageFilter(this);
    // The layer's callback captures this control and runs SyncPage, so the layer goes while the
    // page and its handler still exist.
    m_layer.reset();
    if (m_clientHandler) {
        // Both back pointers are cleared before the page closes, so the handler no longer holds
        // the half-destroyed control or the embedder's handler while CloseBrowser runs.
        m_clientHandler->ClearControl();
        m_clientHandler->SetEventHandler(nullptr);
        m_clientHandler->CloseBrowser();
    }
    m_pEventHandler = nullptr;
}

LPCTSTR CCefBrowserUI::GetClass() const {
    return L"CefBrowserUI";
}

// The void pointer holds a CCefBrowserUI address, so callers must cast it back to exactly that
// type. The class has two bases, and a cast straight to IMessageFilterUI could give a wrong
// address. The name asked for is "CefBrowser", not the text GetClass returns.
void* CCefBrowserUI::GetInterface(LPCTSTR name) {
    return name && std::wstring(name) == L"CefBrowser" ? this : nullptr;
}

void CCefBrowserUI::DoInit() {
    // The result can be ignored here because CreateBrowser below returns false when the engine is
    // not running.
    CefInit();
    // One page per control: a second DoInit keeps the first.
    if (m_clientHandler || !m_pManager) return;
    CWindowWnd* window = CWindowWnd::FromHandle(m_pManager->GetPaintWindow());
    QWidget* widget = window ? window->GetWidget() : nullptr;
    if (!widget) return;
    m_pManager->AddMessageFilter(this);
    m_clientHandler = std::make_unique<ClientHandler>(this);
    // Set before CreateBrowser so that anything reported while the page is being made already
    // finds the embedder's handler.
    m_clientHandler->SetEventHandler(m_pEventHandler);
    // The options are read once, here. Changing transparency, background colour, cache or home
    // page afterwards alters only the stored value, not the existing page.
    qelcef::page_options options;
    options.transparent = m_bTransparent;
    options.background = m_dwWebBkColor;
    options.disk_cache = m_bCache;
    options.home_url = m_sHomePage.IsEmpty() ? L"about:blank" : m_sHomePage.GetData();
    if (!m_clientHandler->CreateBrowser(widget, options)) return;
    m_clientHandler->GetBrowser()->set_deferred_names(kPickerNames);
    m_layer = std::make_unique<qelcef::control_layer>(this, widget, [this] { SyncPage(); });
    AddScriptInvoke(L"setClipboardText", [this](CefListValueRef arguments, CefScriptRetValue& result) {
        OnScriptSetClipboardText(std::move(arguments), result);
    });
    // Needed although AddScriptInvoke publishes too: if the embedder registered its own
    // setClipboardText earlier, the call above is refused and publishes nothing, and the functions
    // collected before the page existed would not reach it.
    PublishFunctions();
    EventCenter::GetInstance().RegisterEvent(kEvtTokenChanged, &m_tokenHandler);
    m_bTokenRegistered = true;
    SyncPage();
}

// Does nothing until there is a page, so the setters may call it at any time. The layer is checked
// separately because it is made after the page. The rectangle is turned into origin and size: left
// 10, right 110 gives x 10 and width 100.
void CCefBrowserUI::SyncPage() {
    qelcef::page* page = m_clientHandler ? m_clientHandler->GetBrowser() : nullptr;
    if (!page) return;
    const bool shown = qelcef::control_layer::shown(this);
    const RECT& rc = GetPos();
    page->set_geometry(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    page->set_visible(shown);
    if (m_layer) m_layer->update(shown);
}

void CCefBrowserUI::SetPos(RECT rc) {
    // The base class goes first because SyncPage reads the new rectangle back through GetPos.
    CControlUI::SetPos(rc);
    SyncPage();
}

void CCefBrowserUI::SetVisible(bool visible) {
    CControlUI::SetVisible(visible);
    SyncPage();
}

void CCefBrowserUI::DoEvent(TEventUI& event) {
    CControlUI::DoEvent(event);
    if (event.Type == UIEVENT_SETFOCUS) OnFocus(true);
    if (event.Type == UIEVENT_KILLFOCUS) OnFocus(false);
}

// Passes only a gain of focus on to the page's widget; losing it needs no step here.
void CCefBrowserUI::OnFocus(bool focused) {
    qelcef::page* page = m_clientHandler ? m_clientHandler->GetBrowser() : nullptr;
    if (focused && page && page->widget()) page->widget()->setFocus();
}

// Handles the four page settings itself and leaves every other name, also a null one, to the base
// class.
void CCefBrowserUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    const std::wstring key = name ? name : L"";
    if (key == L"homepage") {
        SetHomePage(value);
    } else if (key == L"transparent") {
        SetTransparent(is_true(value));
    } else if (key == L"osr") {
        SetOSR(is_true(value));
    } else if (key == L"cache") {
        SetEnableCache(is_true(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

LRESULT CCefBrowserUI::MessageHandler(UINT, WPARAM, LPARAM, bool&) {
    // Input reaches the page natively; the control only watches the window.
    return 0;
}

CDuiString CCefBrowserUI::GetToolTip() const {
    return CDuiString();
}

void CCefBrowserUI::SetTransparent(bool transparent) {
    m_bTransparent = transparent;
}
void CCefBrowserUI::SetOSR(bool osr) {
    m_bOSR = osr;
}
bool CCefBrowserUI::IsOSR() const {
    return m_bOSR;
}
void CCefBrowserUI::SetEnableCache(bool cache) {
    m_bCache = cache;
}
bool CCefBrowserUI::IsEnableCache() const {
    return m_bCache;
}
bool CCefBrowserUI::IsTransparent() const {
    return m_bTransparent;
}
void CCefBrowserUI::SetHomePage(LPCTSTR url) {
    m_sHomePage = url ? url : L"";
}
const CDuiString& CCefBrowserUI::GetHomePage() const {
    return m_sHomePage;
}
void CCefBrowserUI::SetWebBkColor(DWORD color) {
    m_dwWebBkColor = color;
}
DWORD CCefBrowserUI::GetWebBkColor() const {
    return m_dwWebBkColor;
}
// The handler is not owned: the control keeps a plain pointer and never deletes it. The embedder
// must keep it alive, or set null first. It may be set before or after DoInit, since it is stored
// for DoInit and also passed to an existing client handler.
void CCefBrowserUI::SetEventHandler(CCefEventHandler* handler) {
    m_pEventHandler = handler;
    if (m_clientHandler) m_clientHandler->SetEventHandler(handler);
}
void CCefBrowserUI::SetLoadingGif(LPCTSTR path) {
    m_sLoadingGif = path ? path : L"";
}
CDuiString CCefBrowserUI::GetLoadingGif() const {
    return m_sLoadingGif;
}
void CCefBrowserUI::SetLoadingDisable(bool disable) {
    m_bLoadingDisable = disable;
}
bool CCefBrowserUI::IsLoadingDisable() const {
    return m_bLoadingDisable;
}

void CCefBrowserUI::OnCefAfterCreated() {
    if (m_sPendingUrl.IsEmpty()) return;
    // Copied and cleared before loading, because LoadUrl writes this same member when the page
    // does not count as created; clearing it afterwards would lose that URL.
    const CDuiString url = m_sPendingUrl;
    m_sPendingUrl = CDuiString();
    LoadUrl(url.GetData());
}

void CCefBrowserUI::OnCefLoadStart() {}

void CCefBrowserUI::OnCefLoadEnd(int) {
    RunDeferred();
}

void CCefBrowserUI::RunDeferred() {
    // A replayed call may queue nothing new: the page counts as loaded now.
    std::list<std::function<void()>> calls;
    // The swap leaves the member empty before the first call runs, so a call that does queue
    // something adds it to the fresh list for the next load end instead of changing the list being
    // walked.
    calls.swap(m_deferred);
    for (auto& call : calls) call();
}

bool CCefBrowserUI::OnCefBeforePopup(const std::wstring&, const std::wstring&, int, bool) {
    return false;
}

void CCefBrowserUI::OnScriptSetClipboardText(CefListValueRef arguments, CefScriptRetValue&) {
    // Without a string as first argument the text is empty, and the clipboard is still set,
    // replacing what it held. The result record stays at type 0, so the page gets no value.
    const std::wstring text =
        arguments && arguments->GetType(0) == VTYPE_STRING ? arguments->GetString(0) : L"";
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdWString(text));
}

CDuiString CCefBrowserUI::GetCurUrl() const {
    return m_clientHandler ? CDuiString(m_clientHandler->GetCurUrl().c_str()) : CDuiString();
}

bool CCefBrowserUI::IsLoadEnd() const {
    return m_clientHandler && m_clientHandler->IsLoadEnd();
}

// Unlike ExecuteJavaScript this queues nothing: before the page is created it returns false and
// the scroll is not made up for later.
bool CCefBrowserUI::ScrollDown() {
    qelcef::page* page =
        m_clientHandler && m_clientHandler->IsCreated() ? m_clientHandler->GetBrowser() : nullptr;
    if (!page) return false;
    page->run_script(L"window.scrollTo(0,document.body.scrollHeight)");
    return true;
}

void CCefBrowserUI::ScrollUp() {
    qelcef::page* page =
        m_clientHandler && m_clientHandler->IsCreated() ? m_clientHandler->GetBrowser() : nullptr;
    if (page) page->run_script(L"window.scrollTo(0,0)");
}

// True means the URL was taken, not that it loaded. Before the page is created only the latest one
// is kept: after LoadUrl of A and then B, just B is loaded.
bool CCefBrowserUI::LoadUrl(LPCTSTR url) {
    if (!url || !*url) return false;
    if (m_clientHandler && m_clientHandler->IsCreated()) {
        m_clientHandler->GetBrowser()->load_url(url);
    } else {
        m_sPendingUrl = url;
    }
    return true;
}

bool CCefBrowserUI::CanGoBack() const {
    return m_clientHandler && m_clientHandler->GetBrowser() && m_clientHandler->GetBrowser()->can_go_back();
}

void CCefBrowserUI::GoBack() {
    if (m_clientHandler && m_clientHandler->GetBrowser()) m_clientHandler->GetBrowser()->go_back();
}

void CCefBrowserUI::ReloadIgnoreCache() {
    if (m_clientHandler && m_clientHandler->GetBrowser())
        m_clientHandler->GetBrowser()->reload_ignoring_cache();
}

bool CCefBrowserUI::LoadFile(LPCTSTR path) {
    std::wstring file = path ? path : L"";
    std::wstring url;
    if (!file.empty() && file.front() == L'/') {
        url = L"file://" + file;
    } else if (file.size() >= 2 && file[1] == L':') {
        url = L"file:///" + file;
    } else {
        url = L"file://" + std::wstring(CPaintManagerUI::GetInstancePath().GetData()) + file;
    }
    for (wchar_t& c : url) {
        if (c == L'\\') c = L'/';
    }
    return LoadUrl(url.c_str());
}

bool CCefBrowserUI::LoadHtml(LPCTSTR html) {
    if (!html || !*html) return false;
    if (m_clientHandler && m_clientHandler->IsCreated()) {
        m_clientHandler->GetBrowser()->load_html(html, kHtmlBaseUrl);
    } else {
        // The text is copied because the caller's pointer may be gone by the replay. Sharing the
        // queue with scripts keeps their order, so a script queued after this HTML is also started
        // after it.
        m_deferred.push_back([this, text = std::wstring(html)] { LoadHtml(text.c_str()); });
    }
    return true;
}

// The first function under a name stays; a second one is refused with false. Before DoInit the
// function is only stored, since PublishFunctions returns early without a page.
bool CCefBrowserUI::AddScriptInvoke(LPCTSTR name, CefScriptInvoke fn) {
    const CDuiString key = name ? name : L"";
    // The bridge script joins names in a list: an empty name is no function.
    if (key.IsEmpty() || m_scriptInvoke.count(key)) return false;
    m_scriptInvoke.emplace(key, std::move(fn));
    PublishFunctions();
    return true;
}

void CCefBrowserUI::PublishFunctions() {
    if (!m_clientHandler || !m_clientHandler->GetBrowser()) return;
    std::vector<std::pair<std::wstring, qelcef::page_function>> functions;
    for (const auto& [entry, invoke] : m_scriptInvoke) {
        // Each entry captures its own copy of the function, so a page call does not reach into the
        // control's table.
        functions.emplace_back(
            entry.GetData(), [invoke](const qelcef::value::list_type& arguments, const qelcef::caller& from) {
                CefListValueRef list = detail::to_list(arguments);
                list->SetCaller(from.origin, from.main_frame);
                if (from.hold) {
                    // The page call is held open only when the function asks for it through
                    // HoldReply, which runs hold() once and wraps the reply so that it takes a
                    // result record. If the caller offers no hold, HoldReply stays empty.
                    list->SetHold([hold = from.hold]() -> CefScriptReply {
                        return [reply = hold()](const CefScriptRetValue& result) {
                            reply(detail::from_ret_value(result));
                        };
                    });
                }
                CefScriptRetValue result;
                // A name registered with an empty function answers with the untouched record, type
                // 0, where calling it would throw.
                if (invoke) invoke(list, result);
                return detail::from_ret_value(result);
            });
    }
    m_clientHandler->GetBrowser()->set_functions(std::move(functions));
}

void CCefBrowserUI::on_token_change(EventArgs&) {
    // Goes through ExecuteJavaScript, so a change that comes before the load end is queued rather
    // than lost. The call carries no argument.
    ExecuteJavaScript(L"activeToken()");
}

bool CCefBrowserUI::ExecuteJavaScript(const std::wstring& script) {
    // IsLoadEnd is also false without a client handler, so this check is what allows the handler
    // to be used unchecked below. True for a queued script means kept, not run.
    if (!IsLoadEnd()) {
        m_deferred.push_back([this, script] { ExecuteJavaScript(script); });
        return true;
    }
    qelcef::page* page = m_clientHandler->GetBrowser();
    if (!page) return false;
    page->run_script(script);
    return true;
}

bool CCefBrowserUI::ExecuteJavaScriptRet(std::function<void(CefScriptRetValue*)> callback,
                                         const std::wstring& script) {
    if (!IsLoadEnd()) {
        // The queued call has already returned true, so a failure at the replay shows only in the
        // callback never being called.
        m_deferred.push_back([this, callback, script] { ExecuteJavaScriptRet(callback, script); });
        return true;
    }
    return m_clientHandler->ExecuteJavaScriptRet(script, std::move(callback));
}

// Writing at index GetSize appends: with two items in the list, the value goes to index 2. A null
// list is left alone, here and in the other overloads.
void CCefBrowserUI::SetCefParams(CefListValueRef& list, const std::wstring& value) {
    if (list) list->SetString(list->GetSize(), value);
}
void CCefBrowserUI::SetCefParams(CefListValueRef& list, const std::string& value) {
    // Narrow text is read as UTF-8, by its full length, so embedded null characters do not cut it
    // short.
    SetCefParams(list, QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())).toStdWString());
}
void CCefBrowserUI::SetCefParams(CefListValueRef& list, const char* value) {
    SetCefParams(list, std::string(value ? value : ""));
}
void CCefBrowserUI::SetCefParams(CefListValueRef& list, const wchar_t* value) {
    SetCefParams(list, std::wstring(value ? value : L""));
}
void CCefBrowserUI::SetCefParams(CefListValueRef& list, bool value) {
    if (list) list->SetBool(list->GetSize(), value);
}
void CCefBrowserUI::SetCefParams(CefListValueRef& list, int value) {
    if (list) list->SetInt(list->GetSize(), value);
}
void CCefBrowserUI::SetCefParams(CefListValueRef& list, unsigned int value) {
    // The list has no unsigned kind; values up to 2147483647 read back unchanged as int.
    if (list) list->SetInt(list->GetSize(), static_cast<int>(value));
}
void CCefBrowserUI::SetCefParams(CefListValueRef& list, long long value) {
    // The list has no 64-bit kind, so the value travels as a double, which is exact for whole
    // numbers up to 9007199254740992; 9007199254740993 would arrive as 9007199254740992.
    if (list) list->SetDouble(list->GetSize(), static_cast<double>(value));
}
void CCefBrowserUI::SetCefParams(CefListValueRef& list, unsigned long long value) {
    if (list) list->SetDouble(list->GetSize(), static_cast<double>(value));
}
void CCefBrowserUI::SetCefParams(CefListValueRef& list, double value) {
    if (list) list->SetDouble(list->GetSize(), value);
}

void CCefBrowserUI::CefPrepare() {
    qelcef::prepare();
}

bool CCefBrowserUI::CefInit() {
    return qelcef::start().ok;
}

void CCefBrowserUI::CefShutdown() {
    qelcef::stop();
}

CDuiString CCefBrowserUI::GetCefCachePath() {
    return CDuiString(qelcef::cache_path().c_str());
}

}  // namespace UiLib
