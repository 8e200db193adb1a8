// The login window's web views with the browser engine: the first page a view shows makes its
// browser control and starts the engine; the animation behind the account page and the QR-code
// page served from 127.0.0.1 (a service host), whose calls reach the window's page functions
// through the real bridge. One engine per process.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine_environment.h"
#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/host_events.h"
#include "ferlo_host/login_web_views.h"
#include "ferlo_host/main_object.h"
#include "framework/text.h"
#include "interface/ipemo_op.h"
#include "interface/module_ids.h"
#include "interface/pub/iim_auth.h"
#include "interface/statebank_wrapper.h"
#include "page_server.h"
#include "process_tree.h"
#include "qel_browser/cef_browser_ui.h"
#include "qelcef/engine.h"
#include "qelcef/service_hosts.h"
#include "sign_in_tree.h"
#include "uilib/button.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"
#include "uilib/tab_layout.h"
#include "uitest/ui_driver.h"

using namespace ferlo;
using qel::kx::utility::utf8_to_wide;
using qel::kx::utility::wide_to_utf8;

namespace {

// The QR-code page's own server and a second one: the same service host, another origin. They stop
// only once the engine, which may still ask for pages, has.
std::unique_ptr<page_server>& own_pages() {
    static std::unique_ptr<page_server> instance;
    return instance;
}
std::unique_ptr<page_server>& other_pages() {
    static std::unique_ptr<page_server> instance;
    return instance;
}

const bool prepared = engine_test::prepare_engine([] {
    own_pages().reset();
    other_pages().reset();
});

class TitleRecorder : public UiLib::CCefEventHandler {
public:
    void OnTitleChange(UiLib::CCefBrowserUI*, const std::wstring& title) override { titles.push_back(title); }
    std::vector<std::wstring> titles;
};

std::string origin_of(const page_server& server) {
    return "http://127.0.0.1:" + std::to_string(server.port());
}

// A frame of the QR page: asks for the identity and the account, and on the parent's "goback"
// message hands a login back; every answer goes to the parent under the frame's name (`?as=`).
constexpr const char* frame_page = R"(<html><body><script>
  var as = location.search.substring(4);
  function tell(what, value) { parent.postMessage({name: as + '_' + what, value: String(value)}, '*'); }
  external.getClientInfo(function(v) { tell('info', v); });
  external.getAccount(function(v) { tell('account', v); });
  window.onmessage = function(e) {
    if (e.data == 'goback') external.goback_login('u9', 'pw-9', function(v) { tell('goback', v); });
  };
</script></body></html>)";

// The QR page: its own answers and those of a same-origin frame and a frame of the other origin;
// the title lists them once all six arrived.
std::string qr_page(const page_server& other) {
    return R"(<html><body><script>
  var order = ['info', 'account', 'frame_info', 'frame_account', 'other_info', 'other_account'];
  var got = {};
  function report() {
    for (var i = 0; i < order.length; i++) if (!(order[i] in got)) return;
    document.title = 'answers:' + order.map(function(k) { return got[k]; }).join(' | ');
  }
  external.getClientInfo(function(v) { got.info = String(v); report(); });
  external.getAccount(function(v) { got.account = String(v); report(); });
  window.onmessage = function(e) { got[e.data.name] = e.data.value; report(); };
</script><iframe src="/qr/frame.html?as=frame"></iframe><iframe src=")" +
           origin_of(other) + R"(/qr/frame.html?as=other"></iframe></body></html>)";
}

// A page of the other origin on top: its calls and a login handed back.
constexpr const char* other_top_page = R"(<html><body><script>
  var got = [];
  function add(v) { got.push(String(v)); if (got.length == 3) document.title = 'other:' + got.join(' | '); }
  external.getClientInfo(function(v) { add('info=' + v); });
  external.getAccount(function(v) { add('account=' + v); });
  external.goback_login('u9', 'pw-9', function(v) { add('goback=' + v); });
</script></body></html>)";

std::vector<std::wstring> split(const std::wstring& text, const std::wstring& separator) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::wstring::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

const std::wstring error_answer = L"{\"code\":202,\"descript\":\"程序内部异常\"}";

