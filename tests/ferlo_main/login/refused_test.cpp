// A login the loopback service refuses, through the real bridge: the window shows the service's own
// failure line and stays on the account page. A process of its own (the SDK takes its settings once).
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/login_page_functions.h"
#include "ferlo_host/main_object.h"
#include "framework/text.h"
#include "hang_guard.h"
#include "interface/ipemo_op.h"
#include "interface/module_ids.h"
#include "interface/pub/iim_auth.h"
#include "page_functions_test.h"
#include "sign_in_tree.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"
#include "uitest/ui_driver.h"

using namespace ferlo;
using namespace std::chrono_literals;

TEST_F(SignInTree, RefusedLoginShowsTheServicesFailureLineAndStaysOnTheAccountPage) {
    auto* window = new dlg_login;
    const UiLib::HWND handle = window->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(uitest::pump_until([&] { return window->configuration_ready(); }, 10000));

    UiLib::CPaintManagerUI& pm = window->GetPaintManager();
    dynamic_cast<UiLib::CRichEditUI*>(pm.FindControl(L"edit_account"))->SetText(L"u1");
    dynamic_cast<UiLib::CRichEditUI*>(pm.FindControl(L"edit_password"))->SetText(L"not-the-password");
    pm.FindControl(L"lab_err_desc")->SetText(L"");
    ASSERT_TRUE(uitest::click(*window, pm, L"btn_login"));
    EXPECT_TRUE(rpc.wait_for_call("loginWithAccountPwd", hang_guard::limit(10s)));

    // The loopback service refuses a wrong password with 401 and a line in the interface's language.
    ASSERT_TRUE(
        uitest::pump_until([&] { return !pm.FindControl(L"lab_err_desc")->GetText().IsEmpty(); }, 10000))
        << "no failure line";
    EXPECT_EQ(pm.FindControl(L"lab_err_desc")->GetText().str(), L"密码错误");
    EXPECT_FALSE(pm.FindControl(L"layout_panel_loging")->IsVisible());
    EXPECT_TRUE(pm.FindControl(L"layout_panel_login")->IsVisible());
    EXPECT_TRUE(UiLib::IsWindow(handle));
    EXPECT_EQ(manager->main().main_window(), nullptr);
    EXPECT_EQ(lc.logged_in_links(), 0u) << "a refused login opens no long connection";
    EXPECT_TRUE(never_logged("not-the-password"));

    window->Close();
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
}

TEST_F(SignInTree, QrPageGetsTheClientIdentityWithTheDefaultSidFromTheBridge) {
    // A Version.ini without sid.
    tree.write_file(tree.bin() / "Version.ini", "[VersionInfo]\nver=9.1.0.5\n");
    auto* window = new dlg_login;
    const UiLib::HWND handle = window->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0);
    ASSERT_NE(handle, nullptr);
    void* found = nullptr;
    ASSERT_TRUE(
        manager->main().query_interface_ex(&found, qel::kx::module_ids::statebank, L"iweb_srv_ini_op"));
    auto* web = static_cast<qel::glb::iweb_srv_ini_op*>(found);
    web->set_string(L"DEFAULT", L"pc_scan_qrcode_url", L"http://127.0.0.1:8080/qr/");
    web->release();
    ASSERT_TRUE(wait_for_bridge());
    found = nullptr;
    ASSERT_TRUE(manager->main().query_interface_ex(&found, qel::kx::module_ids::svcbridge, L"IImAuth"));
    auto* auth = static_cast<qel::pub::IImAuth*>(found);
    const std::wstring client_info = auth->GetClientInfo();
    auth->release();
    ASSERT_FALSE(client_info.empty());

    UiLib::CCefBrowserUI qrcode;
    register_page_functions(*window, qrcode);
    const UiLib::CefScriptRetValue answer =
        page_test::call(qrcode, L"getClientInfo", page_test::arguments(L"http://127.0.0.1:8080", true));
    EXPECT_EQ(answer.type, 3);
    EXPECT_EQ(answer.strValue, L"{\"code\":200,\"responseData\":{\"clientInfo\":\"" + client_info +
                                   L"\",\"sid\":\"FERLO_TELVORANE\"}}");
    EXPECT_EQ(client_info.rfind(L"windows^", 0), 0u) << page_test::narrow(client_info);
    for (const auto& [origin, main_frame] :
         {std::pair{L"http://127.0.0.1:8080", false}, std::pair{L"http://127.0.0.1:9090", true}}) {
        EXPECT_EQ(
            page_test::call(qrcode, L"getClientInfo", page_test::arguments(origin, main_frame)).strValue,
            L"{\"code\":202,\"descript\":\"程序内部异常\"}")
            << page_test::narrow(origin) << main_frame;
    }
    window->Close();
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
}
