// The account and security pages over the signed-in user's record, the UI switches and the
// saved login, with the recording common dialogs.
#include "framework/text.h"
#include "interface/event_ids.h"
#include "interface/module_ids.h"
#include "pages_tree.h"
#include "uilib/button.h"
#include "uilib/message_box.h"
#include "uitest/ui_driver.h"

namespace {

class SettingAccount : public PagesTree {
protected:
    void TearDown() override {
        UiLib::MessageBoxW::SetUnattendedAnswer(-1);
        PagesTree::TearDown();
    }
    static std::wstring text_of(UiLib::WindowImplBase& window, const wchar_t* name) {
        return part(window, name)->GetText().GetData();
    }
    static bool shown(UiLib::WindowImplBase& window, const wchar_t* name) {
        return part(window, name)->IsVisible();
    }
    void set_switches(int32_t hide_bind_mobile, int32_t hide_modify_pwd) {
        data().cfg_read_mgr->hide_bind_mobile = hide_bind_mobile;
        data().cfg_read_mgr->hide_modify_pwd = hide_modify_pwd;
    }
    qel::kx::idll* module() {
        void* found = nullptr;
        EXPECT_TRUE(manager->main().query_interface(&found, qel::kx::module_ids::setting));
        auto* object = static_cast<qel::kx::idll*>(found);
        object->release();
        return object;
    }
};

const wchar_t* const kMobileCurrent[] = {L"lab_bind_mobile_curr", L"lab_bind_mobile_curr2",
                                         L"btn_bind_mobile_modify"};
const wchar_t* const kMobileBind[] = {L"btn_bind_mobile", L"lab_bind_mobile_tip"};
const wchar_t* const kEmailCurrent[] = {L"lab_bind_email_curr_title", L"lab_bind_email_curr_text",
                                        L"btn_bind_email_modify"};
const wchar_t* const kEmailBind[] = {L"btn_bind_email", L"lab_bind_email_tip"};

}  // namespace

TEST_F(SettingAccount, TheAccountPageShowsTheUsersRecord) {
    set_own_user(L"爱丽丝", L"天天向上", L"", L"");
    run_settings(0, [&](UiLib::WindowImplBase& window) {
        EXPECT_EQ(text_of(window, L"edit_name"), L"爱丽丝");
        EXPECT_EQ(text_of(window, L"edit_sign"), L"天天向上");
        EXPECT_EQ(part(window, L"edit_sign")->GetToolTip(), L"天天向上");
        EXPECT_EQ(text_of(window, L"edit_id"), L"账号：10087");
        const std::wstring face = qel::kx::utility::utf8_to_wide((tree.data() / "sys_face/1_a.png").string());
        EXPECT_EQ(part(window, L"btn_head")->GetBkImage(),
                  (L"file='" + face + L"' zoomalg='bilinear'").c_str())
            << "the default face of the data folder";
        close_by_escape(window);
    });
}

TEST_F(SettingAccount, ExitAnsweredNoKeepsTheClientAndYesEndsIt) {
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_SECOND);
    run_settings(0, [&](UiLib::WindowImplBase& window) {
        window.GetPaintManager().SendNotify(part(window, L"btn_logout"), L"click");
        settle_posts();
        EXPECT_NE(settings_window(), nullptr) << "answered 6: nothing happens";
        close_by_escape(window);
    });
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
    const uint32_t result = run_settings(0, [&](UiLib::WindowImplBase& window) {
        const UiLib::HWND shown_window = window.GetHWND();
        window.GetPaintManager().SendNotify(part(window, L"btn_logout"), L"click");
        EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(shown_window); }));
    });
    EXPECT_EQ(result, 1u) << "the window closed with the client's exit code";
}

