// The login window shows before the bridge (and the SDK with it) is loaded: a login pressed
// meanwhile waits for the bridge's registration and its configuration, then signs in through the
// real bridge against the loopback service (a process of its own: the SDK takes its settings once).
#include <algorithm>

#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/main_object.h"
#include "framework/text.h"
#include "interface/module_ids.h"
#include "sign_in_tree.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"
#include "uitest/ui_driver.h"

using namespace ferlo;
using namespace std::chrono_literals;

TEST_F(SignInTree, ALoginPressedBeforeTheBridgeIsRegisteredWaitsForItAndSignsIn) {
    auto* window = new dlg_login;
    const UiLib::HWND handle = window->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(manager->find_component(qel::kx::module_ids::svcbridge), nullptr)
        << "the window is made without waiting for the bridge";

    UiLib::CPaintManagerUI& pm = window->GetPaintManager();
    dynamic_cast<UiLib::CRichEditUI*>(pm.FindControl(L"edit_account"))->SetText(L"u1");
    dynamic_cast<UiLib::CRichEditUI*>(pm.FindControl(L"edit_password"))
        ->SetText(qel::kx::utility::utf8_to_wide(kPassword).c_str());
    ASSERT_TRUE(uitest::click(*window, pm, L"btn_login"));
    EXPECT_TRUE(pm.FindControl(L"layout_panel_loging")->IsVisible()) << "the attempt waits, shown";

    ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }, 20000))
        << "the login did not end";
    EXPECT_TRUE(logged("dlg_login::show_main_wnd() close"));
    EXPECT_TRUE(lc.logged_in_links() > 0) << "the long connection signed in";
    const std::vector<loopback::RpcCall> calls = rpc.calls();
    const auto login = std::find_if(calls.begin(), calls.end(), [](const loopback::RpcCall& call) {
        return call.method == "loginWithAccountPwd";
    });
    ASSERT_NE(login, calls.end());
    EXPECT_EQ(std::count_if(calls.begin(), login,
                            [](const loopback::RpcCall& call) { return call.method == "getConfigsNoLogin"; }),
              1)
        << "the configuration before the login is asked once";

    host_main_window* main_window = manager->main().main_window();
    ASSERT_NE(main_window, nullptr) << "the main window is open";
    if (auto* main = dynamic_cast<UiLib::CWindowWnd*>(main_window)) {
        const UiLib::HWND main_handle = main->GetHWND();
        main->Close();
        EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(main_handle); }));
    }
}
