// The login window offscreen in a host install tree with the real data store and global data
// (no bridge: results are posted on the login centre as the bridge posts them).
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/combo_dropbox_item.h"
#include "ferlo_host/command_line.h"
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/dlg_login_auth.h"
#include "ferlo_host/host_events.h"
#include "ferlo_host/login_page_functions.h"
#include "ferlo_host/login_web_views.h"
#include "ferlo_host/main_object.h"
#include "framework/text.h"
#include "interface/event_ids.h"
#include "interface/module_ids.h"
#include "interface/pub/login_result.h"
#include "interface/statebank_wrapper.h"
#include "login_tree.h"
#include "page_functions_test.h"
#include "peers/loopback/http_peer.h"
#include "qelcef/engine.h"
#include "uilib/combo.h"
#include "uilib/container.h"
#include "uilib/language.h"
#include "uilib/log.h"
#include "uilib/message_box.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"
#include "uilib/tab_layout.h"
#include "uilib/window.h"
#include "uilib/window_geometry.h"
#include "uitest/ui_driver.h"

using namespace ferlo;
namespace ev = qel::kx::events;

namespace {

std::string narrow(const std::wstring& text) {
    return qel::kx::utility::wide_to_utf8(text);
}

// Another copy of the host holding the login-in-progress mutex of an account until it goes.
class other_copy {
public:
    // Starts the holder program and blocks until it prints its first line. A line such as "ready
    // 4711" gives the pid 4711; with other output, or when the program cannot be started, pid_
    // stays 0 and ready() is false.
    other_copy(const std::string& sid, const std::string& account) {
        pipe_ = popen((std::string(LOGIN_HOLDER) + " logging '" + sid + "' '" + account + "'").c_str(), "r");
        int pid = 0;
        if (pipe_ && std::fscanf(pipe_, "ready %d", &pid) == 1) pid_ = pid;
    }
    // The signal has to come before pclose, because pclose waits for the child to end and would
    // hang on a holder that is still running.
    ~other_copy() {
        if (pid_ > 0) kill(pid_, SIGTERM);
        if (pipe_) pclose(pipe_);
    }
    bool ready() const { return pid_ > 0; }

private:
    FILE* pipe_ = nullptr;
    int pid_ = 0;
};

// Opens the login window on demand, posts events to it through the login centre and collects the
// toolkit's log lines. The fixture does not delete window_: once the window has closed the pointer
// may be stale, so handle_ together with IsWindow decides whether it can still be used.
class LoginWindow : public LoginTree {
protected:
    void SetUp() override {
        LoginTree::SetUp();
        // The sink keeps the address of this fixture, so TearDown must replace it before the
        // fixture goes.
        UiLib::SetLogSink([this](const std::wstring& line) {
            std::lock_guard<std::mutex> lock(toolkit_mutex_);
            toolkit_lines_.push_back(line);
        });
    }
    void TearDown() override {
        // A test may have closed the window itself, and then window_ must not be touched. The pump
        // waits until the window is gone, since the loader it works with is taken down below.
        if (window_ && UiLib::IsWindow(handle_)) {
            window_->Close();
            EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle_); }));
        }
        // The sink, the unattended answer and the host arguments are set through global calls and
        // would carry over into the next test, so they are put back here.
        UiLib::SetLogSink({});
        UiLib::MessageBoxW::SetUnattendedAnswer(-1);
        set_host_arguments({});
        LoginTree::TearDown();
    }

    // Stores successful logins (account, user number, time, remembered) and starts the host
    // again, as a later start of the program finds them.
    void seed(const std::vector<std::tuple<std::wstring, int32_t, int64_t, bool>>& logins) {
        load_components();
        const saved_logins store(manager->main().get_statebank_wrapper()->root.get(), L"");
        for (const auto& [account, user, time, remember] : logins) {
            // The stored password is "pw-" plus the account, which lets a test predict the
            // password field: u3 gives pw-u3.
            const saved_logins::attempt made = store.prepare_attempt(account, L"pw-" + account, 1, true);
            ASSERT_TRUE(made);
            ASSERT_TRUE(store.store_success(made, user, remember, time, nullptr));
        }
        // The rows are waited for with the loop pumping, so the loader is not taken down while
        // logins are still missing from the store.
        ASSERT_TRUE(uitest::pump_until([&] { return store.rows().size() == logins.size(); }));
        // The qualified call takes down the loader and its components but leaves this fixture's
        // log sink in place. The tree's files stay as well, and the new loader instance over the
        // same folder finds the logins in them.
        LoginTree::TearDown();
        manager = dll_manager::create_instance(tree.program_folder());
        ASSERT_TRUE(manager->load_log_module());
    }

    void open() {
        // May be called again in one test after the first window has closed; window_ and handle_
        // then refer to the new one.
        window_ = new dlg_login;
        handle_ = window_->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0);
        ASSERT_NE(handle_, nullptr);
        ASSERT_TRUE(uitest::pump_paints());
    }

    UiLib::CControlUI* control(const wchar_t* name) { return window_->GetPaintManager().FindControl(name); }
    std::wstring text(const wchar_t* name) {
        UiLib::CControlUI* found = control(name);
        // A missing control gives <missing> and not an empty text, so a check for an empty field
        // cannot pass on a wrong name.
        return found ? found->GetText().GetData() : L"<missing>";
    }
    bool visible(const wchar_t* name) {
        UiLib::CControlUI* found = control(name);
        // A missing control counts as not visible. An EXPECT_FALSE on this therefore does not
        // prove that the name exists in the skin.
        return found && found->IsVisible();
    }
    // The name of the page tab_layout shows.
    std::wstring page() {
        auto* tabs = dynamic_cast<UiLib::CTabLayoutUI*>(control(L"tab_layout"));
        UiLib::CControlUI* shown = tabs ? tabs->GetItemAt(tabs->GetCurSel()) : nullptr;
        // An empty name means that tab_layout was not found or has no page selected.
        return shown ? shown->GetName().GetData() : L"";
    }
    UiLib::CComboUI* combo() { return dynamic_cast<UiLib::CComboUI*>(control(L"combo_account")); }
    std::vector<std::wstring> combo_accounts() {
        std::vector<std::wstring> accounts;
        for (int i = 0; i < combo()->GetCount(); ++i)
            accounts.push_back(dynamic_cast<combo_dropbox_item*>(combo()->GetItemAt(i))->GetAccount());
        return accounts;
    }
    void press(const wchar_t* name) {
        ASSERT_TRUE(uitest::click(*window_, window_->GetPaintManager(), name)) << narrow(name);
    }
    void post(int32_t id, intptr_t wparam, intptr_t lparam) {
        // The event takes the way through the login centre instead of calling the window. The pump
        // below runs the handler before post returns, so callers can check the result at once; an
        // object whose address travels in wparam or lparam must live at least that long.
        get_login_event_center().PostEvent(static_cast<UiLib::UINT>(id), static_cast<UiLib::WPARAM>(wparam),
                                           lparam);
        ASSERT_TRUE(uitest::pump_posted());
    }
    std::wstring lang(const wchar_t* section, const wchar_t* key) {
        return UiLib::CLanguageUI::GetString(section, key).GetData();
    }
    qel::glb::icfg_read_mgr& ui_config() {
        // Returns the live configuration object and not a copy, so a change made by a test reaches
        // the open window. It needs the statebank wrapper, which exists once the components are
        // loaded.
        return *manager->main().get_statebank_wrapper()->cfg_read_mgr.get();
    }
    std::vector<std::wstring> toolkit_lines() {
        // The copy is made under the lock, so a caller can walk through it while the sink goes on
        // adding lines.
        std::lock_guard<std::mutex> lock(toolkit_mutex_);
        return toolkit_lines_;
    }
    void type_into(const wchar_t* name, const std::wstring& value) {
        auto* edit = dynamic_cast<UiLib::CRichEditUI*>(control(name));
        ASSERT_NE(edit, nullptr);
        // Emptying the field first makes the typed value replace the old content. With an empty
        // value nothing is typed and the field is left cleared.
        edit->SetText(L"");
        edit->SetFocus();
        uitest::type_text(*window_, value);
    }

    dlg_login* window_ = nullptr;
    UiLib::HWND handle_ = nullptr;
    std::mutex toolkit_mutex_;
    std::vector<std::wstring> toolkit_lines_;
};

