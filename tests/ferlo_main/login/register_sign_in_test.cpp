// Registration through the real bridge against the loopback service: a code for a mobile
// number, the checked code, the password step answered once with the service's time-out (back to
// the code step with a new code while the countdown goes on), then the new password, with which
// the login window signs in. A process of its own (one sign-in per process).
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
using namespace std::chrono_literals;

namespace {

constexpr const char* kMobile = "13812345678";
constexpr const char* kName = "newbie";

std::wstring lang(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"dlg_login", key).GetData();
}

std::wstring wide(const std::string& text) {
    return qel::kx::utility::utf8_to_wide(text);
}

class RegisterSignInTree : public RegisterFlowTree {
protected:
    void SetUp() override {
        RegisterFlowTree::SetUp();
        // The account the registration makes, known to the sign-in with the password it sets.
        add_account(kMobile, loopback::RegistrationDesk::first_user_number + 1);
        count_codes(qel::kx::events::EVT_SEND_CODE_FOR_REG_SUCCESS);
    }
    std::wstring issued_code() const { return RegisterFlowTree::issued_code(std::string("reg:") + kMobile); }
};

}  // namespace

TEST_F(RegisterSignInTree, CodeCheckedTimeOutRetriedThenTheNewPasswordSignsIn) {
    auto* window = new dlg_login;
    const UiLib::HWND handle = window->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(uitest::pump_until([&] { return window->configuration_ready(); }, 10000));
    UiLib::CPaintManagerUI& pm = window->GetPaintManager();
    ASSERT_TRUE(uitest::click(*window, pm, L"btn_register"));
    dlg_register_base* page = window->register_page();
    ASSERT_NE(page, nullptr);
    UiLib::CControlUI* root = page->GetRoot();
    const auto find = [&](const wchar_t* name) { return root->FindControl(name); };
    const auto edit = [&](const wchar_t* name) { return dynamic_cast<UiLib::CRichEditUI*>(find(name)); };
    auto* steps = dynamic_cast<UiLib::CTabLayoutUI*>(find(L"tab_layout"));
    ASSERT_NE(steps, nullptr);
    UiLib::CControlUI* get_code = find(L"btn_get_code");
    EXPECT_EQ(pm.GetFocus(), find(L"edit_mobile"));

    // The code request: the account as typed, at the service.
    uitest::type_text(*window, wide(kMobile));
    ASSERT_TRUE(get_code->IsEnabled());
    ASSERT_TRUE(uitest::click(*window, pm, L"btn_get_code"));
    EXPECT_FALSE(get_code->IsEnabled());
    ASSERT_TRUE(uitest::pump_until([&] { return codes_sent == 1; }, 10000));
    EXPECT_EQ(get_code->GetText().str(), fill_number(lang(L"get_code_timer"), 59));
    const auto sent = services.store->calls_of("sendVerificationCodeForReg");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].arguments.find(std::string("account=") + kMobile), std::string::npos);
    for (int tick = 0; tick < 5; ++tick)
        ASSERT_TRUE(uitest::fire_timer(*get_code, dlg_register_base::timer_countdown));
    const std::wstring running_timer = fill_number(lang(L"get_code_timer"), 54);
    EXPECT_EQ(get_code->GetText().str(), running_timer);

    // Enter with the next button enabled checks the code; the account shows in three groups.
    edit(L"edit_code")->SetFocus();
    uitest::type_text(*window, issued_code());
    ASSERT_TRUE(find(L"btn_next")->IsEnabled());
    uitest::type_text(*window, L"\r");
    ASSERT_TRUE(uitest::pump_until([&] { return steps->GetCurSel() == 1; }, 10000));
    EXPECT_EQ(find(L"lbl_mobile")->GetText().str(), fill_text(lang(L"mobile_format"), L"138-1234-5678"));
    EXPECT_EQ(pm.GetFocus(), find(L"edit_name"));

    // The password step answered with the service's time-out: the box, the code step with an
    // empty code and a new code asked, while the countdown goes on where it stood.
    services.store->refuse("setPwdForReg", {1009, "commit key expired"});
    uitest::type_text(*window, wide(kName));
    edit(L"edit_pwd")->SetFocus();
    uitest::type_text(*window, wide(kNewPassword));
    ASSERT_TRUE(find(L"btn_set")->IsEnabled());
    uitest::type_text(*window, L"\r");
    ASSERT_TRUE(uitest::pump_until([&] { return steps->GetCurSel() == 0; }, 10000));
    EXPECT_TRUE(toolkit_logged(lang(L"msgbox_err_biz_timeout")));
    EXPECT_EQ(edit(L"edit_code")->GetText(), L"");
    EXPECT_EQ(edit(L"edit_pwd")->GetText(), L"");
    EXPECT_EQ(edit(L"edit_name")->GetText(), L"");
    EXPECT_EQ(pm.GetFocus(), find(L"edit_code"));
    ASSERT_TRUE(uitest::pump_until([&] { return codes_sent == 2; }, 10000));
    EXPECT_EQ(services.store->calls_of("sendVerificationCodeForReg").size(), 2u);
    EXPECT_EQ(get_code->GetText().str(), running_timer) << "the countdown goes on";
    EXPECT_FALSE(get_code->IsEnabled());

    // The new code, the password again: the login window signs in with it.
    services.store->allow("setPwdForReg");
    uitest::type_text(*window, issued_code());
    ASSERT_TRUE(uitest::click(*window, pm, L"btn_next"));
    ASSERT_TRUE(uitest::pump_until([&] { return steps->GetCurSel() == 1; }, 10000));
    uitest::type_text(*window, wide(kName));
    edit(L"edit_pwd")->SetFocus();
    uitest::type_text(*window, wide(kNewPassword));
    ASSERT_TRUE(uitest::click(*window, pm, L"btn_set"));

    ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }, 20000)) << "no sign-in";
    const auto passwords = services.registration->passwords();
    ASSERT_EQ(passwords.size(), 1u);
    EXPECT_EQ(passwords[0].account, kMobile);
    EXPECT_EQ(passwords[0].user_name, kName);
    EXPECT_EQ(passwords[0].user_number, loopback::RegistrationDesk::first_user_number + 1)
        << "the user number of the second code check";
    // The sign-in passed the service's password check: the new password was used.
    const auto logins = services.store->calls_of("loginWithAccountPwd");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_NE(logins[0].arguments.find(std::string("account=") + kMobile), std::string::npos);
    ASSERT_NE(manager->main().main_window(), nullptr) << "the main window is open";
    EXPECT_TRUE(never_logged(kMobile)) << "accounts are never logged";
    EXPECT_TRUE(never_logged(kNewPassword));

    if (auto* main = dynamic_cast<UiLib::CWindowWnd*>(manager->main().main_window())) {
        const UiLib::HWND main_handle = main->GetHWND();
        main->Close();
        EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(main_handle); }));
    }
}
