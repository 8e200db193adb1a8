// Grabs of the login window at the scale of this run (grab_checks::scale(), 1 or 2, set through
// QT_SCALE_FACTOR before the application object exists): the size, the drawn images at their own
// resolution and the Chinese texts with glyphs of their own.
#include <QDir>
#include <QImage>
#include <cstdlib>
#include <tuple>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/command_line.h"
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/dlg_login_auth.h"
#include "ferlo_host/dlg_register_base.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/saved_logins.h"
#include "grab_checks.h"
#include "interface/event_ids.h"
#include "interface/pub/login_result.h"
#include "interface/statebank_wrapper.h"
#include "login_tree.h"
#include "uilib/language.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"
#include "uitest/ui_driver.h"

using namespace ferlo;

namespace {

// Runs during static initialisation, ahead of main, since Qt reads the variable when the
// application object is made. The last argument of setenv replaces an inherited value, so the
// run's scale wins. The result records whether setenv succeeded, and each test asserts it first:
// at the wrong scale the pixel sums below would mean nothing.
const bool scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();

using grab_checks::has_glyphs;
using grab_checks::ink;
using grab_checks::odd_steps;

// Fixture for the grab tests. A test opens its window with open_window, changes it, pumps the
// paints, grabs it and ends with close_window. Control rectangles are in logical pixels and grabs
// in device pixels, so every coordinate is multiplied by the scale, and most ink thresholds by its
// square.
class LoginGrab : public LoginTree {
protected:
    // A login window that never signs in by itself, drawn once; null when it could not be made.
    dlg_login* open_window() {
        // Must come before the window is created, so that the argument is already there when the
        // window starts up. close_window puts the empty list back.
        set_host_arguments({L"Ferlo:logout?"});
        auto* window = new dlg_login;
        if (!window->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0)) return nullptr;
        // Handles the pending paints so that a grab sees a finished page. EXPECT is used because
        // gtest's ASSERT macros return without a value and cannot stand in a function that returns
        // a pointer.
        EXPECT_TRUE(uitest::pump_paints());
        return window;
    }
    void close_window(dlg_login* window) {
        // The handle is taken before Close because the window object may be gone afterwards; the
        // wait then asks about the handle and leaves the pointer alone.
        const UiLib::HWND handle = window->GetHWND();
        window->Close();
        EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
        set_host_arguments({});
    }
};

}  // namespace

// Runs in two halves: the first stores an account through one manager, the second starts a new
// manager on the same program folder, whose login window then finds that account at start-up.
TEST_F(LoginGrab, WindowDrawsItsImagesAtTheDeviceResolutionAndItsChineseTexts) {
    ASSERT_TRUE(scaled);
    // A saved account without a face of its own shows the default face.
    load_components();
    {
        const saved_logins store(manager->main().get_statebank_wrapper()->root.get(), L"");
        const saved_logins::attempt made = store.prepare_attempt(L"u1", L"pw", 0, false);
        ASSERT_TRUE(store.store_success(made, 101, false, 100, nullptr));
        // The stored row is awaited, not read at once, because the manager is torn down next and
        // the second half depends on the row being there.
        ASSERT_TRUE(uitest::pump_until([&] { return store.rows().size() == 1; }));
    }
    // Ends the first manager in the middle of the test. The fixture's own TearDown still runs
    // after the body, so `manager` has to point to the new instance by then.
    LoginTree::TearDown();
    manager = dll_manager::create_instance(tree.program_folder());
    ASSERT_TRUE(manager->load_log_module());
    dlg_login* window = open_window();
    ASSERT_NE(window, nullptr);
    UiLib::CPaintManagerUI& pm = window->GetPaintManager();
    // Converts to one fixed pixel format, so the checks do not depend on the format the grab
    // arrives in.
    const QImage grab = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
    const QString saved = QDir(QString::fromStdString(tree.root().string())).filePath("login.png");
    EXPECT_TRUE(grab.save(saved, "PNG"));
    const int scale = grab_checks::scale();
    // The window is 280 x 380 logical pixels, so a run at scale 2 must give a grab of 560 x 760.
    EXPECT_EQ(grab.width(), 280 * scale);
    EXPECT_EQ(grab.height(), 380 * scale);

    const UiLib::RECT logo = pm.FindControl(L"lab_logo")->GetPos();
    const UiLib::RECT face = pm.FindControl(L"icon_account")->GetPos();
    // Ink is an area, hence the squared scale: at least 200 pixels at scale 1 become 800 at scale
    // 2.
    EXPECT_GT(ink(grab, logo, scale), 200 * scale * scale) << "the logo is drawn";
    EXPECT_GT(ink(grab, face, scale), 20 * scale * scale) << "the default face is drawn";
    // A 1x picture blown up to 2x repeats each pixel in pairs, so it has no detail finer than a
    // pair. At scale 1 there is nothing to tell apart and the check is skipped.
    if (scale == 2) {
        EXPECT_GT(odd_steps(grab, logo, scale), 20) << "the logo is not a doubled 1x picture";
        EXPECT_GT(odd_steps(grab, face, scale), 4) << "the face is not a doubled 1x picture";
    }
    EXPECT_GT(ink(grab, pm.FindControl(L"btn_login")->GetPos(), scale), 40 * scale * scale);
    // The first entry spells out std::pair to fix the element type of the list; the bare braces
    // after it convert to that type. The texts are looked up by key and not searched for in the
    // grab, so one that is not on show, such as an error line, can be covered too.
    for (const auto& [section, key] : {std::pair{L"dlg_login", L"login"},
                                       {L"dlg_login", L"remember_password"},
                                       {L"dlg_login", L"forgot_password"},
                                       {L"dlg_login", L"register"},
                                       {L"main_dlg", L"login"},
                                       {L"dlg_login", L"err_pwd"}}) {
        const std::wstring text = UiLib::CLanguageUI::GetString(section, key).GetData();
        // Checked first because an empty text would leave the glyph check nothing to look at.
        ASSERT_FALSE(text.empty()) << qPrintable(QString::fromWCharArray(key));
        EXPECT_TRUE(has_glyphs(QString::fromStdWString(text)));
    }
    close_window(window);
}

