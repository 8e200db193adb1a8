// A login the service answers with "verify this device", through the real bridge against the
// loopback service: the verification page asks a code for the bound mobile number, counts down
// on the timer driver and signs in with the code. A process of its own (one sign-in per process).
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/dlg_login_auth.h"
#include "ferlo_host/main_object.h"
#include "framework/text.h"
#include "hang_guard.h"
#include "sign_in_tree.h"
#include "uilib/language.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"
#include "uilib/tab_layout.h"
#include "uitest/ui_driver.h"

using namespace ferlo;
using namespace std::chrono_literals;

namespace {

// Signs in through the login window, follows the service's answer to the verification page, and
// checks at each stage both what the page shows and what the loopback service recorded. This
// number is given to the service at set-up, looked for in the page's label and at the end searched
// for in the log. The stages build on each other: the code request starts the countdown and leaves
// an issued code at the service, and typing that code completes the sign-in.
constexpr const char* kMobile = "13812345678";

class AuthSignInTree : public SignInTree {
protected:
    // The number is set before the base set-up runs, so it is already in place for whatever that
    // starts.
    void SetUp() override {
        services.verify_with_mobile = kMobile;
        SignInTree::SetUp();
    }
};

// Builds the expected label from the same language entry the page uses, so the test holds in any
// wording: 59 replaces the two characters of "%d". An entry without "%d" makes replace throw
// std::out_of_range instead of yielding a wrong text.
std::wstring timer_text(int seconds) {
    std::wstring text = UiLib::CLanguageUI::GetString(L"dlg_login", L"get_code_timer").GetData();
    text.replace(text.find(L"%d"), 2, std::to_wstring(seconds));
    return text;
}

}  // namespace