class QrPage : public SignInTree {
protected:
    void SetUp() override {
        SignInTree::SetUp();
        ASSERT_TRUE(prepared);
        UiLib::CPaintManagerUI::SetInstance(nullptr);
        if (!own_pages()) own_pages() = std::make_unique<page_server>();
        if (!other_pages()) other_pages() = std::make_unique<page_server>();
        ASSERT_NE(own_pages()->port(), 0);
        ASSERT_NE(other_pages()->port(), 0);
        // Both are the service's: the login page's functions check their callers themselves.
        qelcef::set_service_origins({utf8_to_wide(origin_of(*own_pages())), utf8_to_wide(origin_of(*other_pages()))});
    }
    void TearDown() override {
        if (window_ && UiLib::IsWindow(handle_)) {
            for (const wchar_t* name : {L"cef_bk", L"cef_QRcode"})
                if (auto* made = browser(name)) made->SetEventHandler(nullptr);
            window_->Close();
            EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle_); }));
        }
        SignInTree::TearDown();
    }

    void open() {
        window_ = new dlg_login;
        handle_ = window_->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0, 0, 0, 280, 380);
        ASSERT_NE(handle_, nullptr);
        window_->GetPaintManager().UpdateLayout();
    }
    void set_web_key(const wchar_t* key, const std::string& url) {
        void* found = nullptr;
        ASSERT_TRUE(
            manager->main().query_interface_ex(&found, qel::kx::module_ids::statebank, L"iweb_srv_ini_op"));
        auto* web = static_cast<qel::glb::iweb_srv_ini_op*>(found);
        web->set_string(L"DEFAULT", key, utf8_to_wide(url).c_str());
        web->release();
    }
    std::wstring client_info() {
        void* found = nullptr;
        if (!wait_for_bridge() ||
            !manager->main().query_interface_ex(&found, qel::kx::module_ids::svcbridge, L"IImAuth"))
            return L"";
        auto* auth = static_cast<qel::pub::IImAuth*>(found);
        const std::wstring info = auth->GetClientInfo();
        auth->release();
        return info;
    }

    UiLib::CControlUI* control(const wchar_t* name) { return window_->GetPaintManager().FindControl(name); }
    login_web_view* web_view(const wchar_t* name) { return dynamic_cast<login_web_view*>(control(name)); }
    // The view's browser control; null until the view loaded its first page.
    UiLib::CCefBrowserUI* browser(const wchar_t* name) {
        login_web_view* view = web_view(name);
        return view ? view->browser() : nullptr;
    }
    std::wstring text(const wchar_t* name) { return control(name)->GetText().GetData(); }
    bool remember_ticked() { return dynamic_cast<UiLib::COptionUI*>(control(L"opt_remember"))->IsSelected(); }
    std::wstring page() {
        auto* tabs = dynamic_cast<UiLib::CTabLayoutUI*>(control(L"tab_layout"));
        return tabs->GetItemAt(tabs->GetCurSel())->GetName().GetData();
    }
    bool press(const wchar_t* name) { return uitest::click(*window_, window_->GetPaintManager(), name); }
    // What follows `prefix` in the newest title starting with it, waited for up to 20 s.
    std::optional<std::wstring> wait_title(const std::wstring& prefix) {
        std::optional<std::wstring> found;
        uitest::pump_until(
            [&] {
                for (auto it = titles.titles.rbegin(); it != titles.titles.rend(); ++it) {
                    if (it->rfind(prefix, 0) == 0) {
                        found = it->substr(prefix.size());
                        return true;
                    }
                }
                return false;
            },
            20000);
        return found;
    }
    bool login_asked() {
        for (const loopback::RpcCall& call : rpc.calls())
            if (call.method == "loginWithAccountPwd") return true;
        return false;
    }

    dlg_login* window_ = nullptr;
    UiLib::HWND handle_ = nullptr;
    TitleRecorder titles;
};

}  // namespace

// The engine's processes are children of this one once a page shows.
bool engine_processes_run() {
    for (const auto& process : process_tree::below(getpid()))
        if (process.name.rfind("QtWebEngine", 0) == 0) return true;
    return false;
}

