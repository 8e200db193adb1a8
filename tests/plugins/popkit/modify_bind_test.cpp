// The account binding window: its title and first page by mode, and the result page naming the
// account of text slot 3.
#include <gtest/gtest.h>
#include <uilib/language.h>
#include <uilib/paint_manager.h>
#include <uilib/tab_layout.h>
#include <uitest/ui_driver.h>

#include "popkit/dlg_modify_bind.h"
#include "test_folders.h"

namespace {

using qel::popkit::dlg_modify_bind;

// The fixture keeps no window of its own. Each test builds its dialog on the stack and hands it to
// the helpers, which reach the controls by name through the dialog's paint manager.
class ModifyBind : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Both setters are static, so one call before the first test serves the dialogs of the
        // whole suite.
        UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    }
    void open(dlg_modify_bind& dialog) {
        ASSERT_NE(dialog.Create(nullptr, L"bind", 0, 0), nullptr);
        // Lays the window out at once, since these tests pump no messages before they read its
        // controls.
        dialog.UiLib::WindowImplBase::GetPaintManager().UpdateLayout();
    }
    static std::wstring text_of(dlg_modify_bind& dialog, const wchar_t* name) {
        // The name must be one the dialog's layout has, and open() must have run first.
        return dialog.UiLib::WindowImplBase::GetPaintManager().FindControl(name)->GetText().GetData();
    }
    static int page_of(dlg_modify_bind& dialog) {
        return static_cast<UiLib::CTabLayoutUI*>(
                   dialog.UiLib::WindowImplBase::GetPaintManager().FindControl(L"tab_modify_bind"))
            ->GetCurSel();
    }
};

// Modes 0 and 1 start on the same page and differ in the title; mode 2 starts on page 3, past the
// result page (2).
TEST_F(ModifyBind, TitleAndFirstPageFollowTheMode) {
    const struct {
        int mode;
        const wchar_t* title;
        int page;
    } cases[] = {{0, L"绑定手机", 0}, {1, L"绑定邮箱", 0}, {2, L"修改密码", 3}};
    for (const auto& c : cases) {
        dlg_modify_bind dialog(c.mode);
        open(dialog);
        EXPECT_EQ(text_of(dialog, L"modify_bind_title"), c.title) << c.mode;
        EXPECT_EQ(page_of(dialog), c.page) << c.mode;
        dialog.SendMessage(UiLib::WM_CLOSE);
    }
}

TEST_F(ModifyBind, TheResultPageNamesTheBoundAccount) {
    dlg_modify_bind dialog(1);
    open(dialog);
    dialog.set_text(dlg_modify_bind::slot_commit, L"commit");
    dialog.set_text(dlg_modify_bind::slot_account, L"someone@example.com");
    dialog.switch_page(dlg_modify_bind::page_modify);
    EXPECT_EQ(page_of(dialog), 1);
    dialog.switch_page(dlg_modify_bind::page_success);
    EXPECT_EQ(page_of(dialog), 2);
    EXPECT_EQ(text_of(dialog, L"lab_bind_succ_note"), L"已成功绑定 someone@example.com");
    // Neither page switch touches the slots: the other slot still holds what was set.
    EXPECT_EQ(dialog.text(dlg_modify_bind::slot_commit), L"commit");
    EXPECT_EQ(dialog.text(4), L"") << "no such slot";
    dialog.SendMessage(UiLib::WM_CLOSE);
}

}  // namespace
