/*
 * Checks tab pages, options bound to them, tile layouts, check boxes and the text colour of
 * options, along with the element move that reordering needs. Windows are built from skin text;
 * the tests then act through control methods or simulated clicks and compare selection, positions,
 * notification counts or grabbed pixels. Where children are reordered, a layout update runs before
 * the new positions are read. Most pixel checks rely on plain colours chosen so that each state or
 * page can be told from the others.
 */
#include <QImage>
#include <QString>
#include <string>
#include <utility>
#include <vector>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

using TabTileCheckTest = UiTest;

TEST_F(TabTileCheckTest, OnlyTheSelectedTabPagePaintsAndTakesClicks) {
    SkinWindow window(
        L"<Window size=\"100,100\"><TabLayout name=\"tabs\" selectedid=\"1\">"
        L"<Button name=\"p0\" bkcolor=\"#FFFF0000\"/><Button name=\"p1\" bkcolor=\"#FF00FF00\"/>"
        L"<Button name=\"p2\" bkcolor=\"#FF0000FF\"/></TabLayout></Window>");
    window.open();
    window.ShowWindow();
    auto* tabs = window.find<CTabLayoutUI>(L"tabs");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->GetCurSel(), 1) << "the skin's selectedid is applied once the page is there";
    // Each page has its own solid colour, so one pixel in the middle tells which page is painted.
    EXPECT_EQ(uitest::grab(window).pixel(50, 50), 0xFF00FF00u);
    uitest::click_at(window, POINT{50, 50});
    EXPECT_EQ(window.count(L"click", L"p1"), 1);
    // All three pages are buttons in the same layout, so a click reaching a hidden page would be
    // counted here.
    EXPECT_EQ(window.count(L"click", L"p0") + window.count(L"click", L"p2"), 0);

    EXPECT_TRUE(tabs->SelectItem(2));
    EXPECT_EQ(window.count(L"tabselect", L"tabs"), 1);
    EXPECT_TRUE(tabs->SelectItem(2)) << "selecting the shown page again";
    EXPECT_EQ(window.count(L"tabselect", L"tabs"), 1) << "no change, no notification";
    // Three pages have indexes 0 to 2. An index past the end is refused and the selection stays at
    // 2.
    EXPECT_FALSE(tabs->SelectItem(3));
    EXPECT_EQ(tabs->GetCurSel(), 2);
    EXPECT_EQ(uitest::grab(window).pixel(50, 50), 0xFF0000FFu);
    uitest::click_at(window, POINT{50, 50});
    EXPECT_EQ(window.count(L"click", L"p2"), 1);
    EXPECT_EQ(window.count(L"click", L"p1"), 1);

    // Pages added before the selected one keep the selection on the same page; removing the
    // selected page shows its neighbour.
    auto* first = new CButtonUI;
    first->SetName(L"new");
    tabs->AddAt(first, 0);
    // The new page at 0 pushes p2 from index 2 to 3. The selection follows the page, not the
    // number.
    EXPECT_EQ(tabs->GetCurSel(), 3);
    EXPECT_EQ(tabs->GetItemAt(3)->GetName(), L"p2");
    tabs->Remove(tabs->GetItemAt(3));
    // The pages left are new, p0 and p1. Index 3 is gone, so the selection falls back to 2, which
    // is p1 with its green.
    EXPECT_EQ(tabs->GetCurSel(), 2);
    EXPECT_EQ(uitest::grab(window).pixel(50, 50), 0xFF00FF00u);
}

