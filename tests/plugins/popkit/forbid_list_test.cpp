// The group's forbidden-members list: the header check box follows the rows, ticks only enabled
// rows, and row clicks toggle enabled rows only.
#include <gtest/gtest.h>
#include <uilib/uilib.h>
#include <uitest/ui_driver.h>

#include "popkit/check_boxes.h"
#include "popkit/group_forbid_list.h"

namespace {

using qel::popkit::CForbidMembersItem;
using qel::popkit::CGroupForbidListUI;

// A plain window holding one forbidden-members list.
class list_window : public UiLib::WindowImplBase {
public:
    UiLib::LPCTSTR GetWindowClassName() const override { return L"forbid_list_window"; }
    UiLib::CDuiString GetSkinFile() override {
        // The skin is an inline string, so the window needs no skin file. open() finds the layout
        // by the name root.
        return L"<Window size=\"300,300\"><VerticalLayout name=\"root\"/></Window>";
    }
    void open() {
        // A failed assertion only leaves open(). As SetUp calls it, gtest then skips the test
        // body, so no case runs with list still null.
        ASSERT_NE(Create(nullptr, L"test", 0, 0), nullptr);
        list = new CGroupForbidListUI;
        static_cast<UiLib::CContainerUI*>(m_PaintManager.FindControl(L"root"))->Add(list);
        m_PaintManager.UpdateLayout();
    }
    CForbidMembersItem* add_row(const wchar_t* id, const wchar_t* name) {
        auto* row = new CForbidMembersItem(id, name);
        list->Add(row);
        // Laid out again after each row, so the positions that the cases click on are current.
        m_PaintManager.UpdateLayout();
        return row;
    }
    UiLib::CPaintManagerUI& manager() { return m_PaintManager; }

    CGroupForbidListUI* list = nullptr;
};

class ForbidList : public ::testing::Test {
protected:
    void SetUp() override { window.open(); }
    void TearDown() override {
        window.Close();
        // The window is a member of the fixture, so its handle has to be gone before the fixture
        // is destroyed.
        EXPECT_TRUE(uitest::pump_until([this] { return !UiLib::IsWindow(window.GetHWND()); }));
    }
    // By the table below, 0 is unticked, 1 is ticked and 2 is a mix of both.
    int header_state() { return qel::popkit::get_check_state(*window.list->get_header_check()); }
    UiLib::POINT centre(UiLib::CControlUI* control) {
        const UiLib::RECT& rc = control->GetPos();
        return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }

    list_window window;
};

// (rows: 'c' ticked, 'u' unticked, 'd' disabled) -> header state
TEST_F(ForbidList, HeaderFollowsTheRows) {
    // Disabled rows are left out of the count: "cd" gives 1 because its one enabled row is ticked,
    // while "dd" has no enabled row and gives 0 like an empty list.
    const struct {
        const char* rows;
        int header;
    } cases[] = {{"", 0}, {"dd", 0}, {"cu", 2}, {"cud", 2}, {"cc", 1}, {"cd", 1}, {"uu", 0}};
    for (const auto& c : cases) {
        window.list->RemoveAll();
        int n = 0;
        for (const char* r = c.rows; *r; ++r) {
            CForbidMembersItem* row = window.add_row(std::to_wstring(++n).c_str(), L"name");
            // The tick is set before the row is disabled, since a disabled row refuses it. A 'd'
            // row therefore ends unticked and disabled.
            row->set_checked(*r == 'c');
            if (*r == 'd') row->set_enabled(false);
        }
        window.list->update_header_check();
        EXPECT_EQ(header_state(), c.header) << c.rows;
    }
}

TEST_F(ForbidList, HeaderTicksEnabledRowsOnlyAndCountsThem) {
    CForbidMembersItem* a = window.add_row(L"1", L"a");
    CForbidMembersItem* b = window.add_row(L"2", L"b");
    CForbidMembersItem* locked = window.add_row(L"3", L"c");
    locked->set_enabled(false);
    ASSERT_TRUE(uitest::click_at(window, centre(window.list->get_header_check())));
    EXPECT_TRUE(a->is_checked());
    EXPECT_TRUE(b->is_checked());
    EXPECT_FALSE(locked->is_checked());
    EXPECT_EQ(window.list->count_checked(), 2);
    // The recomputed header is fully ticked, not mixed, although the locked row stays unticked.
    window.list->update_header_check();
    EXPECT_EQ(header_state(), 1);

    // With the header ticked, the same click now clears the rows.
    ASSERT_TRUE(uitest::click_at(window, centre(window.list->get_header_check())));
    EXPECT_FALSE(a->is_checked());
    EXPECT_EQ(window.list->count_checked(), 0);
}

TEST_F(ForbidList, RowClickTogglesEnabledRowsOnly) {
    CForbidMembersItem* row = window.add_row(L"10001", L"张三");
    CForbidMembersItem* locked = window.add_row(L"10002", L"李四");
    locked->set_enabled(false);
    locked->set_checked(true);  // refused while disabled
    EXPECT_FALSE(locked->is_checked());

    const UiLib::RECT& rc = row->GetPos();
    // Five pixels inside the right edge, at mid height: the click is aimed at the row itself and
    // not at its check box.
    ASSERT_TRUE(uitest::click_at(window, {rc.right - 5, (rc.top + rc.bottom) / 2}));
    EXPECT_TRUE(row->is_checked());
    ASSERT_TRUE(uitest::click_at(window, {rc.right - 5, (rc.top + rc.bottom) / 2}));
    EXPECT_FALSE(row->is_checked());
    const UiLib::RECT& lrc = locked->GetPos();
    // The click's result is not checked; what matters is that the locked row stays unticked.
    uitest::click_at(window, {lrc.right - 5, (lrc.top + lrc.bottom) / 2});
    EXPECT_FALSE(locked->is_checked());
    EXPECT_EQ(row->get_id(), L"10001");
    EXPECT_EQ(row->get_name(), L"张三");
}

TEST_F(ForbidList, LongNamesAndIdsAreCutAtTheirColumns) {
    CForbidMembersItem* row =
        window.add_row(L"123456789012345678901234567890", L"一个非常非常非常非常非常非常长的群成员名字");
    ASSERT_EQ(row->GetCount(), 3);
    // The columns take 260 of the window's 300 pixels, whatever the length of the texts.
    const int widths[] = {50, 110, 100};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(row->GetItemAt(i)->GetPos().right - row->GetItemAt(i)->GetPos().left, widths[i]);
    // Starts at 1 because only the name and id columns are tested as labels.
    for (int i = 1; i < 3; ++i) {
        auto* label = dynamic_cast<UiLib::CLabelUI*>(row->GetItemAt(i));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->GetTextStyle() & UiLib::DT_END_ELLIPSIS);
    }
    // The label keeps the whole name; only its drawing is shortened.
    EXPECT_EQ(row->GetItemAt(1)->GetText(), L"一个非常非常非常非常非常非常长的群成员名字");
}

TEST_F(ForbidList, RowOutsideAListShowsNothing) {
    auto* row = new CForbidMembersItem(L"1", L"a");
    // Added straight to the root layout, the row gets none of the three columns it has inside a
    // list.
    static_cast<UiLib::CContainerUI*>(window.manager().FindControl(L"root"))->Add(row);
    window.manager().UpdateLayout();
    EXPECT_EQ(row->GetCount(), 0);
}

}  // namespace