TEST_F(SettingAccount, TheSecurityGroupsFollowTheBindingsAndTheSwitches) {
    struct Case {
        const char* name;
        const wchar_t* mobile;
        const wchar_t* email;
        int32_t hide_bind_mobile, hide_modify_pwd;
    };
    const Case cases[] = {{"both bound", L"13800001111", L"a@x.cn", 0, 0},
                          {"none bound", L"", L"", 0, 0},
                          {"mobile group hidden", L"13800001111", L"", 1, 0},
                          {"password change hidden", L"", L"a@x.cn", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_own_user(L"ann", L"", c.email, c.mobile);
        set_switches(c.hide_bind_mobile, c.hide_modify_pwd);
        run_settings(2, [&](UiLib::WindowImplBase& window) {
            const bool mobile = *c.mobile != 0, email = *c.email != 0;
            for (const wchar_t* name : kMobileCurrent)
                EXPECT_EQ(shown(window, name), mobile && c.hide_bind_mobile == 0) << name;
            for (const wchar_t* name : kMobileBind)
                EXPECT_EQ(shown(window, name), !mobile && c.hide_bind_mobile == 0) << name;
            EXPECT_EQ(shown(window, L"lbl_bind_mobile"), c.hide_bind_mobile == 0);
            for (const wchar_t* name : kEmailCurrent) EXPECT_EQ(shown(window, name), email) << name;
            for (const wchar_t* name : kEmailBind) EXPECT_EQ(shown(window, name), !email) << name;
            if (mobile && c.hide_bind_mobile == 0) {
                EXPECT_EQ(text_of(window, L"lab_bind_mobile_curr2"), c.mobile);
            }
            if (email) {
                EXPECT_EQ(text_of(window, L"lab_bind_email_curr_text"), c.email);
            }
            for (const wchar_t* name : {L"lbl_modify_pwd", L"btn_modify_pwd"})
                EXPECT_EQ(shown(window, name), c.hide_modify_pwd != 1) << name;
            EXPECT_TRUE(shown(window, L"label_save_pwd_tip")) << "the remembered password stays";
            close_by_escape(window);
        });
    }
}

TEST_F(SettingAccount, TheSecurityLevelShowsOneChoiceAndAClickMovesIt) {
    run_settings(2, [&](UiLib::WindowImplBase& window) {
        auto selected = [&] {
            std::vector<std::wstring> chosen;
            for (const wchar_t* name : {L"radio_security_high", L"radio_security_middle", L"radio_security_low"}) {
                auto* radio = dynamic_cast<UiLib::COptionUI*>(part(window, name));
                if (radio && radio->IsSelected()) chosen.push_back(name);
            }
            return chosen;
        };
        EXPECT_EQ(selected(), std::vector<std::wstring>{L"radio_security_middle"});
        ASSERT_TRUE(uitest::click(window, window.GetPaintManager(), L"radio_security_high"));
        EXPECT_EQ(selected(), std::vector<std::wstring>{L"radio_security_high"});
        close_by_escape(window);
    });
}

TEST_F(SettingAccount, ABindingChangeRefreshesBothGroupsAndTheButtonsOpenTheDialogs) {
    set_own_user(L"ann", L"", L"", L"");
    run_settings(2, [&](UiLib::WindowImplBase& window) {
        EXPECT_TRUE(shown(window, L"btn_bind_mobile"));
        set_own_user(L"ann", L"", L"a@x.cn", L"13800001111");
        module()->on_event(qel::kx::events::type_data, qel::kx::events::EVT_BIND_INFO_CHANGED, 0, 0, nullptr);
        EXPECT_EQ(text_of(window, L"lab_bind_mobile_curr2"), L"13800001111");
        EXPECT_EQ(text_of(window, L"lab_bind_email_curr_text"), L"a@x.cn");
        EXPECT_FALSE(shown(window, L"btn_bind_mobile"));
        const std::pair<const wchar_t*, const char*> buttons[] = {
            {L"btn_modify_pwd", "modify_bind_2"},
            {L"btn_bind_mobile_modify", "modify_bind_0"},
            {L"btn_bind_email_modify", "modify_bind_1"}};
        for (const auto& [button, dialog] : buttons) {
            window.GetPaintManager().SendNotify(part(window, button), L"click");
            EXPECT_EQ(recorded(std::string("popkit.dll ") + dialog + " dlg_setting"), 1u) << dialog;
        }
        close_by_escape(window);
    });
}

TEST_F(SettingAccount, CancellingTheRememberedPasswordClearsItAndDisablesTheButton) {
    save_login(1, 0, 1);
    run_settings(2, [&](UiLib::WindowImplBase& window) {
        EXPECT_EQ(text_of(window, L"label_save_pwd_tip"), L"已记住登录密码");
        ASSERT_TRUE(part(window, L"btn_cancel_save_pwd")->IsEnabled());
        window.GetPaintManager().SendNotify(part(window, L"btn_cancel_save_pwd"), L"click");
        EXPECT_EQ(text_of(window, L"label_save_pwd_tip"), L"未记住登录密码");
        EXPECT_FALSE(part(window, L"btn_cancel_save_pwd")->IsEnabled());
        close_by_escape(window);
    });
    EXPECT_TRUE(uitest::pump_until([&] { return newest_login() == std::make_pair(0, 0); }))
        << "the row stays, without its automatic login";
    run_settings(2, [&](UiLib::WindowImplBase& window) {
        EXPECT_EQ(text_of(window, L"label_save_pwd_tip"), L"未记住登录密码");
        EXPECT_FALSE(part(window, L"btn_cancel_save_pwd")->IsEnabled());
        close_by_escape(window);
    });
}
