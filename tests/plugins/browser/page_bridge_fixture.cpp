/*
 * Serves scripted pages from loopback HTTP servers, shows them in a window with a browser control
 * and lets tests read the outcome from the page's title. Suite set-up brings up the application
 * object and the engine, then the first server and the plug-in object, which later suites reuse. A
 * test serves a page, may store a grant for its token, opens the address and waits for a title.
 * All waiting has to go through pump_until, because it is what passes the bridge's recorded
 * answers on to the plug-in.
 */
#include "page_bridge_fixture.h"

#include <QString>
#include <chrono>
#include <map>
#include <memory>
#include <peers/loopback/http_peer.h>
#include <uilib/dispatcher.h>
#include <uitest/ui_driver.h>

#include "browser/dll_object.h"
#include "engine_environment.h"
#include "interface/event_ids.h"
#include "qelcef/service_hosts.h"

namespace browser_test {

namespace {

// A static inside a function exists from its first use, so it does not depend on the order in
// which files initialise their globals. The pointer is empty until suite set-up starts the server.
std::unique_ptr<peers::loopback::http_peer>& page_peer() {
    static std::unique_ptr<peers::loopback::http_peer> instance;
    return instance;
}

// The same host's server on another port: another site, none of the service's.
std::unique_ptr<peers::loopback::http_peer>& other_port_peer() {
    static std::unique_ptr<peers::loopback::http_peer> instance;
    return instance;
}

// Runs during static initialisation, and set-up asserts its result. The callback may run whether
// or not a server was started, since resetting an empty pointer does nothing.
const bool prepared = engine_test::prepare_engine([] {
    page_peer().reset();
    other_port_peer().reset();
});

// Returns a reference so that set-up can assign the pointer and tear-down can clear it. Null means
// that no plug-in object was created.
qel::kx::idll*& module() {
    static qel::kx::idll* registered = nullptr;
    return registered;
}

// The bridge's answers the plug-in subscribes to, from the grants to the tribe member lists.
constexpr int32_t kForwarded[] = {qel::kx::events::EVT_GET_OPEN_JSSDK_AUTHORITY_RESULT,
                                  qel::kx::events::EVT_GET_GROUP_INFO_RESULT,
                                  qel::kx::events::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS,
                                  qel::kx::events::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED};

// How many of each already went to the plug-in.
std::map<int32_t, size_t>& forwarded() {
    static std::map<int32_t, size_t> counts;
    return counts;
}

// The plug-in goes before the global data it holds (environments end in reverse order).
class module_release : public ::testing::Environment {
public:
    // Unregisters the plug-in before deleting it, then clears the pointer.
    void TearDown() override {
        if (!module()) return;
        module()->on_unregist();
        delete module();
        module() = nullptr;
    }
};

std::string narrow(const std::wstring& text) {
    return QString::fromStdWString(text).toStdString();
}

std::wstring wide(const std::string& text) {
    return QString::fromStdString(text).toStdWString();
}

// Wraps the script in a page whose put() collects answers and shows them all in the title, joined
// by '|'. Strings go in as they are and other values as JSON: put('a') and then put({n: 1}) gives
// a|{"n":1}. The title thus records the number and order of the answers as well as their content.
std::wstring serve_on(peers::loopback::http_peer& peer, const std::string& path, const std::string& script) {
    peers::loopback::scripted_answer answer;
    answer.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    answer.body =
        "<html><head><meta charset=\"utf-8\"></head><body><script>\n"
        "var out = [];\n"
        "function put(v) { out.push(typeof v === 'string' ? v : JSON.stringify(v)); document.title = out.join('|'); }\n" +
        script + "\n</script></body></html>";
    // The answer is in place before the address is returned, so the caller can load it at once.
    peer.script(path, answer);
    return wide(peer.url(path));
}

}  // namespace

UiLib::CControlUI* PageWindow::CreateControl(UiLib::LPCTSTR name) {
    return std::wstring(name) == L"CefBrowser" ? new CCefBrowserExUI : nullptr;
}

UiLib::CDuiString PageWindow::GetSkinFile() {
    return UiLib::CDuiString(
        L"<Window size=\"320,240\"><VerticalLayout><CefBrowser name=\"web\" transparent=\"false\"/>"
        L"</VerticalLayout></Window>");
}

// Builds one call with put as its callback: call_with("f", "t1") gives
// external.f(JSON.stringify({signature: 't1'}), put); The token is placed between single quotes as
// it stands, so it must not contain a quote or a backslash.
std::string call_with(const std::string& function, const std::string& token) {
    return "external." + function + "(JSON.stringify({signature: '" + token + "'}), put);";
}

// The window becomes the control's event handler here, before the caller loads an address, so that
// no title is missed. Returns false if the window or its browser control could not be created.
bool PageWindow::open() {
    if (!Create(nullptr, L"page test", UiLib::WS_VISIBLE, 0, 0, 0, 320, 240)) return false;
    GetPaintManager().UpdateLayout();
    if (page()) page()->SetEventHandler(this);
    return page() != nullptr;
}

// Gives null if the control named web is absent or of another type, so callers check it.
CCefBrowserExUI* PageWindow::page() {
    return dynamic_cast<CCefBrowserExUI*>(GetPaintManager().FindControl(L"web"));
}

bridge_test::BridgeFixture& PageBridge::bridge() {
    return bridge_test::SignedIn().bridge;
}

// Each failed assertion leaves the function at once, so the later steps can rely on the earlier
// ones.
void PageBridge::SetUpTestSuite() {
    ASSERT_TRUE(prepared);
    // The application object and the engine first: the UI thread is this one.
    UiLib::CPaintManagerUI::SetInstance(nullptr);
    ASSERT_TRUE(UiLib::CCefBrowserUI::CefInit());
    ASSERT_TRUE(bridge_test::SignedIn().signedIn);
    if (!page_peer()) {
        page_peer() = std::make_unique<peers::loopback::http_peer>();
        ASSERT_NE(page_peer()->start(), 0);
    }
    // Runs for every suite, so each one starts from the same two origins, whatever an earlier one
    // added.
    restore_service_origins();
    if (!module()) {
        module() = new qel::browser::dll_object;
        qel::kx::regist_info info;
        info.main = &bridge().host();
        ASSERT_TRUE(module()->on_regist(&info, nullptr));
        bridge().host().add_module(L"idll.browser.dll", module());
        // Answers recorded before the plug-in was registered count as already handed over. With
        // two on record the count starts at 2, and the first one passed on is the one at index 2.
        for (int32_t id : kForwarded) forwarded()[id] = bridge().host().events(id).size();
        ::testing::AddGlobalTestEnvironment(new module_release);
    }
}

void PageBridge::restore_service_origins() {
    // The pages' server, and the configured addresses' default port of its host.
    qelcef::set_service_origins({wide(page_peer()->url("/")), L"http://127.0.0.1/"});
}

PageBridge::trusted_origin::trusted_origin(const std::string& address) {
    qelcef::add_service_origin_of(wide(address));
}

std::wstring PageBridge::serve(const std::string& path, const std::string& script) {
    return serve_on(*page_peer(), path, script);
}

// The second server starts when it is first needed. Its different port makes its pages another
// origin, although the host is the same.
std::wstring PageBridge::serve_on_other_port(const std::string& path, const std::string& script) {
    if (!other_port_peer()) {
        other_port_peer() = std::make_unique<peers::loopback::http_peer>();
        if (other_port_peer()->start() == 0) return {};
    }
    return serve_on(*other_port_peer(), path, script);
}

std::wstring PageBridge::foreign(const std::wstring& service_url) {
    std::wstring url = service_url;
    url.replace(url.find(L"127.0.0.1"), 9, L"localhost");
    return url;
}

// Stores the answer the service will give for this token. An expired grant is dated one second
// after the epoch with an expiration time of 1, a valid one is dated now with 60.
void PageBridge::grant(const std::string& token, int32_t code, std::vector<std::string> names, bool expired) {
    loopback::authority_rpc::OpenJssdkResult answer;
    answer.resultcode = code;
    answer.resultmsg = "grant";
    answer.userNumber = static_cast<int32_t>(bridge_test::kUserId);
    answer.jssdkToken = token;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    answer.createTime = expired ? 1000 : now;
    answer.expirationTime = expired ? 1 : 60;
    // Thrift's setter also marks the field as set, which a plain assignment would not do.
    answer.__set_nameList(std::move(names));
    loopback::store_page_token(bridge().store(), answer);
}

// Counts the calls so far, so a test compares the values before and after a step to see whether
// the service was asked again.
size_t PageBridge::grant_queries() {
    return bridge().store().calls_of("getOpenJssdkAuthorityByToken").size();
}

// The caller owns the window and gets it even if opening failed; the failure is recorded and no
// address is loaded without a browser control.
std::unique_ptr<PageWindow> PageBridge::open(const std::wstring& url) {
    auto window = std::make_unique<PageWindow>();
    EXPECT_TRUE(window->open());
    if (window->page()) window->page()->LoadUrl(url.c_str());
    return window;
}

bool PageBridge::pump_until(const std::function<bool()>& done, int timeout_ms) {
    return uitest::pump_until(
        [&] {
            for (int32_t id : kForwarded) {
                const auto answers = bridge().host().events(id);
                // The reference advances the stored count itself, so an answer is passed on once
                // however many waits follow. With 3 answers and a count of 1, the ones at index 1
                // and 2 go out now. The condition is tested afterwards and so sees their effect.
                for (size_t& handed = forwarded()[id]; handed < answers.size(); ++handed) {
                    const bridge_test::HostEvent& answer = answers[handed];
                    module()->on_event(answer.type, answer.id, answer.wparam, answer.lparam, nullptr);
                }
            }
            return done();
        },
        timeout_ms);
}

bool PageBridge::pump_posted(int timeout_ms) {
    // The flag is shared with the posted function, so it still exists if the wait times out and
    // the function runs only later.
    auto done = std::make_shared<bool>(false);
    UiLib::Dispatcher::Post([done] { *done = true; });
    return pump_until([&] { return *done; }, timeout_ms);
}

// Compares the whole title, and on a timeout reports both the title reached and the one wanted.
bool PageBridge::wait_title(PageWindow& window, const std::wstring& title) {
    const bool seen = pump_until([&] { return window.title() == title; });
    if (!seen) ADD_FAILURE() << "title: " << narrow(window.title()) << "\nwanted: " << narrow(title);
    return seen;
}

}  // namespace browser_test