TEST_F(QrPage, TheFirstPageOfAViewMakesItsBrowserWithTheSkinsAttributesAndStartsTheEngine) {
    own_pages()->serve("/qr/plain.html", "<html><body>qr</body></html>");
    open();
    for (const wchar_t* name : {L"cef_bk", L"cef_QRcode"}) {
        ASSERT_NE(web_view(name), nullptr);
        EXPECT_EQ(browser(name), nullptr) << "a browser before the window showed a page";
    }
    set_web_key(L"pc_scan_qrcode_url", origin_of(*own_pages()) + "/qr/plain.html");
    ASSERT_TRUE(press(L"btn_QRcode"));
    EXPECT_EQ(page(), L"layout_panel_QRcode");
    UiLib::CCefBrowserUI* qrcode = browser(L"cef_QRcode");
    ASSERT_NE(qrcode, nullptr);
    EXPECT_FALSE(qrcode->IsTransparent()) << "the skin's attribute reaches the browser control";
    EXPECT_EQ(browser(L"cef_bk"), nullptr) << "the other view shows no page yet";
    EXPECT_TRUE(qelcef::started());
    EXPECT_TRUE(uitest::pump_until(engine_processes_run, 20000));
    EXPECT_TRUE(uitest::pump_until([&] { return qrcode->IsLoadEnd(); }, 20000));

    ASSERT_TRUE(press_qr_page_back(*window_));
    EXPECT_EQ(page(), L"layout_panel_login");
}

TEST_F(QrPage, TheAnimationPageLoadsBehindTheAccountPage) {
    own_pages()->serve("/anim.html", "<html><body><script>document.title = 'moving';</script></body></html>");
    open();
    set_web_key(L"pc_login_animation_url", origin_of(*own_pages()) + "/anim.html");
    // The window's own request to load the animation (also sent when the configuration arrives).
    get_login_event_center().SendEvent(EVT_LOGIN_ERROR, 0, 30602);
    UiLib::CCefBrowserUI* background = browser(L"cef_bk");
    ASSERT_NE(background, nullptr) << "cef_bk loads the animation";
    EXPECT_TRUE(background->IsTransparent()) << "the page shows over the window's own colour";
    background->SetEventHandler(&titles);
    EXPECT_TRUE(wait_title(L"moving"));
    EXPECT_EQ(std::wstring(background->GetCurUrl().GetData()),
              utf8_to_wide(origin_of(*own_pages()) + "/anim.html"));
    EXPECT_EQ(page(), L"layout_panel_login");
    background->SetEventHandler(nullptr);
}

