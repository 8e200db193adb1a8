// The registration and password-reset pages in the login window offscreen, with the real global
// data (its account checks) and no bridge: the service's answers are sent on the login centre as
// the bridge sends them. Requests to the service are covered by register_sign_in_test.cpp.
#include <mutex>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/command_line.h"
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/dlg_register_base.h"
#include "ferlo_host/login_texts.h"
#include "framework/text.h"
#include "interface/event_ids.h"
#include "interface/pub/login_result.h"
#include "login_tree.h"
#include "uilib/container.h"
#include "uilib/language.h"
#include "uilib/log.h"
#include "uilib/message_box.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"
#include "uilib/tab_layout.h"
#include "uitest/ui_driver.h"

using namespace ferlo;
namespace ev = qel::kx::events;

namespace {

constexpr const wchar_t* hint_neutral = L"file='login\\info.png' dest='0,0,14,14'";
constexpr const wchar_t* hint_failed = L"file='login\\err.png' dest='0,0,14,14'";
constexpr const wchar_t* ok_icon = L"file='homeview\\icon\\ok.png'";
constexpr const wchar_t* err_icon = L"file='homeview\\icon\\err.png'";
constexpr const wchar_t* error_look = L"file='public\\edit\\edit_error.png' corner='2,2,2,2'";

std::wstring lang(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"dlg_login", key).GetData();
}

class RegisterPages : public LoginTree {
protected:
    void SetUp() override {
        LoginTree::SetUp();
        UiLib::MessageBoxW::SetUnattendedAnswer(-1);
        UiLib::SetLogSink([this](const std::wstring& line) {
            std::lock_guard<std::mutex> lock(toolkit_mutex_);
            toolkit_lines_.push_back(line);
        });
        set_host_arguments({L"Ferlo:logout?"});
        window_ = new dlg_login;
        handle_ = window_->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0);
        ASSERT_NE(handle_, nullptr);
        ASSERT_TRUE(uitest::pump_paints());
    }
    void TearDown() override {
        if (UiLib::IsWindow(handle_)) {
            window_->Close();
            EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle_); }));
        }
        UiLib::SetLogSink({});
        set_host_arguments({});
        LoginTree::TearDown();
    }

    UiLib::CPaintManagerUI& pm() { return window_->GetPaintManager(); }
    // Opens a page with the login window's button; false when it did not come.
    bool open(const wchar_t* button) {
        if (!uitest::click(*window_, pm(), button) || !window_->register_page()) return false;
        root_ = window_->register_page()->GetRoot();
        return root_ != nullptr;
    }
    UiLib::CControlUI* find(const wchar_t* name) { return root_->FindControl(name); }
    UiLib::CRichEditUI* edit(const wchar_t* name) { return dynamic_cast<UiLib::CRichEditUI*>(find(name)); }
    std::wstring text(const wchar_t* name) { return find(name)->GetText().GetData(); }
    int step() { return dynamic_cast<UiLib::CTabLayoutUI*>(find(L"tab_layout"))->GetCurSel(); }
    std::wstring shown_page() {
        auto* tabs = dynamic_cast<UiLib::CTabLayoutUI*>(pm().FindControl(L"tab_layout"));
        return tabs->GetItemAt(tabs->GetCurSel())->GetName().GetData();
    }
    void type_into(const wchar_t* name, const std::wstring& value) {
        edit(name)->SetText(L"");
        pm().SetFocus(find(name));
        uitest::type_text(*window_, value);
    }
    // Focus leaves the field: its check runs.
    void leave(const wchar_t* name) {
        pm().SetFocus(find(name));
        pm().SetFocus(nullptr);
    }
    void send(int32_t id, const wchar_t* text, intptr_t other, bool text_first = true) {
        qel::kx::str_impl value(text);
        const auto raw = reinterpret_cast<intptr_t>(&value);
        get_login_event_center().SendEvent(static_cast<UiLib::UINT>(id),
                                           static_cast<UiLib::WPARAM>(text_first ? raw : other),
                                           text_first ? other : raw);
    }
    bool toolkit_logged(const std::wstring& text) {
        std::lock_guard<std::mutex> lock(toolkit_mutex_);
        for (const std::wstring& line : toolkit_lines_)
            if (line.find(text) != std::wstring::npos) return true;
        return false;
    }

    dlg_login* window_ = nullptr;
    UiLib::HWND handle_ = nullptr;
    UiLib::CControlUI* root_ = nullptr;
    std::mutex toolkit_mutex_;
    std::vector<std::wstring> toolkit_lines_;
};

}  // namespace