// A set-up that stopped before it made the loader, as one whose build lacks a module file.
class LoginTreeWithoutItsLoader : public LoginTree {
protected:
    void SetUp() override {}
};

}  // namespace

TEST_F(LoginTreeWithoutItsLoader, TakesItselfDownWithoutALoader) {
    // The body confirms the starting state. The behaviour under test follows it: the base TearDown
    // has to return early on the null manager instead of using it.
    EXPECT_EQ(manager, nullptr);
}

TEST_F(LoginWindow, ListsSavedLoginsNewestFirstAndMatchesTypedAccountsExactly) {
    // The times 100, 300 and 200 follow neither the order of insertion nor its reverse, so the
    // expected list u3, u2, u1 shows that the rows are sorted by time.
    seed({{L"u1", 101, 100, true}, {L"u3", 103, 300, true}, {L"u2", 102, 200, false}});
    set_host_arguments({L"Ferlo:logout?"});
    open();
    EXPECT_EQ(combo_accounts(), (std::vector<std::wstring>{L"u3", L"u2", L"u1"}));
    EXPECT_EQ(text(L"edit_account"), L"u3");
    EXPECT_EQ(text(L"edit_password"), L"pw-u3");
    EXPECT_TRUE(dynamic_cast<UiLib::COptionUI*>(control(L"opt_remember"))->IsSelected());

    type_into(L"edit_account", L"U1");
    EXPECT_EQ(text(L"edit_password"), L"") << "another case is another account";
    EXPECT_FALSE(dynamic_cast<UiLib::COptionUI*>(control(L"opt_remember"))->IsSelected());
    type_into(L"edit_account", L"u1");
    EXPECT_EQ(text(L"edit_password"), L"pw-u1");
    EXPECT_TRUE(dynamic_cast<UiLib::COptionUI*>(control(L"opt_remember"))->IsSelected());

    // Choosing the row that does not remember its password empties the password field.
    combo()->SelectItem(1);
    EXPECT_EQ(text(L"edit_account"), L"u2");
    EXPECT_EQ(text(L"edit_password"), L"");

    // Deleting the shown first row shows the next one; the store loses it too.
    post(EVT_DELETE_SAVED_LOGIN, 0, 0);
    EXPECT_EQ(combo_accounts(), (std::vector<std::wstring>{L"u2", L"u1"}));
    EXPECT_EQ(text(L"edit_account"), L"u2");
    post(EVT_DELETE_SAVED_LOGIN, 7, 0);
    EXPECT_EQ(combo()->GetCount(), 2) << "no such row";
    // Two rows are left, u2 at index 0 and u1 at index 1. Deleting index 1 first keeps index 0
    // valid for the second event.
    post(EVT_DELETE_SAVED_LOGIN, 1, 0);
    post(EVT_DELETE_SAVED_LOGIN, 0, 0);
    EXPECT_EQ(combo()->GetCount(), 0);
    EXPECT_EQ(text(L"edit_account"), L"");
    EXPECT_EQ(text(L"edit_password"), L"");
    // A separate store object over the same root shows that the saved data changed and not just
    // the list on the screen.
    const saved_logins store(manager->main().get_statebank_wrapper()->root.get(), L"");
    EXPECT_TRUE(uitest::pump_until([&] { return store.rows().empty(); }));
}

TEST_F(LoginWindow, ErrorEventsShowTheirTextsOnTheErrorPanel) {
    open();
    post(EVT_LOGIN_ERROR, -600, 30604);
    EXPECT_EQ(page(), L"layout_panel_err");
    EXPECT_EQ(text(L"label_content"), lang(L"dlg_login", L"err_pwd"));
    EXPECT_TRUE(visible(L"btn_get_pwd"));
    // The setting is read when an error event arrives and not when the window opens: the same
    // error posted again now hides the button.
    ui_config().hide_forget_pwd = 1;
    post(EVT_LOGIN_ERROR, -600, 30604);
    EXPECT_FALSE(visible(L"btn_get_pwd"));
    // Back to 0, so that the hidden button in the cases below is due to their error codes and not
    // to this setting.
    ui_config().hide_forget_pwd = 0;

    const struct {
        int32_t code;
        int32_t detail;
        const wchar_t* key;
    } cases[] = {
        {-605, 1048575, L"err_no_interface"}, {-7, 3, L"err_unknown"}, {-405, 1048575, L"err_send_failed"}};
    for (const auto& c : cases) {
        post(EVT_LOGIN_ERROR, c.code, c.detail);
        EXPECT_EQ(text(L"label_content"), lang(L"dlg_login", c.key) + L"\n" +
                                              lang(L"dlg_login", L"err_code") + std::to_wstring(c.detail));
        EXPECT_FALSE(visible(L"btn_get_pwd"));
    }
    // The comparisons above would also hold if the lookups on both sides came back empty, so one
    // text is checked on its own.
    EXPECT_FALSE(lang(L"dlg_login", L"err_no_interface").empty()) << "the language file has the texts";
    press(L"btn_back");
    EXPECT_EQ(page(), L"layout_panel_login");
}