// A fresh profile: the account picture fills the face slot, both fields show their tips from the
// language file, and tips and typed text sit in the middle of their fields.
TEST_F(LoginGrab, AFreshProfileShowsTheAccountPictureAndBothTipsCentred) {
    ASSERT_TRUE(scaled);
    dlg_login* window = open_window();
    ASSERT_NE(window, nullptr);
    UiLib::CPaintManagerUI& pm = window->GetPaintManager();
    const int scale = grab_checks::scale();
    const QDir folder(QString::fromStdString(tree.root().string()));
    // The ink of a field's text, inside its border, is centred on the field's middle.
    const auto centred = [&](const QImage& grab, const wchar_t* name) {
        // Two logical pixels are cut from each side so that the field's border does not count as
        // ink.
        UiLib::RECT rc = pm.FindControl(name)->GetPos();
        rc = UiLib::RECT{rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2};
        const auto [first, last] = grab_checks::inked_rows(grab, rc, scale);
        if (first < 0) return ::testing::AssertionFailure() << "nothing drawn";
        // Blank device rows on either side of the ink. The bottom edge is exclusive, hence the -1.
        // With inner rows 100 to 130 at scale 1 and ink in rows 108 to 120, 8 are above and 130 -
        // 1 - 120 = 9 below.
        const int above = first - rc.top * scale, below = rc.bottom * scale - 1 - last;
        // Allows a difference of two logical pixels, which is 4 device rows at scale 2. The 8 and
        // 9 of the example pass.
        if (std::abs(above - below) > 2 * scale)
            return ::testing::AssertionFailure() << "rows " << above << " above, " << below << " below";
        return ::testing::AssertionSuccess();
    };
    // Keeps a copy for looking at only when the variable names a folder. The scale is part of the
    // name, as in login_fresh_2x.png, so runs at both scales do not overwrite each other.
    // QImage::save does not create the folder, and its result is not checked here.
    const auto keep = [](const QImage& image, const char* name) {
        if (const char* folder = std::getenv("MIRVO_KEEP_GRABS"))
            image.save(
                QString::fromLocal8Bit(folder) + QStringLiteral("/%1_%2x.png").arg(name).arg(grab_checks::scale()),
                "PNG");
    };
    QImage grab = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(grab.save(folder.filePath("login_fresh.png"), "PNG"));
    keep(grab, "login_fresh");
    EXPECT_GT(ink(grab, pm.FindControl(L"icon_account")->GetPos(), scale), 20 * scale * scale)
        << "the account picture fills the face slot";
    // Nothing has been typed yet, so the ink measured in both fields is that of their tips.
    EXPECT_TRUE(centred(grab, L"edit_account")) << "the account tip";
    EXPECT_TRUE(centred(grab, L"edit_password")) << "the password tip";
    const std::wstring tip = UiLib::CLanguageUI::GetString(L"dlg_login", L"password_tip").GetData();
    ASSERT_FALSE(tip.empty());
    EXPECT_TRUE(has_glyphs(QString::fromStdWString(tip)));

    // Ideographs fill their line's box, so their ink is centred when the line is (Latin letters
    // without descenders and password stars sit high in theirs).
    dynamic_cast<UiLib::CRichEditUI*>(pm.FindControl(L"edit_account"))->SetText(L"张三");
    dynamic_cast<UiLib::CRichEditUI*>(pm.FindControl(L"edit_password"))->SetText(L"pw");
    // The new texts reach the screen with the next paint, so it has to be handled before the
    // second grab.
    ASSERT_TRUE(uitest::pump_paints());
    grab = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(grab.save(folder.filePath("login_fresh_typed.png"), "PNG"));
    keep(grab, "login_fresh_typed");
    EXPECT_TRUE(centred(grab, L"edit_account")) << "typed text";
    close_window(window);
}

