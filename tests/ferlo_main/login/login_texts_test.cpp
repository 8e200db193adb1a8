// What the login window shows for error codes, login failures and forced logouts.
#include "ferlo_host/login_texts.h"

#include <gtest/gtest.h>

using namespace ferlo;

namespace {

// "section/key" stands for the language text, so the tests see which key was asked.
const text_lookup keys = [](const wchar_t* section, const wchar_t* key) {
    // This key needs a pattern with a mark, because the device name is filled into it. The other
    // keys echo their section and name.
    if (std::wstring(key) == L"force_out_from_mobile") return std::wstring(L"signed in on %s");
    return std::wstring(section) + L"/" + key;
};

}  // namespace

TEST(LoginTexts, ErrorPanelNamesTheCodeAndItsDetailExceptForThePasswordForm) {
    // The code alone does not select the password form: -600 with detail 30604 does, while -600
    // with detail 1 gives err_db_error, a line break and err_code1. Codes without a text of their
    // own, here -7 and -1, end at err_unknown.
    const struct {
        int32_t code;
        int32_t detail;
        std::wstring text;
        bool password_form;
    } cases[] = {
        {-600, 30604, L"dlg_login/err_pwd", true},
        {-600, 30603, L"dlg_login/err_pwd", true},
        {-601, 7, L"dlg_login/err_pwd", true},
        {-600, 1, L"dlg_login/err_db_error\ndlg_login/err_code1", false},
        {-605, 1048575, L"dlg_login/err_no_interface\ndlg_login/err_code1048575", false},
        {-405, 1048575, L"dlg_login/err_send_failed\ndlg_login/err_code1048575", false},
        {-604, -1, L"dlg_login/err_disconnection\ndlg_login/err_code-1", false},
        {-602, 0, L"dlg_login/err_param_error\ndlg_login/err_code0", false},
        {-610, 2, L"dlg_login/err_nomatch_sid\ndlg_login/err_code2", false},
        {-7, 3, L"dlg_login/err_unknown\ndlg_login/err_code3", false},
        {-1, 0, L"dlg_login/err_unknown\ndlg_login/err_code0", false},
    };
    for (const auto& c : cases) {
        const login_error_view view = login_error_text(c.code, c.detail, keys);
        EXPECT_EQ(view.text, c.text) << c.code << "/" << c.detail;
        EXPECT_EQ(view.password_form, c.password_form) << c.code << "/" << c.detail;
    }
}

TEST(LoginTexts, FailedLoginShowsTheServicesMessageOnlyForItsOwnCodes) {
    // 6999 and 7000 mark the edge: the first still shows the service's message, the second already
    // the network text. 2800 gives an empty line even though a message was passed.
    const struct {
        int32_t code;
        std::wstring text;
    } cases[] = {
        {2800, L""},
        {2001, L"wrong password"},
        {6999, L"wrong password"},
        {7000, L"dlg_login/network_error"},
        {60100, L"dlg_login/network_error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(login_failure_text(c.code, L"wrong password", keys), c.text) << c.code;
}

TEST(LoginTexts, ForcedLogoutNoticeNamesTheDeviceOrAsksForVerification) {
    // Code 13 takes the verification text although device 1 has a name of its own, as the first
    // case below shows.
    EXPECT_EQ(forceout_notice_text(13, 1, keys), L"main/force_out_with_auth");
    const struct {
        int32_t device;
        std::wstring text;
    } cases[] = {{1, L"signed in on main/device_windows"},
                 {2, L"signed in on main/device_ios"},
                 {4, L"signed in on main/device_android"},
                 {0, L"signed in on main/device_unknown"},
                 {3, L"signed in on main/device_unknown"}};
    for (const auto& c : cases) EXPECT_EQ(forceout_notice_text(5, c.device, keys), c.text) << c.device;
    // The language text is data: a conversion in it is never used as a format.
    const text_lookup odd = [](const wchar_t*, const wchar_t* key) {
        // The device name comes back as x%s here. It replaces the pattern's %s, and its own %s
        // must not be filled again.
        return std::wstring(key) == L"force_out_from_mobile" ? L"%d %n on %s" : L"x%s";
    };
    EXPECT_EQ(forceout_notice_text(0, 0, odd), L"%d %n on x%s");
}

TEST(LoginTexts, PageTextsTakeTheirValueAtTheFirstMarkOnly) {
    // fill_text takes %s or %ls and fill_number takes %d; a pattern with only the other kind of
    // mark comes back unchanged. With 59, "%d s and %d" becomes "59 s and %d", so the second mark
    // stays.
    const struct {
        std::wstring pattern;
        std::wstring text;
        std::wstring number;
    } cases[] = {{L"bound %s here", L"bound 138 here", L"bound %s here"},
                 {L"bound %ls, %s", L"bound 138, %s", L"bound %ls, %s"},
                 {L"%d s and %d", L"%d s and %d", L"59 s and %d"},
                 {L"no mark", L"no mark", L"no mark"}};
    for (const auto& c : cases) {
        EXPECT_EQ(fill_text(c.pattern, L"138"), c.text);
        EXPECT_EQ(fill_number(c.pattern, 59), c.number);
    }
}