TEST_F(QrPage, ThePageGetsTheIdentityOnlyInItsTopFrameAndHandsTheLoginBackToTheAccountPage) {
    // A Version.ini without sid, and a signed-in user in the global data.
    tree.write_file(tree.bin() / "Version.ini", "[VersionInfo]\nver=9.1.0.5\n");
    own_pages()->serve("/qr/index.html", qr_page(*other_pages()));
    for (page_server* server : {own_pages().get(), other_pages().get()})
        server->serve("/qr/frame.html", frame_page);
    other_pages()->serve("/qr/other.html", other_top_page);
    open();
    set_web_key(L"pc_scan_qrcode_url", origin_of(*own_pages()) + "/qr/index.html");
    qel::kx::statebank_wrapper* data = manager->main().get_statebank_wrapper();
    ASSERT_NE(data, nullptr);
    data->user_mgr.set_user_number(10087);
    data->user_mgr.set_token(L"token-of-u1");
    const std::wstring identity = client_info();
    ASSERT_EQ(identity.rfind(L"windows^", 0), 0u) << wide_to_utf8(identity);

    auto* account = dynamic_cast<UiLib::CRichEditUI*>(control(L"edit_account"));
    auto* password = dynamic_cast<UiLib::CRichEditUI*>(control(L"edit_password"));
    account->SetText(L"u0");
    password->SetText(L"p0");
    dynamic_cast<UiLib::COptionUI*>(control(L"opt_remember"))->Selected(true);

    ASSERT_TRUE(press(L"btn_QRcode"));
    EXPECT_EQ(page(), L"layout_panel_QRcode");
    UiLib::CCefBrowserUI* qrcode = browser(L"cef_QRcode");
    ASSERT_NE(qrcode, nullptr);
    qrcode->SetEventHandler(&titles);
    const std::vector<std::wstring> answers = split(wait_title(L"answers:").value_or(L""), L" | ");
    ASSERT_EQ(answers.size(), 6u) << "the page's calls were not all answered";
    EXPECT_EQ(answers[0], L"{\"code\":200,\"responseData\":{\"clientInfo\":\"" + identity +
                              L"\",\"sid\":\"FERLO_TELVORANE\"}}");
    EXPECT_TRUE(std::regex_match(answers[1], std::wregex(LR"(\{"code":200,"responseData":\{"userId":"10087",)"
                                                         LR"("hashKey":"[^"]*","token":"token-of-u1"\}\})")))
        << wide_to_utf8(answers[1]);
    for (size_t i = 2; i < answers.size(); ++i)
        EXPECT_EQ(answers[i], error_answer) << "frames get no identity: " << wide_to_utf8(answers[i]);

    // Logins handed back with the wrong arguments, or by a frame: nothing changes.
    titles.titles.clear();
    ASSERT_TRUE(
        qrcode->ExecuteJavaScript(LR"(
      var answered = 0;
      function counted() { if (++answered == 5) document.title = 'ignored'; }
      external.goback_login('u9', counted);
      external.goback_login('u9', 'pw-9', 'x', counted);
      external.goback_login('u9', 5, counted);
      window.onmessage = function(e) { if (/_goback$/.test(e.data.name)) counted(); };
      for (var i = 0; i < frames.length; i++) frames[i].postMessage('goback', '*');)"));
    ASSERT_TRUE(wait_title(L"ignored"));
    EXPECT_EQ(page(), L"layout_panel_QRcode");
    EXPECT_EQ(text(L"edit_account"), L"u0");
    EXPECT_EQ(text(L"edit_password"), L"p0");
    EXPECT_TRUE(remember_ticked());

    // A page of another origin on top: the error answers, and its login is not taken.
    ASSERT_TRUE(qrcode->LoadUrl(utf8_to_wide(origin_of(*other_pages()) + "/qr/other.html").c_str()));
    std::vector<std::wstring> other = split(wait_title(L"other:").value_or(L""), L" | ");
    std::sort(other.begin(), other.end());
    EXPECT_EQ(other, (std::vector<std::wstring>{L"account=" + error_answer, L"goback=null",
                                                L"info=" + error_answer}));
    EXPECT_EQ(page(), L"layout_panel_QRcode");
    EXPECT_EQ(text(L"edit_account"), L"u0");

    // The page itself hands two texts back: the account page shows them, nothing is sent.
    titles.titles.clear();
    ASSERT_TRUE(qrcode->LoadUrl(utf8_to_wide(origin_of(*own_pages()) + "/qr/index.html").c_str()));
    ASSERT_TRUE(wait_title(L"answers:"));
    ASSERT_TRUE(qrcode->ExecuteJavaScript(L"external.goback_login('u9', 'pw-9');"));
    ASSERT_TRUE(uitest::pump_until([&] { return page() == L"layout_panel_login"; }, 20000));
    EXPECT_EQ(text(L"edit_account"), L"u9");
    EXPECT_EQ(text(L"edit_password"), L"pw-9");
    EXPECT_FALSE(remember_ticked());
    EXPECT_TRUE(uitest::pump_until(
        [&] { return std::wstring(qrcode->GetCurUrl().GetData()) == L"about:blank"; }, 20000))
        << wide_to_utf8(qrcode->GetCurUrl().GetData());
    EXPECT_FALSE(control(L"layout_panel_loging")->IsVisible());
    EXPECT_EQ(window_->login_request(), 0u);
    EXPECT_FALSE(login_asked());
    // The password holds a dash: the test folder's random name in the log's lines holds only
    // letters and digits, so it cannot hold the password by chance.
    EXPECT_TRUE(never_logged("pw-9"));
}
