// Sign-ins that fail before the service says yes or no, through the real bridge: the service is
// gone, it names no IM server, it holds its answer past the SDK's time-out. Each ends on the
// account page with the typed account and a failure line, within the SDK's bounded wait. One
// test per process (the SDK takes its settings once).
#include <chrono>

#include "ferlo_host/dlg_login.h"
#include "ferlo_host/main_object.h"
#include "framework/text.h"
#include "peers/loopback/reply_hold.h"
#include "sign_in_tree.h"
#include "uilib/language.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"
#include "uitest/ui_driver.h"

using namespace ferlo;
using namespace std::chrono_literals;

namespace {

// Longer than the SDK's RPC time-out (15 s), which bounds every wait below.
constexpr int kSdkBoundMs = 25000;

class SignInFailure : public SignInTree {
protected:
    void open() {
        window_ = new dlg_login;
        handle_ = window_->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0);
        ASSERT_NE(handle_, nullptr);
    }
    void TearDown() override {
        if (window_ && UiLib::IsWindow(handle_)) {
            window_->Close();
            EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle_); }));
        }
        SignInTree::TearDown();
    }
    UiLib::CControlUI* control(const wchar_t* name) { return window_->GetPaintManager().FindControl(name); }
    std::wstring text(const wchar_t* name) { return control(name)->GetText().GetData(); }
    void type(const wchar_t* name, const wchar_t* value) {
        dynamic_cast<UiLib::CRichEditUI*>(control(name))->SetText(value);
    }
    bool press(const wchar_t* name) { return uitest::click(*window_, window_->GetPaintManager(), name); }
    // Fills the form and presses 登录.
    void sign_in() {
        type(L"edit_account", L"u1");
        type(L"edit_password", qel::kx::utility::utf8_to_wide(kPassword).c_str());
        control(L"lab_err_desc")->SetText(L"");
        ASSERT_TRUE(press(L"btn_login"));
    }
    // Waits (pumping) until the failure line shows; then the form is back with the account kept.
    void expect_form_back_with(const wchar_t* key, int within_ms) {
        const std::wstring expected = UiLib::CLanguageUI::GetString(L"dlg_login", key).GetData();
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(uitest::pump_until([&] { return text(L"lab_err_desc") == expected; }, within_ms))
            << "line: " << qel::kx::utility::wide_to_utf8(text(L"lab_err_desc"));
        EXPECT_FALSE(control(L"layout_panel_loging")->IsVisible());
        EXPECT_TRUE(control(L"layout_panel_login")->IsVisible());
        EXPECT_EQ(text(L"edit_account"), L"u1");
        EXPECT_EQ(manager->main().main_window(), nullptr);
        EXPECT_TRUE(never_logged(kPassword));
    }

    dlg_login* window_ = nullptr;
    UiLib::HWND handle_ = nullptr;
};

}  // namespace

TEST_F(SignInFailure, WithTheServiceGoneTheConfigurationFailureShowsAndEveryNewAttemptAsksAgain) {
    services.stop();
    open();
    // 登录 before the start-up's fetch failed waits for it, then shows its failure.
    sign_in();
    EXPECT_TRUE(control(L"layout_panel_loging")->IsVisible());
    expect_form_back_with(L"get_login_config_fail", kSdkBoundMs);
    EXPECT_FALSE(window_->configuration_ready());

    // A new attempt asks for the configuration again and fails the same way.
    sign_in();
    EXPECT_TRUE(control(L"layout_panel_loging")->IsVisible());
    expect_form_back_with(L"get_login_config_fail", kSdkBoundMs);

    // 取消 while the configuration is awaited brings the form back at once, without a line.
    sign_in();
    ASSERT_TRUE(press(L"btn_cancel"));
    EXPECT_FALSE(control(L"layout_panel_loging")->IsVisible());
    EXPECT_EQ(text(L"lab_err_desc"), L"");
    EXPECT_EQ(text(L"edit_account"), L"u1");
}

TEST_F(SignInFailure, AServiceThatNamesNoImServerEndsTheAttemptWithTheConfigurationFailure) {
    tree.write_file(tree.data() / "web_srv.ini", "[client_data_config]\nlgs_addr=127.0.0.1\nlgs_port=" +
                                                     std::to_string(rpc.port()) + "\n");
    open();
    ASSERT_TRUE(uitest::pump_until([&] { return window_->configuration_ready(); }, kSdkBoundMs));
    sign_in();
    expect_form_back_with(L"get_login_config_fail", 5000);
    EXPECT_EQ(window_->login_request(), 0u);
    EXPECT_TRUE(logged("dlg_login::DoLoginParlo() login refused by the bridge"));

    // The account is free again: the next attempt is refused the same way, not as a duplicate.
    sign_in();
    expect_form_back_with(L"get_login_config_fail", 5000);
    EXPECT_FALSE(logged(qel::kx::utility::wide_to_utf8(
        UiLib::CLanguageUI::GetString(L"dlg_login", L"err_already_login").GetData())));
}

TEST_F(SignInFailure, AnAnswerHeldPastTheSdkTimeOutShowsTheNetworkFailureAndCancelEndsAHeldOneAtOnce) {
    open();
    ASSERT_TRUE(uitest::pump_until([&] { return window_->configuration_ready(); }, kSdkBoundMs));
    rpc.set_reply_delay(loopback::kHeldReplies);
    sign_in();
    ASSERT_NE(window_->login_request(), 0u);
    expect_form_back_with(L"network_error", kSdkBoundMs);

    // 取消 of a held login: the SDK ends the request and the form comes back well inside the
    // time-out, without a line.
    sign_in();
    ASSERT_NE(window_->login_request(), 0u);
    ASSERT_TRUE(press(L"btn_cancel"));
    EXPECT_TRUE(uitest::pump_until([&] { return !control(L"layout_panel_loging")->IsVisible(); }, 5000));
    EXPECT_EQ(text(L"lab_err_desc"), L"");
    EXPECT_EQ(text(L"edit_account"), L"u1");
    rpc.set_reply_delay(0ms);
}