TEST_F(TabTileCheckTest, BoundOptionsShowTheirPageWhenSelected) {
    SkinWindow window(
        L"<Window size=\"100,100\"><VerticalLayout>"
        L"<HorizontalLayout height=\"20\">"
        L"<Option name=\"o0\" group=\"g\" bindtabindex=\"0\" bindtablayoutname=\"tabs\"/>"
        L"<Option name=\"o2\" group=\"g\" bindtabindex=\"2\" bindtablayoutname=\"tabs\"/>"
        L"<Option name=\"loose\" group=\"g\"/>"
        L"<Option name=\"wrong\" group=\"g\" bindtabindex=\"1\" bindtablayoutname=\"nothing\"/></HorizontalLayout>"
        L"<TabLayout name=\"tabs\"><Control/><Control/><Control/></TabLayout></VerticalLayout></Window>");
    window.open();
    auto* tabs = window.find<CTabLayoutUI>(L"tabs");
    ASSERT_NE(tabs, nullptr);
    // Selecting from code is enough to switch the page; this window is never shown or clicked.
    window.find<COptionUI>(L"o2")->Selected(true);
    EXPECT_EQ(tabs->GetCurSel(), 2);
    window.find<COptionUI>(L"o0")->Selected(true);
    EXPECT_EQ(tabs->GetCurSel(), 0);
    window.find<COptionUI>(L"loose")->Selected(true);
    window.find<COptionUI>(L"wrong")->Selected(true);
    EXPECT_EQ(tabs->GetCurSel(), 0) << "an unbound option and one bound to no layout leave the page";
    // Binding again replaces the old page index, so the same option now leads to page 1 instead of
    // 2.
    window.find<COptionUI>(L"o2")->BindTabLayout(1, L"tabs");
    window.find<COptionUI>(L"o2")->Selected(true);
    EXPECT_EQ(tabs->GetCurSel(), 1);
    // Moves the layout without going through an option, so the option and the shown page no longer
    // agree. The next call has to switch the page although the option was selected before.
    tabs->SelectItem(2);
    window.find<COptionUI>(L"o2")->Selected(true);
    EXPECT_EQ(tabs->GetCurSel(), 1) << "selecting the selected option shows its page again";
}

TEST_F(TabTileCheckTest, TileLayoutsPlaceCellsInRowsOfColumns) {
    struct Case {
        const wchar_t* attributes;
        const wchar_t* child;  // every one of the five children
        RECT second;           // where child 1 lands
        RECT fifth;            // and child 4
    };
    // Child 1 is the second cell of the first row, unless there is a single column. With 3 columns
    // the width is (200 - 20 - 2 * 5) / 3 = 56, so child 1 starts at 10 + 56 + 5 = 71 and the next
    // row at 10 + 20 + 5 = 35. Children without a height come out as high as their 50 px column is
    // wide. Zero columns acts as one column. In the last case padding moves the child 5 px into
    // its cell and makes each row 25 high, so child 4 in the third row starts at 50 + 5 = 55.
    const Case cases[] = {
        {L"columns=\"2\"", L"<Control height=\"30\"/>", {100, 0, 200, 30}, {0, 60, 100, 90}},
        {L"columns=\"3\" inset=\"10,10,10,10\" childpadding=\"5\"",
         L"<Control height=\"20\"/>",
         {71, 10, 127, 30},
         {71, 35, 127, 55}},
        {L"columns=\"4\"", L"<Control/>", {50, 0, 100, 50}, {0, 50, 50, 100}},
        {L"columns=\"0\"", L"<Control height=\"10\"/>", {0, 10, 200, 20}, {0, 40, 200, 50}},
        {L"columns=\"2\"",
         L"<Control width=\"40\" height=\"20\" padding=\"5,5,0,0\"/>",
         {105, 5, 145, 25},
         {5, 55, 45, 75}},
    };
    // A fresh window for each case keeps one layout's attributes from affecting the next.
    for (const Case& c : cases) {
        std::wstring children;
        for (int i = 0; i < 5; ++i) {
            children += c.child;
        }
        SkinWindow window(L"<Window size=\"200,200\"><TileLayout name=\"tiles\" " +
                          std::wstring(c.attributes) + L">" + children + L"</TileLayout></Window>");
        window.open();
        auto* tiles = window.find<CTileLayoutUI>(L"tiles");
        ASSERT_NE(tiles, nullptr);
        EXPECT_EQ(tiles->GetItemAt(1)->GetPos(), c.second) << c.attributes;
        EXPECT_EQ(tiles->GetItemAt(4)->GetPos(), c.fifth) << c.attributes;
    }
}

TEST_F(TabTileCheckTest, ATileLayoutPlacesItsChildrenAgainWhenTheyAreReordered) {
    SkinWindow window(
        L"<Window size=\"200,100\"><TileLayout name=\"tiles\" columns=\"2\">"
        L"<Control name=\"a\" height=\"50\"/><Control name=\"b\" height=\"50\"/><Control name=\"c\" height=\"50\"/>"
        L"</TileLayout></Window>");
    window.open();
    auto* tiles = window.find<CTileLayoutUI>(L"tiles");
    auto* c = window.find<CControlUI>(L"c");
    // With two columns the third child opens the second row, 50 px down.
    EXPECT_EQ(c->GetPos(), (RECT{0, 50, 100, 100}));
    EXPECT_TRUE(tiles->SetItemIndex(c, 0));
    // Valid targets are 0 to 2 for three children; 3 is refused, not taken as the end.
    EXPECT_FALSE(tiles->SetItemIndex(c, 3));
    window.GetPaintManager().UpdateLayout();
    EXPECT_EQ(c->GetPos(), (RECT{0, 0, 100, 50}));
    // The order is now c, a, b, so b has become the third child and takes the place c had.
    EXPECT_EQ(window.find<CControlUI>(L"b")->GetPos(), (RECT{0, 50, 100, 100}));
}