TEST_F(LoginWindow, OfflineTheQrCodePageShowsTheDisconnectionButTheAccountLoginStillStarts) {
    open();
    // The first parameter 0 tells the window that the network is gone. The page then shows the
    // disconnection text with detail -1, the same form that error -604 has in the text tests.
    post(EVT_NET_ADAPTER_CHANGED, 0, 0);
    press(L"btn_QRcode");
    EXPECT_EQ(page(), L"layout_panel_err");
    EXPECT_EQ(text(L"label_content"),
              lang(L"dlg_login", L"err_disconnection") + L"\n" + lang(L"dlg_login", L"err_code") + L"-1");
    press(L"btn_back");
    post(ev::WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS, 1, 0);
    type_into(L"edit_account", L"u1");
    type_into(L"edit_password", L"pw");
    press(L"btn_login");
    // Reaching the bridge lookup proves that the password login started although the window is
    // offline. The lookup fails because this tree has no bridge.
    EXPECT_TRUE(logged(
        "dlg_login::DoLoginParlo(LPCTSTR lpszAccount, LPCTSTR lpszPassword) query_interface_ex failed"));
}

TEST_F(LoginWindow, OnlineTheQrCodePageWithoutAnAddressStaysClosedWithoutAMessage) {
    open();
    press(L"btn_QRcode");
    EXPECT_EQ(page(), L"layout_panel_login");
}

TEST_F(LoginWindow, TheWebViewsHoldNoBrowserAndStartNoEngineBeforeTheyShowAPage) {
    open();
    // The configuration arrives: the window asks for its animation, of which it knows no address.
    post(ev::WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS, 1, 0);
    // No address for the page is configured either, so the press must not create a browser. Both
    // views exist as controls while their browser() is still null.
    press(L"btn_QRcode");
    for (const wchar_t* name : {L"cef_bk", L"cef_QRcode"}) {
        auto* view = dynamic_cast<login_web_view*>(control(name));
        ASSERT_NE(view, nullptr) << narrow(name);
        EXPECT_EQ(view->browser(), nullptr) << narrow(name);
    }
    EXPECT_FALSE(qelcef::started()) << "the window started the browser engine without a page";
}

// As root without the sandbox switch the engine cannot start: the QR-code page shows without its
// page, and its own back button leads back (the error panel has one of the same name).
TEST_F(LoginWindow, AsRootWithoutTheSandboxSwitchTheQrCodePageShowsEmptyAndLeadsBack) {
    if (geteuid() != 0 || std::getenv("QTWEBENGINE_DISABLE_SANDBOX"))
        GTEST_SKIP() << "only root without the sandbox switch cannot run the engine";
    open();
    void* found = nullptr;
    ASSERT_TRUE(
        manager->main().query_interface_ex(&found, qel::kx::module_ids::statebank, L"iweb_srv_ini_op"));
    auto* web = static_cast<qel::glb::iweb_srv_ini_op*>(found);
    // With an address set the button has a page to open, unlike in the tests before this one. That
    // is why the QR-code page comes up here even though the engine does not start.
    web->set_string(L"DEFAULT", L"pc_scan_qrcode_url", L"http://127.0.0.1:8080/qr/index.html");
    web->release();
    press(L"btn_QRcode");
    EXPECT_EQ(page(), L"layout_panel_QRcode");
    EXPECT_FALSE(qelcef::started());
    ASSERT_TRUE(press_qr_page_back(*window_));
    EXPECT_EQ(page(), L"layout_panel_login");
}

TEST_F(LoginWindow, LoginResultsOfThisWindowShowTheirLineOnTheAccountPage) {
    open();
    const struct {
        int32_t code;
        int32_t flag;
        std::wstring line;
    } cases[] = {{2800, 1, L""},
                 {6999, 1, L"service says no"},
                 {2001, 1, L"service says no"},
                 {7000, 1, lang(L"dlg_login", L"network_error")},
                 {60100, 1, lang(L"dlg_login", L"network_error")},
                 {2001, 0, L"untouched"}};
    for (const auto& c : cases) {
        // With flag 0 the line starts as "untouched" and must stay so, because the result does not
        // belong to this window's login. With flag 1 it starts empty, so a text found there
        // afterwards was written by the handler.
        control(L"lab_err_desc")->SetText(L"untouched");
        if (c.flag == 1) control(L"lab_err_desc")->SetText(L"");
        // The progress panel is shown by hand in each round, otherwise finding it hidden
        // afterwards would say nothing about the handler.
        control(L"layout_panel_loging")->SetVisible(true);
        qel::pub::LoginResultImpl result;
        result.code = c.code;
        result.loginFlag = c.flag;
        result.msg->assign(L"service says no");
        // The first parameter -1 reports a failure, and the second carries the address of result.
        // That object is local to this round, so the pump has to run the handler before the round
        // ends.
        get_login_event_center().PostEvent(ev::WM_GLB_IM2UI_IM_REG_RET, static_cast<UiLib::WPARAM>(-1),
                                           reinterpret_cast<intptr_t>(&result));
        ASSERT_TRUE(uitest::pump_posted());
        EXPECT_EQ(text(L"lab_err_desc"), c.line) << c.code << "/" << c.flag;
        EXPECT_FALSE(visible(L"layout_panel_loging"));
        EXPECT_EQ(page(), L"layout_panel_login");
    }
    EXPECT_TRUE(logged("dlg_login::on_im_reg_ret(): im reg ret failed, ret[-1]"));
    // Success of another window's login only changes the page.
    control(L"layout_panel_loging")->SetVisible(true);
    post(ev::WM_GLB_IM2UI_IM_REG_RET, 1, 0);
    EXPECT_FALSE(visible(L"layout_panel_loging"));
    EXPECT_TRUE(UiLib::IsWindow(handle_));
}