// The remember-password box and its words read as one: the words start a few pixels right of
// the box, not across the option's width.
TEST_F(LoginGrab, TheRememberPasswordWordsStandNextToTheirBox) {
    ASSERT_TRUE(scaled);
    dlg_login* window = open_window();
    ASSERT_NE(window, nullptr);
    const int scale = grab_checks::scale();
    const QImage grab = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
    if (const char* folder = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(folder) + QStringLiteral("/login_remember_%1x.png").arg(scale),
                  "PNG");
    // The option is a single control that holds both the box and the words; the checks below split
    // its rectangle at the box's width.
    const UiLib::RECT option = window->GetPaintManager().FindControl(L"opt_remember")->GetPos();
    constexpr int kBox = 16;  // the check picture's width
    EXPECT_GT(ink(grab, UiLib::RECT{option.left, option.top, option.left + kBox, option.bottom}, scale),
              20 * scale)
        << "the box";
    // The search starts one pixel past the box so that the picture's edge is not taken for a
    // letter. The columns come back in device pixels of the whole grab, not relative to the
    // option.
    const auto [first, last] = grab_checks::inked_columns(
        grab, UiLib::RECT{option.left + kBox + 1, option.top, option.right, option.bottom}, scale);
    ASSERT_GE(first, 0) << "the words are drawn";
    // With the option at left 30 and scale 2, the box ends at (30 + 16) * 2 = 92, so the words may
    // start at column 108 at the latest.
    EXPECT_LE(first - (option.left + kBox) * scale, 8 * scale) << "the words start within 8 px of the box";
    EXPECT_LT(last, option.right * scale) << "and end inside the option";
    close_window(window);
}

// Reaches the verification page without a service: the test sends the events a sign-in would
// cause, then looks at the page they leave behind.
TEST_F(LoginGrab, VerificationPageDrawsItsErrorLookIconsAndChineseTexts) {
    ASSERT_TRUE(scaled);
    dlg_login* window = open_window();
    ASSERT_NE(window, nullptr);
    qel::pub::LoginResultImpl result;
    result.code = 2528;
    result.loginFlag = 1;
    result.uid = 101;
    result.bindType = 1;
    result.bindMobileText.assign(L"13812345678");
    result.bindEmailText.assign(L"a@example.com");
    // The event carries only the address of `result`, a local that has to stay alive while
    // handlers read it. The page is expected straight after the call, without pumping, so the
    // handler must run inside SendEvent.
    get_login_event_center().SendEvent(qel::kx::events::EVT_LOGIN_NEED_AUTH,
                                       reinterpret_cast<UiLib::WPARAM>(&result));
    ASSERT_NE(window->auth_page(), nullptr);
    qel::kx::str_impl identification(L"id-1");
    get_login_event_center().SendEvent(qel::kx::events::EVT_SEND_CODE_FOR_DEVICE_BINDING_SUCCESS,
                                       reinterpret_cast<UiLib::WPARAM>(&identification));
    UiLib::CPaintManagerUI& pm = window->GetPaintManager();
    UiLib::CControlUI* root = window->auth_page()->GetRoot();
    // An empty code left behind: the error frame, the error icon and the hint.
    pm.SetFocus(root->FindControl(L"edit_code"));
    // Taking the focus away is what makes the page judge the field, so the code field is focused
    // first and then left with nothing typed.
    pm.SetFocus(nullptr);
    ASSERT_TRUE(uitest::pump_paints());
    const QImage grab = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(
        grab.save(QDir(QString::fromStdString(tree.root().string())).filePath("login_auth.png"), "PNG"));
    const int scale = grab_checks::scale();

    const UiLib::RECT icon = root->FindControl(L"lbl_code_icon")->GetPos();
    EXPECT_GT(ink(grab, icon, scale), 20 * scale * scale) << "the error icon is drawn";
    if (scale == 2) {
        EXPECT_GT(odd_steps(grab, icon, scale), 4) << "the icon is not a doubled 1x picture";
    }
    // The error frame is red along the field's left edge.
    const UiLib::RECT edit = root->FindControl(L"edit_code")->GetPos();
    // Samples one pixel in the field's first device column, halfway down. Both channels are
    // needed: white has a high red too, but its green of 255 fails the second check.
    const QColor edge = grab.pixelColor(edit.left * scale, (edit.top + edit.bottom) / 2 * scale);
    EXPECT_GT(edge.red(), 150) << edge.name().toStdString();
    EXPECT_LT(edge.green(), 120) << edge.name().toStdString();
    EXPECT_GT(ink(grab, root->FindControl(L"lbl_code_err")->GetPos(), scale), 20 * scale * scale);
    EXPECT_GT(ink(grab, root->FindControl(L"btn_get_code")->GetPos(), scale), 40 * scale * scale);
    for (const wchar_t* key :
         {L"tips_login_auth", L"bind_mobile", L"bind_email", L"auth_by_mobile", L"auth_by_email",
          L"tips_send_mobile_code", L"tips_send_email_code", L"get_code", L"get_code_timer", L"reget_code",
          L"register_code_invalid", L"msgbox_err_device_auth_timeout", L"msgbox_login_again"}) {
        const std::wstring text = UiLib::CLanguageUI::GetString(L"dlg_login", key).GetData();
        ASSERT_FALSE(text.empty()) << qPrintable(QString::fromWCharArray(key));
        EXPECT_TRUE(has_glyphs(QString::fromStdWString(text)));
    }
    close_window(window);
}

