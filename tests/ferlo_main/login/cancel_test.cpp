// Cancelling a login through the real bridge against the loopback service (a process of its own:
// the SDK takes its settings once).
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/main_object.h"
#include "framework/text.h"
#include "sign_in_tree.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"
#include "uitest/ui_driver.h"

using namespace ferlo;
using namespace std::chrono_literals;

TEST_F(SignInTree, CancelledLoginReturnsToTheAccountPageWithoutTextAndDropsTheLongConnection) {
    auto* window = new dlg_login;
    const UiLib::HWND handle = window->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(uitest::pump_until([&] { return window->configuration_ready(); }, 10000));

    UiLib::CPaintManagerUI& pm = window->GetPaintManager();
    dynamic_cast<UiLib::CRichEditUI*>(pm.FindControl(L"edit_account"))->SetText(L"u1");
    dynamic_cast<UiLib::CRichEditUI*>(pm.FindControl(L"edit_password"))
        ->SetText(qel::kx::utility::utf8_to_wide(kPassword).c_str());
    pm.FindControl(L"lab_err_desc")->SetText(L"");
    // The service answers late, so the cancel comes first.
    rpc.set_reply_delay(loopback::kHeldReplies);
    ASSERT_TRUE(uitest::click(*window, pm, L"btn_login"));
    ASSERT_NE(window->login_request(), 0u);
    ASSERT_TRUE(uitest::click(*window, pm, L"btn_cancel"));
    EXPECT_TRUE(logged("click btn_cancel"));
    EXPECT_FALSE(pm.FindControl(L"layout_panel_loging")->IsVisible()) << "the form comes back at once";
    // A new attempt meanwhile waits for the cancelled one's result, so it is never taken for its own.
    ASSERT_TRUE(uitest::click(*window, pm, L"btn_login"));
    EXPECT_TRUE(pm.FindControl(L"layout_panel_loging")->IsVisible());
    ASSERT_TRUE(uitest::click(*window, pm, L"btn_cancel"));
    rpc.set_reply_delay(0ms);

    EXPECT_TRUE(UiLib::IsWindow(handle));
    EXPECT_EQ(manager->main().main_window(), nullptr);
    EXPECT_EQ(pm.FindControl(L"lab_err_desc")->GetText(), L"");
    EXPECT_TRUE(uitest::pump_until([&] { return logged("DisconnectLong"); }));
    // The window forgets a request once its result came, and a result comes only after the
    // long connection's login was answered: a login the cancel failed to stop is signed in by
    // then, and only the drop brings the count back to nothing.
    EXPECT_TRUE(uitest::pump_until([&] { return window->login_request() == 0; }, 30000))
        << "the cancelled login's result came";
    EXPECT_TRUE(uitest::pump_until([&] { return lc.logged_in_links() == 0; }, 10000))
        << "no long connection stays signed in";
    EXPECT_TRUE(never_logged(kPassword));

    window->Close();
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
}