TEST_F(LoginWindow, ALoginWaitsForTheConfigurationAndLogsNoSecret) {
    open();
    // The account has a character the random names of the test's folders never hold, so the log's
    // paths cannot contain it by chance.
    type_into(L"edit_account", L" u-1 ");
    type_into(L"edit_password", L"s3cret-pw");
    press(L"btn_login");
    EXPECT_TRUE(visible(L"layout_panel_loging"));
    // The field holds two spaces around three characters, so the logged length 5 is that of the
    // text before trimming.
    EXPECT_TRUE(logged("dlg_login::do_login() acc=5")) << "the account as typed, by its length";
    // The first parameter tells which fetch succeeded. With 0 the login goes on waiting; with 1,
    // sent further down, the login held since the button press is taken up again without another
    // press.
    post(ev::WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS, 0, 0);
    EXPECT_FALSE(window_->configuration_ready()) << "only the fetch of the start-up counts";
    EXPECT_FALSE(logged(
        "dlg_login::DoLoginParlo(LPCTSTR lpszAccount, LPCTSTR lpszPassword) query_interface_ex failed"));
    post(ev::WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS, 1, 0);
    EXPECT_TRUE(window_->configuration_ready());
    EXPECT_TRUE(logged(
        "dlg_login::DoLoginParlo(LPCTSTR lpszAccount, LPCTSTR lpszPassword) query_interface_ex failed"))
        << "the waiting login went on to the bridge, which this tree lacks";
    EXPECT_TRUE(never_logged("s3cret-pw"));
    EXPECT_TRUE(never_logged("u-1"));

    // A failed configuration fetch sends the attempt back to the account page.
    post(ev::EVT_GET_CONFIG_BEFORE_LOGIN_FAILED, 1, 0);
    EXPECT_FALSE(visible(L"layout_panel_loging"));
    EXPECT_FALSE(window_->configuration_ready());
    EXPECT_EQ(text(L"lab_err_desc"), lang(L"dlg_login", L"get_login_config_fail"));

    // Empty fields are hinted, nothing starts.
    type_into(L"edit_password", L"");
    press(L"btn_login");
    EXPECT_EQ(text(L"lab_err_desc"), lang(L"dlg_login", L"msgbox_text_password_empty"));
    EXPECT_FALSE(visible(L"layout_panel_loging"));
    // Three spaces count as an empty account, so this check works on the trimmed text, unlike the
    // logged length. The password is still empty from the step before, which shows that the
    // account is checked first.
    type_into(L"edit_account", L"   ");
    press(L"btn_login");
    EXPECT_EQ(text(L"lab_err_desc"), lang(L"dlg_login", L"msgbox_text_account_empty"));
}

// Attempts that cannot go on end on the account page with the typed account and a line, and 取消
// always brings the form back: nothing may leave "正在登录…" up for ever.
TEST_F(LoginWindow, AnAttemptThatCannotGoOnReturnsToTheFormWithItsText) {
    open();
    type_into(L"edit_account", L"u1");
    type_into(L"edit_password", L"pw");
    press(L"btn_login");
    EXPECT_TRUE(visible(L"layout_panel_loging")) << "waits for the start-up's configuration";
    // Cancelling works here although no result will ever arrive, because the attempt was still
    // waiting for the configuration. The form must come back with the account as it was typed.
    press(L"btn_cancel");
    EXPECT_FALSE(visible(L"layout_panel_loging")) << "nothing was sent: 取消 needs no result";
    EXPECT_EQ(page(), L"layout_panel_login");
    EXPECT_EQ(text(L"edit_account"), L"u1");

    post(ev::EVT_GET_CONFIG_BEFORE_LOGIN_FAILED, 1, 0);
    type_into(L"edit_account", L"u2");
    type_into(L"edit_password", L"pw");
    // Emptied first, so the text found after the press comes from this press and not from the
    // failure event above.
    control(L"lab_err_desc")->SetText(L"");
    press(L"btn_login");
    EXPECT_FALSE(visible(L"layout_panel_loging")) << "the configuration cannot be asked again here";
    EXPECT_EQ(text(L"lab_err_desc"), lang(L"dlg_login", L"get_login_config_fail"));
    EXPECT_EQ(text(L"edit_account"), L"u2");

    // A success that arrives after the failure lifts the failed state. The next press gets past
    // the configuration and ends one step later, at the missing bridge, with a different text.
    post(ev::WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS, 1, 0);
    press(L"btn_login");
    EXPECT_FALSE(visible(L"layout_panel_loging")) << "no bridge in this tree";
    EXPECT_EQ(text(L"lab_err_desc"), lang(L"dlg_login", L"err_no_interface"));
    EXPECT_EQ(text(L"edit_account"), L"u2");
}

TEST_F(LoginWindow, TheSettingsButtonOpensTheMenuUnderItsLeftEdge) {
    open();
    // No menu may be open yet, or the search below could find one that this press did not open.
    ASSERT_EQ(UiLib::FindWindow(L"MenuWnd"), nullptr);
    press(L"btnSysSetting");
    UiLib::HWND menu = nullptr;
    ASSERT_TRUE(uitest::pump_until([&] { return (menu = UiLib::FindWindow(L"MenuWnd")) != nullptr; }, 2000));
    const UiLib::RECT button = control(L"btnSysSetting")->GetPos();
    // GetPos gives the button in client coordinates while GetWindowRect gives the menu in screen
    // coordinates. The button's lower left corner is therefore converted before the two are
    // compared.
    UiLib::POINT corner{button.left, button.bottom};
    UiLib::ClientToScreen(handle_, &corner);
    UiLib::RECT placed{};
    ASSERT_TRUE(UiLib::GetWindowRect(menu, &placed));
    EXPECT_EQ(placed.left, corner.x);
    EXPECT_EQ(placed.top, corner.y);
    UiLib::SendMessage(menu, UiLib::WM_CLOSE);
    EXPECT_TRUE(uitest::pump_until([&] { return UiLib::FindWindow(L"MenuWnd") == nullptr; }, 2000));
}