// Moving one element keeps the others in their order, as taking it out and putting it back at
// its new place does, both ways, to either end and onto itself.
TEST(MoveElementTest, MovesOneElementAndKeepsTheOrderOfTheOthers) {
    const std::vector<int> start = {0, 1, 2, 3, 4, 5};
    // The target index counts in the finished list. Moving 1 to 4 gives 0, 2, 3, 4, 1, 5, and
    // moving 4 to 0 gives 4, 0, 1, 2, 3, 5.
    for (const auto& [from, to] : std::vector<std::pair<size_t, size_t>>{{4, 0}, {0, 5}, {2, 2}, {5, 3}, {1, 4}}) {
        std::vector<int> moved = start, expected = start;
        MoveElement(moved, from, to);
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(from));
        // The value comes from the untouched start list, since the erase above has already dropped
        // it from the expected one.
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(to), start[from]);
        EXPECT_EQ(moved, expected) << from << " to " << to;
    }
}

TEST_F(TabTileCheckTest, AWholeNewOrderIsTakenOnlyWhenItHoldsEachChildOnce) {
    SkinWindow window(
        L"<Window size=\"200,100\"><TileLayout name=\"tiles\" columns=\"2\">"
        L"<Control name=\"a\" height=\"50\"/><Control name=\"b\" height=\"50\"/><Control name=\"c\" height=\"50\"/>"
        L"</TileLayout><Control name=\"other\"/></Window>");
    window.open();
    auto* tiles = window.find<CTileLayoutUI>(L"tiles");
    CControlUI* a = window.find<CControlUI>(L"a");
    CControlUI* b = window.find<CControlUI>(L"b");
    CControlUI* c = window.find<CControlUI>(L"c");
    const std::vector<CControlUI*> held{a, b, c};
    // In turn: a child left out, one named twice, one too many, a control from outside the layout,
    // and null. The second, fourth and fifth lists have the right length, so comparing sizes alone
    // would let them through.
    for (const std::vector<CControlUI*>& refused : {std::vector<CControlUI*>{a, b},
                                                    {a, b, b},
                                                    {a, b, c, c},
                                                    {a, b, window.find<CControlUI>(L"other")},
                                                    {a, b, nullptr}}) {
        EXPECT_FALSE(tiles->SetItemOrder(refused)) << refused.size();
        // A refused order must leave the children exactly as they were, with no part of it
        // applied.
        EXPECT_EQ(tiles->GetChildren(), held);
    }
    EXPECT_TRUE(tiles->SetItemOrder({c, a, b}));
    window.GetPaintManager().UpdateLayout();
    EXPECT_EQ(c->GetPos(), (RECT{0, 0, 100, 50}));
    // In the order c, a, b, the last child b opens the second row.
    EXPECT_EQ(b->GetPos(), (RECT{0, 50, 100, 100}));
}

