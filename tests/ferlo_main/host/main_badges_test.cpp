#include "ferlo_host/main_badges.h"

#include <gtest/gtest.h>
#include <string>

#include "uilib/label.h"
#include "uilib/paint_manager.h"
#include "uilib/window_impl_base.h"
#include "uitest/ui_driver.h"

using namespace ferlo;

namespace {

// A tab column like the main window's: "message" second, so the badge follows the button.
class tab_column_window : public UiLib::WindowImplBase {
public:
    UiLib::LPCTSTR GetWindowClassName() const override { return L"tab_column"; }

protected:
    UiLib::CDuiString GetSkinFile() override {
        return L"<Window size=\"80,300\"><VerticalLayout name=\"main_tab\" padding=\"0,20,0,0\">"
               L"<Option name=\"orgpane\" height=\"60\"/><Option name=\"message\" height=\"60\"/>"
               L"</VerticalLayout></Window>";
    }
};

class MainBadges : public ::testing::Test {
protected:
    void SetUp() override {
        UiLib::CPaintManagerUI::SetInstance(nullptr);
        ASSERT_NE(window.Create(nullptr, L"tabs", 0, 0), nullptr);
        window.GetPaintManager().UpdateLayout();
    }
    void TearDown() override { window.Close(); }

    UiLib::CControlUI* find(const wchar_t* name) { return window.GetPaintManager().FindControl(name); }
    tab_column_window window;
};

}  // namespace

TEST_F(MainBadges, UnreadTotalsShowTheCountUpTo99AndThen99Plus) {
    main_badges badges(window.GetPaintManager());
    badges.show_unread_total(5);  // before the badge exists: nothing
    badges.create_badge();
    badges.create_badge();
    UiLib::CLabelUI* badge = badges.badge();
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->IsVisible());
    EXPECT_TRUE(badge->IsFloat());
    const UiLib::RECT button = find(L"message")->GetPos();
    const UiLib::RECT column = find(L"main_tab")->GetPos();

    struct total_case {
        int64_t count;
        bool shown;
        std::wstring text;
        int width;
        int left;
    };
    const total_case cases[] = {
        {7, true, L"7", 16, 30},     {0, false, L"7", 16, 30},    {42, true, L"42", 24, 24},
        {99, true, L"99", 24, 24},   {100, true, L"99+", 32, 18}, {1000, true, L"99+", 32, 18},
        {-3, false, L"99+", 32, 18},
    };
    for (const auto& [count, shown, text, width, left] : cases) {
        badges.show_unread_total(count);
        EXPECT_EQ(badge->IsVisible(), shown) << count;
        EXPECT_EQ(badge->GetText().str(), text) << count;
        EXPECT_EQ(badge->GetFixedWidth(), width) << count;
        EXPECT_EQ(badge->GetFixedHeight(), 16);
        EXPECT_EQ(badge->GetFixedXY().x, button.left - column.left + left) << count;
        EXPECT_EQ(badge->GetFixedXY().y, button.top - column.top + 4);
    }
}