TEST_F(LoginWindow, AnAccountAnotherCopyIsSigningInStaysOnTheAccountPage) {
    open();
    // The configuration is reported first, so the login would not wait for it. What stops the
    // attempt is then the account held by the other process.
    post(ev::WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS, 1, 0);
    // "-": never in the random names of the test's folders, which the log's paths hold.
    const other_copy other(narrow(manager->main().get_sid()), "u-1");
    // Without a running holder the login would go on to the bridge, and the checks below would
    // fail for a reason that has nothing to do with the account's mutex.
    ASSERT_TRUE(other.ready());
    type_into(L"edit_account", L"u-1");
    type_into(L"edit_password", L"pw");
    press(L"btn_login");
    EXPECT_FALSE(visible(L"layout_panel_loging"));
    EXPECT_EQ(page(), L"layout_panel_login");
    EXPECT_EQ(text(L"lab_err_desc"), lang(L"dlg_login", L"err_already_login"));
    EXPECT_FALSE(logged(
        "dlg_login::DoLoginParlo(LPCTSTR lpszAccount, LPCTSTR lpszPassword) query_interface_ex failed"))
        << "nothing was asked of the bridge";
    EXPECT_TRUE(never_logged("u-1")) << "the mutexes log the account's length only";
}

TEST_F(LoginWindow, DirectoryCheckAsksTheHttpPeerAndNeverLogsTheQuery) {
    // The peer serves two scripted answers: "false" under /check refuses the account and "TRUE"
    // under /accept lets it through, which also shows that capitals are understood.
    peers::loopback::http_peer peer;
    ASSERT_NE(peer.start(), 0);
    peers::loopback::scripted_answer refuse;
    refuse.body = "false";
    peer.script("/check", refuse);
    peers::loopback::scripted_answer accept;
    accept.body = "TRUE";
    peer.script("/accept", accept);
    open();
    post(ev::WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS, 1, 0);
    // With check_ad set, a login asks the address in check_url first and goes on to the bridge
    // only after a positive answer. The setting is changed after the window opened and still
    // applies to the next press.
    ui_config().check_ad = 1;
    ui_config().qel_pwd->assign(L"qel-secret");

    // A check address too short to ask ends on the error panel instead of waiting for ever.
    ui_config().check_url->assign(L"http://");
    type_into(L"edit_account", L"张三&x");
    type_into(L"edit_password", L"pw&1");
    press(L"btn_login");
    EXPECT_EQ(page(), L"layout_panel_err");
    EXPECT_FALSE(visible(L"layout_panel_loging"));
    EXPECT_EQ(text(L"label_content"),
              lang(L"dlg_login", L"err_param_error") + L"\n" + lang(L"dlg_login", L"err_code") + L"0");

    ui_config().check_url->assign(qel::kx::utility::utf8_to_wide(peer.url("/check")).c_str());
    press(L"btn_back");
    press(L"btn_login");
    ASSERT_TRUE(uitest::pump_until([&] { return text(L"label_content") == lang(L"dlg_login", L"err_pwd"); }));
    // Exactly one request also shows that the attempt with the short address sent nothing to the
    // peer.
    ASSERT_EQ(peer.requests().size(), 1u);
    // Both values are percent-encoded as UTF-8: 张 becomes E5 BC A0, 三 becomes E4 B8 89 and &
    // becomes 26. An & left as it is would end the value and begin another parameter, so the
    // password pw&1 would arrive as pw.
    EXPECT_EQ(peer.requests()[0].target, "/check?pwd=pw%261&username=%E5%BC%A0%E4%B8%89%26x");

    ui_config().check_url->assign(qel::kx::utility::utf8_to_wide(peer.url("/accept")).c_str());
    press(L"btn_back");
    press(L"btn_login");
    ASSERT_TRUE(uitest::pump_until([&] {
        return logged(
            "dlg_login::DoLoginParlo(LPCTSTR lpszAccount, LPCTSTR lpszPassword) query_interface_ex failed");
    }));
    // The password is searched for both as typed and as encoded, and the parameter names are
    // included, so a logged request address is noticed in either form.
    for (const char* secret : {"pw&1", "pw%261", "qel-secret", "username=", "pwd="})
        EXPECT_TRUE(never_logged(secret));
}

TEST_F(LoginWindow, ForcedLogoutNoticeNamesTheDeviceAndOffersTheResetPage) {
    uitest::TimerScale fast(0.01);
    set_host_arguments({L"Ferlo:forceout?code=13&device=1"});
    open();
    EXPECT_TRUE(logged("forceout login, cmd param[Ferlo:forceout?code=13&device=1]"));
    // The notice is a message box, recognised here by its text in the toolkit's log lines. It is
    // polled for, since it need not have appeared by the time open() returns.
    EXPECT_TRUE(uitest::pump_until([&] {
        for (const std::wstring& line : toolkit_lines())
            if (line.find(lang(L"main", L"force_out_with_auth")) != std::wstring::npos) return true;
        return false;
    }));
    window_->Close();
    // The first window has to be gone before open() overwrites window_ and handle_, because
    // TearDown closes just the window those two name.
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle_); }));

    // From here on message boxes are answered with their first button, which for this notice leads
    // to the password page. TearDown sets the answer back to -1.
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
    // Code 5 takes the notice that names the device, and device 2 is looked up as device_ios. Code
    // 13 above asked for verification instead.
    set_host_arguments({L"Ferlo:forceout?code=5&device=2"});
    open();
    ASSERT_TRUE(uitest::pump_until([&] { return page() == L"layout_panel_pwd"; }));
    bool named = false;
    for (const std::wstring& line : toolkit_lines())
        named = named || line.find(lang(L"main", L"device_ios")) != std::wstring::npos;
    EXPECT_TRUE(named);
}

namespace {

// Searches a control and everything below it, depth first, and returns the first match. Starting
// at one row finds that row's own btn_delete, although 200 rows hold a control of that name. A
// null root or an unknown name gives null, and a control that is not a container ends its branch.
UiLib::CControlUI* find_in(UiLib::CControlUI* root, const wchar_t* name) {
    if (!root) return nullptr;
    if (root->GetName() == name) return root;
    auto* container = dynamic_cast<UiLib::CContainerUI*>(root);
    for (int i = 0; container && i < container->GetCount(); ++i) {
        if (UiLib::CControlUI* found = find_in(container->GetItemAt(i), name)) return found;
    }
    return nullptr;
}

}  // namespace