TEST_F(RegisterPages, AccountAndCodeDecideTheButtonsAndShowTheirErrors) {
    ASSERT_TRUE(open(L"btn_register"));
    EXPECT_EQ(shown_page(), L"layout_panel_register");
    EXPECT_EQ(pm().GetFocus(), find(L"edit_mobile"));
    EXPECT_FALSE(find(L"btn_get_code")->IsEnabled());
    EXPECT_FALSE(find(L"btn_next")->IsEnabled());

    // Enter with the next button disabled shows the errors of both fields.
    uitest::type_text(*window_, L"\r");
    EXPECT_EQ(text(L"lbl_code_err"), lang(L"register_code_empty"));
    EXPECT_TRUE(find(L"lbl_code_err")->IsVisible());
    EXPECT_EQ(text(L"lbl_mobile_err"), lang(L"register_mobile_or_email_empty"));
    EXPECT_TRUE(find(L"lbl_mobile_err")->IsVisible());
    EXPECT_EQ(find(L"edit_mobile")->GetBkImage(), error_look);
    EXPECT_EQ(find(L"lbl_mobile_icon")->GetBkImage(), err_icon);
    EXPECT_EQ(step(), 0);

    // The buttons test the account as typed; leaving the field tests it trimmed.
    struct account_case {
        const wchar_t* typed;
        bool buttons;  // get-code enabled, and next enabled once a code is typed
        const wchar_t* icon;
        const wchar_t* error;  // the error text shown on leaving, null for none
    };
    const account_case cases[] = {
        {L"13812345678", true, ok_icon, nullptr},
        {L"someone@example.com", true, ok_icon, nullptr},
        {L" 13812345678", false, ok_icon, nullptr},
        {L"1381234567", false, err_icon, L"register_mobile_or_email_err"},
        {L"   ", false, err_icon, L"register_mobile_or_email_empty"},
    };
    pm().SetFocus(nullptr);
    for (const account_case& c : cases) {
        SCOPED_TRACE(qel::kx::utility::wide_to_utf8(c.typed));
        edit(L"edit_code")->SetText(L"");
        type_into(L"edit_mobile", c.typed);
        EXPECT_EQ(find(L"btn_get_code")->IsEnabled(), c.buttons);
        EXPECT_FALSE(find(L"btn_next")->IsEnabled());
        // Leaving for the code field: the account's check, the code field's look restored.
        type_into(L"edit_code", L"-ab 12");
        EXPECT_EQ(text(L"edit_code"), L"ab12") << "only letters and digits";
        EXPECT_EQ(find(L"btn_next")->IsEnabled(), c.buttons);
        EXPECT_EQ(find(L"lbl_mobile_icon")->GetBkImage(), c.icon);
        EXPECT_TRUE(find(L"lbl_mobile_icon")->IsVisible());
        EXPECT_EQ(find(L"lbl_mobile_err")->IsVisible(), c.error != nullptr);
        if (c.error) {
            EXPECT_EQ(text(L"lbl_mobile_err"), lang(c.error));
        }
        EXPECT_FALSE(find(L"lbl_code_err")->IsVisible());
        EXPECT_NE(find(L"edit_code")->GetBkImage(), error_look);
        leave(L"edit_code");
        EXPECT_EQ(find(L"lbl_code_icon")->GetBkImage(), ok_icon);
    }

    // A refused code request shows the service's text and gives the button back.
    type_into(L"edit_mobile", L"13812345678");
    find(L"btn_get_code")->SetEnabled(false);
    send(ev::EVT_SEND_CODE_FOR_REG_FAILED, L"too many requests", 5001, false);
    EXPECT_TRUE(find(L"btn_get_code")->IsEnabled());
}