// Walks one window through three looks in order: registration's code step, its password step, and
// the reset page. Each is brought to its error look by moving the focus, then painted and grabbed.
TEST_F(LoginGrab, RegistrationAndResetPagesDrawTheirErrorLooksHintsAndChineseTexts) {
    ASSERT_TRUE(scaled);
    dlg_login* window = open_window();
    ASSERT_NE(window, nullptr);
    UiLib::CPaintManagerUI& pm = window->GetPaintManager();
    const int scale = grab_checks::scale();
    const QDir folder(QString::fromStdString(tree.root().string()));
    // The field's left edge in the error frame's red.
    const auto red_edge = [&](const QImage& grab, UiLib::CControlUI* field) {
        const UiLib::RECT rc = field->GetPos();
        const QColor edge = grab.pixelColor(rc.left * scale, (rc.top + rc.bottom) / 2 * scale);
        return edge.red() > 150 && edge.green() < 120;
    };
    // Reports through EXPECT instead of returning a result, so a missing icon does not stop the
    // checks that follow.
    const auto icon_drawn = [&](const QImage& grab, UiLib::CControlUI* icon) {
        const UiLib::RECT rc = icon->GetPos();
        EXPECT_GT(ink(grab, rc, scale), 20 * scale * scale) << "the icon is drawn";
        if (scale == 2) {
            EXPECT_GT(odd_steps(grab, rc, scale), 4) << "the icon is not a doubled 1x picture";
        }
    };
    // The hint's 14-pixel image beside its text.
    const auto hint_image = [&](const QImage& grab, UiLib::CControlUI* hint) {
        // Cuts the square at the hint's top left corner, 28 x 28 device pixels at scale 2. QImage
        // compares by content, so two cuts are equal when the same picture is drawn on the same
        // background.
        const UiLib::RECT rc = hint->GetPos();
        return grab.copy(rc.left * scale, rc.top * scale, 14 * scale, 14 * scale);
    };

    // Registration, code step: an invalid account and an empty code left behind.
    window->show_page(pm.FindControl(L"layout_panel_register"));
    ASSERT_NE(window->register_page(), nullptr);
    UiLib::CControlUI* root = window->register_page()->GetRoot();
    dynamic_cast<UiLib::CRichEditUI*>(root->FindControl(L"edit_mobile"))->SetText(L"12345");
    // Each move of the focus leaves one field: going to the code field judges the account, and
    // going to nothing judges the empty code.
    pm.SetFocus(root->FindControl(L"edit_mobile"));
    pm.SetFocus(root->FindControl(L"edit_code"));
    pm.SetFocus(nullptr);
    ASSERT_TRUE(uitest::pump_paints());
    QImage grab = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(grab.save(folder.filePath("register_code.png"), "PNG"));
    for (const wchar_t* field : {L"edit_mobile", L"edit_code"})
        EXPECT_TRUE(red_edge(grab, root->FindControl(field))) << qPrintable(QString::fromWCharArray(field));
    icon_drawn(grab, root->FindControl(L"lbl_mobile_icon"));
    icon_drawn(grab, root->FindControl(L"lbl_code_icon"));
    for (const wchar_t* name : {L"lbl_mobile_err", L"lbl_code_err", L"btn_get_code", L"btn_next"})
        EXPECT_GT(ink(grab, root->FindControl(name)->GetPos(), scale), 20 * scale * scale)
            << qPrintable(QString::fromWCharArray(name));

    // Password step: an empty name and a password failing the length rule only.
    qel::kx::str_impl commit(L"commit-1");
    // Moves the same page on to its password step, which is why `root` is still good below.
    // `commit` is passed by address and has to outlive the call.
    get_login_event_center().SendEvent(qel::kx::events::EVT_CHECK_CODE_FOR_REG_SUCCESS,
                                       reinterpret_cast<UiLib::WPARAM>(&commit), 70001);
    dynamic_cast<UiLib::CRichEditUI*>(root->FindControl(L"edit_pwd"))->SetText(L"12345");
    pm.SetFocus(root->FindControl(L"edit_name"));
    pm.SetFocus(root->FindControl(L"edit_pwd"));
    pm.SetFocus(nullptr);
    ASSERT_TRUE(uitest::pump_paints());
    grab = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(grab.save(folder.filePath("register_password.png"), "PNG"));
    EXPECT_TRUE(red_edge(grab, root->FindControl(L"edit_name")));
    icon_drawn(grab, root->FindControl(L"lbl_name_icon"));
    UiLib::CControlUI* length = root->FindControl(L"lbl_pwd_err_length");
    UiLib::CControlUI* space = root->FindControl(L"lbl_pwd_err_space");
    // Both hints must have drawn something before their images are compared; otherwise two blank
    // squares could count as equal.
    icon_drawn(grab, length);
    icon_drawn(grab, space);
    EXPECT_NE(hint_image(grab, length), hint_image(grab, space)) << "the failed hint has its own image";
    // The password breaks neither the space rule nor the character rule, so those two hints are in
    // the same state and must share one image.
    EXPECT_EQ(hint_image(grab, space), hint_image(grab, root->FindControl(L"lbl_pwd_err_character")));
    for (const wchar_t* name : {L"lbl_mobile", L"lbl_name_err", L"btn_set", L"btn_show_pwd"})
        EXPECT_GT(ink(grab, root->FindControl(name)->GetPos(), scale), 10 * scale * scale)
            << qPrintable(QString::fromWCharArray(name));

    // The reset page: its own placeholder, the same code step.
    window->show_page(pm.FindControl(L"layout_panel_pwd"));
    // Showing another panel changes the page that register_page() stands for, so `root` is fetched
    // again and no control found under the old one is used from here on.
    ASSERT_NE(window->register_page(), nullptr);
    root = window->register_page()->GetRoot();
    // The account field is left empty this time, which must give the same red frame and icon as
    // the invalid account did on the registration page.
    pm.SetFocus(root->FindControl(L"edit_mobile"));
    pm.SetFocus(nullptr);
    ASSERT_TRUE(uitest::pump_paints());
    grab = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(grab.save(folder.filePath("reset_code.png"), "PNG"));
    EXPECT_TRUE(red_edge(grab, root->FindControl(L"edit_mobile")));
    icon_drawn(grab, root->FindControl(L"lbl_mobile_icon"));
    EXPECT_GT(ink(grab, root->FindControl(L"btn_back_login")->GetPos(), scale), 10 * scale * scale);

    // Covers texts of states this test does not bring up, such as the time-out messages, by asking
    // for their glyphs directly.
    for (const wchar_t* key :
         {L"register_pwd_tipvalue", L"set_pwd_tipvalue", L"register_mobile_or_email_empty",
          L"register_mobile_or_email_err", L"register_code_empty", L"register_name_invalid", L"mobile_format",
          L"msgbox_err_biz_timeout", L"msgbox_err_requst_timeout", L"next_step", L"show_pwd", L"hide_pwd",
          L"pwd_rule_length", L"pwd_rule_space", L"pwd_rule_character", L"set_pwd_ok"}) {
        const std::wstring text = UiLib::CLanguageUI::GetString(L"dlg_login", key).GetData();
        ASSERT_FALSE(text.empty()) << qPrintable(QString::fromWCharArray(key));
        EXPECT_TRUE(has_glyphs(QString::fromStdWString(text)));
    }
    close_window(window);
}