TEST_F(LoginWindow, AccountRowsShareOneParsedSkinAndShowTheirState) {
    open();
    for (int i = 0; i < 200; ++i) {
        saved_login_row row;
        row.account = L"acc" + std::to_wstring(i);
        row.face = L"/faces/" + std::to_wstring(i) + L".png";
        // The result is one more than the index passed in: 1 for the first row, 200 for the last.
        EXPECT_EQ(window_->add_saved_login_item(row, i), i + 1);
    }
    // A negative index is answered with -1 and adds nothing, as the count of 200 on the next line
    // confirms.
    EXPECT_EQ(window_->add_saved_login_item(saved_login_row(), -1), -1);
    ASSERT_EQ(combo()->GetCount(), 200);
    auto* row = dynamic_cast<combo_dropbox_item*>(combo()->GetItemAt(150));
    ASSERT_NE(row, nullptr);
    row->DoInit();  // a second call changes nothing
    auto* label = find_in(row, L"label_account");
    ASSERT_NE(label, nullptr) << "the row was built from the item skin";
    EXPECT_EQ(label->GetText(), L"acc150");
    EXPECT_EQ(find_in(row, L"btn_face")->GetBkImage(), L"/faces/150.png");
    EXPECT_EQ(row->GetCount(), 1) << "built once";
    // The count belongs to the class and not to a row, so it has to stay at 1 after 200 rows here,
    // and also when other tests of the same process have built rows before.
    EXPECT_EQ(combo_dropbox_item::skin_parse_count(), 1)
        << "the item skin is read from its file once per process";

    row->Select(true);
    // The colours are ARGB values: opaque white on the selected row, dark grey on the others.
    EXPECT_EQ(label->GetTextColor(), 0xFFFFFFFFu);
    row->Select(false);
    EXPECT_EQ(label->GetTextColor(), 0xFF333333u);

    // The hover events are handed straight to the row, so the check needs neither a pointer
    // position nor an opened list.
    UiLib::TEventUI enter;
    enter.Type = UiLib::UIEVENT_MOUSEENTER;
    row->DoEvent(enter);
    EXPECT_TRUE(find_in(row, L"btn_delete")->IsVisible());
    UiLib::TEventUI leave;
    leave.Type = UiLib::UIEVENT_MOUSELEAVE;
    row->DoEvent(leave);
    EXPECT_FALSE(find_in(row, L"btn_delete")->IsVisible());
}

TEST(AccountRow, TheDeleteStripReachesFromTheListTopToTheRowsBottom) {
    const struct {
        int x, y;
        bool inside;
    } cases[] = {{220, 2, true},   {237, 109, true}, {230, 60, true},  {219, 60, false},
                 {238, 60, false}, {230, 1, false},  {230, 110, false}};
    // The left and top edges belong to the strip, the right and bottom edges do not: x 237 is
    // inside and 238 is not, y 109 is inside and 110 is not. The bottom moves with the row, from
    // 26 for row 0 to 110 for row 3, which is 28 a row. The strip of row 3 thus also covers the
    // height of the rows above it, as the point 230,60 shows.
    EXPECT_EQ(combo_dropbox_item::delete_strip(3), (UiLib::RECT{220, 2, 238, 110}));
    for (const auto& c : cases)
        EXPECT_EQ(combo_dropbox_item::hits_delete({c.x, c.y}, 3), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE(combo_dropbox_item::hits_delete({230, 30}, 0)) << "row 0 ends at 26";
    EXPECT_TRUE(combo_dropbox_item::hits_delete({230, 25}, 0));
}

TEST_F(LoginWindow, EnterLogsInWithBothFieldsAndAsksForTheMissingOne) {
    open();
    type_into(L"edit_account", L"u1");
    type_into(L"edit_password", L"");
    uitest::press_key(*window_, Qt::Key_Return);
    // The collected lines are not cleared during a test, so this tells whether a text has come up
    // at all since the set-up. It cannot tell a second message from the first one with the same
    // text.
    const auto asked = [&](const wchar_t* key) {
        for (const std::wstring& line : toolkit_lines())
            if (line.find(lang(L"dlg_login", key)) != std::wstring::npos) return true;
        return false;
    };
    EXPECT_TRUE(asked(L"msgbox_text_password_empty"));
    // The focus has to move to the field that was missing, so that the user can type on at once.
    EXPECT_EQ(window_->GetPaintManager().GetFocus(), control(L"edit_password"));
    EXPECT_EQ(text(L"edit_password"), L"") << "Enter inserts no line";

    // Both fields are empty now, and the account is the one asked for.
    type_into(L"edit_account", L"");
    uitest::press_key(*window_, Qt::Key_Return);
    EXPECT_TRUE(asked(L"msgbox_text_account_empty"));
    EXPECT_EQ(window_->GetPaintManager().GetFocus(), control(L"edit_account"));

    post(ev::WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS, 1, 0);
    type_into(L"edit_account", L"u1");
    type_into(L"edit_password", L"pw");
    uitest::press_key(*window_, Qt::Key_Return);
    EXPECT_TRUE(logged(
        "dlg_login::DoLoginParlo(LPCTSTR lpszAccount, LPCTSTR lpszPassword) query_interface_ex failed"));
}

TEST_F(LoginWindow, AnUpdateHandOffEndsTheWindow) {
    open();
    post(EVT_PATCH_UPDATE_LAUNCHED, 0, 0);
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle_); }));
    // The main object has to forget the window as well, or it would go on handing out a pointer to
    // a window that has closed.
    EXPECT_EQ(manager->main().login_window(), nullptr);
}

namespace {

// A login result as the bridge posts it with "verify this device".
std::unique_ptr<qel::pub::LoginResultImpl> verification_result(const wchar_t* mobile, const wchar_t* email,
                                                               int32_t code = 2528,
                                                               const wchar_t* msg = L"") {
    // The defaults give the result that opens the verification page; a refusal passes its own code
    // and message. An empty mobile or email stands for a channel that is not bound. The caller
    // owns the result, and since the events carry just its address, it must outlive the post that
    // sends it.
    auto result = std::make_unique<qel::pub::LoginResultImpl>();
    result->code = code;
    result->msgText.assign(msg);
    result->loginFlag = 1;
    result->uid = 10087;
    result->bindType = 1;
    result->bindMobileText.assign(mobile);
    result->bindEmailText.assign(email);
    return result;
}

}  // namespace

