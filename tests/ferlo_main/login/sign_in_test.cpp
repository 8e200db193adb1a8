// A login through the real bridge against the loopback service, from the typed account to the
// main window. One sign-in per process (the SDK takes its settings once).
#include <peers/loopback/http_peer.h>
#include <regex>
#include <string>
#include <vector>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/login_page_functions.h"
#include "ferlo_host/main_object.h"
#include "framework/text.h"
#include "hang_guard.h"
#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/module_ids.h"
#include "interface/statebank_wrapper.h"
#include "page_functions_test.h"
#include "sign_in_tree.h"
#include "table_rows.h"
#include "uilib/button.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"
#include "uitest/ui_driver.h"
#include "winport/private_temp.h"
#include "winport/profile.h"

using namespace ferlo;
using namespace std::chrono_literals;

namespace {

// The place of the `nth` line (from 0) holding `text`, or -1.
int nth_holding(const std::vector<std::string>& lines, const std::string& text, int nth) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos && nth-- == 0) return static_cast<int>(i);
    return -1;
}

}  // namespace

TEST_F(SignInTree, TypedAccountSignsInOnceTheConfigurationArrivesAndOpensTheMainWindow) {
    TempFolder runtime("XDG_RUNTIME_DIR");
    peers::loopback::http_peer crash_peer;
    ASSERT_NE(crash_peer.start(), 0);
    peers::loopback::scripted_answer crash_conf;
    crash_conf.body = "[Config]\nMINIDUMP_TYPE=34\n";
    crash_peer.script("/crash.ini", crash_conf);

    // The configuration the bridge fetches at its start waits until the login was pressed.
    rpc.set_reply_delay(loopback::kHeldReplies);
    auto* window = new dlg_login;
    const UiLib::HWND handle = window->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0);
    ASSERT_NE(handle, nullptr);
    void* found = nullptr;
    ASSERT_TRUE(
        manager->main().query_interface_ex(&found, qel::kx::module_ids::statebank, L"iweb_srv_ini_op"));
    auto* web = static_cast<qel::glb::iweb_srv_ini_op*>(found);
    web->set_string(L"DEFAULT", L"pc_crash_log_url", L"http://crash.example/upload/");
    web->set_string(L"DEFAULT", L"pc_crash_http_log",
                    qel::kx::utility::utf8_to_wide(crash_peer.url("/crash.ini")).c_str());
    web->release();

    web->set_string(L"DEFAULT", L"pc_scan_qrcode_url", L"http://127.0.0.1:8080/qr/");
    // The QR-code page's functions, asked once the user signed in.
    UiLib::CCefBrowserUI qrcode;
    register_page_functions(*window, qrcode);

    UiLib::CPaintManagerUI& pm = window->GetPaintManager();
    auto* account = dynamic_cast<UiLib::CRichEditUI*>(pm.FindControl(L"edit_account"));
    auto* password = dynamic_cast<UiLib::CRichEditUI*>(pm.FindControl(L"edit_password"));
    ASSERT_TRUE(account && password);
    account->SetText(L" u1 ");
    password->SetText(qel::kx::utility::utf8_to_wide(kPassword).c_str());
    dynamic_cast<UiLib::COptionUI*>(pm.FindControl(L"opt_remember"))->Selected(true);
    ASSERT_FALSE(window->configuration_ready());
    ASSERT_TRUE(uitest::click(*window, pm, L"btn_login"));
    EXPECT_TRUE(pm.FindControl(L"layout_panel_loging")->IsVisible());
    rpc.set_reply_delay(0ms);

    ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }, 20000))
        << "the login did not end";
    // Nothing is sent before the configuration: the bridge is asked for the login only by the
    // attempt that the configuration's arrival resumed, both on the UI thread.
    const std::vector<std::string> lines = log_lines();
    const int resumed = nth_holding(lines, "dlg_login::do_login() acc=", 1);
    ASSERT_GE(resumed, 0) << "the configuration's arrival resumed the login";
    EXPECT_GT(nth_holding(lines, "ParloAuthImpl::LoginWithAccountPwd", 0), resumed)
        << "nothing is sent before the configuration";
    EXPECT_TRUE(rpc.wait_for_call("loginWithAccountPwd", hang_guard::limit(1s)));
    EXPECT_TRUE(lc.logged_in_links() > 0) << "the long connection signed in";
    EXPECT_TRUE(logged("dlg_login::show_main_wnd() close"));
    host_main_window* main_window = manager->main().main_window();
    ASSERT_NE(main_window, nullptr) << "the main window is open";

    // The saved login: user number, the account as typed without blanks, the password only protected.
    void* db = nullptr;
    ASSERT_TRUE(manager->main().query_interface_ex(&db, qel::kx::module_ids::data, L"isys_cfg"));
    std::string rows;
    ASSERT_TRUE(uitest::pump_until([&] {
        rows = table_rows(static_cast<isqlite3_db*>(db),
                          "select user_id, user_def, save_password, password from login_info", 4);
        return !rows.empty();
    }));
    // The user number the global data holds for the signed-in user (the bridge's login handler
    // stores it there).
    const int32_t user = manager->main().get_statebank_wrapper()->user_mgr.get_user_number();
    EXPECT_EQ(user, static_cast<int32_t>(login_services::kUserId))
        << "the service's user id in the global data";
    EXPECT_EQ(rows.rfind(std::to_string(login_services::kUserId) + "|u1|1|", 0), 0u) << rows;
    EXPECT_EQ(rows.find(kPassword), std::string::npos) << rows;

    const std::wstring crash_file = winport::private_temp_folder() + L"qel_crash_conf.tmp";
    EXPECT_EQ(winport::get_profile_string(L"crash", L"crashlog_upload", L"", crash_file, 1024),
              L"http://crash.example/upload/");
    EXPECT_EQ(winport::get_profile_string(L"crash", L"crashlog_http", L"", crash_file, 1024),
              qel::kx::utility::utf8_to_wide(crash_peer.url("/crash.ini")));
    EXPECT_TRUE(uitest::pump_until(
        [&] { return winport::get_profile_string(L"crash", L"dump_type", L"", crash_file, 64) == L"34"; }));
    EXPECT_TRUE(never_logged(kPassword));

    // The hash key mixes in the current millisecond, so only its form is fixed.
    const std::wstring account_answer =
        page_test::call(qrcode, L"getAccount", page_test::arguments(L"http://127.0.0.1:8080", true)).strValue;
    EXPECT_TRUE(
        std::regex_match(account_answer, std::wregex(LR"(\{"code":200,"responseData":\{"userId":"10087",)"
                                                     LR"("hashKey":"[0-9A-F]{32}",)"
                                                     LR"("token":"token-of-u1-10087-abcdef"\}\})")))
        << qel::kx::utility::wide_to_utf8(account_answer);
    EXPECT_EQ(page_test::call(qrcode, L"getAccount", page_test::arguments(L"http://127.0.0.1:8080", false))
                  .strValue,
              L"{\"code\":202,\"descript\":\"程序内部异常\"}")
        << "an iframe of the page gets no token";

    auto* main = dynamic_cast<UiLib::CWindowWnd*>(main_window);
    if (main) {
        const UiLib::HWND main_handle = main->GetHWND();
        main->Close();
        EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(main_handle); }));
    }
}
