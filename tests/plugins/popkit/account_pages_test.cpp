// The account-security window's pages against the bridge's own user facade and the loopback
// service's user service: the binding's steps with the code's countdown on an injected clock, and
// the password change's field marks and what it sends.
#include <uilib/dispatcher.h>
#include <uilib/tab_layout.h>
#include <uitest/ui_driver.h>
#include <winport/clock.h>

#include "interface/event_ids.h"
#include "interface/istr.h"
#include "interface/pub/iimuser.h"
#include "picker_fixture.h"
#include "popkit/dlg_modify_bind.h"
#include "popkit/modal_window.h"
#include "popkit/modify_bind_pages.h"
#include "popkit/plugin_services.h"

namespace {

using popkit_test::PickerTest;
namespace ev = qel::kx::events;
using qel::popkit::dlg_modify_bind;

// The comma expression runs use_real_facades() while this file's statics are initialised, so the
// choice stands before a test body here runs; the bool only gives the call a place at namespace
// scope.
const bool kAccountPagesRealFacades = (PickerTest::use_real_facades(), true);

// Each test drives one modal window through run() and finds its controls by name. The helpers are
// static, so a lambda without captures can call them from inside the window's loop.
class AccountPages : public PickerTest {
protected:
    // Runs the window in `mode` modally; `act` runs inside its loop. The close code.
    static int run(int mode, const std::function<void(dlg_modify_bind&)>& act) {
        // Posted before the window exists, because run_modal does not return until the window
        // closes: the queued function then runs inside that loop. It holds its own copy of `act`.
        UiLib::Dispatcher::Post([act] {
            auto* shown = popkit_test::open_window<dlg_modify_bind>(L"dlg_modify_bind");
            ASSERT_NE(shown, nullptr);
            // Lives until this lambda is left, so its destructor also runs when a failed ASSERT
            // makes `act` return early with the window still open.
            popkit_test::close_when_left net(shown->GetHWND());
            shown->UiLib::WindowImplBase::GetPaintManager().UpdateLayout();
            act(*shown);
        });
        // Mode 0 and 1 are bindings, 1 with the email wording; mode 2 opens directly on the
        // password change.
        dlg_modify_bind window(mode);
        return static_cast<int>(qel::popkit::run_modal(window, nullptr, L""));
    }
    // Callers use the pointer at once, so `name` has to be one of the window's controls.
    static UiLib::CControlUI* part(dlg_modify_bind& window, const wchar_t* name) {
        return window.UiLib::WindowImplBase::GetPaintManager().FindControl(name);
    }
    // Stands in for the user's action and then pumps, so that work the handler posted is done
    // before the test looks at the window. A failed ASSERT leaves only this helper, not the test.
    static void notify(dlg_modify_bind& window, const wchar_t* name, const wchar_t* type) {
        window.UiLib::WindowImplBase::GetPaintManager().SendNotify(part(window, name), type);
        ASSERT_TRUE(uitest::pump_posted());
    }
    // The tab's index: 0 asks for the password, 1 for the account and its code, 2 shows the
    // result, 3 is the password change.
    static int page(dlg_modify_bind& window) {
        return dynamic_cast<UiLib::CTabLayoutUI*>(part(window, L"tab_modify_bind"))->GetCurSel();
    }
    // Counts what the service has recorded so far, so a test that wants only its own calls
    // compares with a count taken earlier.
    static size_t calls(const char* method) { return user_service_calls().calls_of(method).size(); }
    // Hands the event straight to the module's event center without the service. The tests read
    // the page right after it, with no pumping in between.
    static void send(int32_t id, UiLib::WPARAM wparam, UiLib::LPARAM lparam = 0) {
        qel::popkit::module_event_center().SendEvent(static_cast<UiLib::UINT>(id), wparam, lparam);
    }
};

// The loopback service refuses the code typed here, so the refusal is its real answer and the
// success that follows is sent by hand.
TEST_F(AccountPages, ABindingGoesThroughThePasswordTheCodeAndTheResult) {
    std::vector<int32_t> posted;
    dynamic_cast<fake_host*>(qel::popkit::services().host)
        ->set_event_sink([&posted](int32_t, int32_t id, intptr_t, intptr_t, qel::kx::event_param*) { posted.push_back(id); });
    const int result = run(0, [&](dlg_modify_bind& window) {
        EXPECT_FALSE(part(window, L"btn_next")->IsEnabled());
        part(window, L"edit_pwd")->SetText(L"secret123");
        // The test sends the notification itself after SetText; the next button is enabled on it.
        notify(window, L"edit_pwd", L"textchanged");
        EXPECT_TRUE(part(window, L"btn_next")->IsEnabled());
        // Counted before the click, so the number handed to deliver cannot already include the
        // answer this click causes.
        const size_t checked = events_of(ev::EVT_VALIDATE_PWD_FOR_ACCOUNT_BINDING_SUCCESS);
        notify(window, L"btn_next", L"click");
        deliver(ev::EVT_VALIDATE_PWD_FOR_ACCOUNT_BINDING_SUCCESS, checked);
        EXPECT_EQ(page(window), 1);
        EXPECT_FALSE(window.text(dlg_modify_bind::slot_commit).empty()) << "the service's commit key";

        part(window, L"edit_account")->SetText(L"13800001111");
        const size_t sent = events_of(ev::EVT_SEND_CODE_FOR_ACCOUNT_BINDING_SUCCESS);
        notify(window, L"btn_get_veri_code", L"click");
        winport::ManualClock clock;
        {
            // Injected before the success event is delivered, since the countdown starts there and
            // must take its start time from the manual clock.
            winport::ScopedClock injected(clock);
            deliver(ev::EVT_SEND_CODE_FOR_ACCOUNT_BINDING_SUCCESS, sent);
            EXPECT_EQ(part(window, L"btn_get_veri_code")->GetText(), L"60 秒后重新获取");
            EXPECT_FALSE(part(window, L"btn_get_veri_code")->IsEnabled());
            EXPECT_TRUE(part(window, L"btn_ok")->IsEnabled());
            clock.advance(std::chrono::seconds(30));
            // The label comes from the time passed, not from the number of ticks: a single firing
            // after 30 s takes it from 60 to 60 - 30 = 30.
            EXPECT_TRUE(UiLib::FireTimer(window.GetHWND(), qel::popkit::panel_modify::kCountdownTimer));
            EXPECT_EQ(part(window, L"btn_get_veri_code")->GetText(), L"30 秒后重新获取");
            clock.advance(std::chrono::seconds(30));
            // Now 60 s have passed and nothing is left, so this firing restores the label, enables
            // the button and ends the timer; the next FireTimer therefore returns false.
            UiLib::FireTimer(window.GetHWND(), qel::popkit::panel_modify::kCountdownTimer);
            EXPECT_EQ(part(window, L"btn_get_veri_code")->GetText(), L"获取验证码");
            EXPECT_TRUE(part(window, L"btn_get_veri_code")->IsEnabled());
            EXPECT_FALSE(UiLib::FireTimer(window.GetHWND(), qel::popkit::panel_modify::kCountdownTimer))
                << "the countdown's timer is gone";
        }
        part(window, L"edit_verification")->SetText(L"000000");
        const size_t bound = events_of(ev::EVT_ACCOUNT_BINDING_WITH_DEVICE_RESULT);
        notify(window, L"btn_ok", L"click");
        deliver(ev::EVT_ACCOUNT_BINDING_WITH_DEVICE_RESULT, bound);
        EXPECT_EQ(page(window), 1) << "the service refused the code";
        // The same event as the refusal, told apart by its wparam: 200 moves the window on to the
        // result page.
        send(ev::EVT_ACCOUNT_BINDING_WITH_DEVICE_RESULT, 200);
        EXPECT_EQ(page(window), 2);
        EXPECT_EQ(part(window, L"lab_bind_succ_note")->GetText(), L"已成功绑定 13800001111");
        notify(window, L"btn_complete", L"click");
    });
    EXPECT_EQ(result, 1);
    // Two binding results reached the window, the refusal and the 200, yet the host is told once.
    EXPECT_EQ(std::count(posted.begin(), posted.end(), 21284), 1);
    EXPECT_EQ(calls("sendVerificationCodeForAccountBinding"), 1u);
    // One call only, as the second result was sent without another click.
    EXPECT_EQ(calls("accountBindingWithDevice"), 1u);
    // The sink refers to the local `posted`, so it must be gone from the shared host before this
    // test returns.
    dynamic_cast<fake_host*>(qel::popkit::services().host)->set_event_sink({});
}

TEST_F(AccountPages, TheEmailBindingSaysSoOnItsResult) {
    run(1, [](dlg_modify_bind& window) {
        EXPECT_EQ(part(window, L"lab_new")->GetText(), L"请输入新邮箱");
        EXPECT_EQ(part(window, L"lab_bind_succ")->GetText(), L"邮箱绑定成功");
        // Nothing else ends this run: without the close, run_modal would keep waiting.
        window.Close(2);
    });
}

TEST_F(AccountPages, PasswordFieldsAreMarkedAndOnlyAValidChangeIsSent) {
    const size_t before = calls("updatePassword");
    const int result = run(2, [&](dlg_modify_bind& window) {
        EXPECT_EQ(page(window), 3);
        // "abc" has 3 characters, below the minimum of 6, while the new password's 7 are in range;
        // its repetition differs only in case.
        part(window, L"edit_old_pwd")->SetText(L"abc");
        part(window, L"edit_new_pwd")->SetText(L"abcdef1");
        part(window, L"edit_new_pwd_check")->SetText(L"ABCDEF1");
        notify(window, L"btn_modify_password", L"click");
        EXPECT_TRUE(part(window, L"lbl_old_pwd_err")->IsVisible());
        EXPECT_EQ(part(window, L"lbl_old_pwd_err")->GetText(), L"密码为 6-16 位字母、数字或符号");
        EXPECT_FALSE(part(window, L"lbl_new_pwd_err")->IsVisible()) << "a right field is not marked";
        EXPECT_TRUE(part(window, L"lbl_new_pwd_check_err")->IsVisible()) << "differs in case";
        notify(window, L"edit_old_pwd", L"setfocus");
        EXPECT_FALSE(part(window, L"lbl_old_pwd_err")->IsVisible());
        EXPECT_FALSE(part(window, L"lbl_old_pwd_err_icon")->IsVisible());
        part(window, L"edit_old_pwd")->SetText(L"abcdef1");
        // Leaving a field checks it without a click. The old password now equals the new one, so a
        // length that was right before no longer suffices.
        notify(window, L"edit_new_pwd", L"killfocus");
        EXPECT_EQ(part(window, L"lbl_new_pwd_err")->GetText(), L"新密码为 6-16 位且不能与旧密码相同");
        EXPECT_EQ(calls("updatePassword"), before) << "nothing sent";

        // A tab at the end is allowed and goes as typed.
        part(window, L"edit_old_pwd")->SetText(L"oldpass\t");
        // The old password counts 8 characters with its tab, so it is within 6 to 16.
        part(window, L"edit_new_pwd")->SetText(L"newpass1");
        part(window, L"edit_new_pwd_check")->SetText(L"newpass1");
        const size_t changed = events_of(ev::EVT_UPDATE_PASSWORD_SUCCESS);
        notify(window, L"btn_modify_password", L"click");
        // No button closes the window here: the delivered success does, with close code 1.
        deliver(ev::EVT_UPDATE_PASSWORD_SUCCESS, changed);
    });
    EXPECT_EQ(result, 1);
    const auto sent = user_service_calls().calls_of("updatePassword");
    ASSERT_EQ(sent.size(), before + 1);
    // The service gets the passwords' digests: the old one is the text as typed, not trimmed (a
    // reference call with the trimmed text gives another digest, the same for the new one).
    auto* user = bridge_test::SignedIn().bridge.facade<qel::pub::IImUser>(L"IImUser");
    ASSERT_NE(user, nullptr);
    user->UpdatePassword(L"oldpass", L"newpass1");
    // UpdatePassword returns before the service has recorded the call, hence the pumping. The
    // window's call is then at index `before` and the reference call at `before + 1`.
    ASSERT_TRUE(uitest::pump_until([&] { return calls("updatePassword") == before + 2; }));
    const auto both = user_service_calls().calls_of("updatePassword");
    // Cuts out the text between "name=" and the next comma: from "originalpwd=X,newpwd=Y",
    // "originalpwd" starts at 0 + 11 + 1 = 12 and gives X.
    const auto field = [](const std::string& arguments, const std::string& name) {
        const auto start = arguments.find(name + "=") + name.size() + 1;
        return arguments.substr(start, arguments.find(',', start) - start);
    };
    EXPECT_NE(field(both[before].arguments, "originalpwd"), field(both[before + 1].arguments, "originalpwd"));
    // The added comma ends the value even where the field is the last one. Equal digests here show
    // that the difference above comes from the tab alone.
    EXPECT_EQ(field(both[before].arguments + ",", "newpwd"), field(both[before + 1].arguments + ",", "newpwd"));
}

}  // namespace