TEST_F(RegisterPages, PasswordRulesAndUserNameMarkEveryFailingHint) {
    ASSERT_TRUE(open(L"btn_register"));
    EXPECT_EQ(edit(L"edit_pwd")->GetTipValue(), lang(L"register_pwd_tipvalue"));
    send(ev::EVT_CHECK_CODE_FOR_REG_SUCCESS, L"commit-1", 70001);
    ASSERT_EQ(step(), 1);
    EXPECT_EQ(pm().GetFocus(), find(L"edit_name"));

    struct password_case {
        const wchar_t* password;
        bool length, space, character;
    };
    const password_case cases[] = {
        {L"12345", true, false, false},    {L"abcdefghijklmnopq", true, false, false},
        {L"abcdef", false, false, false},  {L"abcdefghijklmnop", false, false, false},
        {L"abc 1234", false, true, false}, {L"密码123456", false, false, true},
        {L"a 密", true, true, true},
    };
    for (const password_case& c : cases) {
        SCOPED_TRACE(qel::kx::utility::wide_to_utf8(c.password));
        edit(L"edit_pwd")->SetText(c.password);
        leave(L"edit_pwd");
        EXPECT_EQ(find(L"lbl_pwd_err_length")->GetBkImage(), c.length ? hint_failed : hint_neutral);
        EXPECT_EQ(find(L"lbl_pwd_err_space")->GetBkImage(), c.space ? hint_failed : hint_neutral);
        EXPECT_EQ(find(L"lbl_pwd_err_character")->GetBkImage(), c.character ? hint_failed : hint_neutral);
    }

    const std::pair<std::wstring, bool> names[] = {
        {std::wstring(20, L'名'), true}, {std::wstring(21, L'n'), false}, {L" ", false}, {L" n ", true}};
    for (const auto& [name, valid] : names) {
        SCOPED_TRACE(qel::kx::utility::wide_to_utf8(name));
        edit(L"edit_name")->SetText(name.c_str());
        leave(L"edit_name");
        EXPECT_EQ(find(L"lbl_name_icon")->GetBkImage(), valid ? ok_icon : err_icon);
        EXPECT_EQ(find(L"lbl_name_err")->IsVisible(), !valid);
        if (!valid) {
            EXPECT_EQ(text(L"lbl_name_err"), lang(L"register_name_invalid"));
        }
        pm().SetFocus(find(L"edit_name"));
        EXPECT_FALSE(find(L"lbl_name_icon")->IsVisible()) << "focus takes the marks away";
        EXPECT_FALSE(find(L"lbl_name_err")->IsVisible());
    }

    // Showing the password text and hiding it again.
    ASSERT_TRUE(uitest::click(*window_, pm(), L"btn_show_pwd"));
    EXPECT_FALSE(edit(L"edit_pwd")->IsPasswordMode());
    EXPECT_TRUE(find(L"btn_hide_pwd")->IsVisible());
    EXPECT_FALSE(find(L"btn_show_pwd")->IsVisible());
    ASSERT_TRUE(uitest::click(*window_, pm(), L"btn_hide_pwd"));
    EXPECT_TRUE(edit(L"edit_pwd")->IsPasswordMode());

    // Enter with the set button disabled marks the name and the password.
    edit(L"edit_name")->SetText(L"");
    edit(L"edit_pwd")->SetText(L"abc 1234");
    find(L"btn_set")->SetEnabled(false);
    pm().SetFocus(find(L"edit_pwd"));
    uitest::type_text(*window_, L"\r");
    EXPECT_TRUE(find(L"lbl_name_err")->IsVisible());
    EXPECT_EQ(find(L"lbl_pwd_err_space")->GetBkImage(), hint_failed);
    EXPECT_EQ(find(L"lbl_pwd_err_length")->GetBkImage(), hint_neutral);

    // A refused password step with the service's own code keeps the step.
    send(ev::EVT_SET_PWD_FOR_REG_FAILED, L"name taken", 5002, false);
    EXPECT_EQ(step(), 1);
    // The network failure: the box, then the code step again.
    edit(L"edit_pwd")->SetText(L"abcdef12");
    send(ev::EVT_SET_PWD_FOR_REG_FAILED, L"network", 60100, false);
    EXPECT_TRUE(toolkit_logged(lang(L"msgbox_err_requst_timeout")));
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(text(L"edit_pwd"), L"");
    EXPECT_EQ(pm().GetFocus(), find(L"edit_code"));
}