TEST_F(AuthSignInTree, BoundMobileGetsACodeCountsDownAndSignsInWithTheCode) {
    auto* window = new dlg_login;
    // The handle is kept beside the pointer because the login's end is later read from it, without
    // touching the window object.
    const UiLib::HWND handle = window->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(uitest::pump_until([&] { return window->configuration_ready(); }, 10000));
    UiLib::CPaintManagerUI& pm = window->GetPaintManager();
    dynamic_cast<UiLib::CRichEditUI*>(pm.FindControl(L"edit_account"))->SetText(L"u1");
    dynamic_cast<UiLib::CRichEditUI*>(pm.FindControl(L"edit_password"))
        ->SetText(qel::kx::utility::utf8_to_wide(kPassword).c_str());
    ASSERT_TRUE(uitest::click(*window, pm, L"btn_login"));

    ASSERT_TRUE(uitest::pump_until([&] { return window->auth_page() != nullptr; }, 10000)) << "no page";
    dlg_login_auth* page = window->auth_page();
    UiLib::CControlUI* root = page->GetRoot();
    ASSERT_NE(root, nullptr);
    // Searches below the page's root only. The window and the page each have a "tab_layout": pm
    // finds the one that holds the login panels, this finds the page's own.
    const auto find = [&](const wchar_t* name) { return root->FindControl(name); };
    auto* tabs = dynamic_cast<UiLib::CTabLayoutUI*>(pm.FindControl(L"tab_layout"));
    EXPECT_EQ(tabs->GetCurSel(), tabs->GetItemIndex(pm.FindControl(L"layout_panel_auth")));
    EXPECT_FALSE(pm.FindControl(L"layout_panel_loging")->IsVisible());
    EXPECT_TRUE(find(L"lbl_bind_mobile")->IsVisible());
    EXPECT_NE(find(L"lbl_bind_mobile")->GetText().str().find(L"13812345678"), std::wstring::npos);
    EXPECT_TRUE(find(L"btn_mobile_auth")->IsVisible());
    EXPECT_FALSE(find(L"lbl_bind_email")->IsVisible());
    EXPECT_FALSE(find(L"btn_email_auth")->IsVisible());
    EXPECT_FALSE(find(L"btn_get_code")->IsEnabled());
    EXPECT_FALSE(find(L"btn_ok")->IsEnabled());

    // The code request: the user number and channel 0 at the service.
    ASSERT_TRUE(uitest::click(*window, pm, L"btn_mobile_auth"));
    // Has to be read before the waits below, since the button is enabled again once the reply is
    // handled.
    EXPECT_FALSE(find(L"btn_mobile_auth")->IsEnabled()) << "disabled while its request runs";
    ASSERT_TRUE(rpc.wait_for_call("sendVerificationCodeForDeviceBinding", hang_guard::limit(10s)));
    // The call's arrival at the service does not mean the window has handled the reply; pumping
    // until the page's second tab is selected covers that.
    ASSERT_TRUE(uitest::pump_until(
        [&] { return tabs && dynamic_cast<UiLib::CTabLayoutUI*>(find(L"tab_layout"))->GetCurSel() == 1; }));
    const auto calls = services.store->calls_of("sendVerificationCodeForDeviceBinding");
    // Exactly one request, and an assertion because calls[0] is read next.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].arguments.find("userNumber=10087"), std::string::npos) << calls[0].arguments;
    EXPECT_NE(calls[0].arguments.find("useSendType=0"), std::string::npos) << calls[0].arguments;
    EXPECT_TRUE(find(L"btn_mobile_auth")->IsEnabled());

    // The countdown on the timer driver: 59 down to 0, then the re-get text, enabled.
    UiLib::CControlUI* get_code = find(L"btn_get_code");
    EXPECT_EQ(get_code->GetText(), timer_text(59));
    EXPECT_FALSE(get_code->IsEnabled());
    // Ticks are fired by hand instead of waiting a minute: 59 of them take the text from 59 to 0
    // with the button still disabled, and only the 60th brings the re-get text.
    for (int tick = 1; tick <= 59; ++tick)
        ASSERT_TRUE(uitest::fire_timer(*get_code, dlg_login_auth::timer_countdown));
    EXPECT_EQ(get_code->GetText(), timer_text(0));
    EXPECT_FALSE(get_code->IsEnabled());
    ASSERT_TRUE(uitest::fire_timer(*get_code, dlg_login_auth::timer_countdown));
    EXPECT_EQ(get_code->GetText(), UiLib::CLanguageUI::GetString(L"dlg_login", L"reget_code"));
    EXPECT_TRUE(get_code->IsEnabled());
    EXPECT_FALSE(uitest::fire_timer(*get_code, dlg_login_auth::timer_countdown)) << "the timer stopped";

    // Only letters and digits are taken into the code field.
    auto* code = dynamic_cast<UiLib::CRichEditUI*>(find(L"edit_code"));
    // Typed text is sent to the window, so the focus decides which field receives it.
    code->SetFocus();
    uitest::type_text(*window, L"-");
    uitest::type_text(*window, L" ");
    EXPECT_EQ(code->GetText(), L"");
    EXPECT_FALSE(find(L"btn_ok")->IsEnabled());
    const auto issued = services.desk->issued();
    // Guards the back() calls below, which are undefined on an empty list.
    ASSERT_FALSE(issued.empty());
    EXPECT_EQ(issued.back().to, "user:10087");
    uitest::type_text(*window, qel::kx::utility::utf8_to_wide(issued.back().verification_code));
    EXPECT_EQ(code->GetText().str(), qel::kx::utility::utf8_to_wide(issued.back().verification_code));
    ASSERT_TRUE(find(L"btn_ok")->IsEnabled());
    ASSERT_TRUE(uitest::click(*window, pm, L"btn_ok"));

    ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }, 20000))
        << "the login did not end";
    EXPECT_TRUE(rpc.wait_for_call("loginWithDeviceBinding", hang_guard::limit(1s)));
    ASSERT_NE(manager->main().main_window(), nullptr) << "the main window is open";
    EXPECT_TRUE(never_logged(kMobile)) << "bound numbers are never logged";
    EXPECT_TRUE(never_logged(kPassword));

    if (auto* main = dynamic_cast<UiLib::CWindowWnd*>(manager->main().main_window())) {
        // Taken before Close, so that the wait needs only the handle and not the closed window's
        // object.
        const UiLib::HWND main_handle = main->GetHWND();
        main->Close();
        EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(main_handle); }));
    }
}
