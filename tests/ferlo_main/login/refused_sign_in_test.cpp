// A login the loopback service refuses, through the real bridge: the window shows the service's own
// failure line and stays on the account page. A process of its own (the SDK takes its settings once).
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/main_object.h"
#include "framework/text.h"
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
    EXPECT_TRUE(rpc.wait_for_call("loginWithAccountPwd", 10s));

    // The loopback service refuses a wrong password with 401 "wrong password".
    ASSERT_TRUE(
        uitest::pump_until([&] { return !pm.FindControl(L"lab_err_desc")->GetText().IsEmpty(); }, 10000))
        << "no failure line";
    EXPECT_EQ(pm.FindControl(L"lab_err_desc")->GetText(), L"wrong password");
    EXPECT_FALSE(pm.FindControl(L"layout_panel_loging")->IsVisible());
    EXPECT_TRUE(pm.FindControl(L"layout_panel_login")->IsVisible());
    EXPECT_TRUE(UiLib::IsWindow(handle));
    EXPECT_EQ(manager->main().main_window(), nullptr);
    EXPECT_EQ(lc.logged_in_links(), 0u) << "a refused login opens no long connection";
    EXPECT_TRUE(never_logged("not-the-password"));

    window->Close();
    uitest::pump_until([&] { return !UiLib::IsWindow(handle); });
}