TEST_F(RegisterPages, ResetPageAsksOnlyThePasswordAndEnterMarksItsRules) {
    ASSERT_TRUE(open(L"btn_forgot_pwd"));
    EXPECT_EQ(shown_page(), L"layout_panel_pwd");
    EXPECT_EQ(window_->register_page()->mode(), dlg_register_base::password_reset);
    EXPECT_EQ(find(L"edit_name"), nullptr);
    EXPECT_EQ(edit(L"edit_pwd")->GetTipValue(), lang(L"set_pwd_tipvalue"));
    // Registration answers are not this page's.
    send(ev::EVT_CHECK_CODE_FOR_REG_SUCCESS, L"commit-1", 70001);
    EXPECT_EQ(step(), 0);
    send(ev::EVT_CHECK_CODE_FOR_RESET_PWD_SUCCESS, L"commit-1", 10087);
    ASSERT_EQ(step(), 1);
    EXPECT_EQ(pm().GetFocus(), find(L"edit_pwd"));
    find(L"btn_set")->SetEnabled(false);
    uitest::type_text(*window_, L"12345\r");
    EXPECT_EQ(find(L"lbl_pwd_err_length")->GetBkImage(), hint_failed);
    EXPECT_EQ(find(L"lbl_pwd_err_space")->GetBkImage(), hint_neutral);
    ASSERT_TRUE(uitest::click(*window_, pm(), L"btn_back_login"));
    EXPECT_EQ(shown_page(), L"layout_panel_login");
}

TEST_F(RegisterPages, PageTakenAwayStopsItsCountdownAndGoesAfterItsHandler) {
    ASSERT_TRUE(open(L"btn_register"));
    UiLib::CControlUI* get_code = find(L"btn_get_code");
    send(ev::EVT_SEND_CODE_FOR_REG_SUCCESS, L"id-1", 0);
    EXPECT_EQ(get_code->GetText().str(), fill_number(lang(L"get_code_timer"), 59));
    ASSERT_TRUE(uitest::fire_timer(*get_code, dlg_register_base::timer_countdown));
    EXPECT_EQ(get_code->GetText().str(), fill_number(lang(L"get_code_timer"), 58));
    // Typing a valid account does not give the button back while the countdown runs.
    type_into(L"edit_mobile", L"13812345678");
    EXPECT_FALSE(get_code->IsEnabled());

    ASSERT_TRUE(uitest::click(*window_, pm(), L"btn_back_login"));
    EXPECT_EQ(window_->register_page(), nullptr);
    EXPECT_EQ(shown_page(), L"layout_panel_login");
    EXPECT_FALSE(uitest::fire_timer(*get_code, dlg_register_base::timer_countdown)) << "the timer stopped";
    EXPECT_TRUE(uitest::pump_until([&] {
        return dynamic_cast<UiLib::CContainerUI*>(pm().FindControl(L"layout_panel_register"))->GetCount() ==
               0;
    }));
    // Its events went with it.
    send(ev::EVT_SEND_CODE_FOR_REG_SUCCESS, L"id-2", 0);

    // Showing the other page replaces a page at once; showing one again makes a new one.
    const auto children = [&](const wchar_t* name) {
        return dynamic_cast<UiLib::CContainerUI*>(pm().FindControl(name))->GetCount();
    };
    ASSERT_TRUE(open(L"btn_register"));
    window_->show_page(pm().FindControl(L"layout_panel_pwd"));
    ASSERT_NE(window_->register_page(), nullptr);
    EXPECT_EQ(window_->register_page()->mode(), dlg_register_base::password_reset);
    EXPECT_EQ(children(L"layout_panel_register"), 0);
    root_ = window_->register_page()->GetRoot();
    send(ev::EVT_CHECK_CODE_FOR_RESET_PWD_SUCCESS, L"commit-1", 10087);
    ASSERT_EQ(step(), 1);
    window_->show_page(pm().FindControl(L"layout_panel_pwd"));
    EXPECT_EQ(children(L"layout_panel_pwd"), 1);
    root_ = window_->register_page()->GetRoot();
    EXPECT_EQ(step(), 0) << "a new page";
}