TEST_F(LoginWindow, VerificationPageShowsOnlyTheBoundChannels) {
    open();
    struct channels {
        const wchar_t* mobile;
        const wchar_t* email;
    };
    // The four rows are the four combinations of bound and unbound channels. With neither bound
    // the page still opens, and both groups of controls are hidden.
    for (const channels row : {channels{L"13812345678", L""}, channels{L"", L"a@example.com"},
                               channels{L"13812345678", L"a@example.com"}, channels{L"", L""}}) {
        const auto result = verification_result(row.mobile, row.email);
        post(ev::EVT_LOGIN_NEED_AUTH, reinterpret_cast<intptr_t>(result.get()), 0);
        ASSERT_NE(window_->auth_page(), nullptr);
        EXPECT_EQ(page(), L"layout_panel_auth");
        // Fetched again in every round, because a new result replaces the page and with it the
        // controls of the round before.
        UiLib::CControlUI* root = window_->auth_page()->GetRoot();
        const auto shown = [&](const wchar_t* name) { return root->FindControl(name)->IsVisible(); };
        EXPECT_EQ(shown(L"lbl_bind_mobile"), *row.mobile != 0) << narrow(row.mobile);
        EXPECT_EQ(shown(L"btn_mobile_auth"), *row.mobile != 0) << narrow(row.mobile);
        EXPECT_EQ(shown(L"lbl_bind_email"), *row.email != 0) << narrow(row.email);
        EXPECT_EQ(shown(L"btn_email_auth"), *row.email != 0) << narrow(row.email);
        if (*row.email) {
            EXPECT_NE(root->FindControl(L"lbl_bind_email")->GetText().str().find(row.email),
                      std::wstring::npos);
        }
        // Sentinel: the steps the result posted have run.
        ASSERT_TRUE(uitest::pump_posted());
        auto* container = dynamic_cast<UiLib::CContainerUI*>(control(L"layout_panel_auth"));
        EXPECT_EQ(container->GetCount(), 1) << "a new result replaces the page";
    }
    EXPECT_TRUE(never_logged("13812345678"));
    EXPECT_TRUE(never_logged("a@example.com"));
}

TEST_F(LoginWindow, VerificationPageKeepsRefusalsAndEndsOnTimeouts) {
    open();
    const auto asked = [&](const wchar_t* key) {
        for (const std::wstring& line : toolkit_lines())
            if (line.find(lang(L"dlg_login", key)) != std::wstring::npos) return true;
        return false;
    };
    // Looked up at each use, because the page can be replaced or removed between two events. It
    // gives null while no page is open.
    const auto auth_root = [&] { return window_->auth_page() ? window_->auth_page()->GetRoot() : nullptr; };
    const auto page_gone = [&] {
        auto* container = dynamic_cast<UiLib::CContainerUI*>(control(L"layout_panel_auth"));
        // The account page can be showing while the old page's controls are still in their
        // container. The wait lets the loop remove them, and after that auth_page() must be null
        // too.
        return uitest::pump_until([&] { return container->GetCount() == 0; }, 1000) && !window_->auth_page();
    };
    const auto result = verification_result(L"13812345678", L"");
    qel::kx::str_impl refusal(L"too often");

    // A refused code request keeps the page and lets the user ask again.
    post(ev::EVT_LOGIN_NEED_AUTH, reinterpret_cast<intptr_t>(result.get()), 0);
    ASSERT_NE(auth_root(), nullptr);
    // The code decides what happens, not the event: 2511 keeps the page here, while 60100 with the
    // same event and the same text ends the verification further down.
    post(ev::EVT_SEND_CODE_FOR_DEVICE_BINDING_FAILED, 2511, reinterpret_cast<intptr_t>(&refusal));
    EXPECT_EQ(page(), L"layout_panel_auth");
    EXPECT_TRUE(auth_root()->FindControl(L"btn_get_code")->IsEnabled());
    EXPECT_TRUE(auth_root()->FindControl(L"btn_mobile_auth")->IsEnabled());

    // A refused code login returns to the code page with the OK button enabled.
    const auto wrong = verification_result(L"13812345678", L"", 401, L"wrong code");
    // Shown by hand to stand for a code login in progress, so that the check below proves the
    // handler hides it.
    control(L"layout_panel_loging")->SetVisible(true);
    post(ev::EVT_LOGIN_AUTH_RESULT, reinterpret_cast<intptr_t>(wrong.get()), 0);
    EXPECT_EQ(page(), L"layout_panel_auth");
    EXPECT_FALSE(visible(L"layout_panel_loging"));
    EXPECT_TRUE(auth_root()->FindControl(L"btn_ok")->IsEnabled());

    // Leaving the code field empty shows the hint; coming back hides it.
    UiLib::CControlUI* code = auth_root()->FindControl(L"edit_code");
    UiLib::CControlUI* hint = auth_root()->FindControl(L"lbl_code_err");
    // The hint depends on the empty field losing the focus, so the field must have it first.
    // SetFocus(nullptr) then takes it away without giving it to another control.
    window_->GetPaintManager().SetFocus(code);
    window_->GetPaintManager().SetFocus(nullptr);
    EXPECT_TRUE(hint->IsVisible());
    EXPECT_EQ(hint->GetText(), lang(L"dlg_login", L"register_code_invalid"));
    EXPECT_TRUE(auth_root()->FindControl(L"lbl_code_icon")->IsVisible());
    window_->GetPaintManager().SetFocus(code);
    EXPECT_FALSE(hint->IsVisible());
    EXPECT_FALSE(auth_root()->FindControl(L"lbl_code_icon")->IsVisible());

    // The verification ran out (code request) or the network failed: a message box, the account page.
    post(ev::EVT_SEND_CODE_FOR_DEVICE_BINDING_FAILED, 60100, reinterpret_cast<intptr_t>(&refusal));
    EXPECT_TRUE(asked(L"msgbox_err_device_auth_timeout"));
    EXPECT_EQ(page(), L"layout_panel_login");
    EXPECT_TRUE(page_gone());

    // The same for the code login (2534), and the back button.
    post(ev::EVT_LOGIN_NEED_AUTH, reinterpret_cast<intptr_t>(result.get()), 0);
    const auto expired = verification_result(L"13812345678", L"", 2534, L"expired");
    // 2534 ends the verification, whereas 401 through the same event kept the page above.
    post(ev::EVT_LOGIN_AUTH_RESULT, reinterpret_cast<intptr_t>(expired.get()), 0);
    EXPECT_EQ(page(), L"layout_panel_login");
    EXPECT_TRUE(page_gone());
    post(ev::EVT_LOGIN_NEED_AUTH, reinterpret_cast<intptr_t>(result.get()), 0);
    ASSERT_EQ(page(), L"layout_panel_auth");
    press(L"btn_back_login");
    EXPECT_EQ(page(), L"layout_panel_login");
    EXPECT_TRUE(page_gone());
    // Without the bridge the channel button asks nothing, and the page stays usable.
    post(ev::EVT_LOGIN_NEED_AUTH, reinterpret_cast<intptr_t>(result.get()), 0);
    press(L"btn_mobile_auth");
    EXPECT_EQ(page(), L"layout_panel_auth");
}

