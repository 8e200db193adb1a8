// Password reset through the real bridge against the loopback service: a code for an e-mail
// account, the checked code, the new password on Enter, with which the login window signs in.
// A process of its own (one sign-in per process).
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/dlg_register_base.h"
#include "ferlo_host/login_texts.h"
#include "ferlo_host/main_object.h"
#include "framework/text.h"
#include "interface/event_ids.h"
#include "register_flow.h"
#include "uilib/language.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"
#include "uilib/tab_layout.h"
#include "uitest/ui_driver.h"

using namespace ferlo;

namespace {

constexpr const char* kEmail = "someone@example.com";
constexpr std::uint32_t kUser = 10099;

class ResetSignInTree : public RegisterFlowTree {
protected:
    void SetUp() override {
        RegisterFlowTree::SetUp();
        add_account(kEmail, kUser);
        count_codes(qel::kx::events::EVT_SEND_CODE_FOR_RESET_PWD_SUCCESS);
    }
};

}  // namespace

TEST_F(ResetSignInTree, EmailAccountGetsACodeAndSignsInWithTheNewPassword) {
    auto* window = new dlg_login;
    const UiLib::HWND handle = window->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(uitest::pump_until([&] { return window->configuration_ready(); }, 10000));
    UiLib::CPaintManagerUI& pm = window->GetPaintManager();
    ASSERT_TRUE(uitest::click(*window, pm, L"btn_forgot_pwd"));
    ASSERT_NE(window->register_page(), nullptr);
    UiLib::CControlUI* root = window->register_page()->GetRoot();
    const auto find = [&](const wchar_t* name) { return root->FindControl(name); };
    auto* steps = dynamic_cast<UiLib::CTabLayoutUI*>(find(L"tab_layout"));
    ASSERT_NE(steps, nullptr);

    const std::wstring email = qel::kx::utility::utf8_to_wide(kEmail);
    uitest::type_text(*window, email);
    ASSERT_TRUE(uitest::click(*window, pm, L"btn_get_code"));
    ASSERT_TRUE(uitest::pump_until([&] { return codes_sent == 1; }, 10000));
    find(L"edit_code")->SetFocus();
    uitest::type_text(*window, issued_code(std::string("reset:") + kEmail));
    ASSERT_TRUE(uitest::click(*window, pm, L"btn_next"));
    ASSERT_TRUE(uitest::pump_until([&] { return steps->GetCurSel() == 1; }, 10000));
    const std::wstring label = UiLib::CLanguageUI::GetString(L"dlg_login", L"mobile_format").GetData();
    EXPECT_EQ(find(L"lbl_mobile")->GetText().str(), fill_text(label, email)) << "an e-mail shows unchanged";
    EXPECT_EQ(pm.GetFocus(), find(L"edit_pwd"));

    // Enter with the set button enabled sends the password.
    uitest::type_text(*window, qel::kx::utility::utf8_to_wide(kNewPassword) + L"\r");
    ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }, 20000)) << "no sign-in";
    const auto resets = services.store->calls_of("resetPwd");
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_NE(resets[0].arguments.find("userNumber=" + std::to_string(kUser)), std::string::npos);
    const auto passwords = services.registration->passwords();
    ASSERT_EQ(passwords.size(), 1u);
    EXPECT_EQ(passwords[0].account, kEmail);
    const auto logins = services.store->calls_of("loginWithAccountPwd");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_NE(logins[0].arguments.find(std::string("account=") + kEmail), std::string::npos);
    ASSERT_NE(manager->main().main_window(), nullptr) << "the main window is open";
    EXPECT_TRUE(never_logged(kEmail));
    EXPECT_TRUE(never_logged(kNewPassword));

    if (auto* main = dynamic_cast<UiLib::CWindowWnd*>(manager->main().main_window())) {
        const UiLib::HWND main_handle = main->GetHWND();
        main->Close();
        EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(main_handle); }));
    }
}
