#include <QEvent>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

constexpr QRgb kItemBk = 0xFFFFFFFF;
constexpr QRgb kHotBk = 0xFF00FF00;
constexpr QRgb kSelectedBk = 0xFF0000FF;
constexpr QRgb kMarkedBk = 0xFFFF0000;

// A 200 x 220 window: a header of three columns (50, 60 and 70 px, 20 high) over 200 rows of
// 20 px named "r0".."r199" whose text is their number; row 150 has a background of its own.
std::wstring list_skin() {
    std::wstring skin =
        L"<Window size=\"200,220\"><List name=\"list\" itembkcolor=\"#FFFFFFFF\" itemhotbkcolor=\"#FF00FF00\""
        L" itemselectedbkcolor=\"#FF0000FF\" itemselectedtextcolor=\"#FFFFFFFF\"><ListHeader height=\"20\">"
        L"<ListHeaderItem name=\"h0\" width=\"50\" bkcolor=\"#FF101010\"/>"
        L"<ListHeaderItem name=\"h1\" width=\"60\" bkcolor=\"#FF202020\"/>"
        L"<ListHeaderItem name=\"h2\" width=\"70\" bkcolor=\"#FF303030\"/></ListHeader>";
    for (int i = 0; i < 200; ++i) {
        skin += L"<ListLabelElement name=\"r" + std::to_wstring(i) + L"\" text=\"" + std::to_wstring(i) +
                L"\" height=\"20\"" + (i == 150 ? L" bkcolor=\"#FFFF0000\"" : L"") + L"/>";
    }
    return skin + L"</List></Window>";
}

POINT centre(const RECT& rc) {
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

}  // namespace

using ListTest = UiTest;

