// Grabs of the hot-key and update pages at the scale of this run (grab_checks::scale() 1 or 2, set
// through QT_SCALE_FACTOR before the application object exists): the Chinese texts, the key
// fields and the new-version mark.
#include <QImage>
#include <cstdlib>
#include <string>

#include "framework/text.h"
#include "grab_checks.h"
#include "pages_tree.h"
#include "uilib/button.h"
#include "uitest/ui_driver.h"
#include "test_folders.h"

namespace {

// Qt's offscreen screen of 800 x 600 keeps no window larger than itself: the window at 200 %
// needs a larger one (the platform's screen configuration file, in the source tree so that no
// process reads it while another writes it).
const bool scaled = setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + OFFSCREEN_SCREEN).c_str(), 1) == 0 &&
                    setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0;

using grab_checks::has_glyphs;
using grab_checks::ink;
using grab_checks::saturation;

// The helpers here run inside the callbacks given to run_settings, where the window is open.
// grab_saved takes one picture of it, and the checks then read control positions from the live
// window and pixels from that picture.
class SettingGrab : public PagesTree {
protected:
    void SetUp() override {
        tree.write_file(tree.bin() / "Version.ini", "[VersionInfo]\nver=1.2.3.4\n");
        PagesTree::SetUp();
    }
    // Every named control shows its Chinese text with glyphs of the skin's font, drawn.
    static void expect_drawn(UiLib::WindowImplBase& window, const QImage& image,
                             std::initializer_list<const wchar_t*> names) {
        // ASSERT_NE ends only this helper when a control is missing: the remaining names are
        // skipped, but the calling test body goes on after the call.
        for (const wchar_t* name : names) {
            UiLib::CControlUI* control = part(window, name);
            ASSERT_NE(control, nullptr) << qel::kx::utility::wide_to_utf8(name);
            EXPECT_TRUE(has_glyphs(QString::fromWCharArray(control->GetText().GetData())))
                << qel::kx::utility::wide_to_utf8(name);
            // GetPos is in the window's own units, while the picture is larger by the scale, so
            // the scale goes along to ink. A control at x 100 lies at pixel 200 in a grab at scale
            // 2.
            EXPECT_GT(ink(image, control->GetPos(), grab_checks::scale()), 20) << qel::kx::utility::wide_to_utf8(name);
        }
    }
    static QImage grab_saved(UiLib::WindowImplBase& window, const char* name) {
        const QImage image = uitest::grab(window);
        // Saved before anything is checked, so the picture is there to look at when a check fails.
        // The scale is part of the name, as in setting_hotkey_2x.png, so the runs at 1 and 2 do
        // not overwrite each other.
        image.save(QString(test_folders::binary("/setting_%1_%2x.png")).arg(name).arg(grab_checks::scale()));
        return image;
    }
};

}  // namespace

TEST_F(SettingGrab, TheHotKeyPageDrawsItsCaptionsFieldsAndOptions) {
    // False when either setenv call failed; the second is not tried once the first has failed. The
    // pixel checks mean nothing at another scale, so the case stops here.
    ASSERT_TRUE(scaled);
    run_settings(4, [&](UiLib::WindowImplBase& window) {
        const QImage image = grab_saved(window, "hotkey");
        const UiLib::SIZE size = window.GetPaintManager().GetClientSize();
        // Shows that the scale took effect in the grab: a client width of 600 must give a picture
        // 600 pixels wide at scale 1 and 1200 at scale 2.
        EXPECT_EQ(image.width(), size.cx * grab_checks::scale());
        for (const wchar_t* name :
             {L"key_send_msg", L"key_capture", L"key_open_main", L"key_show_msg", L"key_lock_client",
              L"btn_set_default", L"opt_setting_hotkey", L"opt_setting_account", L"btn_setting_voice"}) {
            UiLib::CControlUI* control = part(window, name);
            ASSERT_NE(control, nullptr) << name;
            EXPECT_TRUE(has_glyphs(QString::fromWCharArray(control->GetText().GetData()))) << name;
            EXPECT_GT(ink(image, control->GetPos(), grab_checks::scale()), 20) << name;
        }
        close_by_escape(window);
    });
}