TEST_F(TabTileCheckTest, ACheckBoxTogglesStandsAloneAndShowsItsThreeStatesWithTheirImages) {
    // One colour per state and hover.
    SolidImages images;
    // Each state has a plain and a hover image in its own grey, so a pixel names both the state
    // and the hover. The images are written while this text is put together, before the window
    // loads them.
    const std::wstring skin =
        L"<Window size=\"100,40\"><HorizontalLayout><CheckBox name=\"a\" group=\"g\" normalimage=\"" +
        images.name(0xFF101010) + L"\" hotimage=\"" + images.name(0xFF202020) + L"\" selectedimage=\"" +
        images.name(0xFF303030) + L"\" selectedhotimage=\"" + images.name(0xFF404040) +
        L"\" partialimage=\"" + images.name(0xFF505050) + L"\" partialhotimage=\"" + images.name(0xFF606060) +
        L"\"/><CheckBox name=\"b\" group=\"g\" selected=\"true\"/></HorizontalLayout></Window>";
    SkinWindow window(skin);
    window.open();
    window.ShowWindow();
    auto* a = window.find<CCheckBoxUI>(L"a");
    auto* b = window.find<CCheckBoxUI>(L"b");
    ASSERT_TRUE(a && b);
    // Two boxes share 100 px, so a covers x 0 to 50 and b the rest. The points are the middles of
    // a and b.
    const POINT onA{25, 20};
    const POINT away{75, 20};
    // Moves the mouse first, then reads a pixel that lies inside a in either case. With the mouse
    // over b this shows a without its hover image.
    auto colour = [&](POINT at) {
        uitest::mouse_at(window, QEvent::MouseMove, at);
        return uitest::grab(window).pixel(10, 10);
    };
    EXPECT_EQ(colour(away), 0xFF101010u);
    EXPECT_EQ(colour(onA), 0xFF202020u);
    uitest::click_at(window, onA);
    EXPECT_TRUE(a->GetCheck());
    // Both boxes carry the same group name in the skin; among options of one group, ticking a
    // would have cleared b.
    EXPECT_TRUE(b->GetCheck()) << "a check box belongs to no group";
    EXPECT_EQ(colour(onA), 0xFF404040u);
    EXPECT_EQ(colour(away), 0xFF303030u);

    a->SetPartial();
    EXPECT_TRUE(a->IsPartial());
    // Partial is a third state, not a kind of ticked: the box reports unticked while partial.
    EXPECT_FALSE(a->GetCheck());
    EXPECT_EQ(colour(away), 0xFF505050u);
    EXPECT_EQ(colour(onA), 0xFF606060u);
    uitest::click_at(window, onA);
    EXPECT_TRUE(a->GetCheck()) << "a click ticks a partial box";
    EXPECT_FALSE(a->IsPartial());
    uitest::click_at(window, onA);
    EXPECT_FALSE(a->GetCheck());
    // selected (once b's skin) and: click, partial, click, click.
    EXPECT_EQ(window.count(L"selectchanged", L"a"), 4);
    // SetPartial adds a selection change but no click, so three clicks stand against four changes.
    EXPECT_EQ(window.count(L"click", L"a"), 3);
}

// A tab strip of options: the chosen one's text shows in its selected colour, the others' in
// their own, and a click moves the colour; a markup text takes it too.
TEST_F(TabTileCheckTest, TheSelectedOptionsTextShowsInItsSelectedColour) {
    SkinWindow window(
        L"<Window size=\"240,30\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"16\" default=\"true\"/>"
        L"<HorizontalLayout bkcolor=\"#FFFFFFFF\">"
        L"<Option name=\"friends\" group=\"tabs\" width=\"80\" text=\"好友好友\" selected=\"true\" "
        L"textcolor=\"#FF333333\" selectedtextcolor=\"#FF2F80ED\"/>"
        L"<Option name=\"groups\" group=\"tabs\" width=\"80\" text=\"群组群组\" textcolor=\"#FF333333\" "
        L"selectedtextcolor=\"#FF2F80ED\"/>"
        L"<Option name=\"marked\" group=\"tabs\" width=\"80\" text=\"&lt;f 0&gt;通讯&lt;/f&gt;录\" "
        L"showhtml=\"true\" textcolor=\"#FF333333\" selectedtextcolor=\"#FF2F80ED\"/>"
        L"</HorizontalLayout></Window>");
    window.open();
    window.ShowWindow();
    // Pixels of an option whose blue stands well above their red: text in the selected colour.
    const auto blue = [&](const wchar_t* name) {
        const QImage image = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
        const RECT rc = window.find<COptionUI>(name)->GetPos();
        int count = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                count += qBlue(image.pixel(x, y)) > qRed(image.pixel(x, y)) + 80;
        return count;
    };
    // A lower bound rather than an exact count, since the number of coloured pixels depends on how
    // the glyphs are drawn.
    EXPECT_GT(blue(L"friends"), 30);
    EXPECT_EQ(blue(L"groups"), 0);
    EXPECT_EQ(blue(L"marked"), 0);

    // The order matters for the check after the loop: choosing the marked option last must take
    // the colour away from the groups option again.
    for (const wchar_t* chosen : {L"groups", L"marked"}) {
        SCOPED_TRACE(QString::fromWCharArray(chosen).toStdString());
        ASSERT_TRUE(uitest::click(window, window.GetPaintManager(), chosen));
        ASSERT_TRUE(window.find<COptionUI>(chosen)->IsSelected());
        EXPECT_GT(blue(chosen), 30);
        EXPECT_EQ(blue(L"friends"), 0);
    }
    EXPECT_EQ(blue(L"groups"), 0);
}