TEST_F(ListTest, AListPaintsItsHeaderAndRowStatesAndSelectsByMouseAndKeys) {
    SkinWindow window(list_skin());
    window.open();
    window.ShowWindow();
    auto* list = window.find<CListUI>(L"list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 200);
    EXPECT_EQ(list->GetHeader()->GetCount(), 3);
    EXPECT_EQ(list->GetCurSel(), -1);

    QImage image = uitest::grab(window);
    EXPECT_EQ(image.pixel(49, 10), 0xFF101010u);
    EXPECT_EQ(image.pixel(50, 10), 0xFF202020u);
    EXPECT_EQ(image.pixel(110, 10), 0xFF303030u);
    EXPECT_EQ(window.find<CControlUI>(L"h2")->GetPos(), (RECT{110, 0, 180, 20}));
    EXPECT_EQ(window.find<CControlUI>(L"r0")->GetPos().top, 20);
    EXPECT_EQ(image.pixel(5, 35), kItemBk);

    // Hover, then a click on row 2: one "itemselect" with its index, and an "itemclick".
    const POINT row2{150, 70};
    uitest::mouse_at(window, QEvent::MouseMove, row2);
    EXPECT_EQ(uitest::grab(window).pixel(row2.x, row2.y), kHotBk);
    uitest::click_at(window, row2);
    EXPECT_EQ(window.count(L"itemselect", L"list"), 1);
    EXPECT_EQ(window.last(L"itemselect")->wParam, 2u);
    EXPECT_EQ(window.count(L"itemclick", L"r2"), 1);
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_EQ(uitest::grab(window).pixel(row2.x, row2.y), kSelectedBk);
    EXPECT_TRUE(list->IsFocused());

    uitest::double_click_at(window, row2);
    EXPECT_EQ(window.count(L"itemdbclick", L"r2"), 1);
    EXPECT_EQ(window.count(L"itemselect", L"list"), 1) << "the same row stays selected";
    uitest::right_click_at(window, POINT{30, 90});
    ASSERT_EQ(window.count(L"menu", L"r3"), 1);
    EXPECT_EQ(window.last(L"menu")->lParam, MAKELPARAM(30, 90));
    EXPECT_EQ(list->GetCurSel(), 3);

    uitest::press_key(window, Qt::Key_Down);
    EXPECT_EQ(list->GetCurSel(), 4);
    uitest::press_key(window, Qt::Key_Up);
    uitest::press_key(window, Qt::Key_Up);
    EXPECT_EQ(list->GetCurSel(), 2);
    uitest::press_key(window, Qt::Key_End);
    EXPECT_EQ(list->GetCurSel(), 199);
    window.GetPaintManager().UpdateLayout();
    EXPECT_EQ(list->GetList()->GetScrollPos().cy, list->GetList()->GetScrollRange().cy)
        << "the last row is in view";
    EXPECT_EQ(window.last(L"itemselect")->wParam, 199u);
    uitest::press_key(window, Qt::Key_Home);
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(list->GetList()->GetScrollPos().cy, 0);
}

TEST_F(ListTest, SortingKeepsTheSelectedRowAndEnsureVisibleBringsARowIntoPaintAndClicks) {
    SkinWindow window(list_skin());
    window.open();
    window.ShowWindow();
    auto* list = window.find<CListUI>(L"list");
    ASSERT_TRUE(list->SelectItem(5, true));
    CControlUI* selected = list->GetItemAt(5);
    // Descending by number.
    list->SortItems([](CControlUI* a, CControlUI* b) {
        return std::stoi(b->GetText().str()) - std::stoi(a->GetText().str());
    });
    EXPECT_EQ(list->GetItemAt(0)->GetName(), L"r199");
    EXPECT_EQ(list->GetCurSel(), 194);
    EXPECT_EQ(list->GetItemAt(194), selected);
    EXPECT_EQ(dynamic_cast<IListItemUI*>(selected)->GetIndex(), 194);
    EXPECT_TRUE(dynamic_cast<IListItemUI*>(selected)->IsSelected());
    uitest::press_key(window, Qt::Key_Down);
    EXPECT_EQ(list->GetItemAt(list->GetCurSel())->GetName().str(), L"r4") << "keys follow the new order";

    // Row "r150" now sits at index 49.
    auto* marked = window.find<CControlUI>(L"r150");
    ASSERT_EQ(list->GetItemIndex(marked), 49);
    list->SortItems([](CControlUI* a, CControlUI* b) {
        return std::stoi(a->GetText().str()) - std::stoi(b->GetText().str());
    });
    list->EnsureVisible(150);
    const RECT rc = marked->GetPos();
    EXPECT_GE(rc.top, 20);
    EXPECT_LE(rc.bottom, 220);
    EXPECT_EQ(uitest::grab(window).pixel(centre(rc).x, centre(rc).y), kMarkedBk);
    uitest::click_at(window, centre(rc));
    EXPECT_EQ(list->GetCurSel(), 150);
    EXPECT_EQ(window.count(L"itemclick", L"r150"), 1);
    EXPECT_EQ(uitest::grab(window).pixel(centre(rc).x, centre(rc).y), kSelectedBk);
}

// A row moved to another place: the rows between shift by one, the selection stays on its row,
// the row is drawn and clicked at its new place; what is no row or no place is refused.
TEST_F(ListTest, MovingARowShiftsTheRowsBetweenAndTheSelectionFollowsItsRow) {
    SkinWindow window(list_skin());
    window.open();
    window.ShowWindow();
    auto* list = window.find<CListUI>(L"list");
    ASSERT_TRUE(list->SelectItem(5));
    CControlUI* selected = list->GetItemAt(5);
    auto* marked = window.find<CControlUI>(L"r150");
    const auto index_of = [](CControlUI* row) { return dynamic_cast<IListItemUI*>(row)->GetIndex(); };

    ASSERT_TRUE(list->SetItemIndex(marked, 2));
    EXPECT_EQ(list->GetItemAt(2), marked);
    EXPECT_EQ(list->GetItemAt(3)->GetName(), L"r2");
    EXPECT_EQ(list->GetItemAt(151)->GetName(), L"r151") << "the rows below the old place stay";
    EXPECT_EQ(index_of(marked), 2);
    EXPECT_EQ(index_of(window.find<CControlUI>(L"r149")), 150);
    EXPECT_EQ(list->GetCurSel(), 6);
    EXPECT_EQ(index_of(selected), 6);
    window.GetPaintManager().UpdateLayout();
    const RECT rc = marked->GetPos();
    EXPECT_EQ(rc.top, 20 + 2 * 20);
    EXPECT_EQ(uitest::grab(window).pixel(centre(rc).x, centre(rc).y), kMarkedBk);
    uitest::click_at(window, centre(rc));
    EXPECT_EQ(window.count(L"itemclick", L"r150"), 1);
    EXPECT_EQ(list->GetCurSel(), 2);

    // Down past the selected row, which moves up by one; then the selected row itself.
    ASSERT_TRUE(list->SelectItem(6));
    ASSERT_TRUE(list->SetItemIndex(marked, 199));
    EXPECT_EQ(list->GetItemAt(199), marked);
    EXPECT_EQ(list->GetItemAt(198)->GetName(), L"r199");
    EXPECT_EQ(list->GetCurSel(), 5);
    EXPECT_EQ(list->GetItemAt(5), selected);
    ASSERT_TRUE(list->SetItemIndex(selected, 0));
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(index_of(selected), 0);
    EXPECT_EQ(index_of(window.find<CControlUI>(L"r0")), 1);

    EXPECT_FALSE(list->SetItemIndex(window.find<CControlUI>(L"h0"), 0)) << "a header item is no row";
    EXPECT_FALSE(list->SetItemIndex(marked, 200));
    EXPECT_FALSE(list->SetItemIndex(marked, -1));
    EXPECT_EQ(list->GetItemAt(199), marked);
}

// A row waiting for a layout of its insides keeps its place; a row that changed its height moves
// the others: both scroll the asked row into view.
TEST_F(ListTest, EnsureVisibleScrollsToTheRowWhateverLayoutIsPending) {
    SkinWindow window(list_skin());
    window.open();
    window.ShowWindow();
    auto* list = window.find<CListUI>(L"list");
    auto* marked = window.find<CControlUI>(L"r150");
    marked->NeedUpdate();
    list->EnsureVisible(150);
    RECT rc = marked->GetPos();
    EXPECT_GE(rc.top, 20);
    EXPECT_LE(rc.bottom, 220);
    EXPECT_EQ(uitest::grab(window).pixel(centre(rc).x, centre(rc).y), kMarkedBk);
    list->GetItemAt(140)->SetFixedHeight(400);
    list->EnsureVisible(150);
    rc = marked->GetPos();
    EXPECT_GE(rc.top, 20);
    EXPECT_LE(rc.bottom, 220);
    EXPECT_EQ(uitest::grab(window).pixel(centre(rc).x, centre(rc).y), kMarkedBk) << "below the taller row";
}

namespace {

// 200 rows of 20 px, each a container holding a label named "l<i>" (which lets the mouse reach
// its row), in a 200 x 200 list.
std::wstring container_rows_skin() {
    std::wstring skin = L"<Window size=\"200,200\"><List name=\"list\">";
    for (int i = 0; i < 200; ++i)
        skin += L"<ListContainerElement name=\"r" + std::to_wstring(i) + L"\" height=\"20\"><Label name=\"l" +
                std::to_wstring(i) + L"\" mouse=\"false\" text=\"" + std::to_wstring(i) + L"\"/></ListContainerElement>";
    return skin + L"</List></Window>";
}

}  // namespace

// Rows moved among themselves in a list shifting its kept rows are placed again alone: where a
// full layout places them, their insides with them, a hidden row in their range left out.
TEST_F(ListTest, RowsMovedInAShiftingListArePlacedAsAFullLayoutPlacesThem) {
    SkinWindow window(container_rows_skin());
    window.open();
    window.ShowWindow();
    auto* list = window.find<CListUI>(L"list");
    ASSERT_NE(list, nullptr);
    list->GetList()->SetShiftKeptChildren(true);
    window.find<CControlUI>(L"r103")->SetVisible(false);
    list->EnsureVisible(100);
    (void)uitest::grab(window);
    const auto places = [&] {
        std::vector<std::pair<std::wstring, RECT>> rows;
        for (int i = 0; i < list->GetCount(); ++i)
            if (CControlUI* row = list->GetItemAt(i); row->IsVisible())
                rows.emplace_back(row->GetName().str(), row->GetPos());
        return rows;
    };
    // Into view from far below, from the view to the top, down past the hidden row; one frame.
    for (const auto& [name, index] : {std::pair{L"r180", 95}, std::pair{L"r102", 0}, std::pair{L"r99", 104}})
        ASSERT_TRUE(list->SetItemIndex(window.find<CControlUI>(name), index)) << name;
    (void)uitest::grab(window);
    const auto moved = places();
    CControlUI* arrived = window.find<CControlUI>(L"r180");
    const RECT view = list->GetList()->GetPos();
    ASSERT_LT(arrived->GetPos().top, view.bottom);
    ASSERT_GT(arrived->GetPos().bottom, view.top);
    const RECT label = window.find<CControlUI>(L"l180")->GetPos();
    EXPECT_EQ(label.top, arrived->GetPos().top) << "its insides came along";
    EXPECT_EQ(label.bottom, arrived->GetPos().bottom);

    list->GetList()->NeedUpdate();
    (void)uitest::grab(window);
    EXPECT_EQ(places(), moved);
}

TEST_F(ListTest, ShiftingKeptRowsPlacesThemAsALayoutWouldAndOutOfViewRowsWhenTheyComeIntoView) {
    SkinWindow window(container_rows_skin());
    window.open();
    window.ShowWindow();
    auto* list = window.find<CListUI>(L"list");
    ASSERT_NE(list, nullptr);
    list->GetList()->SetShiftKeptChildren(true);
    (void)uitest::grab(window);
    // Reversed: every row moves, the ones in view are shifted, the others parked.
    ASSERT_TRUE(list->SortItems([](CControlUI* a, CControlUI* b) {
        const int first = std::stoi(a->GetName().GetData() + 1), second = std::stoi(b->GetName().GetData() + 1);
        return first > second ? -1 : first < second ? 1 : 0;
    }));
    (void)uitest::grab(window);
    const auto inside = [](CControlUI* row, CControlUI* label) {
        const RECT r = row->GetPos(), l = label->GetPos();
        return l.left >= r.left && l.top >= r.top && l.right <= r.right && l.bottom <= r.bottom && l.bottom > l.top;
    };
    EXPECT_EQ(window.find<CControlUI>(L"r199")->GetPos().top, list->GetList()->GetPos().top);
    EXPECT_TRUE(inside(window.find<CControlUI>(L"r199"), window.find<CControlUI>(L"l199")));
    EXPECT_TRUE(inside(window.find<CControlUI>(L"r195"), window.find<CControlUI>(L"l195")));
    // A row out of view has its place; its insides follow once it is in view.
    CControlUI* far = window.find<CControlUI>(L"r50");
    EXPECT_EQ(far->GetPos().top, list->GetList()->GetPos().top + 149 * 20);
    list->EnsureVisible(149);
    (void)uitest::grab(window);
    EXPECT_TRUE(inside(far, window.find<CControlUI>(L"l50")));
    const QImage image = uitest::grab(window);
    EXPECT_FALSE(image.isNull());
}

namespace {

// The two windows' lists show the same picture, and their rows in view and the rows' insides
// are where the second's full layout put them.
void expect_same_rows_in_view(SkinWindow& shifting, SkinWindow& plain, size_t step) {
    const QImage expected = uitest::grab(plain);
    EXPECT_TRUE(uitest::grab(shifting) == expected) << "step " << step;
    CListUI* laid_list = plain.find<CListUI>(L"list");
    CListUI* shifted_list = shifting.find<CListUI>(L"list");
    ASSERT_EQ(shifted_list->GetCount(), laid_list->GetCount()) << "step " << step;
    const RECT view = laid_list->GetList()->GetPos();
    for (int i = 0; i < laid_list->GetCount(); ++i) {
        auto* laid = static_cast<CContainerUI*>(laid_list->GetItemAt(i));
        auto* shifted = static_cast<CContainerUI*>(shifted_list->GetItemAt(i));
        ASSERT_EQ(shifted->GetName(), laid->GetName()) << "step " << step << " row " << i;
        if (!laid->IsVisible()) continue;
        const RECT at = laid->GetPos();
        if (at.bottom <= view.top || at.top >= view.bottom) continue;
        EXPECT_EQ(shifted->GetPos(), at) << "step " << step << " row " << i;
        EXPECT_EQ(shifted->GetItemAt(0)->GetPos(), laid->GetItemAt(0)->GetPos()) << "step " << step << " row " << i;
    }
}

// Both windows shown and painted once; only the first one's list keeps its rows and shifts them.
void show_shifting_beside_plain(SkinWindow& shifting, SkinWindow& plain) {
    for (SkinWindow* window : {&shifting, &plain}) {
        window->open();
        window->ShowWindow();
        (void)uitest::grab(*window);
    }
    shifting.find<CListUI>(L"list")->GetList()->SetShiftKeptChildren(true);
}

}  // namespace

// Scrolls that are the only change only move the rows; a change between scrolls (a row's new
// height, two scrolls before one layout, a row hidden, removed or shown after a scroll's paint)
// still lays them out: each step paints and places the rows in view as a list without the
// option does.
TEST_F(ListTest, ScrollingAShiftingListMovesItsRowsAsAFullLayoutPlacesThem) {
    SkinWindow shifting(container_rows_skin());
    SkinWindow plain(container_rows_skin());
    show_shifting_beside_plain(shifting, plain);
    const std::function<void(SkinWindow&)> steps[] = {
        [](SkinWindow& w) { w.find<CListUI>(L"list")->GetList()->SetScrollPos({0, 330}); },
        [](SkinWindow& w) { w.find<CListUI>(L"list")->GetList()->SetScrollPos({0, 2000}); },
        [](SkinWindow& w) {
            w.find<CControlUI>(L"r90")->SetFixedHeight(45);
            w.find<CListUI>(L"list")->GetList()->SetScrollPos({0, 1790});
        },
        [](SkinWindow& w) {
            w.find<CListUI>(L"list")->GetList()->SetScrollPos({0, 900});
            w.find<CListUI>(L"list")->GetList()->SetScrollPos({0, 1205});
        },
        [](SkinWindow& w) { w.find<CControlUI>(L"r61")->SetVisible(false); },
        [](SkinWindow& w) { w.find<CListUI>(L"list")->GetList()->SetScrollPos({0, 1230}); },
        [](SkinWindow& w) { w.find<CListUI>(L"list")->Remove(w.find<CControlUI>(L"r64")); },
        [](SkinWindow& w) { w.find<CListUI>(L"list")->GetList()->SetScrollPos({0, 1190}); },
        [](SkinWindow& w) { w.find<CControlUI>(L"r61")->SetVisible(true); },
        [](SkinWindow& w) { w.find<CListUI>(L"list")->GetList()->SetScrollPos({0, 0}); },
    };
    for (size_t step = 0; step < std::size(steps); ++step) {
        steps[step](shifting);
        steps[step](plain);
        expect_same_rows_in_view(shifting, plain, step);
    }
}

// Rows whose parts lie in a layout of their own: a mark hidden or shown there, in a row that keeps
// its place while the list lays out again (rows sorted into the same order), is placed in a
// shifting list as a full layout places it (the row itself asks nothing: the layout inside it does).
TEST_F(ListTest, APartShownInsideAKeptRowOfAShiftingListIsPlacedAsAFullLayoutPlacesIt) {
    std::wstring skin = L"<Window size=\"200,200\"><List name=\"list\">";
    for (int i = 0; i < 40; ++i) {
        const std::wstring n = std::to_wstring(i);
        skin += L"<ListContainerElement name=\"r" + n + L"\" height=\"20\"><HorizontalLayout><Label name=\"l" + n +
                L"\" text=\"" + n + L"\"/><Label name=\"m" + n + L"\" width=\"20\" bkcolor=\"#FFFF0000\" visible=\"false\"/>" +
                L"</HorizontalLayout></ListContainerElement>";
    }
    skin += L"</List></Window>";
    SkinWindow shifting(skin);
    SkinWindow plain(skin);
    show_shifting_beside_plain(shifting, plain);
    const auto same_order = [](SkinWindow& w) {
        w.find<CListUI>(L"list")->SortItems([](CControlUI* a, CControlUI* b) {
            return std::stoi(a->GetName().GetData() + 1) - std::stoi(b->GetName().GetData() + 1);
        });
    };
    const std::function<void(SkinWindow&)> steps[] = {
        [&](SkinWindow& w) {
            w.find<CControlUI>(L"m3")->SetVisible(true);
            same_order(w);
        },
        [&](SkinWindow& w) {
            w.find<CControlUI>(L"m3")->SetVisible(false);
            w.find<CControlUI>(L"m5")->SetVisible(true);
            w.find<CListUI>(L"list")->GetList()->NeedUpdate();
        },
    };
    for (size_t step = 0; step < std::size(steps); ++step) {
        steps[step](shifting);
        steps[step](plain);
        EXPECT_TRUE(uitest::grab(shifting) == uitest::grab(plain)) << "step " << step;
        for (const wchar_t* mark : {L"m3", L"m5", L"l3", L"l5"})
            EXPECT_EQ(shifting.find<CControlUI>(mark)->GetPos(), plain.find<CControlUI>(mark)->GetPos())
                << "step " << step << " " << QString::fromWCharArray(mark).toStdString();
    }
    const RECT shown = shifting.find<CControlUI>(L"m5")->GetPos();
    EXPECT_EQ(shown.right - shown.left, 20);
}

namespace {

// A row of container_rows_skin() made in code, whose measuring is counted.
class CountedRow : public CListContainerElementUI {
public:
    CountedRow(const std::wstring& name, int height) {
        SetName(name.c_str());
        SetFixedHeight(height);
        auto* label = new CLabelUI;
        label->SetName((name + L"-label").c_str());
        label->SetMouseEnabled(false);
        label->SetText(name.c_str());
        Add(label);
    }
    SIZE EstimateSize(SIZE available) override {
        ++measured;
        return CListContainerElementUI::EstimateSize(available);
    }
    int measured = 0;
};

}  // namespace

// Rows added and removed in a shifting list (at the end, on top, in and out of view, added and
// then moved, taller ones, the last rows while scrolled to the end) are placed as a full layout
// places them; the rows before an addition are not measured again.
TEST_F(ListTest, RowsAddedOrRemovedInAShiftingListArePlacedAsAFullLayoutPlacesThem) {
    SkinWindow shifting(container_rows_skin());
    SkinWindow plain(container_rows_skin());
    show_shifting_beside_plain(shifting, plain);
    (void)uitest::grab(shifting);
    const auto add = [](SkinWindow& w, const wchar_t* name, int index, int height = 20) {
        ASSERT_TRUE(w.find<CListUI>(L"list")->AddAt(new CountedRow(name, height), index)) << name;
    };
    const auto remove = [](SkinWindow& w, const wchar_t* name) {
        ASSERT_TRUE(w.find<CListUI>(L"list")->Remove(w.find<CControlUI>(name))) << name;
    };
    const auto scroll = [](SkinWindow& w, int y) { w.find<CListUI>(L"list")->GetList()->SetScrollPos({0, y}); };
    const std::function<void(SkinWindow&)> steps[] = {
        [&](SkinWindow& w) { add(w, L"n0", 200); },
        [&](SkinWindow& w) { add(w, L"n1", 0); },
        [&](SkinWindow& w) {
            scroll(w, 1000);
            add(w, L"n2", 120);
        },
        [&](SkinWindow& w) { add(w, L"n3", 51, 45); },
        [&](SkinWindow& w) { remove(w, L"r52"); },
        [&](SkinWindow& w) {
            remove(w, L"r10");
            add(w, L"n4", 202);
            ASSERT_TRUE(w.find<CListUI>(L"list")->SetItemIndex(w.find<CControlUI>(L"n4"), 1));
        },
        [&](SkinWindow& w) { w.find<CControlUI>(L"r60")->SetVisible(false), add(w, L"n5", 60); },
        [&](SkinWindow& w) {
            scroll(w, 100000);
            remove(w, L"r199");
            remove(w, L"n0");
        },
        [&](SkinWindow& w) { add(w, L"n6", w.find<CListUI>(L"list")->GetCount()); },
    };
    for (size_t step = 0; step < std::size(steps); ++step) {
        steps[step](shifting);
        steps[step](plain);
        expect_same_rows_in_view(shifting, plain, step);
    }

    // Rows added after the last one and in the middle: the rows before them are not measured.
    std::vector<CountedRow*> counted;
    for (int i = 0; i < 5; ++i) {
        counted.push_back(new CountedRow(L"c" + std::to_wstring(i), 20));
        ASSERT_TRUE(shifting.find<CListUI>(L"list")->AddAt(counted.back(), 5 + i));
    }
    (void)uitest::grab(shifting);
    for (CountedRow* row : counted) row->measured = 0;
    add(shifting, L"n7", shifting.find<CListUI>(L"list")->GetCount());
    add(shifting, L"n8", 20);
    (void)uitest::grab(shifting);
    for (CountedRow* row : counted) EXPECT_EQ(row->measured, 0) << row->GetName().str();
    CListUI* list = shifting.find<CListUI>(L"list");
    EXPECT_EQ(list->GetItemAt(20)->GetPos().top, list->GetItemAt(19)->GetPos().bottom);
    EXPECT_EQ(list->GetItemAt(21)->GetPos().top, list->GetItemAt(20)->GetPos().bottom);
}

TEST_F(ListTest, SelectingNoRowClearsTheSelection) {
    SkinWindow window(list_skin());
    window.open();
    auto* list = window.find<CListUI>(L"list");
    ASSERT_TRUE(list->SelectItem(3));
    EXPECT_TRUE(list->SelectItem(-1));
    EXPECT_EQ(list->GetCurSel(), -1);
}

namespace {

// The rows of container_rows_skin() as data: row i shows the text of `numbers[i]`.
class NumberRows : public IListRowSource {
public:
    NumberRows() {
        for (int i = 0; i < 200; ++i) numbers.push_back(i);
        heights.assign(200, 20);
    }
    int GetRowCount() override { return static_cast<int>(numbers.size()); }
    int GetRowHeight(int index) override {
        lowest_measured = std::min(lowest_measured, index);
        ++measured;
        return heights[static_cast<size_t>(index)];
    }
    int GetUniformRowHeight() override { return uniform; }
    CControlUI* CreateRow(int) override {
        ++made;
        auto* row = new CListContainerElementUI;
        auto* label = new CLabelUI;
        // Presses reach the row.
        label->SetMouseEnabled(false);
        row->Add(label);
        return row;
    }
    void BindRow(CControlUI* row, int index) override {
        ++bound;
        static_cast<CContainerUI*>(row)->GetItemAt(0)->SetText(std::to_wstring(numbers[static_cast<size_t>(index)]).c_str());
    }

    std::vector<int> numbers;
    std::vector<int> heights;
    int uniform = 0;  // the rows' one height; 0: `heights`
    int made = 0;
    int bound = 0;
    int measured = 0;
    int lowest_measured = 1 << 30;
};

// Opens each window, its list showing its rows.
void show_rows(std::initializer_list<std::pair<SkinWindow*, NumberRows*>> lists) {
    for (auto [window, rows] : lists) {
        window->open();
        window->ShowWindow();
        window->find<CListUI>(L"list")->SetRowSource(rows);
        (void)uitest::grab(*window);
    }
}

}  // namespace

// A list of rows as data shows at every step what the same rows added as controls show, with
// controls made only for a viewport's rows and handed on as it scrolls.
// Data rows whose parts lie in a layout of their own: a mark shown there in a row kept in its place
// while the list lays out again is placed (the data list's sibling of the case above).
TEST_F(ListTest, APartShownInsideAKeptDataRowIsPlaced) {
    class MarkedRows : public IListRowSource {
    public:
        int GetRowCount() override { return 40; }
        int GetRowHeight(int) override { return 20; }
        CControlUI* CreateRow(int) override {
            auto* row = new CListContainerElementUI;
            auto* parts = new CHorizontalLayoutUI;
            parts->Add(new CLabelUI);
            auto* mark = new CLabelUI;
            mark->SetFixedWidth(20);
            mark->SetVisible(false);
            parts->Add(mark);
            row->Add(parts);
            return row;
        }
        void BindRow(CControlUI* row, int index) override {
            parts_of(row)->GetItemAt(0)->SetText(std::to_wstring(index).c_str());
            rows[index] = row;
        }
        static CContainerUI* parts_of(CControlUI* row) {
            return static_cast<CContainerUI*>(static_cast<CContainerUI*>(row)->GetItemAt(0));
        }
        std::map<int, CControlUI*> rows;
    } source;
    SkinWindow window(L"<Window size=\"200,200\"><List name=\"list\"/></Window>");
    window.open();
    window.ShowWindow();
    CListUI& list = *window.find<CListUI>(L"list");
    list.SetRowSource(&source);
    (void)uitest::grab(window);
    ASSERT_TRUE(source.rows.count(3));
    CControlUI* mark = MarkedRows::parts_of(source.rows[3])->GetItemAt(1);
    mark->SetVisible(true);
    list.GetList()->NeedUpdate();
    (void)uitest::grab(window);
    const RECT shown = mark->GetPos();
    EXPECT_EQ(shown.right - shown.left, 20);
    EXPECT_EQ(shown.top, source.rows[3]->GetPos().top);
    list.SetRowSource(nullptr);
}

TEST_F(ListTest, AListOfDataRowsShowsWhatTheSameRowsAsControlsShow) {
    SkinWindow plain(container_rows_skin());
    SkinWindow data(L"<Window size=\"200,200\"><List name=\"list\"/></Window>");
    NumberRows rows;
    for (SkinWindow* window : {&plain, &data}) {
        window->open();
        window->ShowWindow();
        window->find<CListUI>(L"list")->GetListInfo()->dwHotBkColor = kHotBk;
        window->find<CListUI>(L"list")->GetListInfo()->dwSelectedBkColor = kSelectedBk;
    }
    CListUI& list = *data.find<CListUI>(L"list");
    list.SetRowSource(&rows);
    for (SkinWindow* window : {&plain, &data}) {
        (void)uitest::grab(*window);
        uitest::mouse_at(*window, QEvent::MouseMove, POINT{100, 50});
    }
    const auto reverse = [](CControlUI* a, CControlUI* b) {
        return std::stoi(b->GetName().GetData() + 1) - std::stoi(a->GetName().GetData() + 1);
    };
    const std::function<void(SkinWindow&)> steps[] = {
        [](SkinWindow&) {},
        // The row under the mouse leaves the view: the control that showed it is not hot.
        [](SkinWindow& w) { w.find<CListUI>(L"list")->GetList()->SetScrollPos({0, 330}); },
        [&](SkinWindow& w) {
            // Onto the scroll bar: a row of the plain list would keep its hot look wherever it moves.
            uitest::mouse_at(w, QEvent::MouseMove, POINT{197, 50});
            if (&w == &plain) {
                w.find<CControlUI>(L"r90")->SetFixedHeight(45);
            } else {
                rows.heights[90] = 45;
                list.RowsChanged(list.GetCurSel());
            }
            w.find<CListUI>(L"list")->GetList()->SetScrollPos({0, 1790});
        },
        [](SkinWindow& w) { w.find<CListUI>(L"list")->SelectItem(150); },
        [&](SkinWindow& w) {
            if (&w == &plain) {
                w.find<CListUI>(L"list")->SortItems(reverse);
            } else {
                std::reverse(rows.numbers.begin(), rows.numbers.end());
                std::reverse(rows.heights.begin(), rows.heights.end());
                list.RowsChanged(199 - list.GetCurSel());
            }
        },
        [](SkinWindow& w) { w.find<CListUI>(L"list")->SelectItem(199); },
        [](SkinWindow& w) { w.find<CListUI>(L"list")->GetList()->SetScrollPos({0, 0}); },
    };
    for (size_t step = 0; step < std::size(steps); ++step) {
        steps[step](plain);
        steps[step](data);
        EXPECT_TRUE(uitest::grab(data) == uitest::grab(plain)) << "step " << step;
        EXPECT_EQ(list.GetCurSel(), plain.find<CListUI>(L"list")->GetCurSel()) << "step " << step;
        EXPECT_EQ(list.GetList()->GetScrollPos(), plain.find<CListUI>(L"list")->GetList()->GetScrollPos())
            << "step " << step;
    }
    EXPECT_EQ(list.GetCount(), 200);
    EXPECT_LE(rows.made, 13) << "a viewport of 10 rows, one partly shown, one above and below";

    // Clicks and keys reach the rows by index; a row changed is shown again at once.
    list.GetList()->SetScrollPos({0, 400});
    (void)uitest::grab(data);
    uitest::click_at(data, POINT{100, 50});
    EXPECT_EQ(list.GetCurSel(), 22);
    EXPECT_EQ(data.last(L"itemselect")->wParam, 22u);
    EXPECT_EQ(list.GetItemIndex(data.last(L"itemclick")->pSender), 22);
    uitest::press_key(data, Qt::Key_Down);
    EXPECT_EQ(list.GetCurSel(), 23);
    rows.numbers[23] = 7000;
    list.RowChanged(23);
    EXPECT_EQ(static_cast<CContainerUI*>(list.GetItemAt(23))->GetItemAt(0)->GetText().str(), L"7000");
    EXPECT_EQ(list.GetItemAt(100), nullptr) << "out of view";
    auto* added = new CListContainerElementUI;
    EXPECT_FALSE(list.Add(added)) << "the rows are the source's";
    delete added;
}

// Rows changed from a given row on (rows appended, a row's height changed) are shown as when all
// rows changed, and the rows before it are not measured again.
TEST_F(ListTest, RowsChangedFromARowOnShowWhatAllRowsChangedShowAndMeasureNoRowBefore) {
    SkinWindow whole(L"<Window size=\"200,200\"><List name=\"list\"/></Window>");
    SkinWindow from(L"<Window size=\"200,200\"><List name=\"list\"/></Window>");
    NumberRows whole_rows, from_rows;
    show_rows({{&whole, &whole_rows}, {&from, &from_rows}});
    const struct {
        const char* name;
        std::function<void(NumberRows&)> change;
        int first_changed;
    } changes[] = {
        {"rows appended", [](NumberRows& rows) { for (int i = 200; i < 230; ++i) rows.numbers.push_back(i), rows.heights.push_back(20 + i % 7); }, 200},
        {"a row taller", [](NumberRows& rows) { rows.heights[215] = 45; }, 215},
        {"rows removed", [](NumberRows& rows) { rows.numbers.resize(210), rows.heights.resize(210); }, 210},
    };
    for (const auto& change : changes) {
        change.change(whole_rows);
        change.change(from_rows);
        from_rows.lowest_measured = 1 << 30;
        whole.find<CListUI>(L"list")->RowsChanged(-1);
        from.find<CListUI>(L"list")->RowsChanged(-1, change.first_changed);
        EXPECT_GE(from_rows.lowest_measured, change.first_changed) << change.name;
        for (SkinWindow* window : {&whole, &from}) {
            CListUI& list = *window->find<CListUI>(L"list");
            (void)uitest::grab(*window);
            list.GetList()->SetScrollPos({0, list.GetList()->GetScrollRange().cy});
        }
        EXPECT_EQ(from.find<CListUI>(L"list")->GetList()->GetScrollRange(),
                  whole.find<CListUI>(L"list")->GetList()->GetScrollRange())
            << change.name;
        EXPECT_TRUE(uitest::grab(from) == uitest::grab(whole)) << change.name;
    }
}

// Rows put in or taken out near the top of a long list of rows of their own heights (a tree's node
// opened or closed) read only the new rows' heights, at a thousand rows as at a hundred thousand
// (told as rows changed from there on, every row below was read again), and show what the list
// shows when all its rows changed, at its top and at its end.
TEST_F(ListTest, RowsPutInOrTakenOutNearTheTopReadOnlyTheirHeightsAndShowWhatAllRowsChangedShow) {
    for (int length : {1000, 100000}) {
        SCOPED_TRACE(length);
        SkinWindow whole(L"<Window size=\"200,200\"><List name=\"list\"/></Window>");
        SkinWindow told(L"<Window size=\"200,200\"><List name=\"list\"/></Window>");
        NumberRows whole_rows, told_rows;
        for (NumberRows* rows : {&whole_rows, &told_rows}) {
            rows->numbers.clear();
            rows->heights.clear();
            for (int i = 0; i < length; ++i) rows->numbers.push_back(i), rows->heights.push_back(20 + i % 7);
        }
        show_rows({{&whole, &whole_rows}, {&told, &told_rows}});
        const struct {
            const char* name;
            std::function<void(NumberRows&)> change;
            bool inserted;
            int at, count;
        } changes[] = {
            {"rows put in", [](NumberRows& rows) {
                 rows.numbers.insert(rows.numbers.begin() + 1, {9001, 9002, 9003, 9004, 9005, 9006, 9007, 9008, 9009, 9010});
                 rows.heights.insert(rows.heights.begin() + 1, {33, 33, 33, 33, 33, 18, 18, 18, 18, 18});
             }, true, 1, 10},
            {"rows taken out", [](NumberRows& rows) {
                 rows.numbers.erase(rows.numbers.begin() + 3, rows.numbers.begin() + 8);
                 rows.heights.erase(rows.heights.begin() + 3, rows.heights.begin() + 8);
             }, false, 3, 5},
        };
        for (const auto& change : changes) {
            change.change(whole_rows);
            change.change(told_rows);
            told_rows.measured = 0;
            whole.find<CListUI>(L"list")->RowsChanged(-1);
            CListUI& list = *told.find<CListUI>(L"list");
            if (change.inserted)
                list.RowsInserted(-1, change.at, change.count);
            else
                list.RowsRemoved(-1, change.at, change.count);
            EXPECT_EQ(told_rows.measured, change.inserted ? change.count : 0) << change.name;
            for (int end : {0, 1}) {
                for (SkinWindow* window : {&whole, &told}) {
                    CVerticalLayoutUI& rows = *window->find<CListUI>(L"list")->GetList();
                    rows.SetScrollPos({0, end ? rows.GetScrollRange().cy : 0});
                    (void)uitest::grab(*window);
                }
                EXPECT_EQ(list.GetList()->GetScrollRange(), whole.find<CListUI>(L"list")->GetList()->GetScrollRange())
                    << change.name;
                EXPECT_TRUE(uitest::grab(told) == uitest::grab(whole)) << change.name << (end ? " at the end" : " at the top");
            }
        }
    }
}

// Rows of one height said once show what the same rows measured one by one show, with no row
// measured; a change told as the rows between two places binds again only the rows in view
// between them, the selection's look moving with its row.
TEST_F(ListTest, RowsOfOneHeightAreNeverMeasuredAndAChangeBindsOnlyTheRowsItMoves) {
    SkinWindow measured(L"<Window size=\"200,200\"><List name=\"list\"/></Window>");
    SkinWindow uniform(L"<Window size=\"200,200\"><List name=\"list\"/></Window>");
    NumberRows measured_rows, uniform_rows;
    uniform_rows.uniform = 20;
    for (auto [window, rows] : {std::pair{&measured, &measured_rows}, std::pair{&uniform, &uniform_rows}}) {
        window->open();
        window->ShowWindow();
        window->find<CListUI>(L"list")->GetListInfo()->dwSelectedBkColor = kSelectedBk;
        window->find<CListUI>(L"list")->SetRowSource(rows);
        window->find<CListUI>(L"list")->SelectItem(4);
        (void)uitest::grab(*window);
    }
    // A row moved from `from` to `to` in both sources, told from the first row that moved.
    const auto move = [&](int from, int to) {
        for (auto [window, rows] : {std::pair{&measured, &measured_rows}, std::pair{&uniform, &uniform_rows}}) {
            const int number = rows->numbers[static_cast<size_t>(from)];
            rows->numbers.erase(rows->numbers.begin() + from);
            rows->numbers.insert(rows->numbers.begin() + to, number);
            CListUI& list = *window->find<CListUI>(L"list");
            list.RowsChanged(RowIndexAfterMove(list.GetCurSel(), from, to), std::min(from, to), std::max(from, to) + 1);
        }
    };
    const struct {
        const char* name;
        std::function<void()> change;
        int most_bound;  // in the list of one height
    } steps[] = {
        {"a row far below moves above the view's rows", [&] { move(150, 6); }, 5},
        {"the selected row moves to the top", [&] { move(4, 0); }, 5},
        {"a row below the view moves further down", [&] { move(120, 180); }, 0},
        {"scrolled to the middle", [&] {
             for (SkinWindow* w : {&measured, &uniform}) w->find<CListUI>(L"list")->GetList()->SetScrollPos({0, 2000});
         }, 12},
        {"a row above the view moves further down above it", [&] { move(3, 50); }, 0},
        {"a row above the view moves to the end", [&] { move(3, 199); }, 12},
        {"rows removed at the end",
         [&] {
             for (auto [window, rows] : {std::pair{&measured, &measured_rows}, std::pair{&uniform, &uniform_rows}}) {
                 rows->numbers.resize(190), rows->heights.resize(190);
                 window->find<CListUI>(L"list")->RowsChanged(window->find<CListUI>(L"list")->GetCurSel(), 190);
             }
         }, 0},
    };
    for (const auto& step : steps) {
        uniform_rows.bound = 0;
        step.change();
        EXPECT_TRUE(uitest::grab(uniform) == uitest::grab(measured)) << step.name;
        EXPECT_EQ(uniform.find<CListUI>(L"list")->GetCurSel(), measured.find<CListUI>(L"list")->GetCurSel())
            << step.name;
        EXPECT_EQ(uniform.find<CListUI>(L"list")->GetList()->GetScrollRange(),
                  measured.find<CListUI>(L"list")->GetList()->GetScrollRange())
            << step.name;
        EXPECT_LE(uniform_rows.bound, step.most_bound) << step.name;
        // Every control in view shows its own row, bound again or not.
        for (SkinWindow* window : {&measured, &uniform}) {
            CListUI& list = *window->find<CListUI>(L"list");
            const NumberRows& rows = window == &measured ? measured_rows : uniform_rows;
            for (int i = 0; i < list.GetCount(); ++i) {
                if (auto* row = static_cast<CContainerUI*>(list.GetItemAt(i))) {
                    EXPECT_EQ(row->GetItemAt(0)->GetText().str(), std::to_wstring(rows.numbers[static_cast<size_t>(i)]))
                        << step.name << " row " << i;
                }
            }
        }
    }
    EXPECT_EQ(uniform.find<CListUI>(L"list")->GetCurSel(), 0) << "the selection followed its row";
    EXPECT_EQ(uniform_rows.measured, 0);
    EXPECT_GT(measured_rows.measured, 0);
}

TEST(RowIndexAfterMove, TheRowsBetweenTheTwoPlacesShiftByOne) {
    const struct {
        int index, from, to, after;
    } cases[] = {
        {5, 5, 2, 2}, {3, 5, 2, 4}, {1, 5, 2, 1}, {6, 5, 2, 6}, {3, 2, 5, 2}, {5, 2, 5, 4}, {6, 2, 5, 6},
        {3, -1, 2, 4}, {3, -1, 4, 3}, {3, 2, -1, 2}, {2, 2, -1, -1}, {-1, 2, 5, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowIndexAfterMove(c.index, c.from, c.to), c.after) << c.index << " " << c.from << " " << c.to;
}

namespace {

// Rows as data whose controls build their label when they first show a row, as rows built from
// a skin once they belong to a window do: the build asks the list for a layout while it places
// the rows.
class RowsBuiltWhenShown : public IListRowSource {
public:
    int GetRowCount() override { return count; }
    int GetRowHeight(int) override { return 20; }
    CControlUI* CreateRow(int) override { return new CListContainerElementUI; }
    void BindRow(CControlUI* row, int index) override {
        auto* parts = static_cast<CContainerUI*>(row);
        if (parts->GetCount() == 0) {
            auto* label = new CLabelUI;
            label->SetAttribute(L"padding", L"5,0,0,0");
            parts->Add(label);
        }
        parts->GetItemAt(0)->SetText(std::to_wstring(index).c_str());
    }

    int count = 0;
};

// Counts the paints Qt sends a widget.
class WidgetPaints : public QObject {
public:
    explicit WidgetPaints(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
    ~WidgetPaints() override { widget_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;

private:
    QWidget* widget_;
};

}  // namespace

// Rows coming into view whose controls are made or built as the list places them are laid out
// by that placing: the paint that placed them shows them, and asks for no second paint of them.
TEST_F(ListTest, RowsBuiltAsTheListPlacesThemArePaintedByThePaintThatPlacedThem) {
    SkinWindow window(L"<Window size=\"200,200\"><List name=\"list\"/></Window>");
    window.open();
    window.ShowWindow();
    RowsBuiltWhenShown rows;
    CListUI& list = *window.find<CListUI>(L"list");
    list.SetRowSource(&rows);
    ASSERT_TRUE(uitest::pump_paints());
    const WidgetPaints counted(window.GetWidget());
    rows.count = 30;
    list.RowsChanged(-1);
    ASSERT_TRUE(uitest::pump_paints());
    EXPECT_EQ(counted.paints, 1);
    auto* row = static_cast<CContainerUI*>(list.GetItemAt(3));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetItemAt(0)->GetPos().left, row->GetPos().left + 5) << "laid out with its padding";
    QWidget* widget = window.GetWidget();
    const QImage shown = widget->screen()->grabWindow(widget->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, uitest::grab(window).convertToFormat(QImage::Format_RGB32));
}