TEST_F(SettingGrab, TheUpdatePageDrawsTheVersionsAndTheOptionsNewVersionMark) {
    ASSERT_TRUE(scaled);
    data().common_data_mgr->set_latest_version(L"1.2.3.10");
    run_settings(5, [&](UiLib::WindowImplBase& window) {
        // "windowinit", posted, puts the mark on.
        auto* update_option = dynamic_cast<UiLib::CButtonUI*>(part(window, L"opt_setting_update"));
        ASSERT_NE(update_option, nullptr);
        // A grab taken before the fore image is set would show the option without its mark, and
        // the saturation check below would fail.
        ASSERT_TRUE(uitest::pump_until([&] { return !update_option->GetForeImage().IsEmpty(); }));
        const QImage image = grab_saved(window, "update");
        for (const wchar_t* name : {L"rich_new_version", L"rich_check_new_version", L"rich_version_detail",
                                    L"btn_update", L"opt_setting_update"}) {
            UiLib::CControlUI* control = part(window, name);
            EXPECT_TRUE(has_glyphs(QString::fromWCharArray(control->GetText().GetData()))) << name;
            EXPECT_GT(ink(image, control->GetPos(), grab_checks::scale()), 20) << name;
        }
        // The red "NEW" mark at 138,21-166,37 of the option; the account option has none.
        UiLib::RECT option = part(window, L"opt_setting_update")->GetPos();
        // The offsets are relative to the option and unscaled. With the option at 10,200 the
        // rectangle is 148,221-176,237, which is 28 by 16.
        const UiLib::RECT mark{option.left + 138, option.top + 21, option.left + 166, option.top + 37};
        UiLib::RECT account = part(window, L"opt_setting_account")->GetPos();
        // The same offsets on an option without a mark serve as the comparison: they show that the
        // colour comes from the mark and not from the background the options share. The gap
        // between 0.1 and 0.3 keeps the two results apart.
        const UiLib::RECT none{account.left + 138, account.top + 21, account.left + 166, account.top + 37};
        EXPECT_GT(saturation(image, mark, grab_checks::scale()), 0.3);
        EXPECT_LT(saturation(image, none, grab_checks::scale()), 0.1);
        close_by_escape(window);
    });
}

TEST_F(SettingGrab, TheBasicPageDrawsItsOptions) {
    ASSERT_TRUE(scaled);
    run_settings(1, [&](UiLib::WindowImplBase& window) {
        const QImage image = grab_saved(window, "basic");
        expect_drawn(
            window, image,
            {L"check_auto_run", L"check_auto_login", L"combo_login_status", L"check_auto_minsize",
             L"check_delay_action", L"radio_delay_status", L"combo_delay_status", L"opt_setting_basic"});
        close_by_escape(window);
    });
}

TEST_F(SettingGrab, TheSecurityPageDrawsItsGroups) {
    ASSERT_TRUE(scaled);
    // Set before the window opens, so the page finds a user with an e-mail address and no bound
    // mobile number.
    set_own_user(L"ann", L"", L"a@x.cn", L"");
    run_settings(2, [&](UiLib::WindowImplBase& window) {
        const QImage image = grab_saved(window, "security");
        expect_drawn(
            window, image,
            {L"label_save_pwd_tip", L"btn_cancel_save_pwd", L"lbl_modify_pwd", L"btn_modify_pwd",
             L"lbl_bind_mobile", L"btn_bind_mobile", L"lab_bind_email_curr_title", L"btn_bind_email_modify"});
        // This label is checked for ink alone and not through expect_drawn, so its text is not put
        // to has_glyphs.
        EXPECT_GT(ink(image, part(window, L"lab_bind_email_curr_text")->GetPos(), grab_checks::scale()), 20);
        close_by_escape(window);
    });
}
