// The settings window: one object reused by the shows, its pages and options, the voice button,
// the new-version mark and the ways it closes.
#include "interface/module_ids.h"
#include "setting_tree.h"
#include "uilib/button.h"
#include "uilib/tab_layout.h"
#include "uitest/ui_driver.h"

namespace {

using SettingWindow = SettingTree;

// The position of a name is the page number passed to run_settings: 4 is the hot key option and 5
// the update option. The loop in selected_option counts to six, so both have to change together
// when a page is added.
const wchar_t* const kOptions[] = {L"opt_setting_account",    L"opt_setting_basic",  L"opt_setting_security",
                                   L"opt_setting_permission", L"opt_setting_hotkey", L"opt_setting_update"};

// The index of the selected page option, -1 when none.
int selected_option(UiLib::WindowImplBase& window) {
    for (int index = 0; index < 6; ++index) {
        auto* option = dynamic_cast<UiLib::COptionUI*>(SettingTree::part(window, kOptions[index]));
        // A control that is missing or is no option counts as not selected, so a window without
        // such options gives -1.
        if (option && option->IsSelected()) return index;
    }
    return -1;
}

// Reads the page from the tab layout and not from the options, so a case can tell an option that
// is marked from a page that is really shown.
int shown_page(UiLib::WindowImplBase& window) {
    return dynamic_cast<UiLib::CTabLayoutUI*>(SettingTree::part(window, L"tab_setting_pages"))->GetCurSel();
}

}  // namespace

// Three shows run one after another: page 4 twice, to compare the window objects, and then 7,
// which is past the last option index, 5.
TEST_F(SettingWindow, ShowsReuseTheObjectAndSelectTheirPage) {
    UiLib::WindowImplBase* first = nullptr;
    // Closing by Escape ends the modal loop with IDCANCEL, which run_settings passes on.
    EXPECT_EQ(run_settings(4,
                           [&](UiLib::WindowImplBase& window) {
                               first = &window;
                               EXPECT_EQ(selected_option(window), 4);
                               EXPECT_EQ(shown_page(window), 4) << "the option shows its page";
                               EXPECT_FALSE(part(window, L"opt_setting_permission")->IsVisible());
                               EXPECT_NE(part(window, L"btn_set_default"), nullptr) << "the pages are built";
                               close_by_escape(window);
                           }),
              UiLib::IDCANCEL);
    run_settings(4, [&](UiLib::WindowImplBase& window) {
        EXPECT_EQ(&window, first) << "the object of the first show, with a new native window";
        EXPECT_EQ(selected_option(window), 4);
        // The user's own choice of page switches the page.
        ASSERT_TRUE(uitest::click(window, window.GetPaintManager(), L"opt_setting_update"));
        EXPECT_EQ(shown_page(window), 5);
        close_by_escape(window);
    });
    run_settings(7, [&](UiLib::WindowImplBase& window) {
        EXPECT_EQ(selected_option(window), 1) << "no page of its own: the skin's first choice stays";
        EXPECT_EQ(shown_page(window), 1) << "with its page";
        EXPECT_FALSE(part(window, L"opt_setting_permission")->IsVisible());
        close_by_button(window);
    });
}

TEST_F(SettingWindow, TheVoiceButtonShowsThePhoneWindowsFirstPage) {
    // The recorded call is checked while the settings window is still open, so the button must
    // reach the call plug-in without waiting for the close.
    run_settings(1, [&](UiLib::WindowImplBase& window) {
        ASSERT_TRUE(uitest::click(window, window.GetPaintManager(), L"btn_setting_voice"));
        EXPECT_EQ(recorded("callpad.dll show_page 0"), 1u);
        close_by_button(window);
    });
}

// Raises the latest version far above the current one to get the mark, then lowers it to 0 and
// refreshes to lose it.
TEST_F(SettingWindow, TheNewVersionMarkFollowsTheVersionCheck) {
    settings().refresh_new_version_tip();  // before any show: nothing to mark
    data().common_data_mgr->set_latest_version(L"999.0.0.0");
    run_settings(0, [&](UiLib::WindowImplBase& window) {
        auto* update = dynamic_cast<UiLib::COptionUI*>(part(window, L"opt_setting_update"));
        ASSERT_NE(update, nullptr);
        // The mark may arrive with a later event, so it is waited for; the direct refresh below is
        // expected to take effect before it returns.
        EXPECT_TRUE(uitest::pump_until([&] { return !update->GetForeImage().IsEmpty(); }));
        EXPECT_EQ(update->GetForeImage(), L"file='public/icon_tip/new_txt.png' dest='138,21,166,37'");
        data().common_data_mgr->set_latest_version(L"0");
        settings().refresh_new_version_tip();
        EXPECT_EQ(update->GetForeImage(), L"");
        EXPECT_EQ(selected_option(window), 0);
        close_by_button(window);
    });
    run_settings(0, [&](UiLib::WindowImplBase& window) {
        EXPECT_EQ(dynamic_cast<UiLib::COptionUI*>(part(window, L"opt_setting_update"))->GetForeImage(), L"")
            << "a new object, no mark";
        close_by_escape(window);
    });
}