// Calls the functions offered to the QR-code page directly, with a made-up origin and frame. The
// requests that must be answered come first, then the calls that must leave the login form alone,
// and last the one call that fills it.
TEST_F(LoginWindow, QrPageFunctionsServeOnlyTheTopFrameOfTheConfiguredPage) {
    open();
    void* found = nullptr;
    ASSERT_TRUE(
        manager->main().query_interface_ex(&found, qel::kx::module_ids::statebank, L"iweb_srv_ini_op"));
    auto* web = static_cast<qel::glb::iweb_srv_ini_op*>(found);
    web->set_string(L"DEFAULT", L"pc_scan_qrcode_url", L"http://127.0.0.1:8080/qr/index.html");
    web->release();
    // A browser control made by the test takes the place of the window's own view. The functions
    // are registered on it and called through page_test::call, so no engine has to start.
    UiLib::CCefBrowserUI qrcode;
    register_page_functions(*window_, qrcode);
    using page_test::arguments;
    using page_test::call;
    // The origin is the scheme, host and port of the configured address without its path. The same
    // host at port 9090 counts as another origin further down.
    const std::wstring origin = L"http://127.0.0.1:8080";

    // Without the bridge the identity functions answer the error, even to the page.
    for (const wchar_t* name : {L"getClientInfo", L"getAccount"}) {
        const UiLib::CefScriptRetValue result = call(qrcode, name, arguments(origin, true));
        // In these answers type 3 comes with a text in strValue and type 1 with a truth value in
        // bValue, so the type has to be checked before the value means anything.
        EXPECT_EQ(result.type, 3);
        EXPECT_EQ(result.strValue, L"{\"code\":202,\"descript\":\"程序内部异常\"}");
    }
    EXPECT_TRUE(logged("query_interface_ex IImAuth in idll.svcbridge.dll failed"));
    const UiLib::CefScriptRetValue weixin =
        call(qrcode, L"doWeixinLogin", arguments(origin, true, {L"key-1"}));
    EXPECT_EQ(weixin.type, 1);
    EXPECT_TRUE(weixin.bValue);
    EXPECT_TRUE(never_logged("key-1"));
    const UiLib::CefScriptRetValue url =
        call(qrcode, L"read_config_data", arguments(origin, true, {L"pc_scan_qrcode_url"}));
    EXPECT_EQ(url.type, 3);
    EXPECT_EQ(url.strValue, L"http://127.0.0.1:8080/qr/index.html");
    const UiLib::CefScriptRetValue unknown =
        call(qrcode, L"read_config_data", arguments(origin, true, {L"no_such_key"}));
    // A key that is not configured gives an empty text of the same type as a found one, and not an
    // error object as the identity functions do.
    EXPECT_EQ(unknown.type, 3);
    EXPECT_EQ(unknown.strValue, L"");

    // The login form: only two texts from the page's top frame fill it.
    type_into(L"edit_account", L"u0");
    type_into(L"edit_password", L"p0");
    // Selected beforehand, so that the call with an empty password can be seen to leave the option
    // alone and the accepted call at the end to clear it.
    dynamic_cast<UiLib::COptionUI*>(control(L"opt_remember"))->Selected(true);
    auto with_number = arguments(origin, true, {L"u9"});
    // The number takes the second place, where the password belongs. The list then has the right
    // length, so it is the type of the entry that must get the call ignored.
    with_number->SetInt(1, 5);
    const struct {
        const char* what;
        UiLib::CefListValueRef list;
    } ignored[] = {{"one text", arguments(origin, true, {L"u9"})},
                   {"three texts", arguments(origin, true, {L"u9", L"pw-9", L"x"})},
                   {"a number", with_number},
                   {"an iframe", arguments(origin, false, {L"u9", L"pw-9"})},
                   {"another origin", arguments(L"http://127.0.0.1:9090", true, {L"u9", L"pw-9"})}};
    for (const auto& c : ignored) {
        // Another page is put up before each call, so that a call which wrongly led back to the
        // account page would show.
        window_->show_page(control(L"layout_panel_err"));
        const UiLib::CefScriptRetValue result = call(qrcode, L"goback_login", c.list);
        // goback_login answers type 0 whether it ignores the call or acts on it. The fields and
        // the page are what tells the two apart.
        EXPECT_EQ(result.type, 0) << c.what;
        EXPECT_EQ(text(L"edit_account"), L"u0") << c.what;
        EXPECT_EQ(page(), L"layout_panel_err") << c.what;
    }
    // An empty password returns to the account page and leaves the fields.
    window_->show_page(control(L"layout_panel_QRcode"));
    call(qrcode, L"goback_login", arguments(origin, true, {L"u9", L""}));
    EXPECT_EQ(page(), L"layout_panel_login");
    EXPECT_EQ(text(L"edit_account"), L"u0");
    EXPECT_TRUE(dynamic_cast<UiLib::COptionUI*>(control(L"opt_remember"))->IsSelected());

    window_->show_page(control(L"layout_panel_QRcode"));
    const UiLib::CefScriptRetValue back =
        call(qrcode, L"goback_login", arguments(origin, true, {L"u9", L"pw-9"}));
    EXPECT_EQ(back.type, 0);
    EXPECT_EQ(page(), L"layout_panel_login");
    EXPECT_EQ(text(L"edit_account"), L"u9");
    EXPECT_EQ(text(L"edit_password"), L"pw-9");
    EXPECT_FALSE(dynamic_cast<UiLib::COptionUI*>(control(L"opt_remember"))->IsSelected());
    EXPECT_FALSE(visible(L"layout_panel_loging")) << "nothing is sent";
    EXPECT_EQ(window_->login_request(), 0u);
    // The password holds a dash: the test folder's random name in the log's lines holds only
    // letters and digits, so it cannot hold the password by chance.
    EXPECT_TRUE(never_logged("pw-9"));
}
